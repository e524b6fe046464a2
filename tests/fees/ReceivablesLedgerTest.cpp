/*
 * Checks how the receivables ledger stores, finds, settles, raises, lists and deletes rows of
 * table CADA in CAIXA1.Mdb. A test usually seeds a fresh TestFolder through add, acts through a
 * ReceivablesLedger on that folder or on a UnitOfWork, and reads the outcome back through the
 * ledger, the page readers or plain SQL. New codes come from the highest one stored, so the order
 * of adds and deletes within a test decides the codes it expects. Entries are mostly compared as
 * lists of codes, which checks their order as well as their presence. The due-date rule,
 * dueDateFor, is checked on its own, without a folder.
 */
#include "base/Dates.h"
#include "common/ReceivableListings.h"
#include "common/ReceivablesLedger.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

const QString kLedger = QStringLiteral("CAIXA1.Mdb");

// Values are written as text, days as dd/MM/yyyy and amounts with a decimal comma. The tests fill
// this by position, so a new field belongs at the end with a default, or the existing rows shift
// their values.
struct Row {
    const char* code;
    const char* nome;
    const char* due;
    const char* state;
    const char* amount;
    const char* paidOn = "";
    // This goes to column A6, the one hasFee compares as a fee's modality and an entry returns as
    // its purpose. The modality of an entry itself is read from A11, which add leaves unset.
    const char* modality = "MUSCULAÇÃO";
    const char* key = "";
};

// Only due, amount and paidOn turn from empty text into NULL. An empty state, name or key is
// stored as empty text, so a row with a NULL in one of those needs its own INSERT, as two tests
// below do.
void add(const TestFolder& f, const Row& r)
{
    auto opt = [](const char* s) { return *s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
    insertRow(f.open(kLedger), QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), QString::fromUtf8(r.code)},
                                                    {QStringLiteral("NOME"), QString::fromUtf8(r.nome)},
                                                    {QStringLiteral("A1"), opt(r.due)},
                                                    {QStringLiteral("A2"), QString::fromUtf8(r.key)},
                                                    {QStringLiteral("A4"), QString::fromUtf8(r.state)},
                                                    {QStringLiteral("A5"), opt(r.amount)},
                                                    {QStringLiteral("A6"), QString::fromUtf8(r.modality)},
                                                    {QStringLiteral("DP"), opt(r.paidOn)}});
}

// Keeps the order of the entries, so comparing the result also checks the sorting.
QStringList codes(const QList<ReceivablesLedger::Entry>& entries)
{
    QStringList out;
    for (const auto& e : entries) out << e.code;
    return out;
}

// The codes of the whole-table browser's rows, every row or those of a name prefix.
QStringList sheetCodes(const TestFolder& f, const std::optional<QString>& prefix = std::nullopt)
{
    // One call of next is enough while a test holds at most 1000 rows; a larger seed would need a
    // loop until an empty page comes.
    ReceivablesLedger::SheetPages pages(f.data(), prefix);
    // The column is looked up by its name, so the helper does not depend on where the browser
    // places it.
    const qsizetype column = pages.columns().indexOf(QStringLiteral("CODIGO"));
    QStringList out;
    for (const QStringList& cells : pages.next(1000)) out << cells.at(column);
    return out;
}

QString cell(const TestFolder& f, const QString& sql, const QVariantList& params = {})
{
    return f.value(kLedger, sql, params);
}

// The number follows the highest code present, not the last one added: after 0000123 and then
// 0000007 the next is 0000124. Nothing remembers codes handed out earlier, so deleting the highest
// one frees its number again.
TEST(ReceivablesLedger, NextCodeIsTheHighestPlusOneInSevenDigits)
{
    TestFolder f;
    ReceivablesLedger ledger(f.data());
    EXPECT_EQ(ledger.nextCode(), QStringLiteral("0000001"));

    add(f, {"0000123", "ANA", "01/12/2026", "A", "10,00"});
    add(f, {"0000007", "ANA", "01/12/2026", "A", "10,00"});
    EXPECT_EQ(ledger.nextCode(), QStringLiteral("0000124"));
    add(f, {"0000124", "ANA", "01/12/2026", "A", "10,00"});
    EXPECT_EQ(ledger.nextCode(), QStringLiteral("0000125"));
    // The callback receives the stored entry and decides whether it may still be deleted;
    // returning true accepts it as it is.
    EXPECT_EQ(ledger.deleteCode(QStringLiteral("0000124"), [](const auto&) { return true; }), SaveOutcome::Saved);
    EXPECT_EQ(ledger.nextCode(), QStringLiteral("0000124"));

    // Seven digits are a minimum width, not a limit: 9999999 is followed by an eight-digit code.
    add(f, {"9999999", "ANA", "01/12/2026", "A", "10,00"});
    EXPECT_EQ(ledger.nextCode(), QStringLiteral("10000000"));
    // As text, 10000000 sorts before 9999999. The highest code must therefore be found by its
    // number, or the ledger would offer 10000000 a second time.
    add(f, {"10000000", "ANA", "01/12/2026", "A", "10,00"});
    EXPECT_EQ(ledger.nextCode(), QStringLiteral("10000001"));
}

