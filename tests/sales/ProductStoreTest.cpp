/*
 * Pins down how ProductStore writes, finds, lists and removes the products of PRODU.MDB, and how
 * stock is moved. A save with an empty LoadedRow adds a product; a save with the row from a load
 * or an earlier save rewrites that product, provided it is still stored as it was read. Stock
 * stands apart: it is taken from the product when it is added, and later changes through
 * addToStock, not through a save. The tests put rows in and read columns back by plain SQL, so
 * that the store's own reading cannot hide what it wrote.
 */
#include "data/Database.h"
#include "sales/ProductStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace kv;
using namespace kv::sales;
using kv::test::TestFolder;

namespace {

// A folder of database files with a store on it, made afresh wherever a test or a case needs an
// untouched product file.
struct ProductFile {
    TestFolder folder;
    // Initialised from folder, so folder has to stay declared above it: members are built in the
    // order of their declaration.
    ProductStore store{folder.data()};

    // Inserts past the store, so a row can hold texts a save would have changed, such as an empty
    // price or a lone comma as stock. The barcode is the code with a B in front, which keeps the
    // two apart.
    void add(const QString& code, const QString& description, const QString& price = QStringLiteral("1,00"),
             const QString& stock = QStringLiteral("0"), const QString& group = {})
    {
        folder.exec(Products::kFile, QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A7, A9, A20) VALUES (?, ?, ?, ?, ?, ?)"),
                    {code, description, QStringLiteral("B") + code, price, stock, group});
    }
    QString stored(const QString& column, const QString& code) const
    {
        return folder.value(Products::kFile, QStringLiteral("SELECT %1 FROM Cliente WHERE CD = ?").arg(column), {code});
    }
};

