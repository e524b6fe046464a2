/*
 * Runs PayablesLedger against a fresh folder of data files for each scenario and checks the rows
 * it leaves in table CADA of the bills file and, for settlements, in the CADA table of Caixa.Mdb.
 * Rows are laid with plain SQL or through save, then loaded, changed behind the ledger's back, and
 * saved, deleted or settled with the row kept from the load. That loaded row is the thread through
 * most tests: the ledger compares it with what is stored now and answers with an outcome instead
 * of overwriting. Cash debits are tied to their bill by column A4, so each test can count them per
 * bill. The last tests break the cash book and expect the bill to stay open.
 */
#include "base/Dates.h"
#include "payables/PayablesLedger.h"
#include "support/FileFaults.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <functional>

using namespace kv;
using namespace kv::payables;
using kv::test::TestFolder;

namespace {

// Lays an open bill straight into the table, bypassing save, so a test can choose codes the ledger
// itself would not give, such as "ABC". Columns not named here, the amount C5 among them, stay
// unset, and the fixed 'X' and 'Y' let a later check see that the row was not overwritten.
void addBill(const TestFolder& f, const QString& code, const QString& document = {})
{
    f.exec(PayablesLedger::kFile, QStringLiteral("INSERT INTO CADA (CODIGO, TP, C3, C6, C9) VALUES (?, 'A', ?, 'X', 'Y')"),
           {code, document});
}

// Builds an unsaved bill with the usual fields filled. With no code given, the ledger has to
// choose one at save; a given code is a proposal. Tests that compare stored text rely on these
// exact values.
Bill bill(const QString& code = {})
{
    Bill b;
    b.code = code;
    b.issued = QDate(2024, 1, 5);
    b.due = QDate(2024, 1, 31);
    // One decimal digit is enough: "1500,5" parses to 150050 cents, which the tests below read
    // back as "1.500,50" or 150050.
    b.amount = Money::parse(QStringLiteral("1500,5"));
    b.supplier = QStringLiteral("ALFA");
    b.delivered = QStringLiteral("SIM");
    b.description = QStringLiteral("Aluguel");
    // Zero here is not the same as no amount: these two are stored as 0, so C14 can be joined into
    // a text with || without turning it NULL. A bill that leaves them unset stores nothing.
    b.discount = b.paid = Money();
    return b;
}

QString column(const TestFolder& f, const QString& code, const char* col)
{
    return f.value(PayablesLedger::kFile, QStringLiteral("SELECT %1 FROM CADA WHERE CODIGO = ?").arg(QLatin1String(col)), {code});
}

// The highest code is found by numeric value and the next one is that value plus one, padded to at
// least six digits. Text order would fail at the seventh digit, since "1000000" sorts before
// "999999" as text.
TEST(PayablesLedger, CodesAreNumbers)
{
    struct Case {
        QStringList stored;
        const char* highest;
        const char* next;
    };
    // An empty table has no highest code and starts at 000001. After 999999 the code simply grows
    // to 1000000, and from there to 1000001. "ABC" is not a number and is passed over, so 000002
    // still leads to 000003.
    const Case cases[] = {
        {{}, "", "000001"},
        {{"000041", "000007"}, "000041", "000042"},
        {{"999999", "000003"}, "999999", "1000000"},
        {{"999999", "1000000"}, "1000000", "1000001"},
        {{"000002", "ABC"}, "000002", "000003"},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps the codes of one case from raising the highest code of
        // the next.
        TestFolder f;
        for (const QString& code : c.stored) addBill(f, code);
        PayablesLedger ledger(f.data());
        EXPECT_EQ(ledger.highestCode(), QString::fromLatin1(c.highest));
        // The bill carries no code, so the save must take the one after the highest just checked.
        EXPECT_EQ(ledger.save(bill()).code, QString::fromLatin1(c.next));
    }
}

// A save without a loaded row adds a bill; a save with the row from load changes that bill in
// place. Both halves are checked by the row count as well as by the fields.
TEST(PayablesLedger, SaveAddsThenChangesOneRow)
{
    TestFolder f;
    PayablesLedger ledger(f.data());
    const QString code = ledger.save(bill()).code;
    EXPECT_EQ(code, QStringLiteral("000001"));
    EXPECT_EQ(column(f, code, "TP"), QStringLiteral("A"));
    EXPECT_EQ(column(f, code, "C5"), QStringLiteral("1.500,50"));
    // An unpaid bill's payment day is stored as NULL, not as an empty text; the coalesce makes the
    // difference visible.
    EXPECT_EQ(column(f, code, "coalesce(C11, 'NULL')"), QStringLiteral("NULL"));
    // In SQL a NULL on either side of || makes the whole result NULL, so getting "|" proves that
    // both columns were written as empty texts.
    EXPECT_EQ(column(f, code, "EMPE || '|' || USU"), QStringLiteral("|"));

    auto again = ledger.load(code);
    ASSERT_TRUE(again);
    again->record.description = QStringLiteral("Aluguel de março");
    // Passing again->row is what makes this a change of the stored bill. Without it the ledger
    // would treat the code as a mere proposal and add a second row.
    EXPECT_EQ(ledger.save(again->record, again->row).code, code);
    EXPECT_EQ(f.value(PayablesLedger::kFile, QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("1"));
    EXPECT_EQ(ledger.find(code)->description, QStringLiteral("Aluguel de março"));
}

// Every field comes back from the ledger as it was saved; a state word of
// its own, read from the file, is written back as it was.
TEST(PayablesLedger, EveryFieldSurvivesASaveAndALoad)
{
    // The code is set beforehand and the ledger is empty, so the save keeps it and the loaded bill
    // can be compared whole, code included.
    Bill full = bill(QStringLiteral("000001"));
    full.state = BillState::Paid;
    full.document = QStringLiteral("NF-10");
    full.type = QStringLiteral("BOLETO");
    full.carried = QStringLiteral("c7");
    full.costCentre = QStringLiteral("ADMINISTRAÇÃO");
    full.paidOn = QDate(2024, 2, 1);
    full.discount = Money::fromCents(150);
    full.surcharge = Money::fromCents(250);
    full.paid = Money::fromCents(150150);
    // The line break inside the notes has to survive the round trip as it is, both characters of
    // it.
    full.notes = QStringLiteral("linha 1\r\nlinha 2");
    full.bank = QStringLiteral("BANCO X");
    full.account = QStringLiteral("123-4");
    full.carriedToo = QStringLiteral("c22");
    // A bill with nothing but its code: no days and no amounts. It checks that absent values come
    // back absent rather than as zero or some default day.
    Bill bare;
    bare.code = QStringLiteral("000001");
    struct Case {
        const char* name;
        Bill bill;
        const char* stored;  // TP|C1|C2|C5|C11|C14
    };
    // Days are stored in two forms: C1 as day/month/year text ("05/01/2024"), C2 and C11 as
    // year-month-day ("2024-01-31"). Amounts are stored as cents, so 1.500,50 appears as 150050.
    // The bare bill still gets state "A".
    const Case cases[] = {
        {"every field, paid", full, "B|05/01/2024|2024-01-31|150050|2024-02-01|150150"},
        {"no days, no amounts", bare, "A|||||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        PayablesLedger ledger(f.data());
        // The added flag tells a new row from a changed one; here no stored bill holds the code,
        // so the proposal is kept and a row is added.
        ASSERT_TRUE(ledger.save(c.bill).added);
        const auto loaded = ledger.load(QStringLiteral("000001"));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->record, c.bill);
        // Each column needs its own coalesce, because a single NULL would blank the whole joined
        // text. It also means this check does not tell NULL from an empty text.
        EXPECT_EQ(column(f, QStringLiteral("000001"), "coalesce(TP, '') || '|' || coalesce(C1, '') || '|' || coalesce(C2, '') || '|' || "
                                                       "coalesce(C5, '') || '|' || coalesce(C11, '') || '|' || coalesce(C14, '')"),
                  QString::fromLatin1(c.stored));
        // The second save goes over the loaded row, so the fields are proved to survive a change
        // as well as an insert.
        EXPECT_TRUE(ledger.save(loaded->record, loaded->row).written());
        EXPECT_EQ(ledger.find(QStringLiteral("000001")), c.bill);
    }

    // A state word that is neither "A" nor "B" loads as Other but keeps its text, and saving the
    // bill must not turn it into one of the known states. The unset C5 loads as no amount, not as
    // zero.
    TestFolder f;
    f.exec(PayablesLedger::kFile, QStringLiteral("INSERT INTO CADA (CODIGO, TP, C9) VALUES ('000002', 'X', 'Água')"));
    PayablesLedger ledger(f.data());
    const auto odd = ledger.load(QStringLiteral("000002"));
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->record.state, BillState::Other);
    EXPECT_EQ(odd->record.stateWord(), QStringLiteral("X"));
    EXPECT_EQ(odd->record.amount, std::nullopt);
    EXPECT_TRUE(ledger.save(odd->record, odd->row).written());
    EXPECT_EQ(column(f, QStringLiteral("000002"), "TP"), QStringLiteral("X"));
}

TEST(PayablesLedger, APaidBillStaysPaidAndKeepsWhatTheRegisterDoesNotWrite)
{
    TestFolder f;
    // The row is laid by SQL because it needs values in columns that a save from the register must
    // leave alone: the settlement's C11 to C14, and EMPE and USU.
    f.exec(PayablesLedger::kFile,
           QStringLiteral("INSERT INTO CADA (CODIGO, TP, C2, C6, C9, C11, C12, C13, C14, EMPE, USU) "
                          "VALUES ('000005', 'B', '2024-01-31', 'A', 'B', '2024-01-05', 150, 250, 9990, 'X', 'U')"));
    PayablesLedger ledger(f.data());
    const auto read = ledger.load(QStringLiteral("000005"));
    ASSERT_TRUE(read);
    const Bill& loaded = read->record;
    // Stored '2024-01-05' is shown as 05/01/2024, and the stored 9990 cents format as 99,90 just
    // below.
    EXPECT_EQ(dates::show(loaded.paidOn), QStringLiteral("05/01/2024"));
    EXPECT_EQ(loaded.paid->format(), QStringLiteral("99,90"));
    EXPECT_TRUE(ledger.save(loaded, read->row).written());
    EXPECT_EQ(column(f, QStringLiteral("000005"), "TP || '|' || C11 || '|' || C12 || '|' || C13 || '|' || C14 || '|' || EMPE || '|' || USU"),
              QStringLiteral("B|2024-01-05|150|250|9990|X|U"));

    // The settlement's columns are never taken from the register's boxes,
    // emptied or changed: the bill stays paid as it was settled.
    Bill emptied = loaded;
    emptied.paidOn = QDate();
    emptied.paid = Money();
    emptied.discount = Money::fromCents(700);
    // The row is loaded again because the save above has already written the bill; this save is
    // then judged against the bill as it stands now. It succeeds, yet the emptied day and amount
    // and the 700 cents of discount do not reach the file.
    EXPECT_TRUE(ledger.save(emptied, ledger.load(QStringLiteral("000005"))->row).written());
    EXPECT_EQ(column(f, QStringLiteral("000005"), "TP || '|' || C11 || '|' || C12 || '|' || C14"),
              QStringLiteral("B|2024-01-05|150|9990"));
}

// Another window or desk between the loading of a bill and its save.
TEST(PayablesLedger, ALoadedBillIsWrittenOnlyOverTheRowItWasReadFrom)
{
    const QDate today(2026, 3, 10);
    // Each case loads a bill, lets the other desk act through meanwhile, then saves a new
    // description and new notes over the row loaded earlier.
    struct Case {
        const char* name;
        std::function<void(const PayablesLedger&)> meanwhile;
        SaveOutcome outcome;
        const char* stored;  // TP|C9|C11|C14|C15 of the bill after the save; "<none>" when gone
        const char* debits;  // cash debits of the bill
    };
    // A settlement in between does not block the save, because it touches columns the register
    // does not write: the new description and the paid state both end up stored. A changed
    // description does block it, and then nothing is written, not even the notes, so "Luz" stands
    // with an empty C15. A deleted bill is not brought back.
    const Case cases[] = {
        {"nothing", [](const PayablesLedger&) {}, SaveOutcome::Saved, "A|Aluguel de abril||0|pago", "0"},
        {"settled with a cash debit",
         [&](const PayablesLedger& l) {
             // A failing ASSERT inside a lambda leaves the lambda, not the test, so the checks
             // after the save still run and may fail as well.
             ASSERT_EQ(l.settle(*l.loadToSettle("000001"), today, Money::fromCents(150050), true, today), PayablesLedger::Settled::Done);
         },
         SaveOutcome::Saved, "B|Aluguel de abril|2026-03-10|150050|pago", "1"},
        {"its description changed by another desk",
         [](const PayablesLedger& l) {
             auto other = l.load("000001");
             other->record.description = QStringLiteral("Luz");
             ASSERT_TRUE(l.save(other->record, other->row).written());
         },
         SaveOutcome::ChangedElsewhere, "A|Luz||0|", "0"},
        {"deleted", [](const PayablesLedger& l) { ASSERT_EQ(l.remove(l.load("000001")->row), PayablesLedger::Removed::Done); }, SaveOutcome::DeletedElsewhere, "<none>", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        PayablesLedger ledger(f.data());
        ASSERT_EQ(ledger.save(bill()).code, QStringLiteral("000001"));
        auto loaded = ledger.load(QStringLiteral("000001"));
        ASSERT_TRUE(loaded);
        // This must come after the load and before the save; the row held in loaded is then older
        // than what is stored.
        c.meanwhile(ledger);
        loaded->record.description = QStringLiteral("Aluguel de abril");
        loaded->record.notes = QStringLiteral("pago");
        const SavedRecord saved = ledger.save(loaded->record, loaded->row);
        EXPECT_EQ(saved.outcome, c.outcome);
        // C14 needs no coalesce because bill() stores a zero there, whereas C11 and C15 may be
        // NULL.
        EXPECT_EQ(column(f, QStringLiteral("000001"), "TP || '|' || C9 || '|' || coalesce(C11, '') || '|' || C14 || '|' || coalesce(C15, '')"),
                  QString::fromUtf8(c.stored));
        // Debits are counted by bill code, which shows that the save neither removed nor repeated
        // the one written by the settlement.
        EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = '000001'")),
                  QString::fromLatin1(c.debits));
    }
}

// Another window or desk between the loading of a bill and its delete. A
// delete takes the whole row, so every column must be as loaded: a bill paid
// meanwhile stays, with its cash debit.
TEST(PayablesLedger, ADeleteTakesOnlyTheBillAsLoaded)
{
    using Removed = PayablesLedger::Removed;
    const QDate today(2026, 3, 10);
    // As in the save test, the other desk acts between load and delete, but meanwhile also gets
    // the folder, so that a case can change the file with plain SQL.
    struct Case {
        const char* name;
        std::function<void(const TestFolder&, const PayablesLedger&)> meanwhile;
        Removed removed;
        const char* stored;  // TP|C9|C14 of 000001 after the delete
        const char* debits;  // cash debits of the bill
    };
    // The outcomes tell apart why a delete was refused. Open when loaded and paid now gives
    // PaidElsewhere; any other difference, including a different bill under the same code, gives
    // Changed; no row at all gives Gone. A settlement, which a save tolerates, stops a delete,
    // since deleting would leave its cash debit without a bill.
    const Case cases[] = {
        {"nothing", [](const TestFolder&, const PayablesLedger&) {}, Removed::Done, "<none>", "0"},
        {"settled with a cash debit",
         [&](const TestFolder&, const PayablesLedger& l) {
             ASSERT_EQ(l.settle(*l.loadToSettle("000001"), today, Money::fromCents(150050), true, today), PayablesLedger::Settled::Done);
         },
         Removed::PaidElsewhere, "B|Aluguel|150050", "1"},
        {"its description changed",
         [](const TestFolder& f, const PayablesLedger&) {
             f.exec(PayablesLedger::kFile, QStringLiteral("UPDATE CADA SET C9 = 'Luz' WHERE CODIGO = '000001'"));
         },
         Removed::Changed, "A|Luz|0", "0"},
        {"another bill under its code",
         [](const TestFolder& f, const PayablesLedger&) {
             // Deleting and inserting again under the same code makes a row that only its contents
             // can tell from the loaded one.
             f.exec(PayablesLedger::kFile, QStringLiteral("DELETE FROM CADA"));
             f.exec(PayablesLedger::kFile, QStringLiteral("INSERT INTO CADA (CODIGO, TP, C9, C14) VALUES ('000001', 'A', 'Internet', 0)"));
         },
         Removed::Changed, "A|Internet|0", "0"},
        {"deleted", [](const TestFolder& f, const PayablesLedger&) { f.exec(PayablesLedger::kFile, QStringLiteral("DELETE FROM CADA")); },
         Removed::Gone, "<none>", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        PayablesLedger ledger(f.data());
        ASSERT_EQ(ledger.save(bill()).code, QStringLiteral("000001"));
        const auto loaded = ledger.load(QStringLiteral("000001"));
        ASSERT_TRUE(loaded);
        c.meanwhile(f, ledger);
        EXPECT_EQ(ledger.remove(loaded->row), c.removed);
        EXPECT_EQ(column(f, QStringLiteral("000001"), "TP || '|' || C9 || '|' || C14"), QString::fromUtf8(c.stored));
        EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = '000001'")),
                  QString::fromLatin1(c.debits));
    }
}

// A bill the register did not load shows a code only as a proposal: kept
// while no bill holds it, never written over the bill that does.
TEST(PayablesLedger, ABillNotLoadedNeverTakesAStoredBillsCode)
{
    // The shown code is what the register had on screen for a bill it did not load; the other two
    // fields are the code really used and the one reported as already held.
    struct Case {
        const char* shown;
        const char* code;
        const char* taken;  // shownCodeTaken
    };
    // With 000001 and 000002 stored, no proposal gives 000003. Proposing 000002 also gives 000003
    // and reports 000002 as taken, so the caller can tell the person. Proposing 000007 is accepted
    // although it leaves a gap.
    const Case cases[] = {
        {"", "000003", ""},
        {"000002", "000003", "000002"},
        {"000007", "000007", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        TestFolder f;
        addBill(f, QStringLiteral("000001"), QStringLiteral("NF-1"));
        addBill(f, QStringLiteral("000002"), QStringLiteral("NF-2"));
        PayablesLedger ledger(f.data());
        const SavedRecord saved = ledger.save(bill(QString::fromLatin1(c.shown)));
        EXPECT_TRUE(saved.written());
        EXPECT_TRUE(saved.added);
        EXPECT_EQ(saved.code, QString::fromLatin1(c.code));
        EXPECT_EQ(saved.shownCodeTaken, QString::fromLatin1(c.taken));
        // The bill already under 000002 must still hold the values addBill gave it, even in the
        // case that proposed its code.
        EXPECT_EQ(column(f, QStringLiteral("000002"), "C3 || '|' || C6 || '|' || C9"), QStringLiteral("NF-2|X|Y"));
        EXPECT_EQ(column(f, saved.code, "C6 || '|' || C9"), QStringLiteral("ALFA|Aluguel"));
    }
}

// A bill picked on a list opens only while it is stored as listed.
TEST(PayablesLedger, APickedBillOpensOnlyAsListed)
{
    // The SQL in meanwhile runs between reading the list and opening a bill from it. An empty text
    // means nobody acted, and a null now means no bill is stored under the code any more.
    struct Case {
        const char* name;
        const char* meanwhile;
        SaveOutcome outcome;
        const char* now;  // the description of the bill stored under the code now
    };
    // Here a change of the notes alone is enough to report ChangedElsewhere, unlike a settlement,
    // which lets it pass. The bill stored now is handed back even then, so for a replaced bill the
    // description is "Internet" and not the listed "Y".
    const Case cases[] = {
        {"nothing", "", SaveOutcome::Saved, "Y"},
        {"its notes changed", "UPDATE CADA SET C15 = 'nota' WHERE CODIGO = '000002'", SaveOutcome::ChangedElsewhere, "Y"},
        {"settled", "UPDATE CADA SET TP = 'B', C11 = '2026-03-10', C14 = 100 WHERE CODIGO = '000002'",
         SaveOutcome::ChangedElsewhere, "Y"},
        {"another bill under its code", "UPDATE CADA SET C6 = 'OUTRO', C9 = 'Internet' WHERE CODIGO = '000002'",
         SaveOutcome::ChangedElsewhere, "Internet"},
        {"deleted", "DELETE FROM CADA WHERE CODIGO = '000002'", SaveOutcome::DeletedElsewhere, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        addBill(f, QStringLiteral("000001"));
        addBill(f, QStringLiteral("000002"));
        PayablesLedger ledger(f.data());
        const QList<Bill> listed = ledger.newestFirst();
        ASSERT_EQ(listed.first().code, QStringLiteral("000002"));
        if (*c.meanwhile) f.exec(PayablesLedger::kFile, QString::fromLatin1(c.meanwhile));
        // The listed bill is compared whole with the stored one; the code alone would not show
        // that another bill has taken its place.
        const PayablesLedger::Picked picked = ledger.loadListed(listed.first());
        EXPECT_EQ(picked.outcome, c.outcome);
        ASSERT_EQ(bool(picked.bill), c.now != nullptr);
        // For the deleted bill there is nothing to look at or save, and reading the empty result
        // would be undefined.
        if (!picked.bill) continue;
        EXPECT_EQ(picked.bill->record.description, QString::fromLatin1(c.now));
        // What is opened is rechecked as read: a save of it is written.
        EXPECT_TRUE(ledger.save(picked.bill->record, picked.bill->row).written());
    }
}

// A database error during an insert must reach the caller as DbError and leave no row behind.
TEST(PayablesLedger, AFailedSaveStoresNothing)
{
    TestFolder f;
    PayablesLedger ledger(f.data());
    // The trigger makes SQLite refuse every insert into the table, so the save fails at the write
    // itself after the code has been chosen.
    f.exec(PayablesLedger::kFile, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CADA BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    EXPECT_THROW((void)ledger.save(bill()), DbError);
    EXPECT_EQ(f.value(PayablesLedger::kFile, QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("0"));
}

// Document numbers match whole and without regard to case, accented letters included, but an
// accent still counts.
TEST(PayablesLedger, DocumentNumbersCompareAsTheDataFilesDo)
{
    TestFolder f;
    addBill(f, QStringLiteral("000001"), QStringLiteral("NF-10"));
    addBill(f, QStringLiteral("000002"), QStringLiteral("D'ÁVILA-1"));
    PayablesLedger ledger(f.data());
    // "d'ávila-1" matches "D'ÁVILA-1", which needs more than SQLite's built-in NOCASE, as that
    // folds plain ASCII letters alone. "D'AVILA-1" lacks the accent and "NF-1" is just the start
    // of "NF-10", so neither matches. The last entry shows that quotes in the number are compared
    // as text and do not become part of the statement.
    const std::pair<const char*, bool> cases[] = {
        {"NF-10", true}, {"nf-10", true}, {"NF-1", false}, {"d'ávila-1", true}, {"D'AVILA-1", false}, {"' OR '1'='1", false}};
    for (const auto& [number, used] : cases) EXPECT_EQ(ledger.documentUsed(QString::fromUtf8(number)), used) << number;
}

// The bills are laid out of order so that the sequence has to come from the codes, not from the
// order of insertion.
TEST(PayablesLedger, BrowsingAndRowsInCodeOrder)
{
    TestFolder f;
    for (const char* code : {"1000000", "000007", "000001", "000003"}) addBill(f, QString::fromLatin1(code));
    PayablesLedger ledger(f.data());
    QStringList codes;
    // Putting each bill in front turns the newest-first list into ascending order, the direction
    // in which Previous and Next are then checked.
    for (const Bill& r : ledger.newestFirst()) codes.prepend(r.code);
    EXPECT_EQ(codes, (QStringList{"000001", "000003", "000007", "1000000"}));
    EXPECT_EQ(ledger.browse(Browse::Last, {}), QStringLiteral("1000000"));
    EXPECT_EQ(ledger.browse(Browse::Previous, QStringLiteral("1000000")), QStringLiteral("000007"));
    EXPECT_EQ(ledger.browse(Browse::Next, QStringLiteral("000007")), QStringLiteral("1000000"));
    // Browsing stops at both ends with no result; it does not wrap round to the other end.
    EXPECT_EQ(ledger.browse(Browse::Next, QStringLiteral("1000000")), std::nullopt);
    EXPECT_EQ(ledger.browse(Browse::Previous, QStringLiteral("000001")), std::nullopt);
}

}  // namespace

namespace {

// A folder of data files with helpers for laying bills and reading the cash book, used by the
// search and settlement tests. Amounts are given in cents.
struct Bills {
    TestFolder f;
    // With no payment day, C11 is bound as NULL, as an unpaid bill has it. C12 and C13 are left
    // unset, which lets a test see the settlement fill them with 0. The code is bound twice
    // because it also forms the document number: 000012 gives NF-000012.
    void add(const char* code, const char* tp, const char* due, qint64 amount, const char* paidOn = nullptr, qint64 paid = 0)
    {
        f.exec(PayablesLedger::kFile,
               QStringLiteral("INSERT INTO CADA (CODIGO, TP, C2, C3, C5, C6, C11, C14) VALUES (?, ?, ?, 'NF-' || ?, ?, 'FORN', ?, ?)"),
               {QString::fromLatin1(code), QString::fromLatin1(tp), QString::fromLatin1(due), QString::fromLatin1(code), amount,
                paidOn ? QVariant(QString::fromLatin1(paidOn)) : QVariant(), paid});
    }
    static QStringList codes(const PayablesLedger::Found& found)
    {
        QStringList out;
        for (const Bill& r : found.bills) out << r.code;
        return out;
    }
    // The query has no WHERE, so with more than one debit a plain column would say nothing about
    // which row it came from; the callers pass count(*) or group_concat.
    QString cash(const char* expression) const
    {
        return f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT %1 FROM CADA").arg(QString::fromUtf8(expression)));
    }
};

// Searching by state alone lists that state whole with its total; adding two days narrows the list
// by a date that depends on the state.
TEST(PayablesSearch, ByStateAndPeriod)
{
    Bills b;
    // The bills straddle December 2025 on purpose: due on its first and last day, the day before
    // it, and after it. The paid ones are due on one side and paid on the other, and 000005 has a
    // lower-case "b" that must still count as paid.
    b.add("000001", "A", "2026-01-15", 300);
    b.add("000002", "A", "2025-12-31", 200);
    b.add("000003", "A", "2025-12-01", 100);
    b.add("000004", "B", "2025-11-01", 1000, "2025-12-20", 123456);
    b.add("000005", "b", "2025-12-10", 1000, "2026-01-05", 1000);
    b.add("000006", "A", "2025-11-30", 50);
    PayablesLedger ledger(b.f.data());

    auto open = ledger.search(BillState::Open);
    EXPECT_EQ(Bills::codes(open), (QStringList{"000006", "000003", "000002", "000001"}));
    // Open bills add up their amounts: 50 + 100 + 200 + 300 = 650 cents, in the due-date order of
    // the list above.
    EXPECT_EQ(open.total.format(), QStringLiteral("6,50"));
    auto paid = ledger.search(BillState::Paid);
    EXPECT_EQ(Bills::codes(paid), (QStringList{"000004", "000005"}));
    // Paid bills add up what was paid, not what was owed: 123456 + 1000 = 124456 cents. Their
    // amounts would have given 20,00.
    EXPECT_EQ(paid.total.format(), QStringLiteral("1.244,56"));

    // Open bills by due date, paid ones by payment date; both days included.
    open = ledger.search(BillState::Open, QDate(2025, 12, 1), QDate(2025, 12, 31));
    EXPECT_EQ(Bills::codes(open), (QStringList{"000003", "000002"}));
    EXPECT_EQ(open.total.format(), QStringLiteral("3,00"));
    paid = ledger.search(BillState::Paid, QDate(2025, 12, 1), QDate(2025, 12, 31));
    // 000005 is due on 10 December but was paid on 5 January, so it stays out; 000004 was due in
    // November but paid on the 20th, so it is in.
    EXPECT_EQ(Bills::codes(paid), QStringList{"000004"});
    EXPECT_EQ(paid.total.format(), QStringLiteral("1.234,56"));
    // A first day after the last one gives an empty list, not an error.
    EXPECT_TRUE(ledger.search(BillState::Open, QDate(2026, 2, 1), QDate(2026, 1, 1)).bills.isEmpty());

    QStringList newest;
    for (const Bill& r : ledger.newestFirst()) newest << r.code;
    EXPECT_EQ(newest, (QStringList{"000006", "000005", "000004", "000003", "000002", "000001"}));
}

// The same settlement is run with and without the debit, so the bill's own columns are seen to end
// up alike either way.
TEST(PayablesSettlement, WithAndWithoutTheCashDebit)
{
    for (const bool debit : {false, true}) {
        Bills b;
        b.add("000012", "A", "2025-12-31", 150050);
        // An existing cash entry shows that the debit takes the next code of the cash book's own
        // seven-digit series, 0000042, and leaves the older entry as it was.
        b.f.exec(QStringLiteral("Caixa.Mdb"), QStringLiteral("INSERT INTO CADA (codigo, A2, A5) VALUES ('0000041', 'Crédito', 1)"));
        PayablesLedger ledger(b.f.data());
        // The two days differ to show where each goes: the payment day, 5 December, is stored in
        // the bill, while the last argument, 10 March, becomes the day of the cash entry.
        EXPECT_EQ(ledger.settle(*ledger.loadToSettle(QStringLiteral("000012")), QDate(2025, 12, 5), Money::fromCents(150050), debit,
                                QDate(2026, 3, 10)),
                  PayablesLedger::Settled::Done);
        // The settlement also sets C12 and C13 to 0. They were NULL before, and a NULL would have
        // blanked this whole text.
        EXPECT_EQ(b.f.value(PayablesLedger::kFile, QStringLiteral("SELECT TP || '|' || C11 || '|' || C12 || '|' || C13 || '|' || C14 FROM CADA")),
                  QStringLiteral("B|2025-12-05|0|0|150050"));
        if (debit)
            EXPECT_EQ(b.cash("group_concat(codigo || '|' || coalesce(A1, '') || '|' || A2 || '|' || coalesce(A3, '') || '|' || "
                             "coalesce(A4, '') || '|' || A5 || '|' || coalesce(A6, '') || '|' || coalesce(NOME, ''), ';')"),
                      QStringLiteral("0000041||Crédito|||1||;0000042|2026-03-10|Débito|NF-000012|000012|150050|FORN|"));
        else
            EXPECT_EQ(b.cash("count(*)"), QStringLiteral("1"));
        EXPECT_TRUE(ledger.find(QStringLiteral("000012")).value().settled());
    }
}

TEST(PayablesSettlement, PaidMissingOrFailingChangesNothing)
{
    Bills b;
    b.add("000001", "B", "2025-12-31", 100, "2025-12-05", 100);
    b.add("000002", "A", "2025-12-31", 100);
    PayablesLedger ledger(b.f.data());
    const QDate day(2026, 3, 10);
    // AlreadyPaid means the bill was paid when it was loaded. A bill open when loaded and paid
    // since is told apart as PaidElsewhere in a later test.
    EXPECT_EQ(ledger.settle(*ledger.loadToSettle(QStringLiteral("000001")), day, Money::fromCents(5), true, day),
              PayablesLedger::Settled::AlreadyPaid);
    EXPECT_FALSE(ledger.loadToSettle(QStringLiteral("000009")));
    // An empty Loaded value stands for no bill at all and is answered with Gone; it must not match
    // any stored row.
    EXPECT_EQ(ledger.settle(Loaded<Bill>{}, day, Money::fromCents(5), true, day), PayablesLedger::Settled::Gone);
    EXPECT_EQ(b.cash("count(*)"), QStringLiteral("0"));
    // The paid amount is still the 100 cents laid above, shown as 1,00 because the column is read
    // on its own, and not the 5 cents offered.
    EXPECT_EQ(b.f.value(PayablesLedger::kFile, QStringLiteral("SELECT C14 FROM CADA WHERE CODIGO = '000001'")), QStringLiteral("1,00"));

    // A debit that cannot be written: the bill stays open.
    const auto open = ledger.loadToSettle(QStringLiteral("000002"));
    // The table is renamed after the bill is loaded, so the cash entry is what fails in the
    // settlement.
    b.f.exec(QStringLiteral("Caixa.Mdb"), QStringLiteral("ALTER TABLE CADA RENAME TO CADA_OLD"));
    // The bill and the debit stand or fall together: when the debit cannot be written, the bill
    // must not be left marked as paid.
    EXPECT_THROW((void)ledger.settle(*open, day, Money::fromCents(5), true, day), DbError);
    EXPECT_FALSE(ledger.find(QStringLiteral("000002")).value().settled());
}

// The settlement box shows bill 000002 (FORN, 0,70); between the
// look-up and "< BAIXAR" another desk acts on it. Only the bill as shown is
// paid and debited; anything else is left as the other desk left it.
TEST(PayablesSettlement, PaysOnlyTheBillAsShown)
{
    using Settled = PayablesLedger::Settled;
    const QDate day(2026, 3, 10);
    // The bill is loaded as shown, meanwhile acts on the file, and the settlement then runs with
    // the earlier copy. The count of debits proves both that a refusal wrote none and that an
    // accepted settlement wrote exactly one.
    struct Case {
        const char* name;
        const char* meanwhile;  // statements on Pagar.mdb, a line each; "settle" for another desk's settlement
        Settled settled;
        const char* stored;  // TP|C5|C6|C14 under 000002 after the settlement
        int debits;          // cash debits under 000002
    };
    // A changed amount or supplier stops the settlement, because the person agreed to pay
    // something else. In the last case the single debit is the other desk's; a second one would
    // mean the bill was paid twice.
    const Case cases[] = {
        {"as shown", "", Settled::Done, "B|70|FORN|70", 1},
        // Nothing the box shows nor the settlement writes: the bill is still the one shown.
        {"its notes changed", "UPDATE CADA SET C15 = 'ligar antes' WHERE CODIGO = '000002'", Settled::Done, "B|70|FORN|70", 1},
        {"gone", "DELETE FROM CADA WHERE CODIGO = '000002'", Settled::Gone, "<none>", 0},
        {"another bill under its code",
         "DELETE FROM CADA WHERE CODIGO = '000002'\n"
         "INSERT INTO CADA (CODIGO, TP, C2, C3, C5, C6, C14) VALUES ('000002', 'A', '2026-03-20', 'NF-9', 9900, 'PROVEDOR INTERNET', 0)",
         Settled::Changed, "A|9900|PROVEDOR INTERNET|0", 0},
        {"its amount changed", "UPDATE CADA SET C5 = 7500 WHERE CODIGO = '000002'", Settled::Changed, "A|7500|FORN|0", 0},
        {"its supplier changed", "UPDATE CADA SET C6 = 'FORN DOIS LTDA' WHERE CODIGO = '000002'", Settled::Changed,
         "A|70|FORN DOIS LTDA|0", 0},
        {"paid by another desk", "settle", Settled::PaidElsewhere, "B|70|FORN|70", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bills b;
        // A bystander bill, checked at the end of each case, so that a settlement touching more
        // than the bill shown would be noticed.
        b.add("000001", "A", "2026-03-01", 5000);
        b.add("000002", "A", "2026-03-15", 70);
        PayablesLedger ledger(b.f.data());
        const auto shown = ledger.loadToSettle(QStringLiteral("000002"));
        ASSERT_TRUE(shown);
        // This other settlement loads its own copy of the bill, so the one in shown stays as it
        // was before the payment.
        if (QLatin1String(c.meanwhile) == QLatin1String("settle")) {
            ASSERT_EQ(ledger.settle(*ledger.loadToSettle(QStringLiteral("000002")), day, Money::fromCents(70), true, day), Settled::Done);
        } else {
            // Each line is run as a statement of its own, and an empty text yields no statements,
            // which is the "as shown" case.
            for (const QString& statement : QString::fromUtf8(c.meanwhile).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                b.f.exec(PayablesLedger::kFile, statement);
        }
        EXPECT_EQ(ledger.settle(*shown, day, Money::fromCents(70), true, day), c.settled);
        EXPECT_EQ(b.f.value(PayablesLedger::kFile, QStringLiteral("SELECT TP || '|' || C5 || '|' || C6 || '|' || C14 FROM CADA "
                                                                  "WHERE CODIGO = '000002'")),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(b.f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = '000002'")).toInt(),
                  c.debits);
        EXPECT_EQ(b.f.value(PayablesLedger::kFile, QStringLiteral("SELECT TP FROM CADA WHERE CODIGO = '000001'")), QStringLiteral("A"));
    }
}

}  // namespace

namespace {

// Settling a bill writes the bills and the cash book: whichever is damaged or
// held by another program is the one the message names, and nothing is paid.
TEST(PayablesLedger, AFailingFileOfTheSettlementIsNamedItself)
{
    TestFolder f;
    addBill(f, QStringLiteral("000001"));
    const PayablesLedger ledger(f.data());
    const QDate day(2026, 3, 10);
    // The bill is loaded while both files are still sound, so a fault laid later is met by the
    // settlement and not by this look-up.
    const auto shown = ledger.loadToSettle(QStringLiteral("000001"));
    ASSERT_TRUE(shown);
    // The action gives its result as text, the error's message or "settled", so one comparison
    // covers both the fault and the successful run. The bill has no amount of its own; the sum
    // paid comes from the argument.
    kv::test::expectEachFaultNamesItsFile(f, {{PayablesLedger::kFile}, {QStringLiteral("Caixa.Mdb")}}, [&] {
        try {
            if (ledger.settle(*shown, day, Money::fromCents(150050), true, day) != PayablesLedger::Settled::Done)
                return QStringLiteral("not settled");
            return QStringLiteral("settled");
        } catch (const DbError& e) {
            return e.message();
        }
    });
}

}  // namespace
