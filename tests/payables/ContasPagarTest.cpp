/*
 * Checks how ContasPagar stores, finds and orders bills by setting its answers against the raw
 * contents of table CADA. Each test builds its own TestFolder and opens a ledger on its data. Rows
 * are seeded and read back with plain SQL through the folder, not the ledger, so a fault in saving
 * cannot be hidden by a matching one in loading. Records carry display text such as 05/01/2024,
 * while the table may hold another form, such as 2024-01-05.
 */
#include "payables/ContasPagar.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::payables;
using kv::test::TestFolder;

namespace {

// The document lands in C3, the column the document number test depends on; the other values are
// fixed filler.
void addBill(const TestFolder& f, const QString& code, const QString& document = {})
{
    f.exec(ContasPagar::kFile, QStringLiteral("INSERT INTO CADA (CODIGO, TP, C3, C6, C9) VALUES (?, 'A', ?, 'X', 'Y')"),
           {code, document});
}

// An empty code makes save allocate a new one, while a filled code makes it change that row. C5 is
// deliberately left as 1500,5 so that the reformatting done by save shows up.
Record bill(const QString& code = {})
{
    return {{"CODIGO", code}, {"C1", "05/01/2024"}, {"C2", "31/01/2024"}, {"C5", "1500,5"}, {"C6", "ALFA"},
            {"C8", "SIM"},    {"C9", "Aluguel"},    {"C11", ""},          {"C12", "0,00"}, {"C14", "0,00"}};
}

// The column text is spliced into the SQL because a bound parameter cannot stand for an
// expression. That lets callers pass coalesce or a concatenation, but it must stay a literal from
// the tests; the code itself is bound.
QString column(const TestFolder& f, const QString& code, const char* col)
{
    return f.value(ContasPagar::kFile, QStringLiteral("SELECT %1 FROM CADA WHERE CODIGO = ?").arg(QLatin1String(col)), {code});
}

TEST(ContasPagar, CodesAreNumbers)
{
    struct Case {
        QStringList stored;
        const char* highest;
        const char* next;
    };
    // Codes rank by numeric value: as text, 999999 would beat 1000000 and the next code would
    // collide. Six digits is a minimum width, and ABC is ignored.
    const Case cases[] = {
        {{}, "", "000001"},
        {{"000041", "000007"}, "000041", "000042"},
        {{"999999", "000003"}, "999999", "1000000"},
        {{"999999", "1000000"}, "1000000", "1000001"},
        {{"000002", "ABC"}, "000002", "000003"},
    };
    for (const Case& c : cases) {
        TestFolder f;
        for (const QString& code : c.stored) addBill(f, code);
        ContasPagar ledger(f.data());
        // The highest code must be read before save, which adds a row and would raise it.
        EXPECT_EQ(ledger.highestCode(), QString::fromLatin1(c.highest));
        EXPECT_EQ(ledger.save(bill()), QString::fromLatin1(c.next));
    }
}

TEST(ContasPagar, SaveAddsThenChangesOneRow)
{
    TestFolder f;
    ContasPagar ledger(f.data());
    const QString code = ledger.save(bill());
    EXPECT_EQ(code, QStringLiteral("000001"));
    EXPECT_EQ(column(f, code, "TP"), QStringLiteral("A"));
    EXPECT_EQ(column(f, code, "C5"), QStringLiteral("1.500,50"));
    // Coalesce turns NULL into a visible word, which tells it apart from an empty string.
    EXPECT_EQ(column(f, code, "coalesce(C11, 'NULL')"), QStringLiteral("NULL"));
    // Concatenating a NULL gives NULL, so a lone bar proves both columns hold empty strings.
    EXPECT_EQ(column(f, code, "EMPE || '|' || USU"), QStringLiteral("|"));

    Record again = bill(code);
    again[QStringLiteral("C9")] = QStringLiteral("Aluguel de março");
    EXPECT_EQ(ledger.save(again), code);
    EXPECT_EQ(f.value(ContasPagar::kFile, QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("1"));
    EXPECT_EQ(ledger.find(code)->value(QStringLiteral("C9")), QStringLiteral("Aluguel de março"));
}

TEST(ContasPagar, APaidBillStaysPaidAndKeepsWhatTheRegisterDoesNotWrite)
{
    TestFolder f;
    f.exec(ContasPagar::kFile,
           QStringLiteral("INSERT INTO CADA (CODIGO, TP, C2, C6, C9, C11, C12, C13, C14, EMPE, USU) "
                          "VALUES ('000005', 'B', '2024-01-31', 'A', 'B', '2024-01-05', 150, 250, 9990, 'X', 'U')"));
    ContasPagar ledger(f.data());
    const Record loaded = *ledger.find(QStringLiteral("000005"));
    EXPECT_EQ(loaded.value(QStringLiteral("C11")), QStringLiteral("05/01/2024"));
    // C14 is stored in hundredths, so 9990 loads as 99,90.
    EXPECT_EQ(loaded.value(QStringLiteral("C14")), QStringLiteral("99,90"));
    ledger.save(loaded);
    EXPECT_EQ(column(f, QStringLiteral("000005"), "TP || '|' || C11 || '|' || C12 || '|' || C13 || '|' || C14 || '|' || EMPE || '|' || USU"),
              QStringLiteral("B|2024-01-05|150|250|9990|X|U"));

    // An open bill saved with an empty payment date keeps the stored one untouched.
    Record open = loaded;
    open[QStringLiteral("C11")] = QString();
    ledger.save(open);
    EXPECT_EQ(column(f, QStringLiteral("000005"), "TP || '|' || C11"), QStringLiteral("A|2024-01-05"));
}

TEST(ContasPagar, AFailedSaveStoresNothing)
{
    TestFolder f;
    ContasPagar ledger(f.data());
    Record bad = bill();
    // February has no 31st, so the date cannot be converted and save must throw without leaving a
    // row.
    bad[QStringLiteral("C2")] = QStringLiteral("31/02/2024");
    EXPECT_THROW(ledger.save(bad), DbError);
    EXPECT_EQ(f.value(ContasPagar::kFile, QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("0"));
}

TEST(ContasPagar, DocumentNumbersCompareAsTheDataFilesDo)
{
    TestFolder f;
    addBill(f, QStringLiteral("000001"), QStringLiteral("NF-10"));
    addBill(f, QStringLiteral("000002"), QStringLiteral("D'ÁVILA-1"));
    ContasPagar ledger(f.data());
    // Matching covers the whole number and ignores case, even for á, but keeps accents distinct:
    // D'AVILA-1 does not match D'ÁVILA-1. Quotes in the input count as ordinary text.
    const std::pair<const char*, bool> cases[] = {
        {"NF-10", true}, {"nf-10", true}, {"NF-1", false}, {"d'ávila-1", true}, {"D'AVILA-1", false}, {"' OR '1'='1", false}};
    for (const auto& [number, used] : cases) EXPECT_EQ(ledger.documentUsed(QString::fromUtf8(number)), used) << number;
}

TEST(ContasPagar, BrowsingAndRowsInCodeOrder)
{
    TestFolder f;
    // Rows go in shuffled, so insertion order cannot pass for code order.
    for (const char* code : {"1000000", "000007", "000001", "000003"}) addBill(f, QString::fromLatin1(code));
    ContasPagar ledger(f.data());
    QStringList codes;
    for (const Record& r : ledger.inCodeOrder()) codes << r.value(QStringLiteral("CODIGO"));
    EXPECT_EQ(codes, (QStringList{"000001", "000003", "000007", "1000000"}));
    EXPECT_EQ(ledger.browse(Browse::Last, {}), QStringLiteral("1000000"));
    EXPECT_EQ(ledger.browse(Browse::Previous, QStringLiteral("1000000")), QStringLiteral("000007"));
    EXPECT_EQ(ledger.browse(Browse::Next, QStringLiteral("000007")), QStringLiteral("1000000"));
    // Browsing past either end yields nullopt; it does not wrap round.
    EXPECT_EQ(ledger.browse(Browse::Next, QStringLiteral("1000000")), std::nullopt);
    EXPECT_EQ(ledger.browse(Browse::Previous, QStringLiteral("000001")), std::nullopt);
}

}  // namespace
