/*
 * Exercises fee report requests, the staff name list, price readjustment and the receivables
 * ledger's sheet. Tests that need data insert rows straight into the database files of a
 * TestFolder of their own, call the code under test, then compare what is stored or returned. The
 * readjustment tests read back through plain SQL, so they check the exact stored text, including
 * the decimal comma and the thousands point. The ledger tests go through ReceivablesLedger itself,
 * pairing cells with column names by position. There, a row's listed state is captured first and
 * handed back with the change, so the order of listing, saving and deleting decides the expected
 * outcome.
 */
#include "fees/FeeReports.h"
#include "registers/StaffNames.h"
#include "fees/PriceReadjustment.h"
#include "common/ReceivablesLedger.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

void addEnrolment(const TestFolder& f, const char* code, const char* modality, const char* value)
{
    // The code is plain digits, so Latin-1 is enough; the modality carries accents from this UTF-8
    // source, and fromLatin1 would turn "NATAÇÃO" into other characters and break the exact name
    // matches.
    insertRow(f.open(QStringLiteral("MOALU.MDB")), QStringLiteral("MOALU"), {{QStringLiteral("NUMERO"), QString::fromLatin1(code)},
                                          {QStringLiteral("P1"), QString::fromUtf8(modality)},
                                          {QStringLiteral("P5"), QString::fromUtf8(value)}});
}

// Gives one "P1 P5" string per enrolment. Ordering by rowid keeps the order of insertion, so
// expectations can be listed as the rows were added. An empty P5 leaves a trailing space, as in
// "NATAÇÃO ".
QStringList monthlyValues(const TestFolder& f)
{
    QStringList out;
    Rows rows = f.open(QStringLiteral("MOALU.MDB")).query(QStringLiteral("SELECT P1, P5 FROM MOALU ORDER BY rowid"));
    while (rows.next()) out << rows.text(0) + QLatin1Char(' ') + rows.text(1);
    return out;
}

// Only the state and the dates vary the kind of entry: "A" with no payment date stands for an
// unpaid one, "F" with paidOn for a paid one. Dates are given as dd/MM/yyyy text, the form in
// which the column is filled.
void addEntry(const TestFolder& f, const char* code, const char* name, const char* state, const char* amount,
              const char* due = "01/12/2026", const char* paidOn = "")
{
    // An empty amount is passed as a null QVariant, not as an empty string, whereas an empty
    // paidOn goes in as empty text.
    insertRow(f.open(QStringLiteral("CAIXA1.Mdb")), QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), QString::fromLatin1(code)},
                                         {QStringLiteral("NOME"), QString::fromUtf8(name)},
                                         {QStringLiteral("A1"), QString::fromLatin1(due)},
                                         {QStringLiteral("A4"), QString::fromLatin1(state)},
                                         {QStringLiteral("A5"), *amount ? QVariant(QString::fromLatin1(amount)) : QVariant()},
                                         {QStringLiteral("DP"), QString::fromLatin1(paidOn)}});
}

// Sorts by CODIGO as text; the codes are zero-padded to seven digits, so this is also their
// numeric order. An entry without an amount shows as its code and a trailing space.
QStringList amounts(const TestFolder& f)
{
    QStringList out;
    Rows rows = f.open(QStringLiteral("CAIXA1.Mdb")).query(QStringLiteral("SELECT CODIGO, A5 FROM CADA ORDER BY CODIGO"));
    while (rows.next()) out << rows.text(0) + QLatin1Char(' ') + rows.text(1);
    return out;
}

}  // namespace

