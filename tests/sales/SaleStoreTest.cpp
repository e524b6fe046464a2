/*
 * Checks the arithmetic and limits of a sale, then how a SaleStore saves, reads back, reopens and
 * deletes one across three database files: item rows in C20.Mdb, stock in PRODU.MDB and cash
 * entries in Caixa.Mdb. The fixture tests act through the store and read the tables directly to
 * see what was written. Deleting takes two steps, a find and then a removal that is handed what
 * was found, and reopening starts from a listed sale; some tests alter the files between the
 * steps. A failed save or removal must leave item rows and stock as they were.
 */
#include "cashbook/CashBook.h"
#include "data/Database.h"
#include "sales/Sales.h"
#include "support/FileFaults.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::sales;
using kv::test::TestFolder;

namespace {

const QDate kToday(2025, 3, 10);
const QString kC20 = QStringLiteral("C20.Mdb");
const QString kCash = QStringLiteral("Caixa.Mdb");
const QString kProdu = QStringLiteral("PRODU.MDB");

TEST(SaleRules, LinesAndTotals)
{
    struct Case {
        const char* quantity;
        std::optional<const char*> price;
        const char* shownQuantity;
        const char* shownPrice;
        const char* total;
    };
    // An empty quantity counts as 1, while a lone comma counts as 0. The price is brought to cents
    // before it is multiplied, so 3 x 0,333 becomes 3 x 0,33 = 0,99. A missing price and an empty
    // one both give a line worth 0,00.
    for (const Case& c : {Case{"2", "2,50", "2", "2,50", "5,00"}, Case{"", "8,00", "1", "8,00", "8,00"},
                          Case{"1,5", "8,00", "1,5", "8,00", "12,00"}, Case{"3", "0,333", "3", "0,33", "0,99"},
                          Case{"2", std::nullopt, "2", "0,00", "0,00"}, Case{"2", "", "2", "0,00", "0,00"},
                          Case{",", "5,00", "0", "5,00", "0,00"}}) {
        const Money price = c.price ? Money::parseOrZero(QString::fromUtf8(*c.price)) : Money();
        const SaleLine l = saleLine(QString::fromUtf8(c.quantity), QStringLiteral("X"), price, QStringLiteral("7"));
        EXPECT_EQ(l, (SaleLine{*Quantity::parse(QString::fromUtf8(c.shownQuantity)), QStringLiteral("X"),
                               *Money::parse(QString::fromUtf8(c.shownPrice)), *Money::parse(QString::fromUtf8(c.total)),
                               QStringLiteral("7")}))
            << c.quantity;
    }

    const QList<SaleLine> lines{saleLine("1", "TOALHA", *Money::parse(QStringLiteral("100,00")), {}),
                                saleLine("1", "LUVA", *Money::parse(QStringLiteral("5,00")), {})};
    struct Totals {
        const char* discount;
        const char* paid;
        qint64 total;
        std::optional<qint64> change;
    };
    // The subtotal is 105,00 throughout. With nothing paid, typed as 0,00 or left empty, there is
    // no change at all, which differs from a change of zero. A payment that falls short gives a
    // negative one: 50 - 105 = -55,00. The discount 5,005 leaves 99,99, so a payment of 100
    // returns one cent.
    for (const Totals& c : {Totals{"10", "0,00", 9500, std::nullopt}, Totals{"", "", 10500, std::nullopt},
                            Totals{",", "110", 10500, 500}, Totals{"5,005", "100", 9999, 1}, Totals{"0", "50", 10500, -5500}}) {
        const SaleTotals t = saleTotals(lines, typedAmount(QString::fromUtf8(c.discount)), typedAmount(QString::fromUtf8(c.paid)));
        EXPECT_EQ(t.subtotal, Money::fromCents(10500));
        EXPECT_EQ(t.total, Money::fromCents(c.total)) << c.discount;
        EXPECT_EQ(t.change ? std::optional(t.change->cents()) : std::nullopt, c.change) << c.paid;
    }
}

// A barcode scanned into the quantity box, or a price that makes a line
// total past the limit: told, never multiplied into a wrapped total.
TEST(SaleRules, ALineBeyondTheLimitsIsRefused)
{
    const QString quantityLimit = QStringLiteral("Quantidade acima do limite de 999.999.");
    const QString amountLimit = QStringLiteral("Valor acima do limite de 99.999.999,99.");
    struct Case {
        const char* quantity;
        std::optional<const char*> price;
        std::optional<QString> refused;
    };
    // The dot groups thousands, so 999.999 is one short of a million. At 99,99 it comes to
    // 99.989.900,01 and passes; at 100,01 it comes to 100.009.899,99 and does not. An empty
    // quantity counts as 1, which lets the highest price through, but twice that price is over.
    for (const Case& c : {Case{"999.999", "99,99", std::nullopt}, Case{"", "99.999.999,99", std::nullopt},
                          Case{"999999", std::nullopt, std::nullopt}, Case{"7891234567890", "10,00", quantityLimit},
                          Case{"1.000.000", std::nullopt, quantityLimit}, Case{"2", "99.999.999,99", amountLimit},
                          Case{"999.999", "100,01", amountLimit}}) {
        const Money price = c.price ? Money::parseOrZero(QString::fromUtf8(*c.price)) : Money();
        EXPECT_EQ(saleLineRefusal(QString::fromUtf8(c.quantity), price), c.refused) << c.quantity;
    }
}

// The folder is declared before the store because members are built in that order and the store is
// given folder.data(). GoogleTest builds a new fixture for each test, so stock and numbering start
// afresh. Two products share one description, so 00003 shows whether a sale matched by description
// touches the second as well.
struct SaleFixture : ::testing::Test {
    TestFolder folder;
    SaleStore store{folder.data()};
    SaleFixture()
    {
        folder.exec(kProdu, QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A7, A9) VALUES "
                                           "('00001', 'ÁGUA MINERAL', '789100', '2,50', '10'), "
                                           "('00002', 'BARRA PROTEÍNA', '00002', '8,00', '1'), "
                                           "('00003', 'BARRA PROTEÍNA', '00003', '8,00', '7')"));
    }
    QString stock(const char* code) const
    {
        return folder.value(kProdu, QStringLiteral("SELECT A9 FROM Cliente WHERE CD = ?"), {QString::fromLatin1(code)});
    }
    // 2 x 2,50 and 3 x 8,00 make 29,00; less 4 that is 25,00, against 30 paid. An empty member
    // makes it a counter sale, the kind that is credited to the cash book. The first description
    // is in lower case, unlike the product's, so its stock moves only if the match folds accented
    // letters too.
    Sale sale(const QString& member = {}) const
    {
        return {member,
                QStringLiteral("DINHEIRO"),
                {saleLine("2", QStringLiteral("água mineral"), *Money::parse(QStringLiteral("2,50")), {}),
                 saleLine("3", QStringLiteral("BARRA PROTEÍNA"), *Money::parse(QStringLiteral("8,00")), {})},
                typedAmount(QStringLiteral("4")),
                typedAmount(QStringLiteral("30")),
                QStringLiteral("30")};
    }
};

