/*
 * Checks the movement rules and MovementStore without a window, in a folder with movi.MDB and
 * PRODU.MDB. The free functions turn typed text into a quantity, a cost, a sub total or a refusal;
 * the store saves, loads, lists and removes movements and keeps the stock of their products in
 * step. A save with no loaded row stores a new movement, while a save over a stored one, or a
 * delete, takes the row it was loaded with, so the tests load again before each further write.
 * Every expected stock is the opening one plus what the stored movements add or take away.
 */
#include "sales/StockMovements.h"
#include "support/FileFaults.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using namespace kv::sales;
using kv::test::TestFolder;

namespace {

TEST(MovementRules, OperationAndLineSubtotal)
{
    // Case and surrounding blanks do not matter, but the accent does: saida without it is not
    // known as an exit and becomes ENTRADA, as an empty text does.
    for (auto [typed, op] : {std::pair{"ENTRADA", "ENTRADA"}, std::pair{"saída", "SAÍDA"}, std::pair{" Saída ", "SAÍDA"},
                             std::pair{"saida", "ENTRADA"}, std::pair{"", "ENTRADA"}})
        EXPECT_EQ(operationOf(QString::fromUtf8(typed)), QString::fromUtf8(op)) << typed;
    struct Case {
        const char* quantity;
        const char* cost;
        const char* subtotal;
    };
    // An empty part, or a lone comma, counts as zero. The cost is brought to two decimals before
    // it is multiplied: 1000 × 1,23 = 1.230,00 rather than 1.234,00, and 3 × 0,33 = 0,99.
    for (const Case& c : {Case{"3", "2,5", "7,50"}, Case{"3", ",", "0,00"}, Case{"", "2,50", "0,00"},
                          Case{"1000", "1,234", "1.230,00"}, Case{"3", "0,333", "0,99"},
                          // Past the limit of one amount, shown exact: the launch refuses it.
                          Case{"999999", "99.999.999,99", "99.999.899.990.000,01"},
                          // A box past its own limit shows no sub total until the launch refuses it.
                          Case{"7891234567890", "1,00", "0,00"}, Case{"2", "100.000.000,00", "0,00"}}) {
        const TypedLine typed = typedLine(QString::fromLatin1(c.quantity), QString::fromLatin1(c.cost));
        EXPECT_EQ(lineSubtotal(typed.quantity, typed.cost).format(), QString::fromLatin1(c.subtotal))
            << c.quantity << " x " << c.cost;
    }
}

TEST(MovementRules, LinesMoveTheStockOfTheirCodeOnceWhateverTheSaves)
{
    TestFolder folder;
    // Product 00002 has an empty stock, which has to count as zero. Product 00009, used by a line
    // below, is deliberately absent from the table.
    folder.exec(QStringLiteral("PRODU.MDB"),
                QStringLiteral("INSERT INTO Cliente (CD, A1, A9) VALUES ('00001', 'A', '12'), ('00002', 'B', '')"));
    MovementStore store(folder.data());
    auto stock = [&](const char* code) {
        return folder.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente WHERE CD = ?"),
                            {QString::fromLatin1(code)});
    };
    const Money real = Money::fromCents(100);
    // Two lines share product 00001 and take 2 + 3 from its 12. The last line names a product that
    // does not exist: it moves no stock, yet it does not stop the save.
    StockMovement out{QStringLiteral("000001"), QDate(2025, 3, 10), MovementKind::Exit, {}, QString(), QStringLiteral("ALFA"),
                      Money(),
                      {movementLine(QStringLiteral("A"), QStringLiteral("00001"), Quantity::units(2), real),
                       movementLine(QStringLiteral("A"), QStringLiteral("00001"), Quantity::units(3), real),
                       movementLine(QStringLiteral("B"), QStringLiteral("00002"), Quantity::units(1), real),
                       movementLine(QStringLiteral("GONE"), QStringLiteral("00009"), Quantity::units(4), real)}};
    (void)store.save(out);
    EXPECT_EQ(stock("00001"), QStringLiteral("7"));  // both lines of the same product
    EXPECT_EQ(stock("00002"), QStringLiteral("-1"));
    (void)store.save(out, store.load(QStringLiteral("000001"))->row);
    // Saving over the loaded movement gives the 5 back and takes them again. Taking them a second
    // time would leave 2.
    EXPECT_EQ(stock("00001"), QStringLiteral("7"));
    const auto loaded = store.load(QStringLiteral("000001"));
    ASSERT_TRUE(loaded);
    // All four lines come back in their order, including the one whose product is not registered.
    EXPECT_EQ(loaded->record.lines, out.lines);
    EXPECT_EQ(loaded->record.date, QDate(2025, 3, 10));
    EXPECT_FALSE(store.load(QStringLiteral("000002")));