TEST(FeeReports, PeriodEndAndSelection)
{
    // The current day is passed in, so the expectations hold whatever the clock says.
    const QDate today(2026, 12, 10);
    // Only the overdue report moves an end of today back to yesterday.
    EXPECT_EQ(feeReportEnd(FeeReport::Overdue, today, today), QDate(2026, 12, 9));
    // An end after today is kept as it is: only an end equal to today moves, and only for the
    // overdue report.
    EXPECT_EQ(feeReportEnd(FeeReport::Overdue, QDate(2026, 12, 11), today), QDate(2026, 12, 11));
    EXPECT_EQ(feeReportEnd(FeeReport::ToReceive, today, today), today);

    const struct {
        FeeReport report;
        const char* templateName;
        const char* state;
        const char* dateColumn;
        bool teacher;
    } cases[] = {{FeeReport::Overdue, "RE1.rpt", "A", "A1", false},
                 {FeeReport::ToReceive, "RE2.rpt", "A", "A1", false},
                 {FeeReport::Received, "RE3.rpt", "F", "DP", false},
                 {FeeReport::ReceivedByTeacher, "RE4.rpt", "F", "DP", true}};
    for (const auto& c : cases) {
        // The apostrophe in the teacher's name must reach the filter value unchanged, neither
        // doubled nor cut.
        const ReportRequest r = feeReportRequest(c.report, QDate(2026, 3, 5), today, QStringLiteral("D'ARC"));
        EXPECT_EQ(r.templateName, QString::fromLatin1(c.templateName));
        EXPECT_EQ(r.dataFile, QStringLiteral("CAIXA1.MDB"));
        EXPECT_EQ(r.destination, ReportDestination::Preview);
        EXPECT_EQ(r.formulas.value(1), QStringLiteral("Período: 05/03/2026 a 10/12/2026"));
        // ASSERT rather than EXPECT, since the indexing below would run past the list if a filter
        // were missing. The order is state, then teacher where there is one, then period.
        ASSERT_EQ(r.filters.size(), c.teacher ? 3 : 2) << c.templateName;
        EXPECT_EQ(r.filters[0].column, QStringLiteral("A4"));
        EXPECT_EQ(r.filters[0].value.toString(), QString::fromLatin1(c.state));
        if (c.teacher) {
            EXPECT_EQ(r.filters[1].column, QStringLiteral("A100"));
            EXPECT_EQ(r.filters[1].value.toString(), QStringLiteral("D'ARC"));
        }
        // The period is taken from the end because its index is 1 without a teacher and 2 with
        // one.
        const ReportFilter& period = r.filters.last();
        EXPECT_EQ(period.column, QString::fromLatin1(c.dateColumn));
        EXPECT_EQ(period.op, ReportFilter::Op::Between);
        EXPECT_EQ(period.value.toDate(), QDate(2026, 3, 5));
        EXPECT_EQ(period.upTo.toDate(), today);
    }
}

TEST(FeeReports, StaffNamesInNameOrderWithEmptiesAndRepeats)
{
    TestFolder f;
    for (const char* name : {"JOSE", "CARLOS", "", "CARLOS"})
        insertRow(f.open(QStringLiteral("PRO.Mdb")), QStringLiteral("PRO"), {{QStringLiteral("p2"), QString::fromLatin1(name)}});
    // This row has no p2 at all. It still counts, and reads as an empty name just like the row
    // holding "", which makes the two empty strings at the head of the expected list.
    insertRow(f.open(QStringLiteral("PRO.Mdb")), QStringLiteral("PRO"), {{QStringLiteral("p1"), QStringLiteral("0009")}});
    EXPECT_EQ(registers::staffNames(f.data(), registers::StaffNameList::EveryRow), (QStringList{QString(), QString(), QStringLiteral("CARLOS"), QStringLiteral("CARLOS"),
                                                 QStringLiteral("JOSE")}));
}

TEST(PriceReadjustment, ModalitiesOncePerClass)
{
    TestFolder f;
    // Codes and names disagree on purpose: sorting by code would put NATAÇÃO between the two
    // MUSCULAÇÃO rows. A modality taught in two classes is listed twice.
    const std::pair<const char*, const char*> classes[] = {{"0002", "NATAÇÃO"}, {"0001", "MUSCULAÇÃO"}, {"0003", "MUSCULAÇÃO"}};
    for (const auto& [code, name] : classes)
        insertRow(f.open(QStringLiteral("MODA.Mdb")), QStringLiteral("moda"), {{QStringLiteral("m1"), QString::fromLatin1(code)},
                                                                          {QStringLiteral("m2"), QString::fromUtf8(name)}});
    EXPECT_EQ(modalitiesPerClass(f.data()),
              (QStringList{QStringLiteral("MUSCULAÇÃO"), QStringLiteral("MUSCULAÇÃO"), QStringLiteral("NATAÇÃO")}));
}

