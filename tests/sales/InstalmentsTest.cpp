/*
 * Checks the texts and values proposed for instalments, then posts the instalments of sales and
 * receipts into the database files of a TestFolder and reads the rows back. Lines marked
 * kToAccounts become receivables or accounts, and lines marked kToCash become cash book entries.
 * The sale tests share the lines of the Books fixture. A posting is expected to land whole or not
 * at all, and to be refused when the sale is no longer stored as it was shown.
 */
#include "base/Dates.h"
#include "cashbook/CashBook.h"
#include "common/ReceivablesLedger.h"
#include "data/Database.h"
#include "sales/Instalments.h"
#include "sales/Sales.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::sales;
using kv::test::TestFolder;

namespace {

// Passed as the posting day throughout; the cash lines carry the same date, so 10/03/2025 in the
// expected rows can stand for either.
const QDate kToday(2025, 3, 10);

TEST(InstalmentRules, CountsDaysAndTheProposedValue)
{
    // The count is padded to two digits, and an empty box or a lone comma counts as zero. A half
    // goes up: 2,5 gives 03, where rounding to the even neighbour would give 02.
    for (auto [typed, shown] : {std::pair{"3", "03"}, std::pair{"12", "12"}, std::pair{"", "00"}, std::pair{",", "00"},
                                std::pair{"2,5", "03"}})
        EXPECT_EQ(countText(QString::fromLatin1(typed)), QString::fromLatin1(shown)) << typed;
    for (auto [typed, shown] : {std::pair{"30", "030"}, std::pair{"", "000"}, std::pair{"7", "007"}})
        EXPECT_EQ(daysText(QString::fromLatin1(typed)), QString::fromLatin1(shown)) << typed;
    struct Case {
        qint64 cents;
        int count;
        const char* value;
    };
    // The quotient keeps 15 significant digits and the rest is cut, not rounded: 200,00 / 3 ends
    // in 6, not 7. Zeros in front do not count towards the 15, as 0,01 / 7 shows. An exact result
    // has no padding (25), and a count of 0 gives 0 instead of dividing.
    for (const Case& c : {Case{10000, 3, "33,3333333333333"}, Case{10000, 4, "25"}, Case{10000, 0, "0"},
                          Case{100, 3, "0,333333333333333"}, Case{123456, 1, "1234,56"}, Case{20000, 3, "66,6666666666666"},
                          Case{1, 7, "0,00142857142857142"}, Case{-10000, 3, "-33,3333333333333"}})
        EXPECT_EQ(proposedValue(Money::fromCents(c.cents), c.count), QString::fromLatin1(c.value)) << c.cents << "/" << c.count;
    // No thousands dot here, unlike the 1.234,56 that the accounts row holds further down.
    EXPECT_EQ(plainAmount(Money::fromCents(123456)), "1234,56");
}

struct Books : ::testing::Test {
    TestFolder folder;
    Books()
    {
        // The highest receivable code before a posting, so the codes a posting hands out start at
        // 0000042.
        folder.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A4) VALUES ('0000041', 'X', 'A')"));
    }
    QList<InstalmentLine> lines() const
    {
        // The first three lines add up to 100,00, with the odd cent in the last: 33,33 + 33,33 +
        // 33,34. The fourth has no destination and must turn up in neither file.
        return {{QDate(2025, 4, 10), Money::fromCents(3333), kToAccounts},
                {QDate(2025, 5, 10), Money::fromCents(3333), kToAccounts},
                {QDate(2025, 3, 10), Money::fromCents(3334), kToCash},
                {QDate(2025, 3, 10), Money::fromCents(100), QString()}};
    }
};

TEST_F(Books, SaleInstalmentsGoToTheCashBookOrTheMembersReceivables)
{
    EXPECT_FALSE(saleInstalmentsPosted(folder.data(), QStringLiteral("000001")));
    // No LoadedRow is passed, and this test stores no sale: the comparison with the stored sale
    // belongs to the call that hands one over.
    EXPECT_EQ(postSaleInstalments(folder.data(), {QStringLiteral("000001"), QStringLiteral("ANA SOUZA"), lines()}, kToday),
              SaveOutcome::Saved);
    const ReceivablesLedger ledger(folder.data());
    QStringList got;
    for (const auto& e : ledger.rowsOf(QStringLiteral("ANA SOUZA"), false))
        got << QStringList{e.code, dates::show(e.due), e.dueKey, e.reference, e.stateWord(), e.amount->format(), e.purpose}.join(
                   QLatin1Char('|'));
    EXPECT_EQ(got, (QStringList{"0000042|10/04/2025||000001|A|33,33|Venda Nr. 000001",
                                "0000043|10/05/2025||000001|A|33,33|Venda Nr. 000001"}));
    const auto cash = cashbook::CashBook(folder.data()).allEntries();
    ASSERT_EQ(cash.size(), 1);
    // The cash book numbers its entries on its own, from 0000001, whatever the receivables have
    // reached.
    EXPECT_EQ(QStringList({cash[0].code, dates::show(cash[0].date), cash[0].kindWord(), cash[0].document, cash[0].form,
                           cash[0].amount.format(), cash[0].description, cash[0].costCentre}),
              QStringList({"0000001", "10/03/2025", "Crédito", "000001", "", "33,34", "Venda ANA SOUZA", "Venda Produto"}));
    EXPECT_TRUE(saleInstalmentsPosted(folder.data(), QStringLiteral("000001")));
    EXPECT_FALSE(saleInstalmentsPosted(folder.data(), QStringLiteral("000002")));
}

