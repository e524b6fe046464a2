#include "cashbook/CashDesk.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::cashbook;
using kv::test::TestFolder;

namespace {

TEST(CashDesk, SaleNumberIsPaddedToSixDigits)
{
    const std::pair<const char*, const char*> cases[] = {
        {"45", "000045"}, {" 123 ", "000123"}, {"000045", "000045"}, {"1234567", "1234567"}, {"4'5", "4'5"}, {"-4", "-4"}};
    for (const auto& [typed, expected] : cases) EXPECT_EQ(saleNumber(QString::fromLatin1(typed)), QString::fromLatin1(expected)) << typed;
}

TEST(CashDesk, TillEntries)
{
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 5, 7));
    const NewCashEntry open = tillEntry(Till::Opening, QString(), now);
    EXPECT_EQ(open.kind, kCredit);
    EXPECT_EQ(open.document, QStringLiteral("09:05:07"));
    EXPECT_EQ(open.amount.toString(), QStringLiteral("0,00"));
    EXPECT_EQ(open.description, QStringLiteral("Abertura de cx - saldo inicial."));
    EXPECT_TRUE(open.form.isEmpty() && open.costCentre.isEmpty());
    const NewCashEntry close = tillEntry(Till::Closing, QStringLiteral("-50,00"), now);
    EXPECT_EQ(close.kind, kDebit);
    EXPECT_EQ(close.amount.toString(), QStringLiteral("-50,00"));
    EXPECT_EQ(close.description, QStringLiteral("Fechamento de cx - retirada."));
}

struct SaleFixture {
    TestFolder f;
    void item(const char* code)
    {
        f.exec(QStringLiteral("C20.Mdb"), QStringLiteral("INSERT INTO C20 (CODIGO) VALUES (?)"), {QString::fromLatin1(code)});
    }
    void cash(const char* code, const char* document, const char* description)
    {
        f.exec(kCashFile, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A5, A6) VALUES (?, '2026-03-10', 'Crédito', ?, 100, ?)"),
               {QString::fromLatin1(code), QString::fromLatin1(document), QString::fromLatin1(description)});
    }
    QString items(const char* code) const
    {
        return f.value(QStringLiteral("C20.Mdb"), QStringLiteral("SELECT count(*) FROM C20 WHERE CODIGO = ?"), {QString::fromLatin1(code)});
    }
    QString cashCodes() const
    {
        return f.value(kCashFile, QStringLiteral("SELECT group_concat(codigo, ',') FROM (SELECT codigo FROM CADA ORDER BY codigo)"));
    }
};

TEST(CounterSaleDeletion, RemovesTheItemsAndOnlyTheSalesOwnEntry)
{
    SaleFixture s;
    s.item("000045");
    s.item("000045");
    s.item("000046");
    s.cash("0000001", "000045", "Venda rapida");
    s.cash("0000002", "000045", "MARIA");         // a receipt with the same number
    s.cash("0000003", "000045", "Venda MARIA");   // an instalment of a sale to a member
    EXPECT_TRUE(deleteCounterSale(s.f.data(), QStringLiteral("000045")));
    EXPECT_EQ(s.items("000045"), QStringLiteral("0"));
    EXPECT_EQ(s.items("000046"), QStringLiteral("1"));
    EXPECT_EQ(s.cashCodes(), QStringLiteral("0000002,0000003"));

    EXPECT_FALSE(deleteCounterSale(s.f.data(), QStringLiteral("000047")));
    EXPECT_FALSE(deleteCounterSale(s.f.data(), QStringLiteral("0' OR '1'='1")));
    EXPECT_EQ(s.cashCodes(), QStringLiteral("0000002,0000003"));
    EXPECT_EQ(s.items("000046"), QStringLiteral("1"));
}

TEST(CounterSaleDeletion, EitherPartAloneIsDeleted)
{
    SaleFixture s;
    s.item("000010");
    s.cash("0000001", "000011", "Venda rapida");
    EXPECT_TRUE(deleteCounterSale(s.f.data(), QStringLiteral("000010")));
    EXPECT_TRUE(deleteCounterSale(s.f.data(), QStringLiteral("000011")));
    EXPECT_EQ(s.items("000010"), QStringLiteral("0"));
    EXPECT_EQ(s.f.value(kCashFile, QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("0"));
}

TEST(CounterSaleDeletion, AFailureDeletesNothing)
{
    SaleFixture s;
    s.item("000045");
    s.f.exec(kCashFile, QStringLiteral("ALTER TABLE CADA RENAME TO CADA_OLD"));
    EXPECT_THROW((void)deleteCounterSale(s.f.data(), QStringLiteral("000045")), DbError);
    EXPECT_EQ(s.items("000045"), QStringLiteral("1"));
}

}  // namespace