TEST(ReceivablesLedger, CodesAreUnique)
{
    TestFolder f;
    add(f, {"0000001", "ANA", "01/12/2026", "A", "10,00"});
    // The second row differs in name, so the code alone causes the refusal, and the refusal comes
    // from the table even though the row bypasses the ledger.
    EXPECT_THROW(add(f, {"0000001", "BRUNO", "01/12/2026", "A", "10,00"}), DbError);
}

// A due day from 1 to 31 is cut to the month's length, so 31 in April gives the 30th, and 31 in
// February gives the 28th or, in the leap year 2028, the 29th. The year 2100 is divisible by 100
// but not by 400, so it has no 29 February. A day, month or year out of range gives no value
// instead of a corrected date.
TEST(dueDateFor, TheDueDayFallsOnTheMonthsLastDayWhenShorter)
{
    struct Case {
        int day;
        int month;
        int year;
        const char* key;  // "" for no due date
        QDate date;
    };
    const Case cases[] = {
        {31, 1, 2026, "31012026", QDate(2026, 1, 31)},
        {31, 4, 2026, "30042026", QDate(2026, 4, 30)},
        {31, 2, 2026, "28022026", QDate(2026, 2, 28)},
        {31, 2, 2028, "29022028", QDate(2028, 2, 29)},
        {30, 2, 2026, "28022026", QDate(2026, 2, 28)},
        {29, 2, 2026, "28022026", QDate(2026, 2, 28)},
        {5, 2, 2026, "05022026", QDate(2026, 2, 5)},
        {5, 12, 2026, "05122026", QDate(2026, 12, 5)},
        {15, 3, 2026, "15032026", QDate(2026, 3, 15)},
        {1, 11, 2027, "01112027", QDate(2027, 11, 1)},
        {31, 2, 2100, "28022100", QDate(2100, 2, 28)},
        // The key always holds the year in four digits.
        {5, 3, 26, "05030026", QDate(26, 3, 5)},
        // No invalid due date ever comes out.
        {0, 4, 2026, "", {}},
        {32, 4, 2026, "", {}},
        {-1, 4, 2026, "", {}},
        {10, 4, 0, "", {}},
        {10, 4, -2026, "", {}},
        {10, 4, 10000, "", {}},
        {10, 13, 2026, "", {}},
        {10, 0, 2026, "", {}},
    };
    for (const Case& c : cases) {
        const auto due = dueDateFor(c.day, c.month, c.year);
        // Names the failing case in the message, since the cases share one set of checks.
        const QString where = QStringLiteral("%1/%2/%3").arg(c.day).arg(c.month).arg(c.year);
        if (!*c.key) {
            EXPECT_FALSE(due.has_value()) << where.toStdString();
            // There is no value to look into, so the checks on key and date are skipped.
            continue;
        }
        // An assertion rather than an expectation, because the lines below dereference the result.
        ASSERT_TRUE(due.has_value()) << where.toStdString();
        EXPECT_EQ(due->key, QString::fromLatin1(c.key)) << where.toStdString();
        EXPECT_EQ(due->date, c.date) << where.toStdString();
    }
}

