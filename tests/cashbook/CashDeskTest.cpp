/*
 * Checks two cash desk helpers by their return values, with no window or data file: one brings a
 * typed sale number to six digits, the other builds a till entry from a moment and an amount text.
 */
#include "cashbook/CashDesk.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::cashbook;
using kv::test::TestFolder;

namespace {

TEST(CashDesk, SaleNumberIsPaddedToSixDigits)
{
    // Only plain digits are padded, once trimmed: " 123 " gives 000123, seven digits stay whole,
    // and 4'5 or -4 come back as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"45", "000045"}, {" 123 ", "000123"}, {"000045", "000045"}, {"1234567", "1234567"}, {"4'5", "4'5"}, {"-4", "-4"}};
    for (const auto& [typed, expected] : cases) EXPECT_EQ(saleNumber(QString::fromLatin1(typed)), QString::fromLatin1(expected)) << typed;
}

TEST(CashDesk, TillEntries)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 5, 7));
    // An empty amount text counts as zero, and the time of day becomes the entry's document.
    const CashEntry open = tillEntry(Till::Opening, QString(), now);
    EXPECT_EQ(open.kindWord(), kCredit);
    EXPECT_EQ(open.document, QStringLiteral("09:05:07"));
    EXPECT_EQ(open.amount.format(), QStringLiteral("0,00"));
    EXPECT_EQ(open.description, QStringLiteral("Abertura de cx - saldo inicial."));
    EXPECT_TRUE(open.form.isEmpty() && open.costCentre.isEmpty());
    const CashEntry close = tillEntry(Till::Closing, QStringLiteral("-50,00"), now);
    EXPECT_EQ(close.kindWord(), kDebit);
    EXPECT_EQ(close.amount.format(), QStringLiteral("-50,00"));
    EXPECT_EQ(close.description, QStringLiteral("Fechamento de cx - retirada."));
}

}  // namespace
