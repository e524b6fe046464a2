#pragma once
#include "cashbook/CashBook.h"

#include <QDateTime>

namespace kv::cashbook {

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