// A fee is recognised by its due key, member name and modality together. The cases change one of
// them at a time to show that each is needed, and that a name must match as a whole: ANA does not
// find ANA SOUZA.
TEST(ReceivablesLedger, FeesAreOpenAndFoundAgainByKeyNameAndModality)
{
    TestFolder f;
    ReceivablesLedger ledger(f.data());
    // The apostrophe in the modality would end an SQL string early if values were pasted into the
    // statement, so it also checks that they are passed on intact.
    const ReceivablesLedger::Fee fee{QDate(2026, 4, 30), QStringLiteral("30042026"), QStringLiteral("ABRIL"),
                                     Money::fromCents(12000), QStringLiteral("D'ÁGUA"), QStringLiteral("ANA SOUZA")};
    EXPECT_EQ(ledger.addFee(fee), std::optional<QString>(QStringLiteral("0000001")));

    const auto e = ledger.byCode(QStringLiteral("0000001"));
    ASSERT_TRUE(e.has_value());
    // The fee brings no control number; the row receives one when it is stored.
    EXPECT_GT(e->controlNumber, 0);
    EXPECT_EQ(e->due, QDate(2026, 4, 30));
    EXPECT_EQ(e->dueKey, QStringLiteral("30042026"));
    EXPECT_EQ(e->reference, QStringLiteral("ABRIL"));
    EXPECT_TRUE(e->isOpen());
    EXPECT_EQ(e->amount, Money::fromCents(12000));
    // The fee's modality is stored as the entry's purpose, not in the entry's modality field.
    EXPECT_EQ(e->purpose, QStringLiteral("D'ÁGUA"));
    EXPECT_EQ(e->memberName, QStringLiteral("ANA SOUZA"));
    EXPECT_FALSE(e->paidOn.isValid());
    // The amount is held as whole cents, 12000 for 120,00, and not as text or a fraction. Sums and
    // raises on the column depend on that.
    EXPECT_EQ(cell(f, QStringLiteral("SELECT typeof(A5) FROM CADA")), QStringLiteral("integer"));

    struct Case {
        const char* key;
        const char* nome;
        const char* modality;
        bool found;
    };
    const Case cases[] = {
        {"30042026", "ANA SOUZA", "D'ÁGUA", true},
        {"30042026", "ana souza", "d'água", true},  // the data files disregard letter case
        {"30042026", "ANA SOUZA", "D'AGUA", false}, // accents count
        {"30052026", "ANA SOUZA", "D'ÁGUA", false},
        {"30042026", "ANA", "D'ÁGUA", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ledger.hasFee(QString::fromLatin1(c.key), QString::fromUtf8(c.nome), QString::fromUtf8(c.modality)), c.found)
            << c.nome << " " << c.modality;
}

// Adding a month's fees in one go stores exactly what a look-up and an add
// per fee stores, on a ledger with the cases that could tell them apart.
TEST(ReceivablesLedger, AddingFeesTogetherStoresWhatOneByOneStores)
{
    // The codes are chosen to mislead a search for the highest: ABC9999 is not a number, and 11
    // sorts after 0000012 as text though it is smaller. The next code must still be 0000013.
    const auto seed = [](const TestFolder& f) {
        add(f, {"0000012", "ana souza", "05/01/2027", "F", "100,00", "05/01/2027", "natação", "05012027"});
        add(f, {"ABC9999", "BRUNO LIMA", "05/12/2026", "A", "100,00", "", "MUSCULAÇÃO", "05122026"});
        add(f, {"11", "CARLA DIAS", "10/01/2027", "A", "100,00", "", "NATACAO", "10012027"});
        // Written as SQL because add would store an empty name, not NULL. The case needs a NULL
        // name beside a fee whose name is empty text.
        f.exec(kLedger, QStringLiteral("INSERT INTO CADA (CODIGO, A2, A6, NOME) VALUES ('0000009', '10012027', 'PILATES', NULL)"));
    };
    const auto fee = [](const char* key, const char* nome, const char* modality) {
        // The date is derived from the key, so the two cannot disagree in the list below.
        const QDate due = QDate::fromString(QString::fromLatin1(key), QStringLiteral("ddMMyyyy"));
        return ReceivablesLedger::Fee{due, QString::fromLatin1(key), QStringLiteral("JANEIRO"), Money::fromCents(9990),
                                      QString::fromUtf8(modality), QString::fromUtf8(nome)};
    };
    const QList<ReceivablesLedger::Fee> fees{
        fee("05012027", "ANA SOUZA", "NATAÇÃO"),     // stands, in other letter case
        fee("05012027", "BRUNO LIMA", "MUSCULAÇÃO"), // stands under another month only
        fee("10012027", "CARLA DIAS", "NATAÇÃO"),    // stands without the accents: another modality
        fee("10012027", "", "PILATES"),              // a row without a name matches nobody
        fee("05012027", "DIEGO ROCHA", "JUDÔ"),
        fee("05012027", "Diego Rocha", "judô"),      // the same fee twice in the list
        fee("05012027", "DIEGO ROCHA", "JUDO"),
    };
    // Gives each row with all its columns, CONTROLE included, in the order of that number. The
    // comparison thus covers the numbering and the order of insertion, not just the fees.
    const auto stored = [](const TestFolder& f) {
        QStringList out;
        Rows r = f.open(kLedger).query(QStringLiteral("SELECT * FROM CADA ORDER BY CONTROLE"));
        while (r.next()) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) cells << r.text(c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    };

    TestFolder oneByOne;
    seed(oneByOne);
    QStringList addedOneByOne;
    {
        // The look-ups and adds share one unit of work, so hasFee sees the fees added earlier in
        // the loop. That is how the second Diego Rocha fee for judô is found and skipped.
        UnitOfWork work(oneByOne.data(), QStringList{kLedger});
        const ReceivablesLedger ledger(work);
        for (const auto& f : fees)
            if (!ledger.hasFee(f.dueKey, f.memberName, f.modality))
                if (const auto code = ledger.addFee(f)) addedOneByOne << *code;
        // Without the commit the added rows would be rolled back at the end of the block, and only
        // the seeded ones would be left to compare.
        work.commit();
    }
    TestFolder together;
    seed(together);
    const QStringList added = ReceivablesLedger(together.data()).addFees(fees);

    // Seven fees give five codes: Ana's already stands, and the second judô fee repeats the one
    // before it. Skipped fees use up no number, so the codes run on without a gap.
    EXPECT_EQ(added, (QStringList{"0000013", "0000014", "0000015", "0000016", "0000017"}));
    EXPECT_EQ(added, addedOneByOne);
    EXPECT_EQ(stored(together), stored(oneByOne));
    // A second run finds each fee stored, even the one with the empty name, which now matches the
    // row the first run added.
    EXPECT_TRUE(ReceivablesLedger(together.data()).addFees(fees).isEmpty());
    EXPECT_TRUE(ReceivablesLedger(together.data()).addFees({}).isEmpty());
}

// Both kinds of row take their code from the same sequence as fees: after 0000041 the payment gets
// 0000042 and the instalment 0000043.
TEST(ReceivablesLedger, PaymentsWithoutAFeeAndInstalments)
{
    TestFolder f;
    add(f, {"0000041", "ANA", "01/12/2026", "A", "10,00"});
    ReceivablesLedger ledger(f.data());

    const auto code = ledger.addPayment({QDate(2026, 12, 10), Money::fromCents(5000), QStringLiteral("DIEGO ROCHA"),
                                         QStringLiteral("MUSCULAÇÃO"), QString()});
    ASSERT_EQ(code, std::optional<QString>(QStringLiteral("0000042")));
    auto p = ledger.byCode(*code);
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(p->due, QDate(2026, 12, 10));
    // A word stands where a fee has its ddMMyyyy key, so a payment is not taken for the fee of
    // that day.
    EXPECT_EQ(p->dueKey, QStringLiteral("Crédito"));
    // With no fee to refer to, a payment carries its own code as the reference.
    EXPECT_EQ(p->reference, QStringLiteral("0000042"));
    EXPECT_EQ(p->stateWord(), QStringLiteral("F"));
    EXPECT_EQ(p->amount, Money::fromCents(5000));
    EXPECT_EQ(p->purpose, QStringLiteral("DIEGO ROCHA"));
    EXPECT_EQ(p->memberName, QStringLiteral("DIEGO ROCHA"));
    // The state is paid, yet the paid day stays empty; the day of the payment is held in due. Code
    // that looks for payments by paidOn alone would miss this row.
    EXPECT_FALSE(p->paidOn.isValid());
    EXPECT_EQ(p->modality, QStringLiteral("MUSCULAÇÃO"));
    EXPECT_EQ(p->mark, QStringLiteral("KORVANEL"));

    EXPECT_EQ(ledger.addInstalment({QDate(2027, 1, 15), QStringLiteral("000012"), Money::fromCents(3333), QStringLiteral("ANA")}),
              QStringLiteral("0000043"));
    auto i = ledger.byCode(QStringLiteral("0000043"));
    ASSERT_TRUE(i.has_value());
    EXPECT_EQ(i->due, QDate(2027, 1, 15));
    EXPECT_EQ(i->dueKey, QString());
    // The reference is the sale number as passed in, and the purpose is built from it as "Venda
    // Nr. 000012".
    EXPECT_EQ(i->reference, QStringLiteral("000012"));
    EXPECT_TRUE(i->isOpen());
    EXPECT_EQ(i->purpose, QStringLiteral("Venda Nr. 000012"));
    EXPECT_EQ(i->amount, Money::fromCents(3333));
}

// Settling goes by control number, so the other open fee of the same member stays open. The result
// tells whether an open row was actually changed.
TEST(ReceivablesLedger, SettlingMarksThePickedRowPaid)
{
    TestFolder f;
    add(f, {"0000001", "ANA", "30/11/2026", "A", "110,00"});
    add(f, {"0000002", "ANA", "30/12/2026", "A", "110,00"});
    ReceivablesLedger ledger(f.data());
    const qint64 first = ledger.byCode(QStringLiteral("0000001"))->controlNumber;

    EXPECT_TRUE(ledger.settle(first, QDate(2026, 12, 10), QStringLiteral("CARLOS")));
    auto e = ledger.byControlNumber(first);
    EXPECT_EQ(e->stateWord(), QStringLiteral("F"));
    EXPECT_EQ(e->paidOn, QDate(2026, 12, 10));
    EXPECT_EQ(e->teacher, QStringLiteral("CARLOS"));
    EXPECT_TRUE(ledger.byCode(QStringLiteral("0000002"))->isOpen());

    // Settled again (a second window that picked the same fee): it stays
    // as the first settlement left it.
    EXPECT_FALSE(ledger.settle(first, QDate(2026, 12, 11), QStringLiteral("JOSE")));
    e = ledger.byControlNumber(first);
    EXPECT_EQ(e->paidOn, QDate(2026, 12, 10));
    EXPECT_EQ(e->teacher, QStringLiteral("CARLOS"));

    // An unknown control number gives false without an exception, and no row is created for it.
    EXPECT_FALSE(ledger.settle(999, QDate(2026, 12, 10), QStringLiteral("CARLOS")));
    EXPECT_FALSE(ledger.byControlNumber(999).has_value());
}

// Only "A" is open and only "F" paid, letter for letter; any other word is
// kept as stored, and a write of the row leaves it so.
TEST(ReceivablesLedger, AStateReadsFromItsWordAndAnyOtherWordIsKept)
{
    using State = ReceivablesLedger::State;
    // The lower-case and trailing-space words guard against a comparison that ignores case or
    // trims. Names are compared without regard to case, but states are not.
    const std::pair<const char*, State> cases[] = {
        {"A", State::Open}, {"F", State::Paid}, {"a", State::Other}, {"A ", State::Other}, {"X", State::Other}, {"", State::Other},
    };
    for (const auto& [word, state] : cases) {
        SCOPED_TRACE(word);
        TestFolder f;
        add(f, {"0000001", "ANA", "30/11/2026", word, "110,00"});
        ReceivablesLedger ledger(f.data());
        const auto e = ledger.byCode(QStringLiteral("0000001"));
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->state, state);
        // The word comes back as stored, not as a name made up from the state, so "a" and "X" stay
        // distinct although both read as Other.
        EXPECT_EQ(e->stateWord(), QString::fromUtf8(word));
        // Everything except "F" counts as unpaid here, so a row with an unknown or empty word is
        // raised too.
        EXPECT_EQ(ledger.raiseUnpaid(1000), state == State::Paid ? 0 : 1);
        // Read straight from the column, after the raise has written the row, to show that the
        // write did not replace the word.
        EXPECT_EQ(f.open(kLedger).scalar(QStringLiteral("SELECT A4 FROM CADA")).toString(), QString::fromUtf8(word));
        EXPECT_EQ(ledger.byCode(QStringLiteral("0000001"))->stateWord(), QString::fromUtf8(word));
    }
}