TEST_F(SaleFixture, CounterSaleStoresRowsLowersStockAndCreditsTheTotal)
{
    EXPECT_EQ(store.save(sale(), kToday), "000001");
    const Connection db = folder.open(kC20);
    Rows rows = db.query(QStringLiteral("SELECT * FROM C20 ORDER BY rowid"));
    QStringList got;
    while (rows.next()) {
        QStringList row;
        for (const char* c : {"CODIGO", "DATA", "tp1", "tp2", "tp3", "A3", "T1", "T2", "T3", "PLACA", "QT", "A1", "A2", "ST", "TC"})
            row << rows.text(QString::fromLatin1(c));
        got << row.join(QLatin1Char('|'));
    }
    // The sale's number, date and totals repeat on both item rows. T2 keeps the payment as it was
    // typed, 30 and not 30,00, while T1 and T3 hold formatted amounts.
    EXPECT_EQ(got, (QStringList{QStringLiteral("000001|10/03/2025||CAIXA|||29,00|30|25,00||2|água mineral|2,50|5,00|0,00"),
                                QStringLiteral("000001|10/03/2025||CAIXA|||29,00|30|25,00||3|BARRA PROTEÍNA|8,00|24,00|0,00")}));
    // By description, letter case disregarded; the first of two equal descriptions.
    EXPECT_EQ(stock("00001"), "8");
    // One in stock less three sold: the figure goes below zero and the sale is still stored.
    EXPECT_EQ(stock("00002"), "-2");
    EXPECT_EQ(stock("00003"), "7");
    // One entry covers both items, and it credits the total of 25,00, not the 30 handed over.
    const QList<cashbook::CashEntry> cash = cashbook::CashBook(folder.data()).allEntries();
    ASSERT_EQ(cash.size(), 1);
    const cashbook::CashEntry& e = cash[0];
    EXPECT_EQ(QStringList({e.code, e.date.toString(Qt::ISODate), e.kindWord(), e.document, e.form, e.amount.format(), e.description,
                           e.costCentre}),
              QStringList({"0000001", "2025-03-10", "Crédito", "000001", "DINHEIRO", "25,00", "Venda rapida", ""}));
}