TEST(ProductRules, AmountsAndCountsAreStoredAsTheBoxesLeaveThem)
{
    struct Case {
        const char* typed;
        const char* amount;
        const char* count;
    };
    // Amounts are rounded to two decimals when they have more (2,555 to 2,56 and 1234,999 to
    // 1235,00), but shorter ones keep their text, so 2,5 is not padded. Counts keep their
    // decimals. An empty text, a lone comma or letters become 0,00 as an amount and 0 as a count.
    const Case cases[] = {
        {"", "0,00", "0"},       {",", "0,00", "0"},         {"2,5", "2,5", "2,5"}, {"2,555", "2,56", "2,555"},
        {"2,554", "2,55", "2,554"}, {"12", "12", "12"},      {"abc", "0,00", "0"},  {"1234,999", "1235,00", "1234,999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(storedAmount(QString::fromUtf8(c.typed)), QString::fromUtf8(c.amount)) << c.typed;
        EXPECT_EQ(storedCount(QString::fromUtf8(c.typed)), QString::fromUtf8(c.count)) << c.typed;
    }
}

TEST(ProductRules, NextCodeFollowsTheHighestStoredCode)
{
    ProductFile p;
    EXPECT_EQ(p.store.nextCode(), QStringLiteral("00001"));
    // Codes 00001 to 00041 without 00010, which makes 40 rows. The next code must be 00042:
    // neither the gap at 00010 nor the number of rows plus one, 41.
    for (int i = 1; i <= 41; ++i)
        if (i != 10) p.add(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("P%1").arg(i));
    EXPECT_EQ(p.store.nextCode(), QStringLiteral("00042"));
    const auto last = p.store.loadByCode(QStringLiteral("00041"));
    ASSERT_TRUE(last);
    EXPECT_EQ(p.store.remove(last->row), SaveOutcome::Saved);
    // Once the highest product is removed its code is free again and is handed out next.
    EXPECT_EQ(p.store.nextCode(), QStringLiteral("00041"));
    // The same loaded row a second time: nothing is left to remove, and the outcome says so.
    EXPECT_EQ(p.store.remove(last->row), SaveOutcome::DeletedElsewhere);
    // Five digits are a minimum width, not a limit: 99999 is followed by 100000.
    p.add(QStringLiteral("99999"), QStringLiteral("ÚLTIMO"));
    EXPECT_EQ(p.store.nextCode(), QStringLiteral("100000"));
}

TEST(ProductRules, SaveWritesWhatTheWindowStoresAndRewritesTheSameRow)
{
    ProductFile p;
    Product r;
    r.code = QStringLiteral("00001");
    r.description = QStringLiteral("água mineral");
    r.price = TypedAmount(QStringLiteral("2,555"));
    // A lone comma and the untouched discount both end up in the file as 0,00.
    r.secondPrice = TypedAmount(QStringLiteral(","));
    r.group = QStringLiteral("BEBIDAS");
    // The empty LoadedRow makes this an insert. The answer carries the product as written, while r
    // keeps what was typed, lower case included.
    const ProductStore::Saved first = p.store.save(r, {});
    const Product& written = first.product;
    // No barcode was given, so the product's code takes its place.
    EXPECT_EQ(written.barcode, QStringLiteral("00001"));
    // Capitals reach accented letters too: á becomes Á.
    EXPECT_EQ(p.stored(QStringLiteral("A1"), QStringLiteral("00001")), QStringLiteral("ÁGUA MINERAL"));
    EXPECT_EQ(p.stored(QStringLiteral("A2"), QStringLiteral("00001")), QStringLiteral("00001"));
    EXPECT_EQ(p.stored(QStringLiteral("A7"), QStringLiteral("00001")), QStringLiteral("2,56"));
    EXPECT_EQ(p.stored(QStringLiteral("A8"), QStringLiteral("00001")), QStringLiteral("0,00"));
    EXPECT_EQ(p.stored(QStringLiteral("A9"), QStringLiteral("00001")), QStringLiteral("0"));
    EXPECT_EQ(p.stored(QStringLiteral("des"), QStringLiteral("00001")), QStringLiteral("0,00"));

    // r is used again with a new stock and barcode, together with the row of the first save, so
    // the second save has to rewrite and not add.
    r.stock = Quantity::units(3);
    r.barcode = QStringLiteral("789");
    EXPECT_TRUE(p.store.save(r, first.row).how.written());
    EXPECT_EQ(p.folder.value(Products::kFile, QStringLiteral("SELECT count(*) FROM Cliente")), QStringLiteral("1"));
    // The stock of a stored product is the movements' and sales', whatever its box holds.
    EXPECT_EQ(p.stored(QStringLiteral("A9"), QStringLiteral("00001")), QStringLiteral("0"));

    // Found by description in any letter case, and by barcode; texts with an
    // apostrophe are values like any other.
    ASSERT_TRUE(p.store.findByDescription(QStringLiteral("ÁGUA mineral")));
    EXPECT_EQ(p.store.findByBarcode(QStringLiteral("789"))->code, QStringLiteral("00001"));
    // An empty barcode finds nothing, rather than some product without one.
    EXPECT_FALSE(p.store.findByBarcode(QString()));
    Product cup;
    cup.code = QStringLiteral("00002");
    cup.description = QStringLiteral("copo d'água");
    (void)p.store.save(cup, LoadedRow());
    EXPECT_EQ(p.store.findByDescription(QStringLiteral("COPO D'ÁGUA"))->code, QStringLiteral("00002"));
}

// Every field comes back from the file as it was saved, whatever its kind.
TEST(ProductRules, EveryFieldSurvivesASaveAndALoad)
{
    // Every text here is one the save leaves alone: the description is already in capitals and the
    // amounts have at most two decimals. Otherwise the comparison with the loaded record would
    // fail for a good reason.
    Product full;
    full.code = QStringLiteral("00001");
    full.description = QStringLiteral("LUVA DE BOXE");
    full.barcode = QStringLiteral("7891234");
    full.registered = QDate(2025, 3, 10);
    full.ml = QStringLiteral("500");
    full.supplier = QStringLiteral("ALFA ESPORTES");
    full.minimumStock = *Quantity::parse(QStringLiteral("2,5"));
    full.price = TypedAmount(QStringLiteral("2,5"));
    full.secondPrice = TypedAmount(QStringLiteral("1.234,56"));
    // A new product keeps the stock it is given, even a negative one with decimals.
    full.stock = *Quantity::parse(QStringLiteral("-3,25"));
    full.groupNote = QStringLiteral("G1");
    full.status = ProductStatus::Inactive;
    full.hidden = QStringLiteral("oculto");
    full.notes = QStringLiteral("linha 1\nlinha 2");
    full.group = QStringLiteral("ACESSÓRIOS");
    full.maxDiscount = QStringLiteral("10,00");
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(Product&);
        const char* storedStatus;
        const char* storedDate;
    };
    const Case cases[] = {
        {"every field set", [](Product&) {}, "INATIVO", "10/03/2025"},
        {"active", [](Product& p) { p.status = ProductStatus::Active; }, "ATIVO", "10/03/2025"},
        {"a status word of its own",
         [](Product& p) {
             // A word outside the known ones needs both parts: the kind Other, and the word itself
             // in otherStatus.
             p.status = ProductStatus::Other;
             p.otherStatus = QStringLiteral("SUSPENSO");
         },
         "SUSPENSO", "10/03/2025"},
        {"no status, no date",
         [](Product& p) {
             p.setStatusWord(QString());
             // A null date is stored as an empty text. It must not be NULL, or the concatenation
             // checked below would be NULL as well.
             p.registered = QDate();
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductFile p;
        Product product = full;
        c.change(product);
        const ProductStore::Saved saved = p.store.save(product, {});
        ASSERT_TRUE(saved.how.written());
        const auto loaded = p.store.loadByCode(QStringLiteral("00001"));
        ASSERT_TRUE(loaded);
        // Loaded from the file and answered by the save, the product has to be equal to the one
        // handed in.
        EXPECT_EQ(loaded->record, product);
        EXPECT_EQ(saved.product, product);
        EXPECT_EQ(p.stored(QStringLiteral("A11 || '|' || A3"), QStringLiteral("00001")),
                  QStringLiteral("%1|%2").arg(QString::fromLatin1(c.storedStatus), QString::fromLatin1(c.storedDate)));
        // Saved again unchanged, the row stays as it was.
        EXPECT_EQ(p.store.save(loaded->record, loaded->row).how.outcome, SaveOutcome::Saved);
        EXPECT_EQ(p.store.loadByCode(QStringLiteral("00001"))->record, product);
    }
}

// Every column of the product file, each holding a text of its own, reaches
// a product saved from the one loaded: a column the product's map leaves out
// would come back empty.
TEST(ProductRules, EveryColumnOfTheFileGoesFromALoadedProductIntoOneSavedFromIt)
{
    ProductFile p;
    // The column names come from the table itself, so a column added to it later is tested without
    // a change here. They are joined and split by a space, which works while no name contains one.
    const QStringList columns =
        p.folder.value(Products::kFile, QStringLiteral("SELECT group_concat(name, ' ') FROM pragma_table_info('Cliente')"))
            .split(QLatin1Char(' '));
    // Texts the save keeps as they are; any other column holds its own name.
    const QMap<QString, QString> kept{{QStringLiteral("CD"), QStringLiteral("00001")}, {QStringLiteral("A3"), QStringLiteral("10/03/2025")},
                                      {QStringLiteral("A6"), QStringLiteral("1,5")},   {QStringLiteral("A7"), QStringLiteral("2,5")},
                                      {QStringLiteral("A8"), QStringLiteral("3")},     {QStringLiteral("A9"), QStringLiteral("-4")},
                                      {QStringLiteral("A11"), QStringLiteral("SUSPENSO")}, {QStringLiteral("des"), QStringLiteral("5")}};
    // The exceptions are needed because the save rewrites some kinds of text: a price of TEXTO DE
    // A7 would be stored as 0,00, and the two rows would differ though no column was lost.
    QVariantList values;
    for (const QString& c : columns) values << kept.value(c, QStringLiteral("TEXTO DE ") + c);
    // One question mark for each column, with the values in the order of the column names.
    p.folder.exec(Products::kFile,
                  QStringLiteral("INSERT INTO Cliente (%1) VALUES (%2)")
                      .arg(columns.join(QStringLiteral(", ")), QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                  values);
    const auto loaded = p.store.loadByCode(QStringLiteral("00001"));
    ASSERT_TRUE(loaded);
    Product copy = loaded->record;
    // A new code with an empty LoadedRow makes a second row, so the original stays in place to
    // compare with.
    copy.code = QStringLiteral("00002");
    ASSERT_TRUE(p.store.save(copy, {}).how.added);
    for (const QString& c : columns) {
        // The code is the one column meant to differ.
        if (c == QStringLiteral("CD")) continue;
        EXPECT_EQ(p.stored(c, QStringLiteral("00002")), p.stored(c, QStringLiteral("00001"))) << c.toStdString();
    }
}

// Another window or desk between the loading of a product and its save.
TEST(ProductRules, ALoadedProductIsWrittenOnlyOverTheRowItWasReadFromAndNeverItsStock)
{
    struct Case {
        const char* name;
        const char* meanwhile;  // on PRODU.MDB; empty for nothing
        SaveOutcome outcome;
        const char* stored;  // A7|A9 after the save; "<none>" when gone
    };
    // Moved stock does not count as a change of the product: the save goes through with the new
    // price and leaves 12 in A9. A changed price stops it, and the file keeps 3,00 although 9,90
    // was to be saved.
    const Case cases[] = {
        {"nothing", "", SaveOutcome::Saved, "9,90|5"},
        {"stock moved", "UPDATE Cliente SET A9 = '12' WHERE CD = '00001'", SaveOutcome::Saved, "9,90|12"},
        {"price changed", "UPDATE Cliente SET A7 = '3,00' WHERE CD = '00001'", SaveOutcome::ChangedElsewhere, "3,00|5"},
        {"deleted", "DELETE FROM Cliente WHERE CD = '00001'", SaveOutcome::DeletedElsewhere, "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductFile p;
        p.add(QStringLiteral("00001"), QStringLiteral("SUCO"), QStringLiteral("2,50"), QStringLiteral("5"));
        auto loaded = p.store.loadByCode(QStringLiteral("00001"));
        ASSERT_TRUE(loaded);
        // Runs between the load and the save, straight on the file, so the loaded row is out of
        // date without the store knowing.
        if (*c.meanwhile) p.folder.exec(Products::kFile, QString::fromLatin1(c.meanwhile));
        loaded->record.price = TypedAmount(QStringLiteral("9,90"));
        const ProductStore::Saved saved = p.store.save(loaded->record, loaded->row);
        EXPECT_EQ(saved.how.outcome, c.outcome);
        EXPECT_EQ(p.stored(QStringLiteral("A7 || '|' || A9"), QStringLiteral("00001")), QString::fromLatin1(c.stored));
        if (saved.how.written()) {
            // What the save answers is the product as stored: the window shows the stock moved.
            EXPECT_EQ(saved.product.stock.plain(), QString::fromLatin1(c.stored).section(QLatin1Char('|'), 1));
            // The row that comes back with a save must be good for the next one, without loading
            // the product again.
            EXPECT_EQ(p.store.save(saved.product, saved.row).how.outcome, SaveOutcome::Saved);
        }
    }
}

TEST(ProductRules, ListCountsEveryProductAndTheGroupViewComparesExactly)
{
    ProductFile p;
    p.add(QStringLiteral("00001"), QStringLiteral("SUCO"), QStringLiteral("2,50"), QStringLiteral("3"), QStringLiteral("BEBIDAS"));
    p.add(QStringLiteral("00002"), QStringLiteral("ÁGUA"), QStringLiteral("4,00"), QStringLiteral("2"), QStringLiteral("BEBIDAS"));
    p.add(QStringLiteral("00003"), QStringLiteral("LUVA"), QStringLiteral("10,00"), QStringLiteral("-1"), QStringLiteral("ACESSÓRIOS"));
    // An empty price and a lone comma as stock: both count as zero in the list and must not stop
    // it.
    p.add(QStringLiteral("00004"), QStringLiteral("MEIO"), QStringLiteral(""), QStringLiteral(","), QString());
    // An inactive product is listed and counted like the others.
    p.folder.exec(Products::kFile, QStringLiteral("UPDATE Cliente SET A11 = 'INATIVO' WHERE CD = '00003'"));

    const ProductList all = p.store.list();
    ASSERT_EQ(all.lines.size(), 4);
    // The list is sorted by description with Á among the As; by plain character codes ÁGUA would
    // come last.
    EXPECT_EQ(all.lines[0].description, QStringLiteral("ÁGUA"));
    EXPECT_EQ(all.lines[0].price.format(), QStringLiteral("4,00"));
    EXPECT_EQ(all.lines[0].stockValue.format(), QStringLiteral("8,00"));
    EXPECT_EQ(all.lines[1].stock.plain(), QStringLiteral("-1"));
    // Negative stock gives a negative value: -1 x 10,00.
    EXPECT_EQ(all.lines[1].stockValue.format(), QStringLiteral("-10,00"));
    EXPECT_EQ(all.lines[2].stockValue.format(), QStringLiteral("0,00"));  // no price, no stock: nothing
    // 8,00 - 10,00 + 0,00 + 7,50 = 5,50, so the negative line lowers the total.
    EXPECT_EQ(all.total.format(), QStringLiteral("5,50"));

    const ProductList drinks = p.store.list(QStringLiteral("BEBIDAS"));
    ASSERT_EQ(drinks.lines.size(), 2);
    EXPECT_EQ(drinks.total.format(), QStringLiteral("15,50"));
    // The group has to match letter for letter, unlike a description, which is found in any letter
    // case.
    EXPECT_TRUE(p.store.list(QStringLiteral("bebidas")).lines.isEmpty());
    EXPECT_EQ(p.store.descriptions(), (QStringList{QStringLiteral("ÁGUA"), QStringLiteral("LUVA"), QStringLiteral("MEIO"),
                                                   QStringLiteral("SUCO")}));
}

TEST(ProductRules, StockMovesOnTheFirstMatchingProductAndIsWrittenPlain)
{
    ProductFile p;
    // Two products share a description, so the case by description shows which one moves: the
    // first.
    p.add(QStringLiteral("00001"), QStringLiteral("BARRA"), QStringLiteral("8,00"), QStringLiteral("1"));
    p.add(QStringLiteral("00002"), QStringLiteral("BARRA"), QStringLiteral("8,00"), QStringLiteral("5"));
    p.add(QStringLiteral("00003"), QStringLiteral("TOALHA"), QStringLiteral("8,00"), QStringLiteral(""));
    // addToStock is static and works on the connection and table it is given, so it needs no
    // store.
    const Connection db = p.folder.open(Products::kFile);
    struct Case {
        ProductStore::StockKey key;
        const char* value;
        const char* delta;
        const char* code;
        const char* expected;
    };
    // The cases run one after another on the same file: 1 - 1,5 = -0,5, then 5 + 12 = 17, then
    // nothing - 8 = -8. The result is written without padding or a thousands dot.
    const Case cases[] = {
        {ProductStore::StockKey::Description, "barra", "-1,5", "00001", "-0,5"},
        {ProductStore::StockKey::Code, "00002", "12", "00002", "17"},
        {ProductStore::StockKey::Code, "00003", "-8", "00003", "-8"},  // an empty stock counts as 0
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ProductStore::addToStock(db, Products::kTable, c.key, QString::fromLatin1(c.value),
                                             *Quantity::parse(QString::fromLatin1(c.delta))));
        EXPECT_EQ(p.stored(QStringLiteral("A9"), QString::fromLatin1(c.code)), QString::fromLatin1(c.expected)) << c.value;
    }
    // 17 is 5 + 12 alone: had the move by description reached both namesakes, this would be 15,5.
    EXPECT_EQ(p.stored(QStringLiteral("A9"), QStringLiteral("00002")), QStringLiteral("17"));
    // A code that is not in the file moves nothing, and the caller learns it from the false.
    EXPECT_FALSE(ProductStore::addToStock(db, Products::kTable, ProductStore::StockKey::Code, QStringLiteral("00009"),
                                          Quantity::units(1)));
}

}  // namespace

TEST(StockQuantities, ReadAsTheProductRegisterKeepsThem)
{
    // Values are whole ten-thousandths, so 8,5 is 85000. A fifth decimal is rounded: 0,00005 gives
    // 1 and 0,00004 gives 0. A dot splits thousands and spaces around the number are ignored. An
    // empty text, letters, a comma with nothing after it or misplaced separators give no value at
    // all, which is not the same as 0.
    const struct {
        const char* text;
        std::optional<qint64> value;
    } cases[] = {
        {"8", 80000},        {"8,5", 85000},       {"1.234,5", 12345000}, {"-3", -30000},
        {"0,00005", 1},      {"0,00004", 0},       {" 9 ", 90000},        {"", std::nullopt},
        {"abc", std::nullopt}, {"1.2.3", std::nullopt}, {"8,", std::nullopt}, {"1,2,3", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(stockQuantity(QString::fromLatin1(c.text)), c.value) << c.text;
}