// The names hold the wildcard character % and mixed letter case, and one row each lacks a due date
// and an amount, so the listings are checked at those edges as well.
TEST(ReceivablesLedger, Listings)
{
    TestFolder f;
    add(f, {"0000001", "MARIA", "05/12/2026", "A", "10,00"});
    add(f, {"0000002", "marcos", "01/12/2026", "A", "20,00"});
    add(f, {"0000003", "ANA MARIA", "10/12/2026", "F", "30,00", "09/12/2026"});
    add(f, {"0000004", "MA%RIO", "11/12/2026", "A", "40,00"});
    add(f, {"0000005", "ANA MARIA", "30/11/2026", "F", "50,00", "02/12/2026"});
    add(f, {"0000006", "MARIA", "", "F", "60,00"});
    add(f, {"0000007", "MARIA", "31/12/2026", "A", ""});
    ReceivablesLedger ledger(f.data());

    // Both end days belong to the range: 0000002 is due on the first and 0000004 on the last. The
    // rows come by due date, and 0000003 is left out because it is paid.
    EXPECT_EQ(codes(ledger.openDueBetween(QDate(2026, 12, 1), QDate(2026, 12, 11))),
              (QStringList{"0000002", "0000001", "0000004"}));
    EXPECT_EQ(codes(ledger.openDueBetween(QDate(2026, 12, 2), QDate(2026, 12, 5))), (QStringList{"0000001"}));
    // The whole name must match, apart from letter case, so ANA MARIA is not included. With true
    // as the second argument only open rows remain, which drops 0000006.
    EXPECT_EQ(codes(ledger.rowsOf(QStringLiteral("maria"), false)), (QStringList{"0000001", "0000006", "0000007"}));
    EXPECT_EQ(codes(ledger.rowsOf(QStringLiteral("MARIA"), true)), (QStringList{"0000001", "0000007"}));
    EXPECT_FALSE(ledger.byCode(QStringLiteral("0000007"))->amount.has_value());

    EXPECT_EQ(sheetCodes(f).size(), 7);
    // The order is that of the names without regard to case: % sorts before letters, so MA%RIO
    // comes first, then marcos, then the three MARIA rows in the order they were added.
    EXPECT_EQ(sheetCodes(f, QStringLiteral("ma")), (QStringList{"0000004", "0000002", "0000001", "0000006", "0000007"}));
    // The characters % and _ in a prefix stand for themselves. Taken as wildcards, MA% would list
    // all the names beginning with MA, and M_R would find marcos and MARIA.
    EXPECT_EQ(sheetCodes(f, QStringLiteral("MA%")), (QStringList{"0000004"}));
    EXPECT_TRUE(sheetCodes(f, QStringLiteral("%")).isEmpty());
    EXPECT_TRUE(sheetCodes(f, QStringLiteral("M_R")).isEmpty());
    // A null text as prefix filters nothing, just like giving no prefix at all.
    EXPECT_EQ(sheetCodes(f, QString()).size(), 7);
}