    out.kind = MovementKind::Entry;
    // Drops the line of the unknown product, so this save changes the kind and the number of lines
    // together.
    out.lines.removeLast();
    (void)store.save(out, store.load(QStringLiteral("000001"))->row);
    // The exit is undone, 7 + 5 = 12, and the entry added, 12 + 5 = 17. In the same way 00002 goes
    // from -1 to 0 and then to 1.
    EXPECT_EQ(stock("00001"), QStringLiteral("17"));
    EXPECT_EQ(stock("00002"), QStringLiteral("1"));
    EXPECT_EQ(store.remove(store.load(QStringLiteral("000001"))->row), SaveOutcome::Saved);
    EXPECT_EQ(stock("00001"), QStringLiteral("12"));
    // Back to zero, but now written as 0 and no longer as the empty text it began with.
    EXPECT_EQ(stock("00002"), QStringLiteral("0"));
    // With its only movement deleted, the number is free and is given again.
    EXPECT_EQ(store.nextNumber(), QStringLiteral("000001"));
}

// Every field of a movement and of each of its lines comes back from the
// file as it was saved; the stock moves by the movement's kind, and a stored
// word of neither kind is kept and moves nothing.
TEST(MovementRules, EveryFieldAndLineSurvivesASaveAndALoad)
{
    // Goes through typedLine(), so the cases read as a user would type them, with decimal commas
    // and an empty cost for zero.
    const auto line = [](const char* description, const char* code, const char* quantity, const char* cost) {
        const TypedLine typed = typedLine(QString::fromLatin1(quantity), QString::fromLatin1(cost));
        return movementLine(QString::fromUtf8(description), QString::fromLatin1(code), typed.quantity, typed.cost);
    };
    // A kind of Other carries its own word, in the field that entries and exits leave empty. The
    // default QDate is invalid and means that the movement has no day.
    StockMovement adjustment{QString(), QDate(), MovementKind::Other, QStringLiteral("AJUSTE"), QString(), QString(), Money(),
                             {line("A", "00001", "4", "1,00")}};
    struct Case {
        const char* name;
        StockMovement movement;
        const char* stock;  // of product 00001 afterwards, from 0
    };
    // In the first case only the 1,5 counts for product 00001, since the other line belongs to
    // 00009. The apostrophe in its description has to reach the table and come back unharmed.
    const Case cases[] = {
        {"an entry of two lines",
         {QString(), QDate(2025, 3, 10), MovementKind::Entry, {}, QStringLiteral("NF 12"), QStringLiteral("ALFA LTDA"),
          Money::fromCents(123456), {line("ÁGUA", "00001", "1,5", "2,5"), line("copo d'água", "00009", "3", "")}},
         "1,5"},
        {"an exit", {QString(), QDate(2024, 12, 31), MovementKind::Exit, {}, {}, QStringLiteral("BETA"), Money(),
                     {line("A", "00001", "2", "0,33")}},
         "-2"},
        {"a word of its own, no day", adjustment, "0"},
        {"at the limits", {QString(), QDate(2025, 1, 1), MovementKind::Entry, {}, {}, {}, Money::max(),
                           {line("A", "00001", "999999", "0,01")}},
         "999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("INSERT INTO Cliente (CD, A1, A9) VALUES ('00001', 'A', '0')"));
        const MovementStore store(folder.data());
        const SavedRecord saved = store.save(c.movement);
        ASSERT_TRUE(saved.written());
        StockMovement expected = c.movement;
        // The cases leave the number empty; the store picks one and returns it, and it is the only
        // field allowed to differ from what was passed in.
        expected.number = saved.code;
        const auto loaded = store.load(saved.code);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->record, expected);
        // Stored as a day, so that the list puts the newest first by date.
        EXPECT_EQ(folder.value(QStringLiteral("movi.MDB"), QStringLiteral("SELECT DISTINCT coalesce(a2, '') FROM movi")),
                  c.movement.date.toString(Qt::ISODate));
        EXPECT_EQ(folder.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente")), QString::fromLatin1(c.stock));
        // Saved again over itself, nothing changes and the stock is not moved twice.
        ASSERT_TRUE(store.save(loaded->record, loaded->row).written());
        EXPECT_EQ(store.load(saved.code)->record, expected);
        EXPECT_EQ(folder.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente")), QString::fromLatin1(c.stock));
        const QList<MovementEntry> listed = store.registered();
        // One entry for each movement, whatever its number of lines: the first case stores two.
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(QStringList({listed[0].operation, listed[0].number, listed[0].document, listed[0].supplier}),
                  QStringList({expected.kindWord(), expected.number, expected.document, expected.supplier}));
        EXPECT_EQ(listed[0].date, expected.date);
        EXPECT_EQ(listed[0].total, expected.total);
    }
}

TEST(MovementRules, ALineBeyondTheLimitsIsRefused)
{
    const QString quantityLimit = QStringLiteral("Quantidade acima do limite de 999.999.");
    const QString amountLimit = QStringLiteral("Valor acima do limite de 99.999.999,99.");
    struct Case {
        const char* quantity;
        const char* cost;
        std::optional<QString> refused;
    };
    // Both limits are themselves allowed, and 1000000 or 100.000.000,00 is already too much. When
    // the quantity and the sub total are both past, as with the barcode, the quantity is the one
    // named. In the last case only the sub total, 199.999.999,98, is past.
    for (const Case& c : {Case{"999999", "99,99", std::nullopt}, Case{"1", "99.999.999,99", std::nullopt},
                          Case{"7891234567890", "10,00", quantityLimit}, Case{"1000000", "0,00", quantityLimit},
                          Case{"1", "100.000.000,00", amountLimit}, Case{"2", "99.999.999,99", amountLimit}}) {
        const TypedLine typed = typedLine(QString::fromLatin1(c.quantity), QString::fromLatin1(c.cost));
        EXPECT_EQ(movementLineRefusal(typed.quantity, typed.cost), c.refused) << c.quantity << " x " << c.cost;
    }
    // Values worked out rather than typed: an exit's negative quantity, a
    // product past 64 bits, each limit by one step either way.
    struct Typed {
        const char* name;
        Quantity quantity;
        Money cost;
        std::optional<QString> refused;
    };
    // The least amount by which a quantity can be over in these cases, one ten-thousandth.
    const Quantity justPast = Quantity::max() + Quantity::fromTenThousandths(1);
    // The limits hold for the size and not the sign, so an exit may go as far down as an entry
    // goes up. The two quantities a step past have a cost of zero, so their sub total cannot be
    // the reason for the refusal. An overflowed quantity is refused as too large.
    for (const Typed& c : {Typed{"most of both", Quantity::units(1), Money::max(), std::nullopt},
                           Typed{"an exit at the limit", -Quantity::max(), Money::fromCents(1), std::nullopt},
                           Typed{"a quantity a step past", justPast, Money(), quantityLimit},
                           Typed{"an exit a step past", -justPast, Money(), quantityLimit},
                           Typed{"an overflowed quantity", Quantity::overflow(), Money::fromCents(1), quantityLimit},
                           Typed{"a cost a step past", Quantity(), Money::max() + Money::fromCents(1), amountLimit},
                           Typed{"a negative cost past", Quantity::units(1), -Money::max() - Money::fromCents(1), amountLimit},
                           Typed{"a sub total past", Quantity::max(), Money::max(), amountLimit}})
        EXPECT_EQ(movementLineRefusal(c.quantity, c.cost), c.refused) << c.name;
}

struct MovementFixture : ::testing::Test {
    // The stock starts 9 units short of its limit, so an entry of 9 just fits and one of 10 does
    // not.
    MovementFixture()
    {
        folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("INSERT INTO Cliente (CD, A1, A9) VALUES ('00001', 'A', '999990')"));
    }
    // Fills in the line field by field, with cost times quantity as the sub total, so values past
    // the limits reach the store as given and it is the store that has to refuse them. The amounts
    // are in cents.
    static StockMovement entry(qint64 quantity, qint64 costCents = 100, qint64 totalCents = 0)
    {
        const Quantity q = Quantity::units(quantity);
        const Money cost = Money::fromCents(costCents);
        return {QStringLiteral("000001"), QDate(2025, 3, 10), MovementKind::Entry, {}, QString(), QStringLiteral("ALFA"),
                Money::fromCents(totalCents), {{QStringLiteral("A"), QStringLiteral("00001"), q, cost, cost.times(q)}}};
    }
    QString stock() const
    {
        return folder.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente WHERE CD = '00001'"));
    }
    QString rows() const { return folder.value(QStringLiteral("movi.MDB"), QStringLiteral("SELECT count(*) FROM movi")); }

    // Must stay above store, which is initialised from it: members are built in the order in which
    // they are declared.
    TestFolder folder;
    MovementStore store{folder.data()};
};

// Written past the limit, a stock would read back as no number, and the next
// movement would start it again from zero: such a movement stores nothing.
TEST_F(MovementFixture, AMovementBeyondTheLimitsStoresNothing)
{
    struct Case {
        StockMovement movement;
        QString refused;
    };
    // The first three pass one limit each: the quantity, a cost of 100.000.000,00, and a total of
    // the same size. The fourth is within every limit by itself, but 999990 + 10 = 1000000 is too
    // much for the stock, and the message names the product.
    const QList<Case> cases{
        {entry(7891234567890), QStringLiteral("Quantidade acima do limite de 999.999.")},
        {entry(1, 10'000'000'000), QStringLiteral("Valor acima do limite de 99.999.999,99.")},
        {entry(1, 100, 10'000'000'000), QStringLiteral("Valor acima do limite de 99.999.999,99.")},
        {entry(10), QStringLiteral("O estoque do produto 00001 passaria do limite de 999.999; nada foi gravado.")},
    };
    for (const Case& c : cases) {
        // The store refuses by throwing, so getting past the call means that the movement was
        // stored.
        try {
            (void)store.save(c.movement);
            ADD_FAILURE() << c.refused.toStdString() << ": stored";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), c.refused);
        }
        // Checked after each case and not once at the end, so a partial write is pinned to the
        // case that made it.
        EXPECT_EQ(stock(), QStringLiteral("999990"));
        EXPECT_EQ(rows(), QStringLiteral("0"));
    }
    (void)store.save(entry(9));
    // 999990 + 9 = 999999: the limit itself can be reached.
    EXPECT_EQ(stock(), QStringLiteral("999999"));
}

// The movement writes two files: whichever is damaged or held by another
// program is the one the message names.
TEST_F(MovementFixture, AFailingFileIsNamedWhicheverFileOfTheSaveItIs)
{
    kv::test::expectEachFaultNamesItsFile(folder, {{QStringLiteral("movi.MDB")}, {QStringLiteral("PRODU.MDB")}}, [&] {
        try {
            (void)store.save(entry(1));
            // Returned instead of a message when nothing was thrown, so a fault that goes
            // unnoticed cannot pass for one that names its file.
            return QStringLiteral("stored");
        } catch (const DbError& e) {
            return e.message();
        }
    });
}

// A delete takes back only the stock of the lines the window loaded, and
// only while they are stored as loaded: a movement changed meanwhile, or its
// number given again to another one, keeps its rows and what they moved.
TEST_F(MovementFixture, TheDeleteTakesBackOnlyTheMovementAsLoaded)
{
    // Something done to the movement between its loading and its delete, and what the delete must
    // answer and leave behind.
    struct Case {
        const char* name;
        std::function<void(MovementFixture&)> meanwhile;
        SaveOutcome outcome;
        const char* rows;   // of number 000001 afterwards
        const char* stock;  // of product 00001 afterwards, 999990 before the movement
    };
    // Each case starts from an entry of 2, which makes the stock 999992. Untouched, the delete
    // gives 999990. Changed to 4, or replaced by a movement of 7, the stock keeps 999994 or
    // 999997. Already deleted, it stays at 999990 and the 2 units are not taken off again.
    const Case cases[] = {
        {"untouched", [](MovementFixture&) {}, SaveOutcome::Saved, "0", "999990"},
        {"a line changed",
         [](MovementFixture& f) {
             // Loads the movement afresh so that this save is accepted; the row loaded earlier by
             // the test is thereby out of date.
             const auto now = f.store.load(QStringLiteral("000001"));
             StockMovement more = now->record;
             more.lines[0].quantity = Quantity::units(4);
             ASSERT_TRUE(f.store.save(more, now->row).written());
         },
         SaveOutcome::ChangedElsewhere, "1", "999994"},
        {"the number given again",
         [](MovementFixture& f) {
             // The delete frees 000001 and the next save gets it, so a delete that went by the
             // number alone would take away the wrong movement.
             ASSERT_EQ(f.store.remove(f.store.load(QStringLiteral("000001"))->row), SaveOutcome::Saved);
             ASSERT_EQ(f.store.save(entry(7)).code, QStringLiteral("000001"));
         },
         SaveOutcome::ChangedElsewhere, "1", "999997"},
        {"deleted", [](MovementFixture& f) { ASSERT_EQ(f.store.remove(f.store.load(QStringLiteral("000001"))->row), SaveOutcome::Saved); },
         SaveOutcome::DeletedElsewhere, "0", "999990"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so rows and stock are both put back before each. Clearing
        // movi directly moves no stock, which is why A9 is set by hand.
        folder.exec(QStringLiteral("movi.MDB"), QStringLiteral("DELETE FROM movi"));
        folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("UPDATE Cliente SET A9 = '999990'"));
        ASSERT_TRUE(store.save(entry(2)).written());
        // Has to be loaded before meanwhile runs, because this row is the state that the delete
        // compares with what is stored.
        const auto loaded = store.load(QStringLiteral("000001"));
        ASSERT_TRUE(loaded);
        c.meanwhile(*this);
        EXPECT_EQ(store.remove(loaded->row), c.outcome);
        EXPECT_EQ(folder.value(QStringLiteral("movi.MDB"), QStringLiteral("SELECT count(*) FROM movi WHERE cd = '000001'")),
                  QString::fromLatin1(c.rows));
        EXPECT_EQ(stock(), QString::fromLatin1(c.stock));
    }
    // A row that was never loaded matches nothing stored, so it is answered as already deleted.
    EXPECT_EQ(store.remove(LoadedRow()), SaveOutcome::DeletedElsewhere);
}

}  // namespace
