#pragma once
// A data folder whose every list holds rows of the longest values the files
// keep: codes at their width, names of 45 characters, amounts of
// 99.999.999,99, and the descriptions the receipts, the sales and the till
// write into the cash book. Enough rows of each for a list's scroll bar.
#include "support/TestFolder.h"

#include <QDate>
#include <QString>

namespace kv::test {

struct Longest {
    // 45 characters, as wide as real names run; a name of its own for each row.
    static QString name(int row);
    static QString amountText() { return QStringLiteral("99.999.999,99"); }
    static constexpr qint64 kAmountCents = 9999999999;
    static constexpr int kRows = 40;
};

// Lays the rows into the folder's files, dated today (the lists of the day
// show them) and within the weeks before.
void layLongestRows(const TestFolder& folder, const QDate& today);

}  // namespace kv::test