// A sale comes back from the file with every line in its order and the
// totals it was stored with; the barcode is not stored.
TEST_F(SaleFixture, EverySaleComesBackAsItWasStored)
{
    struct Case {
        const char* name;
        const char* member;
        QList<SaleLine> lines;
        const char* discount;
        const char* paid;
    };
    // The apostrophe in the member's name must survive the trip through SQL. NADA REGISTRADO is
    // not among the registered products and is still stored, with its empty quantity read as 1.
    // The last sale has a subtotal at the amount limit, less a cent of discount, and no payment
    // typed.
    const QList<Case> cases{
        {"a counter sale", "", sale().lines, "4", "30"},
        {"a member's sale of a decimal quantity", "ANA D'ÁVILA",
         {saleLine("1,5", QStringLiteral("BARRA PROTEÍNA"), *Money::parse(QStringLiteral("8,00")), QStringLiteral("789")),
          saleLine("", QStringLiteral("NADA REGISTRADO"), Money(), {})},
         "0", "30,5"},
        {"nothing paid", "", {saleLine("1", QStringLiteral("ÁGUA MINERAL"), *Money::parse(QStringLiteral("99.999.999,99")), {})}, "0,01", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sale s{QString::fromUtf8(c.member), QStringLiteral("DINHEIRO"), c.lines, typedAmount(QString::fromLatin1(c.discount)),
               typedAmount(QString::fromLatin1(c.paid)), QString::fromLatin1(c.paid)};
        const QString number = store.save(s, kToday);
        const SaleTotals totals = saleTotals(s.lines, s.discount, s.paid);
        StoredSale expected{number, s.member, totals.subtotal, totals.paid, totals.total, s.lines, kToday};
        for (SaleLine& l : expected.lines) l.barcode.clear();
        EXPECT_EQ(store.load(number), expected);
        const QList<SaleOfPeriod> period = store.ofPeriod(kToday, kToday);
        ASSERT_FALSE(period.isEmpty());
        // The sales pile up in the same folder from case to case, so the list grows and the newest
        // must come last.
        EXPECT_EQ(period.last().number, number);
        EXPECT_EQ(period.last().date, kToday);
        EXPECT_EQ(period.last().total, totals.total);
    }
    EXPECT_FALSE(store.load(QStringLiteral("000009")));
}

TEST_F(SaleFixture, MemberSaleCreditsNothingAndNumbersGrow)
{
    // The next number is one above the highest, not one above the last inserted: 000009 goes in
    // after 000041, and 000042 follows.
    folder.exec(kC20, QStringLiteral("INSERT INTO C20 (CODIGO) VALUES ('000041'), ('000009')"));
    EXPECT_EQ(store.nextNumber(), "000042");
    EXPECT_EQ(store.save(sale(QStringLiteral("ANA SOUZA")), kToday), "000042");
    EXPECT_EQ(folder.value(kC20, QStringLiteral("SELECT group_concat(PLACA, ',') FROM C20 WHERE CODIGO = '000042'")),
              "ANA SOUZA,ANA SOUZA");
    EXPECT_EQ(folder.value(kCash, QStringLiteral("SELECT count(*) FROM CADA")), "0");
    // Six digits are a minimum width: past 999999 the number gains a digit instead of starting
    // over.
    folder.exec(kC20, QStringLiteral("INSERT INTO C20 (CODIGO) VALUES ('999999')"));
    EXPECT_EQ(store.nextNumber(), "1000000");
}

TEST_F(SaleFixture, RefusedOrFailedSaveStoresNothing)
{
    Sale tooMuch = sale();
    // One cent more than the subtotal of 29,00, which would make the total negative.
    tooMuch.discount = Money::fromCents(2901);
    EXPECT_THROW(store.save(tooMuch, kToday), SaleRefused);
    // Without column A6 the cash entry cannot be written, so the save has to fail as a whole: no
    // item row and no stock change may remain, whichever file was written first.
    folder.exec(kCash, QStringLiteral("ALTER TABLE CADA DROP COLUMN A6"));
    EXPECT_THROW(store.save(sale(), kToday), DbError);
    EXPECT_EQ(folder.value(kC20, QStringLiteral("SELECT count(*) FROM C20")), "0");
    EXPECT_EQ(stock("00001"), "10");
    // A sale charged to a member does not touch the cash book.
    EXPECT_EQ(store.save(sale(QStringLiteral("ANA")), kToday), "000001");
}

// The cash book's "APAGA VENDA RÁPIDA" deletes through this rule.
struct SaleDeletion : SaleFixture {
    void item(const char* number, const char* description = "", const char* quantity = "")
    {
        folder.exec(kC20, QStringLiteral("INSERT INTO C20 (CODIGO, A1, QT) VALUES (?, ?, ?)"),
                    {QString::fromLatin1(number), QString::fromUtf8(description), QString::fromUtf8(quantity)});
    }
    void cash(const char* code, const char* document, const char* description)
    {
        folder.exec(kCash, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A5, A6) VALUES (?, '2026-03-10', 'Crédito', ?, 100, ?)"),
                    {QString::fromLatin1(code), QString::fromLatin1(document), QString::fromLatin1(description)});
    }
    QString items(const char* number) const
    {
        return folder.value(kC20, QStringLiteral("SELECT count(*) FROM C20 WHERE CODIGO = ?"), {QString::fromLatin1(number)});
    }
    QString cashCodes() const
    {
        // The inner query fixes the order, since group_concat alone promises none for the codes it
        // joins.
        return folder.value(kCash, QStringLiteral("SELECT group_concat(codigo, ',') FROM (SELECT codigo FROM CADA ORDER BY codigo)"));
    }
    // The sale found and deleted at once, as the cash book does when nothing
    // happens while its question is open.
    SaleStore::Removal remove(const QString& number) const
    {
        const auto found = store.findCounterSale(number);
        // A number with nothing to find counts as already deleted, so callers can test removed()
        // in either case.
        return found ? store.removeCounterSale(*found) : SaleStore::Removal{SaveOutcome::DeletedElsewhere, {}};
    }
};