TEST(PriceReadjustment, OnlyTheModalitySpelledExactly)
{
    TestFolder f;
    addEnrolment(f, "0001", "MUSCULAÇÃO", "100,00");
    addEnrolment(f, "0002", "NATAÇÃO", "90,00");
    addEnrolment(f, "0003", "MUSCULAÇÃO", "");
    addEnrolment(f, "0004", "Musculação", "100,00");
    // Two rows change, 0001 and 0003; the latter had no value and receives one. "Musculação"
    // differs in case and is left alone.
    EXPECT_EQ(readjustModality(f.data(), QStringLiteral("MUSCULAÇÃO"), Money::fromCents(13000)), 2);
    EXPECT_EQ(monthlyValues(f), (QStringList{QStringLiteral("MUSCULAÇÃO 130,00"), QStringLiteral("NATAÇÃO 90,00"),
                                             QStringLiteral("MUSCULAÇÃO 130,00"), QStringLiteral("Musculação 100,00")}));
    // No stored spelling is all lower case, so nothing matches and the count returned is zero.
    EXPECT_EQ(readjustModality(f.data(), QStringLiteral("musculação"), Money::fromCents(100)), 0);
}

TEST(PriceReadjustment, RaiseRoundsToTheCentAndSparesPaidAndUnreadableAmounts)
{
    TestFolder f;
    addEnrolment(f, "0001", "MUSCULAÇÃO", "1.250,00");
    addEnrolment(f, "0002", "NATAÇÃO", "99,99");
    addEnrolment(f, "0003", "NATAÇÃO", "");
    addEnrolment(f, "0004", "NATAÇÃO", "abc");
    addEntry(f, "0000001", "ANA", "A", "80,00");
    addEntry(f, "0000002", "ANA", "F", "80,00", "01/11/2026", "05/11/2026");
    addEntry(f, "0000003", "BIA", "A", "99,99");
    addEntry(f, "0000004", "BIA", "A", "");
    // The rate is in hundredths of a percent: 1000 is 10%. So 99,99 becomes 109,989 and is stored
    // as 109,99, while 1.250,00 becomes 1.375,00. Empty and unreadable values keep their text, and
    // the entry in state F stays at 80,00.
    raiseEnrolmentsAndUnpaidEntries(f.data(), 1000);
    EXPECT_EQ(monthlyValues(f), (QStringList{QStringLiteral("MUSCULAÇÃO 1.375,00"), QStringLiteral("NATAÇÃO 109,99"),
                                             QStringLiteral("NATAÇÃO "), QStringLiteral("NATAÇÃO abc")}));
    EXPECT_EQ(amounts(f), (QStringList{QStringLiteral("0000001 88,00"), QStringLiteral("0000002 80,00"),
                                       QStringLiteral("0000003 109,99"), QStringLiteral("0000004 ")}));

    // A second folder, so that the first raise does not compound with this one. At 700, or 7%,
    // 99,99 gives 106,9893, which rounds to 106,99; cutting off the fraction would give 106,98.
    TestFolder g;
    addEnrolment(g, "0001", "NATAÇÃO", "99,99");
    addEntry(g, "0000001", "ANA", "A", "99,99");
    raiseEnrolmentsAndUnpaidEntries(g.data(), 700);
    EXPECT_EQ(monthlyValues(g), QStringList{QStringLiteral("NATAÇÃO 106,99")});
    EXPECT_EQ(amounts(g), QStringList{QStringLiteral("0000001 106,99")});
}

TEST(PriceReadjustment, RaiseIsAllOrNothing)
{
    TestFolder f;
    addEnrolment(f, "0001", "NATAÇÃO", "100,00");
    // Without CADA the entries cannot be raised, so the call has to fail. The enrolments live in
    // another file, MOALU.MDB, and must still show 100,00 afterwards.
    f.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("DROP TABLE CADA"));
    EXPECT_THROW(raiseEnrolmentsAndUnpaidEntries(f.data(), 1000), DbError);
    EXPECT_EQ(monthlyValues(f), QStringList{QStringLiteral("NATAÇÃO 100,00")});
}

