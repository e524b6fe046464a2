#include "sales/StockMovements.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::sales;
using kv::test::TestFolder;

namespace {

TEST(MovementRules, OperationAndLineSubtotal)
{
    for (auto [typed, op] : {std::pair{"ENTRADA", "ENTRADA"}, std::pair{"saída", "SAÍDA"}, std::pair{" Saída ", "SAÍDA"},
                             std::pair{"saida", "ENTRADA"}, std::pair{"", "ENTRADA"}})
        EXPECT_EQ(operationOf(QString::fromUtf8(typed)), QString::fromUtf8(op)) << typed;
    struct Case {
        const char* quantity;
        const char* cost;
        const char* subtotal;
    };
    for (const Case& c : {Case{"3", "2,5", "7,50"}, Case{"3", ",", "0,00"}, Case{"", "2,50", "0,00"},
                          Case{"1000", "1,234", "1.230,00"}, Case{"3", "0,333", "0,99"}})
        EXPECT_EQ(lineSubtotal(QString::fromLatin1(c.quantity), QString::fromLatin1(c.cost)), QString::fromLatin1(c.subtotal))
            << c.quantity << " x " << c.cost;
}

TEST(MovementRules, LinesMoveTheStockOfTheirCodeOnceWhateverTheSaves)
{
    TestFolder folder;
    folder.exec(QStringLiteral("PRODU.MDB"),
                QStringLiteral("INSERT INTO Cliente (CD, A1, A9) VALUES ('00001', 'A', '12'), ('00002', 'B', '')"));
    MovementStore store(folder.data());
    auto stock = [&](const char* code) {
        return folder.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente WHERE CD = ?"),
                            {QString::fromLatin1(code)});
    };
    Movement out{QStringLiteral("000001"), kSaida, QStringLiteral("10/03/2025"), QString(), QStringLiteral("ALFA"),
                 QStringLiteral("0,00"),
                 {{QStringLiteral("A"), QStringLiteral("00001"), QStringLiteral("2"), QStringLiteral("1,00"), QStringLiteral("2,00")},
                  {QStringLiteral("A"), QStringLiteral("00001"), QStringLiteral("3"), QStringLiteral("1,00"), QStringLiteral("3,00")},
                  {QStringLiteral("B"), QStringLiteral("00002"), QStringLiteral("1"), QStringLiteral("1,00"), QStringLiteral("1,00")},
                  {QStringLiteral("GONE"), QStringLiteral("00009"), QStringLiteral("4"), QStringLiteral("1,00"), QStringLiteral("4,00")}}};
    store.save(out);
    EXPECT_EQ(stock("00001"), QStringLiteral("7"));  // both lines of the same product
    EXPECT_EQ(stock("00002"), QStringLiteral("-1"));
    store.save(out);
    EXPECT_EQ(stock("00001"), QStringLiteral("7"));
    const auto loaded = store.load(QStringLiteral("000001"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->lines, out.lines);
    EXPECT_EQ(loaded->date, QStringLiteral("10/03/2025"));
    EXPECT_FALSE(store.load(QStringLiteral("000002")));

    out.operation = kEntrada;
    out.lines.removeLast();
    store.save(out);
    EXPECT_EQ(stock("00001"), QStringLiteral("17"));
    EXPECT_EQ(stock("00002"), QStringLiteral("1"));
    store.remove(QStringLiteral("000001"));
    EXPECT_EQ(stock("00001"), QStringLiteral("12"));
    EXPECT_EQ(stock("00002"), QStringLiteral("0"));
    EXPECT_EQ(store.nextNumber(), QStringLiteral("000001"));
}

}  // namespace