TEST_F(SaleDeletion, RemovesTheItemsAndOnlyTheSalesOwnEntry)
{
    item("000045");
    item("000045");
    item("000046");
    cash("0000001", "000045", "Venda rapida");
    cash("0000002", "000045", "MARIA");         // a receipt with the same number
    cash("0000003", "000045", "Venda MARIA");   // an instalment of a sale to a member
    // Only the first of the three entries goes: the number and the description Venda rapida have
    // to match together. Venda MARIA shares the number and the first word, so a match on the
    // beginning of the text would take it too.
    EXPECT_TRUE(remove(QStringLiteral("000045")).removed());
    EXPECT_EQ(items("000045"), QStringLiteral("0"));
    EXPECT_EQ(items("000046"), QStringLiteral("1"));
    EXPECT_EQ(cashCodes(), QStringLiteral("0000002,0000003"));

    // A number in neither file, then one with quotes that is compared as plain text: nothing is
    // found and the other rows stay.
    EXPECT_FALSE(remove(QStringLiteral("000047")).removed());
    EXPECT_FALSE(remove(QStringLiteral("0' OR '1'='1")).removed());
    EXPECT_EQ(cashCodes(), QStringLiteral("0000002,0000003"));
    EXPECT_EQ(items("000046"), QStringLiteral("1"));
}