// The outcome tells the two refusals apart: DeletedElsewhere when no row has the code,
// ChangedElsewhere when the row is there but the callback rejects it.
TEST(ReceivablesLedger, Deletions)
{
    TestFolder f;
    add(f, {"0000001", "MARIA", "05/12/2026", "A", "10,00"});
    add(f, {"0000002", "maria", "06/12/2026", "F", "10,00", "06/12/2026"});
    add(f, {"0000003", "MARIANA", "06/12/2026", "A", "10,00"});
    ReceivablesLedger ledger(f.data());
    EXPECT_EQ(ledger.deleteCode(QStringLiteral("0000009"), [](const auto&) { return true; }), SaveOutcome::DeletedElsewhere);
    // A row no longer as listed stays.
    EXPECT_EQ(ledger.deleteCode(QStringLiteral("0000001"), [](const ReceivablesLedger::Entry& e) { return e.memberName == "OUTRA"; }),
              SaveOutcome::ChangedElsewhere);
    // Letter case counts: "maria" may be another person.
    EXPECT_EQ(ledger.deleteMember(QStringLiteral("MARIA")), 1);
    // 0000002 stays because of its letter case, and 0000003 because the name is compared as a
    // whole and not as a prefix.
    EXPECT_EQ(sheetCodes(f), (QStringList{"0000002", "0000003"}));
    EXPECT_EQ(ledger.deleteAll(), 2);
    EXPECT_TRUE(sheetCodes(f).isEmpty());
}

