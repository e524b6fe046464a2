#pragma once
#include "registers/RegisterStore.h"

#include <optional>

namespace kv::payables {

using registers::Browse;
using registers::Record;

// The payables ledger: "Pagar.mdb", table CADA, one row per bill, six-digit
// codes that go on past "999999". Records hold the columns as the window
// shows them ("dd/mm/yyyy", "1.500,50"). Every failure throws DbError.
class ContasPagar {
public:
    static const QString kFile;
    static const QString kTable;
    // The columns the register shows and writes back (code included).
    static const QStringList& columns();

    explicit ContasPagar(DataFolder folder);

    // The highest stored code (as numbers compare), or an empty text.
    QString highestCode() const;
    QString nextCode() const;
    std::optional<Record> find(const QString& code) const;
    // Stores the bill: under its CODIGO, or under the next code, taken in
    // the same transaction, when it has none. TP is "A", or "B" when C11
    // holds a date; an empty C11 leaves the stored one; EMPE and USU are
    // written (empty) only when the row is added. Answers the code.
    QString save(Record bill) const;
    bool remove(const QString& code) const;
    // Whether any bill has the document number (letter case aside).
    bool documentUsed(const QString& number) const;
    // Every bill in code order.
    QList<Record> inCodeOrder() const;
    // The code a browsing button moves to, as the registers browse.
    std::optional<QString> browse(Browse step, const QString& code) const;

    const DataFolder& folder() const { return folder_; }

private:
    DataFolder folder_;
    registers::RegisterStore store_;
};

}  // namespace kv::payables