// A raise that takes a fee past the limit of one amount would store what the
// next read takes for no amount at all: nothing is raised, and the limit is told.
TEST(PriceReadjustment, ARaiseBeyondTheLimitChangesNothing)
{
    struct Case {
        const char* enrolment;
        const char* entry;
    };
    // Each side goes over the limit once while the other could be raised normally, so a check on
    // only enrolments or only entries would not pass. Both stored values are compared afterwards.
    for (const Case& c : {Case{"99.999.999,99", "10,00"}, Case{"10,00", "99.999.999,99"}}) {
        TestFolder f;
        addEnrolment(f, "0001", "NATAÇÃO", c.enrolment);
        addEntry(f, "0000001", "ANA", "A", c.entry);
        try {
            raiseEnrolmentsAndUnpaidEntries(f.data(), 1000);
            // Reached only when the call returns without throwing; without it, a raise that went
            // through would skip the message check unnoticed.
            ADD_FAILURE() << c.enrolment << ": raised";
        } catch (const DbError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("O reajuste levaria um valor acima do limite de 99.999.999,99; nada foi reajustado."));
        }
        EXPECT_EQ(monthlyValues(f), QStringList{QStringLiteral("NATAÇÃO ") + QString::fromUtf8(c.enrolment)});
        EXPECT_EQ(amounts(f), QStringList{QStringLiteral("0000001 ") + QString::fromUtf8(c.entry)});
    }
}

TEST(LedgerSheet, EveryColumnEveryRowAndTheNameFilter)
{
    TestFolder f;
    addEntry(f, "0000001", "marcos", "A", "10,00");
    addEntry(f, "0000002", "ANA MARIA", "A", "20,00");
    addEntry(f, "0000003", "MARIA", "F", "30,00");
    addEntry(f, "0000004", "100%", "A", "40,00");
    // An entry with nothing but its code: it counts among the five rows of the unfiltered sheet,
    // but no name filter finds it.
    insertRow(f.open(QStringLiteral("CAIXA1.Mdb")), QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), QStringLiteral("0000005")}});
    // std::nullopt means no filter at all, which differs from an empty prefix: that one leaves out
    // the nameless entry and gives four rows instead of five.
    ReceivablesLedger::SheetPages all(f.data(), std::nullopt);
    const QStringList columns = all.columns();
    EXPECT_EQ(columns.first(), QStringLiteral("CONTROLE"));
    EXPECT_TRUE(columns.contains(QStringLiteral("A100")));
    const QList<QStringList> cells = all.next(100);
    // The cells are indexed right after this, so a wrong row count has to stop the test here.
    ASSERT_EQ(cells.size(), 5);
    EXPECT_EQ(cells[0][columns.indexOf(QStringLiteral("NOME"))], QStringLiteral("marcos"));
    EXPECT_EQ(cells[0][columns.indexOf(QStringLiteral("A5"))], QStringLiteral("10,00"));
    EXPECT_EQ(cells[0][columns.indexOf(QStringLiteral("A1"))], QStringLiteral("01/12/2026"));

    const auto names = [&](const QString& prefix) {
        QStringList out;
        ReceivablesLedger::SheetPages s(f.data(), prefix);
        for (const QStringList& row : s.next(100)) out << row[s.columns().indexOf(QStringLiteral("NOME"))];
        return out;
    };
    // The filter ignores case and matches only the start of the name: "ma" finds marcos and MARIA
    // but not ANA MARIA.
    EXPECT_EQ(names(QStringLiteral("ma")), (QStringList{QStringLiteral("marcos"), QStringLiteral("MARIA")}));
    // A percent sign is an ordinary character here, not a wildcard. As a wildcard it would match
    // every name; taken literally, no name begins with it, and "100%" finds just the one entry.
    EXPECT_EQ(names(QStringLiteral("%")), QStringList());
    EXPECT_EQ(names(QStringLiteral("100%")), QStringList{QStringLiteral("100%")});
    EXPECT_EQ(names(QString()).size(), 4);  // every entry that has a name
}