// The rate is given in hundredths of a percent, so 700 is 7%: 80,00 becomes 85,60, and 99,99 gives
// 106,9893, which is rounded to 106,99.
TEST(ReceivablesLedger, RaiseRoundsEachUnpaidAmountToTheCent)
{
    TestFolder f;
    add(f, {"0000001", "A", "05/12/2026", "A", "80,00"});
    add(f, {"0000002", "B", "05/12/2026", "F", "80,00", "06/12/2026"});
    add(f, {"0000003", "C", "05/12/2026", "A", "99,99"});
    add(f, {"0000004", "D", "05/12/2026", "A", ""});
    ReceivablesLedger ledger(f.data());
    // The count covers the rows changed. The paid row and the one without an amount are passed
    // over, and a missing amount stays missing instead of becoming zero.
    EXPECT_EQ(ledger.raiseUnpaid(700), 2);
    EXPECT_EQ(ledger.byCode(QStringLiteral("0000001"))->amount, Money::fromCents(8560));
    EXPECT_EQ(ledger.byCode(QStringLiteral("0000002"))->amount, Money::fromCents(8000));
    EXPECT_EQ(ledger.byCode(QStringLiteral("0000003"))->amount, Money::fromCents(10699));
    EXPECT_FALSE(ledger.byCode(QStringLiteral("0000004"))->amount.has_value());
}

// A ledger built on a UnitOfWork leaves the commit to its caller. Within the block it sees its own
// changes, and the end of the block without a commit undoes them together.
TEST(ReceivablesLedger, InsideACallersUnitOfWorkNothingIsKeptUntilItCommits)
{
    TestFolder f;
    add(f, {"0000001", "ANA", "30/11/2026", "A", "110,00"});
    const ReceivablesLedger::Fee fee{QDate(2026, 12, 5), QStringLiteral("05122026"), QStringLiteral("DEZEMBRO"),
                                     Money::fromCents(100), QStringLiteral("NATAÇÃO"), QStringLiteral("ANA")};
    {
        UnitOfWork work(f.data(), QStringList{QStringLiteral("ALU.Mdb"), kLedger});
        ReceivablesLedger ledger(work);
        EXPECT_EQ(ledger.addFee(fee), std::optional<QString>(QStringLiteral("0000002")));
        // The fee just added counts before any commit; otherwise a second add in the same unit of
        // work would receive the same code.
        EXPECT_EQ(ledger.nextCode(), QStringLiteral("0000003"));
        EXPECT_TRUE(ledger.settle(ledger.byCode(QStringLiteral("0000001"))->controlNumber, QDate(2026, 12, 10), QString()));
        // A name without rows is not an error, just a count of zero.
        EXPECT_EQ(ledger.deleteMember(QStringLiteral("NOBODY")), 0);
        // Not committed: rolled back with the unit of work.
    }
    // Opened after the block has ended, so it reads what was really kept: the fee is gone and the
    // settled entry is open again.
    ReceivablesLedger own(f.data());
    EXPECT_EQ(sheetCodes(f), (QStringList{"0000001"}));
    EXPECT_TRUE(own.byCode(QStringLiteral("0000001"))->isOpen());

    {
        UnitOfWork work(f.data(), QStringList{kLedger});
        ReceivablesLedger ledger(work);
        ASSERT_TRUE(ledger.addFee(fee));
        work.commit();
    }
    // The code 0000002 is given out again, because the rollback removed the row that had used it.
    EXPECT_EQ(sheetCodes(f), (QStringList{"0000001", "0000002"}));
}

// Constructing the ledger does not fail when the file is missing; the error comes with the first
// read. The browser pages already throw while being constructed.
TEST(ReceivablesLedger, AMissingFileIsADataError)
{
    TestFolder f(TestFolder::Empty{});
    ReceivablesLedger ledger(f.data());
    EXPECT_THROW(ledger.nextCode(), DbError);
    EXPECT_THROW(ReceivablesLedger::SheetPages(f.data(), std::nullopt), DbError);
}

}  // namespace