// The instalments of the sale the window showed charge the member only
// while the sale is stored as it was shown.
TEST_F(Books, ASaleIsChargedOnlyWhileStoredAsShown)
{
    // A missing row means deleted, and a row with the same code but other contents means changed.
    // A number given to another sale therefore counts as changed, although the sale shown is gone.
    const struct {
        const char* name;
        const char* meanwhile;  // statements on the sales file, a line each
        SaveOutcome outcome;
    } cases[] = {
        {"untouched", "", SaveOutcome::Saved},
        {"deleted", "DELETE FROM C20", SaveOutcome::DeletedElsewhere},
        {"a line changed", "UPDATE C20 SET QT = '2', ST = '200,00'", SaveOutcome::ChangedElsewhere},
        {"deleted, and its number given to another sale",
         "DELETE FROM C20\nINSERT INTO C20 (CODIGO, DATA, PLACA, QT, A1) VALUES ('000001', '2025-03-10', 'BRUNO LIMA', '1', 'LUVA')",
         SaveOutcome::ChangedElsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case makes the sale number 000001 again and lets the counts below
        // start from zero; the fixture lends only its lines.
        TestFolder f;
        const Sale sale{QStringLiteral("ANA SOUZA"), QStringLiteral("DINHEIRO"),
                        {saleLine("1", QStringLiteral("TOALHA"), Money::fromCents(10000), {})}, Money(), Money(), QString()};
        LoadedRow shown;
        // Fills shown with the row as stored, which the posting later compares with the file.
        ASSERT_EQ(SaleStore(f.data()).save(sale, kToday, &shown), QStringLiteral("000001"));
        // Skipping empty parts lets the untouched case run no statement, while the last case runs
        // its delete before its insert.
        for (const QString& statement : QString::fromUtf8(c.meanwhile).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            f.exec(QStringLiteral("C20.Mdb"), statement);
        EXPECT_EQ(postSaleInstalments(f.data(), {QStringLiteral("000001"), QStringLiteral("ANA SOUZA"), lines()}, kToday, shown),
                  c.outcome);
        const bool posted = c.outcome == SaveOutcome::Saved;
        EXPECT_EQ(f.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE NOME = 'ANA SOUZA'")),
                  posted ? QStringLiteral("2") : QStringLiteral("0"));
        EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")),
                  posted ? QStringLiteral("1") : QStringLiteral("0"));
    }
}

TEST_F(Books, AFailedPostingWritesNothing)
{
    // Makes the writing of a receivable fail in the database, while the cash book file stays
    // usable.
    folder.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("ALTER TABLE CADA DROP COLUMN A6"));
    QList<InstalmentLine> l = lines();
    // With the receivables first, the failure could come before any cash entry was written, and
    // the empty cash book would prove nothing about undoing one.
    l.move(2, 0);  // the cash line first
    EXPECT_THROW((void)postSaleInstalments(folder.data(), {QStringLiteral("000001"), QStringLiteral("ANA"), l}, kToday), DbError);
    EXPECT_EQ(folder.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")), "0");
    // The one row left is the fixture's own.
    EXPECT_EQ(folder.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")), "1");
}

TEST_F(Books, ReceiptInstalmentsGoToTheCashBookWithADateRowOrToTheAccounts)
{
    // Account codes have six digits; this one makes 000042 the code of the posted account.
    folder.exec(QStringLiteral("Contas.Mdb"), QStringLiteral("INSERT INTO CADA (CODIGO) VALUES ('000041')"));
    postReceiptInstalments(folder.data(),
                           {QStringLiteral("12"), QStringLiteral("JOÃO"), QStringLiteral("X"),
                            {{QDate(2025, 3, 10), Money::fromCents(123456), kToCash},
                             {QDate(2025, 4, 10), Money::fromCents(123456), kToAccounts}}},
                           kToday);
    // coalesce is needed because a single NULL would turn the whole concatenated text into NULL.
    EXPECT_EQ(folder.value(QStringLiteral("Caixa.Mdb"),
                           QStringLiteral("SELECT codigo || '|' || A2 || '|' || A3 || '|' || A6 || '|' || PLANO || '|' || "
                                          "coalesce(A4, '') || '|' || coalesce(NOME, '') FROM CADA")),
              QStringLiteral("0000001|Crédito|12|Crédito-Venda(*) JOÃO|X||"));
    EXPECT_EQ(cashbook::CashBook(folder.data()).allEntries().value(0).amount, Money::fromCents(123456));
    // The cash line also leaves a row for its day in DT.MDB.
    EXPECT_EQ(folder.value(QStringLiteral("DT.MDB"), QStringLiteral("SELECT count(*) FROM Dt WHERE Dt = '2025-03-10'")), "1");
    const Connection db = folder.open(QStringLiteral("Contas.Mdb"));
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA WHERE CODIGO = '000042'"));
    ASSERT_TRUE(rows.next());
    QStringList got;
    // D2 holds the posting day and D3 the due date; D8 takes the same X that the cash entry keeps
    // in PLANO.
    for (const char* c : {"D1", "D2", "D3", "D4", "D5", "D6", "D8", "D9", "BX"}) got << rows.text(QString::fromLatin1(c));
    EXPECT_EQ(got, (QStringList{"Receber", "10/03/2025", "10/04/2025", "12", "1.234,56", "Recebimento venda(*) ", "X",
                                "JOÃO", "A"}));
}

}  // namespace
