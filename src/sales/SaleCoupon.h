#pragma once
#include "data/DataFolder.h"
#include "services/Printing.h"
#include "sales/Sales.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kv::sales {

// What the sale receipt prints, as the sale window shows it.
struct CouponSale {
    QString number;
    QList<SaleLine> lines;
    QString member;    // empty: no member block
    QString dueDate;   // the payment date box, never filled
    SaleTotals totals;  // no change: "0,00"
};

// The gym's name for the receipt: N1 of the first row of NOME in N1 order;
// nothing without a record yet. Throws DbError when it cannot be read.
std::optional<QString> gymNameForCoupon(const DataFolder& folder);

// Places an item at a print column (1 is the margin) of the line being
// built: padded to the column when the line ends left of it, otherwise the
// line is finished and the item starts at that column of a new one. The
// columns are counted as the line prints (couponWidth).
void placeAt(QStringList& finished, QString& line, int column, const QString& item);

// The receipt of the sale, printed at `now`, in the parts of its sizes: the
// body at 9 points, the five totals at 14, the last separator at 9.
QList<CouponPart> saleCoupon(const CouponSale& sale, const std::optional<QString>& gymName, const QDateTime& now);

// The font of the receipt: the printer's draft font, bold, 9 points.
CouponFont saleCouponFont();

}  // namespace kv::sales
