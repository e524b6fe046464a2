/*
 * Checks the birthday look-ups, the filling of the staging table Rela and the planning of
 * printouts. The data tests build a TestFolder of their own, insert members into alu with plain
 * SQL, call the function under test on the folder's data and compare the list it returns or the
 * rows read back from the staging file. The planning tests use no folder: they hand planPrintout a
 * set of boxes and look at the plan it returns, and at the status box, which the call may fill in.
 */
#include "members/MemberPrintouts.h"
#include "members/MemberStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::members;
using kv::test::TestFolder;

namespace {

// m16 city, m17 state: a null pointer stores NULL.
struct Person {
    // Kept as raw text so that a birth date can be unpadded, empty or NULL, none of which a typed
    // date could carry into the table.
    const char* code;
    const char* name;
    const char* birth;
    // Aggregate initialization takes the defaults for whatever the braces leave off the end:
    // {"0002", "ANA", "05/03/1990"} becomes an ATIVO of SANTOS, SP.
    const char* status = "ATIVO";
    const char* city = "SANTOS";
    const char* state = "SP";
};

// Keeps NULL and empty text apart: a null pointer gives an invalid QVariant, "" gives a valid one
// holding an empty string. The label tests expect a different line for each.
QVariant valueOf(const char* text)
{
    return text ? QVariant(QString::fromUtf8(text)) : QVariant();
}

void add(const TestFolder& f, const Person& p)
{
    // The values follow the question marks, not the column list: m14, m18 and m19 are literals, so
    // the fifth value is the city for m16. The literals are why the expected rows repeat the same
    // street, postal code and phone.
    f.exec(kMembersFile,
           QStringLiteral("INSERT INTO alu (m1, m2, m3, m13, m14, m16, m17, m18, m19) VALUES (?, ?, ?, ?, 'RUA A, 1', ?, ?, "
                          "'11000-000', '3333-0000')"),
           {valueOf(p.code), valueOf(p.name), valueOf(p.birth), valueOf(p.status), valueOf(p.city), valueOf(p.state)});
}

// Members added out of code order, of every status, with birth dates the
// text comparisons must tell apart.
void addBirthdays(const TestFolder& f)
{
    // Inserted first but with a higher code than ANA, so a result left in insertion order would
    // put CARLA before ANA and fail.
    add(f, {"0010", "CARLA", "05/03/1975", "EX-ALUNO"});
    add(f, {"0002", "ANA", "05/03/1990"});
    // Same day as ANA and CARLA but another month: a look-up by day alone would return him for
    // "05/03", and he is the one row month "04" must find.
    add(f, {"0003", "BRUNO", "05/04/1990"});
    add(f, {"0004", "DANI", "07/03/2001", "DESISTENTE"});
    // The same calendar day as "05/03", yet its text starts with "5/3/". Neither the day nor the
    // month look-up may find it, which fails if the comparison is ever made on parsed dates.
    add(f, {"0005", "EDU", "5/3/1990"});
    add(f, {"0006", "FABI", ""});
    add(f, {"0007", "GIL", nullptr});
    add(f, {"10000", "HUGO", "31/03/1999"});
}

// Gives one text per staged row, its cells joined by bars, for example "ANA|RUA A,
// 1|SANTOS|11000-000|<null>". The columns are put into the SQL as they stand, so they have to be a
// valid column list.
QStringList staged(const TestFolder& f, const char* columns)
{
    QStringList out;
    // Reading by rowid returns the rows as they were inserted, so the expected lists check the
    // order of staging as well as the content.
    Rows rows = f.open(kStagingFile).query(QStringLiteral("SELECT %1 FROM Rela ORDER BY rowid").arg(QString::fromLatin1(columns)));
    while (rows.next()) {
        QStringList cells;
        // A NULL cell is spelled out because joined text would otherwise show it like an empty
        // one.
        for (int i = 0; i < rows.columnCount(); ++i) cells << (rows.isNull(rows.columnName(i)) ? QStringLiteral("<null>") : rows.text(i));
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

// The two directions differ at the ends: stepping on from "31" wraps to "01", while stepping back
// from "01" stays at "01". The results keep two digits, as "09" to "10" and "10" side by side with
// "08" show, because the look-ups compare text.
TEST(Birthdays, DayStepsStayInsideOneToThirtyOne)
{
    const struct {
        const char* day;
        const char* next;
        const char* previous;
    } cases[] = {{"05", "06", "04"}, {"31", "01", "30"}, {"01", "02", "01"}, {"09", "10", "08"}, {"30", "31", "29"}};
    for (const auto& c : cases) {
        EXPECT_EQ(nextBirthdayDay(QString::fromLatin1(c.day)), QString::fromLatin1(c.next)) << c.day;
        EXPECT_EQ(previousBirthdayDay(QString::fromLatin1(c.day)), QString::fromLatin1(c.previous)) << c.day;
    }
}

TEST(Birthdays, ComparesTheTextOfTheBirthDateInCodeOrder)
{
    TestFolder f;
    addBirthdays(f);
    // Every status, any year; an unpadded date never matches.
    EXPECT_EQ(birthdaysOn(f.data(), QStringLiteral("05/03")), (QStringList{QStringLiteral("ANA"), QStringLiteral("CARLA")}));
    EXPECT_EQ(birthdaysOn(f.data(), QStringLiteral("07/03")), QStringList{QStringLiteral("DANI")});
    EXPECT_EQ(birthdaysOn(f.data(), QStringLiteral("31/03")), QStringList{QStringLiteral("HUGO")});
    // EDU, FABI and GIL have an unpadded, an empty and a NULL birth date; none of them may turn up
    // for a day that nobody has.
    EXPECT_TRUE(birthdaysOn(f.data(), QStringLiteral("06/03")).isEmpty());
    // The month in code order (a five-digit code after the four-digit ones).
    EXPECT_EQ(birthdaysInMonth(f.data(), QStringLiteral("03")),
              (QStringList{QStringLiteral(" 05/03/1990  ANA"), QStringLiteral(" 07/03/2001  DANI"),
                           QStringLiteral(" 05/03/1975  CARLA"), QStringLiteral(" 31/03/1999  HUGO")}));
    // A month that does not exist is no error, just a text no birth date contains.
    EXPECT_TRUE(birthdaysInMonth(f.data(), QStringLiteral("13")).isEmpty());
}

TEST(Staging, LabelsOfEveryMemberReplaceTheLastPrintout)
{
    TestFolder f;
    // A row from an earlier printout. It has to be gone from the list below, since staging
    // replaces the table's content instead of adding to it.
    f.exec(kStagingFile, QStringLiteral("INSERT INTO Rela (NOME) VALUES ('OLD')"));
    // Highest code added first, so the expected order ANA, BIA, CIDA proves the sorting by code.
    // Her empty city is still joined: nothing, two blanks and "RJ" give "  RJ".
    add(f, {"0003", "CIDA", "01/01/1980", "BLOQUEADO", "", "RJ"});
    add(f, {"0001", "ANA", "", "ATIVO", "SANTOS", nullptr});
    // An empty state still counts as a value and leaves "SANTOS" with its two blanks, whereas
    // ANA's NULL state gives plain "SANTOS".
    add(f, {"0002", "BIA", nullptr, "DESISTENTE", "SANTOS", ""});
    EXPECT_EQ(stageMembers(f.data(), Staged::Labels), 3);
    // City and state joined by two blanks; a state with no value drops them.
    EXPECT_EQ(staged(f, "NOME, RUA, CIDADE, CEP, dt"),
              (QStringList{QStringLiteral("ANA|RUA A, 1|SANTOS|11000-000|<null>"),
                           QStringLiteral("BIA|RUA A, 1|SANTOS  |11000-000|<null>"),
                           QStringLiteral("CIDA|RUA A, 1|  RJ|11000-000|<null>")}));
}

TEST(Staging, BirthMonthLabelsAndList)
{
    TestFolder f;
    addBirthdays(f);
    // The four are ANA, DANI, CARLA and HUGO: status plays no part, so the DESISTENTE and the
    // EX-ALUNO get labels too.
    EXPECT_EQ(stageMembers(f.data(), Staged::Labels, QStringLiteral("03")), 4);
    EXPECT_EQ(staged(f, "NOME"), (QStringList{QStringLiteral("ANA"), QStringLiteral("DANI"), QStringLiteral("CARLA"),
                                             QStringLiteral("HUGO")}));
    // The list: the birth date, the first phone in CIDADE and no street.
    EXPECT_EQ(stageMembers(f.data(), Staged::BirthdayList, QStringLiteral("04")), 1);
    EXPECT_EQ(staged(f, "NOME, dt, CIDADE, CEP, RUA"),
              QStringList{QStringLiteral("BRUNO|05/04/1990|3333-0000|11000-000|<null>")});
    // No month, a lone digit with the prompt, or an empty box: an empty staging.
    for (const char* month : {"13", "00", "3_", "  "}) {
        // The staging still holds BRUNO from the list above when "13" is tried, so a month that
        // finds nobody must clear the old rows and not just add none.
        EXPECT_EQ(stageMembers(f.data(), Staged::BirthdayList, QString::fromLatin1(month)), 0) << month;
        EXPECT_EQ(staged(f, "NOME"), QStringList()) << month;
    }
}

TEST(Staging, AFailureLeavesTheLastPrintoutWhole)
{
    TestFolder f;
    add(f, {"0001", "ANA", "01/03/1990"});
    stageMembers(f.data(), Staged::Labels);
    // Takes away the table the members are read from, so the second staging fails after the first
    // one has left ANA's row behind.
    f.exec(kMembersFile, QStringLiteral("ALTER TABLE alu RENAME TO alu_old"));
    EXPECT_THROW(stageMembers(f.data(), Staged::Labels), DbError);
    // Clearing the old rows and writing the new ones have to take effect together: if the clearing
    // were kept on its own, a failed read would leave nothing to print.
    EXPECT_EQ(staged(f, "NOME"), QStringList{QStringLiteral("ANA")});
}

TEST(Printouts, ChecksStopWithTheirMessage)
{
    const struct {
        Printout printout;
        const char* message;
        // Whether the refusal also closes the window; among these checks just the one by modality
        // does.
        bool closes;
    } cases[] = {
        {Printout::Card, "Para imprimir carteira selecione o aluno no cadastro antes da impressão.", false},
        {Printout::ByModality, "Para imprimir por MODALIDADE, selecione a mesma no cadastro, antes da impressão.", true},
        {Printout::ByTeacher, "Para imprimir por professor, selecione o professor no cadastro, antes da impressão.", false},
        {Printout::ByStatus, "Para imprimir por posição, selecione a posição na tela de cadastro antes da impressão.", false},
        {Printout::EnrolmentSheet, "Para imprimir a ficha, selecione o aluno no cadastro, antes da impressão.", false},
        {Printout::Address, "Para imprimir endereço individual, selecione o aluno no cadastro, antes da impressão.", false},
        {Printout::ByPlan, "Para imprimir a lista, na tela de cadastro selecione a posição antes.", false},
        {Printout::RegistrationSheet, "Para imprimir a ficha, selecione o aluno no cadastro, antes da impressão.", false},
        {Printout::ByClass, "Para imprimir por turma, selecione a turma no cadastro, antes da impressão.", false},
    };
    for (const auto& c : cases) {
        PrintoutBoxes empty;
        empty.code = QStringLiteral("0001");  // the code alone is no member shown
        const PrintoutPlan plan = planPrintout(c.printout, empty);
        EXPECT_EQ(plan.refusal, QString::fromUtf8(c.message)) << int(c.printout);
        EXPECT_EQ(plan.closeWindow, c.closes) << int(c.printout);
        EXPECT_FALSE(plan.request) << int(c.printout);
        // A refused printout leaves the status box blank. The default of "ATIVO" that the
        // enrolment lists put there must therefore come after the check, not before it.
        EXPECT_EQ(empty.status, QString()) << int(c.printout);
    }
    // Without checks: the general list, the labels, the birth month and the e-mails.
    for (Printout p : {Printout::General, Printout::Labels, Printout::BirthMonth, Printout::Emails}) {
        // A new set of boxes for each printout, because planPrintout takes them by reference and
        // may write to them.
        PrintoutBoxes empty;
        EXPECT_EQ(planPrintout(p, empty).refusal, QString()) << int(p);
    }
}

TEST(Printouts, RunsSelectByValuesOfTheBoxes)
{
    using F = QList<QPair<QString, QString>>;
    const struct {
        Printout printout;
        const char* templateName;
        const char* dataFile;
        // Column and wanted value, in the order the plan lists them. The same column name means
        // different things in the two files: "m1" is matched with the status in moalu.MDB and with
        // the member's code in ALU.MDB.
        F filters;
    } cases[] = {
        {Printout::ByModality, "laX.rpt", "moalu.MDB", {{"m1", "ATIVO"}, {"P1", "DANÇA D'ÁGUA"}}},
        {Printout::ByTeacher, "la1.rpt", "moalu.MDB", {{"P6", "JOÃO"}, {"m1", "ATIVO"}}},
        {Printout::General, "R1.rpt", "ALU.MDB", {}},
        {Printout::ByStatus, "R2.rpt", "ALU.MDB", {{"m13", "ATIVO"}}},
        {Printout::EnrolmentSheet, "fi.rpt", "ALU.MDB", {{"m1", "0012"}}},
        {Printout::Address, "R3.rpt", "ALU.MDB", {{"m1", "0012"}}},
        {Printout::ByPlan, "R2X.rpt", "ALU.MDB", {{"m13", "ATIVO"}}},
        {Printout::RegistrationSheet, "fi2.rpt", "ALU.MDB", {{"m1", "0012"}}},
        {Printout::ByClass, "la.rpt", "moalu.MDB", {{"m1", "ATIVO"}, {"P2", "0007"}}},
    };
    for (const auto& c : cases) {
        // Filled by position, so reordering the fields of PrintoutBoxes would shift these texts
        // without a word from the compiler. The eight values all differ, which exposes a filter
        // taken from the wrong box.
        PrintoutBoxes b{QStringLiteral("0012"), QStringLiteral("O'HARA"), QStringLiteral("123"), QStringLiteral("ATIVO"),
                        QStringLiteral("12/2026"), QStringLiteral("DANÇA D'ÁGUA"), QStringLiteral("0007"),
                        QStringLiteral("JOÃO")};
        const PrintoutPlan plan = planPrintout(c.printout, b);
        // Has to stop the test here, since the lines below dereference the request.
        ASSERT_TRUE(plan.request) << c.templateName;
        EXPECT_EQ(plan.request->templateName, QString::fromLatin1(c.templateName));
        EXPECT_EQ(plan.request->dataFile, QString::fromLatin1(c.dataFile));
        EXPECT_EQ(plan.request->destination, ReportDestination::Preview);
        EXPECT_TRUE(plan.request->formulas.isEmpty());
        F filters;
        // Brings the filters into the form of the table. The values are compared as plain text, so
        // the apostrophe of "DANÇA D'ÁGUA" must arrive neither doubled nor escaped.
        for (const ReportFilter& r : plan.request->filters) {
            EXPECT_EQ(r.op, ReportFilter::Op::Equal);
            filters.append({r.column, r.value.toString()});
        }
        F expected;
        for (const auto& [column, value] : c.filters) expected.append({column, value});
        // Lists compare element by element, so order counts: by teacher, P6 comes before m1, and
        // by modality m1 comes before P1.
        EXPECT_EQ(filters, expected) << c.templateName;
    }
}

TEST(Printouts, EnrolmentListsDefaultTheStatusToActive)
{
    for (Printout p : {Printout::ByModality, Printout::ByTeacher, Printout::ByClass}) {
        // Just the boxes the three checks ask for are filled; the status is left blank so that the
        // plan has to supply it.
        PrintoutBoxes b;
        b.modality = QStringLiteral("MUSCULAÇÃO");
        b.teacher = QStringLiteral("JOÃO");
        b.classCode = QStringLiteral("0007");
        const PrintoutPlan plan = planPrintout(p, b);
        // The default is written back into the caller's boxes as well as into the filter, so the
        // screen can show the status that was really used.
        EXPECT_EQ(b.status, QStringLiteral("ATIVO")) << int(p);
        ASSERT_TRUE(plan.request);
        // Stays false when the plan has no m1 filter at all, so a missing filter fails the test
        // like a wrong value does.
        bool filtered = false;
        for (const ReportFilter& r : plan.request->filters)
            if (r.column == QLatin1String("m1")) filtered = r.value.toString() == QLatin1String("ATIVO");
        EXPECT_TRUE(filtered) << int(p);
    }
    // A status already chosen stays.
    PrintoutBoxes b;
    b.modality = QStringLiteral("MUSCULAÇÃO");
    b.status = QStringLiteral("BLOQUEADO");
    planPrintout(Printout::ByModality, b);
    EXPECT_EQ(b.status, QStringLiteral("BLOQUEADO"));
}
