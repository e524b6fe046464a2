#pragma once
#include "base/Money.h"
#include "data/DataFolder.h"
#include "data/LoadedRow.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::sales {

inline const QString kToCash = QStringLiteral("CAIXA");
inline const QString kToAccounts = QStringLiteral("CONTAS");

// One line of an instalment dialog, as its grid shows it.
struct InstalmentLine {
    QDate due;
    Money value;
    QString destination;  // kToCash or kToAccounts
};

// The count box as it is left: two digits ("3" is "03"); empty or no number is "00".
QString countText(const QString& typed);
// The days box as it is left: three digits; empty or no number is "000".
QString daysText(const QString& typed);
// The total divided by the count, as a decimal text of up to 15 significant
// digits, cut (not rounded) and without trailing zeros ("33,3333333333333"
// for 100,00 in 3); "0" for a count of zero. Worked out from the cents.
QString proposedValue(const Money& total, int count);
// An amount as a plain number: a decimal comma and no thousands dots ("1234,56").
QString plainAmount(const Money& amount);

// A sale's instalments: a "CAIXA" line is a cash credit of today, a
// "CONTAS" line an open receivable of the member due on its date.
struct SaleInstalments {
    QString saleNumber;
    QString member;
    QList<InstalmentLine> lines;
};
// Posts every line in one unit of work over the cash book and the
// receivables: all or nothing (DbError). A line without a known destination
// is passed over. With the sale's rows as the window showed the sale
// (sale), nothing is posted unless they are stored so: a sale deleted
// meanwhile, changed, or whose number went to another sale charges nobody,
// and the outcome says so.
[[nodiscard]] SaveOutcome postSaleInstalments(const DataFolder& folder, const SaleInstalments& posting, const QDate& today,
                                              const LoadedRow& sale = {});
// Whether instalments of the sale already stand in either book.
bool saleInstalmentsPosted(const DataFolder& folder, const QString& saleNumber);

// A receipt from a client in instalments: a "CAIXA" line is a cash credit
// of today under the plan of accounts (and a posting-date row), a "CONTAS"
// line an amount to receive in the accounts ledger.
struct ReceiptInstalments {
    QString document;
    QString client;
    QString plan;
    QList<InstalmentLine> lines;
};
// One unit of work over the cash book, the posting dates and the accounts
// ledger: all or nothing (DbError).
void postReceiptInstalments(const DataFolder& folder, const ReceiptInstalments& posting, const QDate& today);

}  // namespace kv::sales