TEST(LedgerSheet, CellsRefuseWhatTheirColumnCannotHold)
{
    // Amounts and dates may be emptied but not filled with unreadable text, and 31/02/2026 is
    // refused as a day that does not exist. The lower-case "dp" shows that column names are
    // matched regardless of case. CONTROLE takes no edit, even a valid number.
    const struct {
        const char* column;
        const char* text;
        bool accepted;
    } cases[] = {{"A5", "90,00", true},  {"A5", "abc", false},       {"A5", "", true},
                 {"A1", "31/02/2026", false}, {"A1", "28/02/2026", true}, {"DP", "", true},
                 {"dp", "x", false},    {"NOME", "qualquer", true}, {"CONTROLE", "9", false}};
    for (const auto& c : cases)
        EXPECT_EQ(!ReceivablesLedger::cellProblem(QString::fromLatin1(c.column), QString::fromLatin1(c.text)), c.accepted)
            << c.column << " " << c.text;

    TestFolder f;
    addEntry(f, "0000001", "ANA", "A", "80,00");
    const ReceivablesLedger ledger(f.data());
    // addEntry does not set the control number, so it is read back through the code; the sheet
    // calls below find the row by it.
    const qint64 controle = ledger.byCode(QStringLiteral("0000001"))->controlNumber;
    // The row as the browser lists it: every column's text.
    const auto listed = [&] {
        const ReceivablesLedger::SheetPages pages(f.data(), std::nullopt);
        // The result is dereferenced unchecked, so listed() may be called only while the row
        // exists, that is, before the deletion below.
        const QStringList cells = *ledger.sheetRow(controle);
        QMap<QString, QString> shown;
        for (int c = 0; c < pages.columns().size(); ++c) shown.insert(pages.columns()[c], cells.value(c));
        return ReceivablesLedger::listedRow(shown);
    };
    // A snapshot taken before any change. It is reused after the save precisely because it no
    // longer matches the stored row.
    const LoadedRow first = listed();
    EXPECT_EQ(ledger.setCells(first, {{QStringLiteral("A5"), QStringLiteral("90,00")},
                                      {QStringLiteral("A1"), QStringLiteral("05/01/2027")}}),
              SaveOutcome::Saved);
    EXPECT_EQ(ledger.byControlNumber(controle)->amount, Money::fromCents(9000));
    EXPECT_EQ(ledger.byControlNumber(controle)->due, QDate(2027, 1, 5));
    // Listed before that change, the row is no longer as shown.
    EXPECT_EQ(ledger.setCells(first, {{QStringLiteral("A5"), QStringLiteral("1,00")}}), SaveOutcome::ChangedElsewhere);
    EXPECT_EQ(ledger.deleteRow(first), SaveOutcome::ChangedElsewhere);
    // Listing again picks up the saved values, so the next calls are judged on their own content
    // and not turned away as outdated.
    const LoadedRow now = listed();
    // Text the column cannot hold raises DbError instead of giving a SaveOutcome. The amount stays
    // at 90,00, and the deletion that follows succeeds with the same snapshot, so the row is still
    // as listed.
    EXPECT_THROW((void)ledger.setCells(now, {{QStringLiteral("A5"), QStringLiteral("abc")}}), DbError);
    EXPECT_EQ(ledger.byControlNumber(controle)->amount, Money::fromCents(9000));
    EXPECT_EQ(ledger.deleteRow(now), SaveOutcome::Saved);
    // Once the row is gone, both editing and deleting report DeletedElsewhere, not
    // ChangedElsewhere, and the edit does not bring the row back: the table ends up empty.
    EXPECT_EQ(ledger.setCells(now, {{QStringLiteral("A5"), QStringLiteral("1,00")}}), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(ledger.deleteRow(now), SaveOutcome::DeletedElsewhere);
    EXPECT_TRUE(amounts(f).isEmpty());
}
