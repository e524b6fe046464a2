#include "platform/QtCouponPrinter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Without the print system the coupon is refused with the reason, never
// reported as printed.
TEST(RawCouponPrinter, WithoutThePrintSystemItSaysSo)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    kv::RawCouponPrinter printer;
    QString error;
    const bool printed = printer.print({QStringLiteral(" Nr......: 000124")}, {}, &error);
    qputenv("PATH", path);
    EXPECT_FALSE(printed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impressora não disponível"))) << error.toStdString();
}

}  // namespace
