/*
 * Checks that the default locale writes dates day first and that Qt's standard dialog buttons
 * carry Portuguese captions.
 */
#include <QDate>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The test program starts as the real one does (day-first dates, Portuguese texts).
TEST(Locale, DatesAreDayFirstAndStandardButtonsPortuguese)
{
    // Day 5 of month 12 tells the orders apart: month first would read 12/05/2026.
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 5), QLocale::ShortFormat), QStringLiteral("05/12/2026"));
    QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
    // Qt may put a shortcut mark in the caption, so ampersands are dropped before comparing.
    EXPECT_EQ(box.button(QDialogButtonBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sim"));
    EXPECT_EQ(box.button(QDialogButtonBox::No)->text().remove(QLatin1Char('&')), QStringLiteral("Não"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), QStringLiteral("Cancelar"));
}

}  // namespace
