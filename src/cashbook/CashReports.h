#pragma once
#include "cashbook/CashBook.h"

#include <QDateTime>

namespace kv::cashbook {

// A credit is an entry whose kind begins with "Crédito", a debit one that
// begins with "Débito", letter case aside.
bool isCredit(const QString& kind);
bool isDebit(const QString& kind);

// The query of the cash-book search's list: every column of CADA and each
// row's id as kv_rowid, so that a cell edited in place is stored back.
struct CashQuery {
    QString sql;
    QVariantList params;
};
// Every entry, by date.
CashQuery allEntriesQuery();
// The entries of a period (both days included), by date.
CashQuery periodQuery(const QDate& from, const QDate& to);
// The entries of a period whose cost centre equals the text (as the data
// files compare text), in code order.
CashQuery costCentreQuery(const QDate& from, const QDate& to, const QString& centre);
// The entries of a period in the order of one column.
enum class CashOrder { Operation, Document, Amount, Form, CostCentre, Description };
CashQuery sortedQuery(const QDate& from, const QDate& to, CashOrder order);

// The debit and credit sums of a period, of one cost centre or of all.
// Throws DbError.
CashTotals periodSums(const DataFolder& folder, const QDate& from, const QDate& to, const QString& centre = {});

// An edited cell of the search list: the value to store, or why not.
struct CellEdit {
    QVariant value;
    QString error;
};
CellEdit checkCellEdit(const QString& field, const QString& typed);

// The day report: Rela2 of "Rela2cx.Mdb" emptied and filled with the
// entries of the day in code order, in one unit of work; the balance staged
// is the balance of the staged rows. Answers the rows staged. Throws DbError.
int stageDayReport(const DataFolder& folder, const QDate& day, const QString& gymName, const QTime& now);

// The period report: Rela2 of "Rela2.Mdb" emptied and filled with the
// period's entries that the option admits, by date, in one unit of work.
enum class PeriodOption { Complete, DebitsOnly, CreditsOnly };
int stagePeriodReport(const DataFolder& folder, const QDate& from, const QDate& to, PeriodOption option);

}  // namespace kv::cashbook