TEST_F(SaleDeletion, EitherPartAloneIsDeleted)
{
    // 000010 has an item row and no cash entry, 000011 the reverse; one half is enough for the
    // sale to be found and removed.
    item("000010");
    cash("0000001", "000011", "Venda rapida");
    EXPECT_TRUE(remove(QStringLiteral("000010")).removed());
    EXPECT_TRUE(remove(QStringLiteral("000011")).removed());
    EXPECT_EQ(items("000010"), QStringLiteral("0"));
    EXPECT_EQ(folder.value(kCash, QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("0"));
}

TEST_F(SaleDeletion, GivesBackTheStockTheSaleTook)
{
    const QString number = store.save(sale(), kToday);
    ASSERT_EQ(stock("00001"), "8");
    ASSERT_EQ(stock("00002"), "-2");
    // Another sale of the same product keeps what it took.
    store.save({{}, QStringLiteral("DINHEIRO"), {saleLine("1,5", QStringLiteral("ÁGUA MINERAL"), *Money::parse(QStringLiteral("2,50")), {})},
                Money(), Money(), QStringLiteral("0")},
               kToday);
    ASSERT_EQ(stock("00001"), "6,5");
    // Restocking adds the sold quantities to the stock as it is now and does not put back an
    // earlier figure: 10 - 2 - 1,5 is 6,5, and giving back 2 makes 8,5. For the other product -2 +
    // 3 is 1.
    const SaleStore::Removal restocked = remove(number);
    EXPECT_TRUE(restocked.removed());
    EXPECT_TRUE(restocked.notRestocked.isEmpty());
    EXPECT_EQ(stock("00001"), "8,5");
    EXPECT_EQ(stock("00002"), "1");
    EXPECT_EQ(stock("00003"), "7");
    // A line of a product no longer registered gives nothing back, and
    // deleting the same number again gives nothing twice.
    item("000009", "CAMISETA", "2");
    // The removal succeeds and names the product it could not restock, so an unregistered product
    // is reported without holding back the deletion.
    const SaleStore::Removal unregistered = remove(QStringLiteral("000009"));
    EXPECT_TRUE(unregistered.removed());
    EXPECT_EQ(unregistered.notRestocked, QStringList{QStringLiteral("CAMISETA")});
    EXPECT_FALSE(remove(number).removed());
    EXPECT_EQ(stock("00001"), "8,5");
    EXPECT_EQ(stock("00002"), "1");
}

// The cash book reads the sale, asks, and deletes it only as it was read:
// whatever another desk did to the number while the question was open stays,
// its stock and its cash entry too.
TEST_F(SaleDeletion, TakesOnlyTheSaleAsItWasRead)
{
    struct Case {
        const char* name;
        bool entryAlone;  // the sale's item rows gone before it is read
        std::function<void(SaleDeletion&)> meanwhile;
        SaveOutcome outcome;
        const char* left;  // afterwards: item rows, "Venda rapida" entries, stock of 00001
    };
    const auto sold = [](SaleDeletion& f) { ASSERT_EQ(f.store.save(f.sale(), kToday), QStringLiteral("000001")); };
    // Another sale, of one bottle, that takes the number 000001 again.
    const auto soldAgain = [](SaleDeletion& f) {
        // This sale gets 000001 only when no item row holds that number, because numbering follows
        // C20 and takes no account of a cash entry left behind.
        const Sale bottle{{}, QStringLiteral("PIX"), {saleLine("1", QStringLiteral("ÁGUA MINERAL"), *Money::parse(QStringLiteral("2,50")), {})},
                          Money(), Money(), QString()};
        ASSERT_EQ(f.store.save(bottle, kToday), QStringLiteral("000001"));
    };
    // Starting from 10 bottles, the sale leaves 8. Untouched, it gives 2 back; with its item rows
    // gone there is nothing to give back and the stock stays at 8. Deleted and sold again is 10 -
    // 1 = 9, and sold again over a lone entry is 8 - 1 = 7, with two entries. Where any part
    // differs from what was read, nothing is taken and the outcome is ChangedElsewhere; where
    // nothing is left of the sale, it is DeletedElsewhere.
    const Case cases[] = {
        {"untouched", false, [](SaleDeletion&) {}, SaveOutcome::Saved, "0|0|10"},
        {"its entry alone, untouched", true, [](SaleDeletion&) {}, SaveOutcome::Saved, "0|0|8"},
        {"a line changed", false,
         [](SaleDeletion& f) { f.folder.exec(kC20, QStringLiteral("UPDATE C20 SET QT = '1' WHERE CODIGO = '000001' AND QT = '2'")); },
         SaveOutcome::ChangedElsewhere, "2|1|8"},
        {"deleted, and its number given to another sale", false,
         [&](SaleDeletion& f) {
             ASSERT_TRUE(f.remove(QStringLiteral("000001")).removed());
             soldAgain(f);
         },
         SaveOutcome::ChangedElsewhere, "1|1|9"},
        {"its entry alone, and its number given to another sale", true, soldAgain, SaveOutcome::ChangedElsewhere, "1|2|7"},
        {"deleted", false, [](SaleDeletion& f) { ASSERT_TRUE(f.remove(QStringLiteral("000001")).removed()); },
         SaveOutcome::DeletedElsewhere, "0|0|10"},
        {"its entry alone, deleted", true,
         [](SaleDeletion& f) { f.folder.exec(kCash, QStringLiteral("DELETE FROM CADA")); }, SaveOutcome::DeletedElsewhere,
         "0|0|8"},
        {"its entry changed", false,
         [](SaleDeletion& f) { f.folder.exec(kCash, QStringLiteral("UPDATE CADA SET A5 = 100 WHERE A6 = 'Venda rapida'")); },
         SaveOutcome::ChangedElsewhere, "2|1|8"},
        {"its entry alone, changed", true,
         [](SaleDeletion& f) { f.folder.exec(kCash, QStringLiteral("UPDATE CADA SET A5 = 100 WHERE A6 = 'Venda rapida'")); },
         SaveOutcome::ChangedElsewhere, "0|1|8"},
        {"its entry deleted, its items as read", false,
         [](SaleDeletion& f) { f.folder.exec(kCash, QStringLiteral("DELETE FROM CADA")); }, SaveOutcome::ChangedElsewhere,
         "2|0|8"},
        {"another entry of its number added", false, [](SaleDeletion& f) { f.cash("0000009", "000001", "Venda rapida"); },
         SaveOutcome::ChangedElsewhere, "2|2|8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the tables are emptied by hand, and the next sale is
        // 000001 again. Only product 00001 gets its stock reset, being the only one compared.
        folder.exec(kC20, QStringLiteral("DELETE FROM C20"));
        folder.exec(kCash, QStringLiteral("DELETE FROM CADA"));
        folder.exec(kProdu, QStringLiteral("UPDATE Cliente SET A9 = '10' WHERE CD = '00001'"));
        sold(*this);
        // Deleting the rows directly bypasses the restocking, which is why these cases start from
        // a stock of 8.
        if (c.entryAlone) folder.exec(kC20, QStringLiteral("DELETE FROM C20"));
        const auto found = store.findCounterSale(QStringLiteral("000001"));
        ASSERT_TRUE(found);
        // The day and total the question shows: the sale's, or its entry's.
        EXPECT_EQ(found->date, kToday);
        EXPECT_EQ(found->total, Money::fromCents(2500));
        c.meanwhile(*this);
        EXPECT_EQ(store.removeCounterSale(*found).outcome, c.outcome);
        EXPECT_EQ(items("000001") + QLatin1Char('|') +
                      folder.value(kCash, QStringLiteral("SELECT count(*) FROM CADA WHERE A6 = 'Venda rapida'")) +
                      QLatin1Char('|') + stock("00001"),
                  QString::fromLatin1(c.left));
    }
    // A default-constructed value, as if nothing had been found, also counts as a sale already
    // deleted.
    EXPECT_EQ(store.removeCounterSale({}).outcome, SaveOutcome::DeletedElsewhere);
}

// A sale the search listed reopens only while its number holds the sale
// listed: its day and total.
TEST_F(SaleFixture, AListedSaleReopensOnlyWhileStoredAsListed)
{
    // Changing the quantity leaves T3 at 25,00, so the sale still reopens. The replacement sale
    // also has 25,00, so its day alone gives it away.
    const struct {
        const char* name;
        const char* meanwhile;  // statements on the sales file, a line each
        SaveOutcome outcome;
    } cases[] = {
        {"untouched", "", SaveOutcome::Saved},
        {"a line's quantity changed, which the list does not show", "UPDATE C20 SET QT = '1' WHERE QT = '2'", SaveOutcome::Saved},
        {"its total changed", "UPDATE C20 SET T3 = '20,00'", SaveOutcome::ChangedElsewhere},
        {"deleted", "DELETE FROM C20", SaveOutcome::DeletedElsewhere},
        {"deleted, and its number given to a sale of another day",
         "DELETE FROM C20\nINSERT INTO C20 (CODIGO, DATA, T3, QT, A1) VALUES ('000001', '2025-03-11', '25,00', '1', 'TOALHA')",
         SaveOutcome::ChangedElsewhere},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder.exec(kC20, QStringLiteral("DELETE FROM C20"));
        ASSERT_EQ(store.save(sale(), kToday), QStringLiteral("000001"));
        const QList<SaleOfPeriod> listed = store.ofPeriod(kToday, kToday);
        ASSERT_EQ(listed.size(), 1);
        for (const QString& statement : QString::fromUtf8(c.meanwhile).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            folder.exec(kC20, statement);
        const SaleStore::Reopened reopened = store.reopen(listed.first());
        EXPECT_EQ(reopened.outcome, c.outcome);
        // The sale handed back is the one stored now: after the quantity change it has the new
        // quantity. With any other outcome there is none.
        EXPECT_EQ(reopened.sale, c.outcome == SaveOutcome::Saved ? store.load(QStringLiteral("000001")) : std::nullopt);
    }
}

TEST_F(SaleDeletion, AFailureChangesNothing)
{
    const QString number = store.save(sale(), kToday);
    // The table is renamed after the save, which still needs it. With the cash entries out of
    // reach, the item rows may not go and the stock may not come back.
    folder.exec(kCash, QStringLiteral("ALTER TABLE CADA RENAME TO CADA_OLD"));
    EXPECT_THROW((void)remove(number), DbError);
    EXPECT_EQ(items(number.toLatin1().constData()), QStringLiteral("2"));
    EXPECT_EQ(stock("00001"), "8");
    EXPECT_EQ(stock("00002"), "-2");
}

// Lines the window would have refused, handed to the save all the same,
// are refused whole: nothing is stored, no stock moves.
TEST_F(SaleFixture, QuantitiesAndAmountsBeyondTheLimitsAreNotStored)
{
    const QString quantityLimit = QStringLiteral("Quantidade acima do limite de 999.999.");
    const QString amountLimit = QStringLiteral("Valor acima do limite de 99.999.999,99.");
    // One such line is within the limit; two make 100.000.000,00, one cent over, though neither is
    // too large alone.
    const SaleLine half = saleLine("1", QStringLiteral("ÁGUA MINERAL"), *Money::parse(QStringLiteral("50.000.000,00")), {});
    SaleLine scanned = saleLine("1", QStringLiteral("ÁGUA MINERAL"), *Money::parse(QStringLiteral("10,00")), {});
    // Set after saleLine has worked out the total, so the line still shows 10,00 and only its
    // quantity gives it away.
    scanned.quantity = Quantity::units(7891234567890);
    struct Case {
        QList<SaleLine> lines;
        const char* discount;
        const char* paid;
        QString refused;
    };
    // The discount of 100.000.000,00 is also more than the subtotal, but the message expected is
    // the one for the amount limit. The payment is held to that same limit.
    const QList<Case> cases{
        {{scanned}, "0", "0", quantityLimit},
        {{half, half}, "0", "0", amountLimit},
        {{half}, "100.000.000,00", "0", amountLimit},
        {{half}, "0", "100.000.000,00", amountLimit},
    };
    for (const Case& c : cases) {
        Sale s = sale();
        s.lines = c.lines;
        s.discount = typedAmount(QString::fromUtf8(c.discount));
        s.paid = typedAmount(QString::fromUtf8(c.paid));
        s.paidAsTyped = QString::fromUtf8(c.paid);
        // Caught by hand because EXPECT_THROW checks the type alone, and here the message has to
        // tell which limit was passed.
        try {
            store.save(s, kToday);
            ADD_FAILURE() << c.refused.toStdString() << ": stored";
        } catch (const SaleRefused& e) {
            EXPECT_EQ(e.message(), c.refused);
        }
    }
    EXPECT_EQ(folder.value(kC20, QStringLiteral("SELECT count(*) FROM C20")), "0");
    EXPECT_EQ(folder.value(kCash, QStringLiteral("SELECT count(*) FROM CADA")), "0");
    EXPECT_EQ(stock("00001"), "10");

    // At the limit, the sale is stored and credited to the cent.
    Sale most = sale();
    // With no discount and the same amount paid, the total and the credit both reach the limit
    // itself, which is still allowed.
    most.lines = {saleLine("1", QStringLiteral("ÁGUA MINERAL"), *Money::parse(QStringLiteral("99.999.999,99")), {})};
    most.discount = Money();
    most.paidAsTyped = QStringLiteral("99.999.999,99");
    most.paid = typedAmount(most.paidAsTyped);
    EXPECT_EQ(store.save(most, kToday), "000001");
    EXPECT_EQ(folder.value(kC20, QStringLiteral("SELECT T3 FROM C20")), "99.999.999,99");
    EXPECT_EQ(folder.value(kCash, QStringLiteral("SELECT A5 FROM CADA")), "99.999.999,99");
}

// The sale writes three files: whichever is damaged or held by another
// program is the one the message names.
TEST_F(SaleFixture, AFailingFileIsNamedWhicheverFileOfTheSaleItIs)
{
    // The action returns the message the save ended with. If a save went through despite a fault
    // it returns the word stored, which names no file.
    kv::test::expectEachFaultNamesItsFile(folder, {{kC20}, {kProdu}, {kCash}}, [&] {
        try {
            store.save(sale(), kToday);
            return QStringLiteral("stored");
        } catch (const DbError& e) {
            return e.message();
        }
    });
}

}  // namespace