// Each column of a row comes back in the entry's own field, whatever it
// holds (no amount or day, the largest amount, accents), by every read of
// whole entries; what the desk writes goes to the columns the reports read.
TEST(ReceivablesLedger, EachColumnReadsBackIntoItsOwnField)
{
    // The cases together differ enough from field to field that a swapped pair of columns shows
    // up. The last row has neither due date nor amount, and its control number and code are
    // unrelated, so neither can stand in for the other.
    struct Case {
        qint64 controle;
        const char* code;
        const char* due;
        const char* dueKey;
        const char* reference;
        const char* state;
        std::optional<qint64> cents;
        const char* purpose;
        const char* name;
        const char* paidOn;
        const char* teacher;
        const char* spare;
        const char* modality;
        const char* mark;
    } cases[] = {
        {7, "0000007", "30/11/2026", "30112026", "NOVEMBRO", "A", 12000, "MUSCULAÇÃO", "JOÃO D'ÁVILA", "", "", "", "", ""},
        {8, "0000008", "10/12/2026", "Crédito", "0000008", "F", 9999999999, "ANA SOUZA", "ANA SOUZA", "11/12/2026",
         "CARLOS", "x", "NATAÇÃO", "KORVANEL"},
        {9000000, "10000000", "", "", "Venda Nr. 000012", "", std::nullopt, "", "BRUNO", "", "", "", "", ""},
    };
    TestFolder f;
    const auto text = [](const char* s) { return QString::fromUtf8(s); };
    const auto day = [](const char* s) { return *s ? QVariant(QString::fromLatin1(s)) : QVariant(); };
    // Inserted directly because add does not set CONTROLE, A3, A10, A11, A100 or A13.
    for (const Case& c : cases)
        insertRow(f.open(kLedger), QStringLiteral("CADA"),
                               {{QStringLiteral("CONTROLE"), c.controle}, {QStringLiteral("CODIGO"), text(c.code)},
                                {QStringLiteral("A1"), day(c.due)}, {QStringLiteral("A2"), text(c.dueKey)},
                                {QStringLiteral("A3"), text(c.reference)}, {QStringLiteral("A4"), text(c.state)},
                                {QStringLiteral("A5"), c.cents ? QVariant::fromValue(Money::fromCents(*c.cents)) : QVariant()},
                                {QStringLiteral("A6"), text(c.purpose)}, {QStringLiteral("NOME"), text(c.name)},
                                {QStringLiteral("DP"), day(c.paidOn)}, {QStringLiteral("A100"), text(c.teacher)},
                                {QStringLiteral("A10"), text(c.spare)}, {QStringLiteral("A11"), text(c.modality)},
                                {QStringLiteral("A13"), text(c.mark)}});
    // Flattens an entry to texts in the same order as the expected list below; a new field has to
    // be added to both at the same position. A missing amount reads "none", so it cannot pass for
    // zero cents.
    const auto fields = [](const ReceivablesLedger::Entry& e) {
        return QStringList{QString::number(e.controlNumber), e.code, dates::show(e.due), e.dueKey, e.reference, e.stateWord(),
                           e.amount ? QString::number(e.amount->cents()) : QStringLiteral("none"), e.purpose, e.memberName,
                           dates::show(e.paidOn), e.teacher, e.spare, e.modality, e.mark};
    };
    ReceivablesLedger ledger(f.data());
    ReceivablePages everyEntry(f.data(), {ListingKind::All, true, {}, {}, {}});
    const QList<ReceivablesLedger::Entry> listed = everyEntry.next(10);
    ASSERT_EQ(listed.size(), 3);
    for (const Case& c : cases) {
        const QStringList expected{QString::number(c.controle), text(c.code), text(c.due), text(c.dueKey), text(c.reference),
                                   text(c.state), c.cents ? QString::number(*c.cents) : QStringLiteral("none"), text(c.purpose),
                                   text(c.name), text(c.paidOn), text(c.teacher), text(c.spare), text(c.modality), text(c.mark)};
        EXPECT_EQ(fields(ledger.byControlNumber(c.controle).value()), expected) << c.code;
        EXPECT_EQ(fields(ledger.byCode(text(c.code)).value()), expected) << c.code;
        // The names of the cases are distinct, so the first row is the one meant. If nothing is
        // found, value(0) gives a default entry, and the comparison fails without reading past the
        // list.
        EXPECT_EQ(fields(ledger.rowsOf(text(c.name), false).value(0)), expected) << c.code;
        // Searched by control number, since the listing need not follow the order of the cases.
        const auto inListing = std::find_if(listed.begin(), listed.end(), [&](const auto& e) { return e.controlNumber == c.controle; });
        ASSERT_NE(inListing, listed.end()) << c.code;
        EXPECT_EQ(fields(*inListing), expected) << c.code;
    }

    const auto code = ledger.addPayment({QDate(2026, 12, 12), Money::fromCents(4550), QStringLiteral("DIEGO ROCHA"),
                                         QStringLiteral("PILATES"), QStringLiteral("CARLOS")});
    ASSERT_TRUE(code);
    // Reads the columns themselves, so a write and a read that were wrong in the same way could
    // not hide each other. In SQL, joining with a NULL gives NULL, so a column left unset would
    // also fail the comparison. The payer's name goes to both A6 and NOME, and the modality to
    // A11.
    EXPECT_EQ(cell(f, QStringLiteral("SELECT A1||'|'||A2||'|'||A3||'|'||A4||'|'||A5||'|'||A6||'|'||NOME||'|'||A100||'|'||"
                                     "A11||'|'||A13 FROM CADA WHERE CODIGO = ?"),
                   {*code}),
              QStringLiteral("2026-12-12|Crédito|%1|F|4550|DIEGO ROCHA|DIEGO ROCHA|CARLOS|PILATES|KORVANEL").arg(*code));
}

