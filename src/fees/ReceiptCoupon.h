#pragma once
#include "fees/Receipts.h"

#include <QDateTime>
#include <QStringList>

namespace kv {

// The receipt coupon: the lines of the stored receipt under the gym's name,
// the date and time of printing, the payment form of the receipt tab, and
// the paper cut last.
QStringList receiptCouponLines(const Receipt& stored, const QString& paymentForm, const QString& gymName, const QDateTime& printedAt);

}  // namespace kv
