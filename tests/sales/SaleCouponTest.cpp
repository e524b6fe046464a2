/*
 * Pins the printed text of a sale's coupon, with its font, point sizes and gym name. A fixed sale
 * and a fixed moment go through saleCoupon, and the lines that come back are compared with lists
 * built from a shared header, separator and totals. The header has eleven lines when no gym name
 * is given, and the offsets in later tests rest on that count. The gym name test alone reads a
 * database; the rest work on values in memory.
 */
#include "sales/SaleCoupon.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::sales;
using kv::test::TestFolder;

namespace {

const QString sep = QStringLiteral("         ==========================  ");
const QDateTime kNow(QDate(2025, 3, 10), QTime(14, 5, 9));

// The totals are written out by hand: 2 x 2,50 gives 500 cents, nothing is paid, and the change is
// absent. The coupon still prints a change line, as 0,00.
CouponSale counterSale()
{
    return {QStringLiteral("000001"),
            {saleLine("2", QStringLiteral("ÁGUA MINERAL"), *Money::parse(QStringLiteral("2,50")), QStringLiteral("789100"))},
            QString(),
            QString(),
            {Money::fromCents(500), Money(), Money::fromCents(500), Money(), std::nullopt}};
}

QStringList head(const QStringList& name)
{
    return QStringList{" ", " ", " ", " ", sep} + name +
           QStringList{sep, " Nr......: 000001", " Data....: 10/03/2025  Hora: 14:05:09", sep,
                       " QTDA  |DESCRICAO                     VLR.UNIT. ", sep};
}

const QStringList kTotals{" Sub Total R$: 5,00", " Desconto  R$: 0,00", " Total R$: 5,00", " Valor Pago R$: 0,00",
                          " Troco R$: 0,00"};

TEST(SaleCoupon, CounterSaleInItsThreeSizes)
{
    const QList<CouponPart> parts = saleCoupon(counterSale(), QStringLiteral("ACADEMIA TESTE"), kNow);
    ASSERT_EQ(parts.size(), 3);
    // A quantity column of 7, the bar and 33 columns of description make 41, and the price follows
    // directly. The accent of ÁGUA is gone in print.
    const QString item = QStringLiteral("2      |AGUA MINERAL").leftJustified(41) + QStringLiteral("2,50");
    EXPECT_EQ(parts[0].pointSize, 9);
    EXPECT_EQ(parts[0].lines, (head({" ACADEMIA TESTE"}) + QStringList{item, "", sep}));
    EXPECT_EQ(parts[1].pointSize, 14);
    EXPECT_EQ(parts[1].lines, kTotals);
    EXPECT_EQ(parts[2].pointSize, 9);
    EXPECT_EQ(parts[2].lines, QStringList{sep});
    const CouponFont font = saleCouponFont();
    EXPECT_EQ(font.family, QStringLiteral("Draft"));
    EXPECT_TRUE(font.draft);
    EXPECT_TRUE(font.bold);
    EXPECT_EQ(font.pointSize, 9);
    for (const CouponPart& p : parts) EXPECT_FALSE(p.lines.join(QString()).contains(couponCut()));
}

// A member's name or a product's description stored with a line break or a
// control character keeps to its own line of the coupon.
TEST(SaleCoupon, AFieldKeepsToItsLine)
{
    CouponSale sale = counterSale();
    // The carriage return and line feed become a single space, and the escape character vanishes.
    sale.member = QStringLiteral("ANA\r\nSOUZA\x1b");
    sale.lines = {saleLine("2", QStringLiteral("AGUA\nGELADA"), *Money::parse(QStringLiteral("2,50")), QStringLiteral("789100"))};
    const QStringList body = saleCoupon(sale, std::nullopt, kNow)[0].lines;
    // The 11 extra lines are the member block alone; the line break inside the description must
    // add none.
    EXPECT_EQ(body.size(), saleCoupon(counterSale(), std::nullopt, kNow)[0].lines.size() + 11);
    EXPECT_TRUE(body.contains(QStringLiteral(" NOME:ANA SOUZA"))) << body.join('|').toStdString();
    for (const QString& line : body)
        for (const QChar c : line) EXPECT_GE(c.unicode(), 0x20) << line.toStdString();
}

TEST(SaleCoupon, MemberBlockAndNoGymName)
{
    CouponSale sale = counterSale();
    sale.member = QStringLiteral("ANA SOUZA");
    const QStringList body = saleCoupon(sale, std::nullopt, kNow)[0].lines;
    const QStringList block{"         VENDA A RECEBER DO ALUNO", " NOME:ANA SOUZA", " VENCIMENTO:", "     ", "     ", "     ",
                            "     ", "     ", " -------------------------------    ", " ASS. DO ALUNO", sep};
    EXPECT_EQ(body.mid(0, 11), head({}));
    EXPECT_EQ(body.mid(body.size() - block.size()), block);
}

TEST(SaleCoupon, ItemColumns)
{
    struct Case {
        const char* description;
        QStringList lines;
    };
    const QString d33 = QString(33, QLatin1Char('D'));
    const QString d34 = QString(34, QLatin1Char('D'));
    // The price shares the line up to 33 columns of description; at 34 it moves to a line of its
    // own, still behind 41 columns. Width is not counted in UTF-16 units: 33 emoji take 66 units
    // and still fit, while 34 zero-width spaces and an X fill one column, so 32 spaces follow.
    const QList<Case> cases{
        {"", {QStringLiteral("1      |").leftJustified(41) + "9,90", ""}},
        {nullptr, {"1      |" + d33 + "9,90", ""}},
        {nullptr, {"1      |" + d34, QString(41, QLatin1Char(' ')) + "9,90", ""}},
        {"AÇÚCAR ÿ", {QStringLiteral("1      |ACUCAR ÿ").leftJustified(41) + "9,90", ""}},
        // Columns as printed: 33 emoji print as 33 "?", zero-width spaces as nothing.
        {"😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀",
         {"1      |😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀9,90", ""}},
        {"\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B"
         "\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200BX",
         {QStringLiteral("1      |") + QString(34, QChar(0x200B)) + QStringLiteral("X") + QString(32, QLatin1Char(' ')) + "9,90", ""}},
    };
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const QString description = i == 1 ? d33 : i == 2 ? d34 : QString::fromUtf8(cases[i].description);
        CouponSale sale = counterSale();
        sale.lines = {saleLine("1", description, *Money::parse(QStringLiteral("9,90")), {})};
        const QStringList body = saleCoupon(sale, std::nullopt, kNow)[0].lines;
        // Leaves out the 11 header lines and the closing separator; the blank line after the items
        // stays in the comparison.
        EXPECT_EQ(body.mid(11, body.size() - 12), cases[i].lines) << i;
    }
}

TEST(SaleCoupon, GymNameIsTheFirstInNameOrder)
{
    TestFolder folder;
    folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("DELETE FROM NOME"));
    EXPECT_EQ(gymNameForCoupon(folder.data()), std::nullopt);
    // ZETA goes in first, so a read in insertion order would return the wrong name.
    folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("INSERT INTO NOME (N1) VALUES ('ZETA'), ('ACADEMIA TESTE')"));
    EXPECT_EQ(gymNameForCoupon(folder.data()), QStringLiteral("ACADEMIA TESTE"));
}

}  // namespace