namespace {

// The entries by name are read from two indexes, the open ones and the
// others: every read by name must see both, in one order, whatever the state
// (none, empty, another word) and however the pages fall.
TEST(ReceivablesLedgerByName, OpenAndOtherEntriesComeTogetherInNameOrder)
{
    TestFolder f;
    const Row rows[] = {
        {"0000001", "CARLA", "10/01/2026", "F", "10,00", "09/01/2026"},
        {"0000002", "ANA", "10/02/2026", "A", "10,00"},
        {"0000003", "bruno", "10/03/2026", "X", "10,00"},
        {"0000004", "ANA", "10/01/2026", "F", "10,00", "11/01/2026"},
        {"0000005", "BRUNO", "10/04/2026", "A", "10,00"},
        {"0000006", "CARLA", "10/05/2026", "", "10,00"},
        {"0000007", "ana", "10/06/2026", "A", "10,00"},
    };
    for (const Row& r : rows) add(f, r);
    // Written as SQL because add would store an empty state; this row has none at all. A NULL
    // fails both a test for "A" and a test for anything but "A", so it is easily lost between the
    // two reads.
    f.open(kLedger).exec(QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1) VALUES ('0000008', 'BRUNO', '2026-07-10')"));
    // Names are ordered without regard to case, and equal names by the order in which they were
    // added, not by due date: 0000002 precedes 0000004 though it is due a month later.
    const QStringList byName{"0000002", "0000004", "0000007", "0000003", "0000005", "0000008", "0000001", "0000006"};

    // Small pages end in the middle of a name and between open and other entries, where a row
    // could be repeated or skipped; 100 takes everything at once.
    for (const int page : {1, 2, 3, 100}) {
        ReceivablePages all(f.data(), {ListingKind::All, true, {}, {}, {}});
        QStringList listed;
        // An empty page marks the end, so the loop needs no count beforehand.
        for (QList<ReceivablesLedger::Entry> next; !(next = all.next(page)).isEmpty();) listed << codes(next);
        EXPECT_EQ(listed, byName) << "pages of " << page;
        // Asked after the pages have run out: the count is of the whole listing, not of what is
        // left to read.
        EXPECT_EQ(all.count(), byName.size());
        // Reads from a position in the middle, the three BRUNO entries, independently of how far
        // next has gone.
        EXPECT_EQ(codes(all.at(3, 3)), byName.mid(3, 3)) << "pages of " << page;
    }
    EXPECT_EQ(receivablesTotal(f.data(), {ListingKind::All, true, {}, {}, {}}).entries, byName.size());
    // The browser by prefix has to bring the same three entries together, whose states are another
    // word, open and none.
    EXPECT_EQ(sheetCodes(f, QStringLiteral("b")), (QStringList{"0000003", "0000005", "0000008"}));

    const ReceivablesLedger ledger(f.data());
    EXPECT_EQ(codes(ledger.rowsOf(QStringLiteral("Bruno"), false)), (QStringList{"0000003", "0000005", "0000008"}));
    EXPECT_EQ(codes(ledger.rowsOf(QStringLiteral("Bruno"), true)), QStringList{"0000005"});
    // Settled, an entry moves from one index to the other and is still read once.
    ASSERT_TRUE(ledger.settle(ledger.byCode(QStringLiteral("0000005"))->controlNumber, QDate(2026, 4, 9), QString()));
    // The settled entry keeps its place in the list, since the state has no part in the order.
    EXPECT_EQ(codes(ledger.rowsOf(QStringLiteral("BRUNO"), false)), (QStringList{"0000003", "0000005", "0000008"}));
    EXPECT_TRUE(ledger.rowsOf(QStringLiteral("BRUNO"), true).isEmpty());
    // A member deleted takes the entries of every state written exactly so.
    EXPECT_EQ(ledger.deleteMember(QStringLiteral("BRUNO")), 2);
    // Only the lower-case bruno is left: the two deleted rows were the settled one and the one
    // without a state.
    EXPECT_EQ(codes(ledger.rowsOf(QStringLiteral("BRUNO"), false)), QStringList{"0000003"});
}

}  // namespace
