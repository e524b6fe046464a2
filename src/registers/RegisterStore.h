#pragma once
#include "data/DataFolder.h"
#include "base/Dates.h"
#include "data/LoadedRow.h"
#include "data/RecordTable.h"
#include "data/SavedRecord.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {
class Connection;
}

namespace kv::registers {

// One register file: its table, its code column and the columns a window owns.
struct RegisterSpec {
    QString file;
    QString table;
    QString codeColumn;
    int codeWidth = 4;
    QString nameColumn;    // the column looked up by name; empty for none
    QStringList columns;   // every column the window reads and writes, code included
    // Columns of `columns` that another rule keeps up to date (a product's
    // stock): shown, but written only into a record that is added.
    QStringList othersOwn = {};
    // The column a register's list is in the order of.
    QString listOrder = {};
};

// A record as the window shows it: column → text ("dd/mm/yyyy" for dates).
using Record = QMap<QString, QString>;

// A record of a record table as a register window holds it: each mapped
// column's text, a day "dd/mm/yyyy" and an amount as shown whatever its
// column keeps (the store's write turns the text into the column's kind).
template <class R>
Record shownRecord(const RecordTable<R>& table, const R& r)
{
    Record out;
    for (const FieldColumn<R>& c : table.columns()) out.insert(QString::fromLatin1(c.name), shownField(r, c.field));
    return out;
}

// The record from the texts (a column the texts lack reads as empty; a text
// that is no day, as no day).
template <class R>
R recordOfShown(const RecordTable<R>& table, const Record& texts)
{
    R r{};
    for (const FieldColumn<R>& c : table.columns()) takeShown(r, c.field, texts.value(QString::fromLatin1(c.name)));
    return r;
}

// The typed code written with leading zeros ("7" → "0007"); an empty text
// stays empty and a text that is not a number stays as typed.
QString formatCode(const QString& typed, int width);

// The browsing buttons: first, one back, one forward, last.
enum class Browse { First, Previous, Next, Last };

// The distinct non-empty values of a column of any data file, in text order:
// the pick lists that name records of other registers (modalities, teachers).
QStringList distinctValues(const DataFolder& folder, const QString& file, const QString& table, const QString& column);
// The values of a column, one per row (two rows of one name are two
// entries, an empty value an empty entry), in text order and then as stored.
QStringList valuesOfEveryRow(const DataFolder& folder, const QString& file, const QString& table, const QString& column);

// The data rules of a register window: codes, look-ups, save and delete.
// Every call opens the file and closes it before it returns.
class RegisterStore {
public:
    RegisterStore(DataFolder folder, RegisterSpec spec);

    const RegisterSpec& spec() const { return spec_; }

    // The highest stored code plus one, in the register's width.
    QString nextCode() const;
    std::optional<Record> findByCode(const QString& code) const;
    // The first record whose name equals the text (letter case disregarded).
    std::optional<Record> findByName(const QString& name) const;
    // The same for a window that saves what it shows: the record with the
    // row its save rechecks (keyed by the record's code; the columns the
    // save writes over a stored row).
    std::optional<Loaded<Record>> loadByCode(const QString& code) const;
    std::optional<Loaded<Record>> loadByName(const QString& name) const;
    std::optional<Loaded<Record>> loadBy(const QString& column, const QString& value) const;
    // The records of that name, and the one to show: the one shown when it
    // is of them (see Namesakes); none for an empty name or a register
    // without a name.
    Namesakes namesakes(const QString& name, const QString& shownCode) const;
    // The same read on the caller's connection (inside a save's unit of work: the record as just stored).
    std::optional<Loaded<Record>> loadBy(const Connection& db, const QString& column, const QString& value) const;
    // The columns a save writes over a stored record: every column of the register but othersOwn.
    QStringList ownColumns() const;
    // Saves the record in a unit of work of its own: one the window created
    // (a default loaded) under a code taken inside it (the code shown while
    // it is free), one it loaded under its own code, only over the row it was
    // loaded from: changed or deleted meanwhile, nothing is written and the
    // outcome says so. An emptied code box saves under the empty code as it
    // is. The columns of whenAdded are written only into a record that is added.
    [[nodiscard]] SavedRecord save(Record record, const LoadedRow& loaded, const Record& whenAdded = {}) const;
    // The steps of the save, inside the caller's unit of work on the
    // register's file: the code the record is saved under, after the recheck
    // of a loaded one (an outcome other than Saved: write nothing), then the
    // writing under the record's code (answers true when it added the record).
    SavedRecord codeFor(const Connection& db, const QString& shown, const LoadedRow& loaded) const;
    [[nodiscard]] bool write(const Connection& db, const Record& record, const Record& whenAdded = {}) const;
    // Deletes the record the window loaded, only while it is stored as it was
    // loaded (see LoadedRow::remove): a record changed meanwhile, or a code
    // given again to another record, stays, and the outcome says so.
    [[nodiscard]] SaveOutcome remove(const LoadedRow& loaded) const;
    // Every record, in the order of the given column.
    QList<Record> all(const QString& orderBy) const;
    // The code a browsing button moves to from the code on screen, in code
    // order; nothing when it stays. One back or forward needs a code: from a
    // code that is not stored, forward goes to the first record and back stays.
    std::optional<QString> browse(Browse step, const QString& code) const;
    // The distinct values of a column in text order, empty ones left out.
    QStringList distinct(const QString& column) const;

private:
    DataFolder folder_;
    RegisterSpec spec_;
};

}  // namespace kv::registers
