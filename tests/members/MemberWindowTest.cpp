/*
 * Drives the member window through its boxes, buttons, menu and grid, then compares what it shows
 * and what the person is told with what the member, enrolment and receivable tables hold. Tests
 * build their own Aluno, so they share no data. An enrolment travels from the entry line to the
 * grid with Command4, back to the entry line with a double click on its row, and to the file when
 * the member is saved. Some tests set boxes directly, which is quick but skips the leaving of a
 * box. Those about focus, type-ahead or double clicks send real keys and mouse events instead.
 */
#include "common/ReceivablesLedger.h"
#include "MemberWindowFixture.h"
#include "support/Clicks.h"
#include "widgets/FieldBoxes.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::members;
using kv::test::Aluno;


// With an empty folder the window proposes code 0001, status ATIVO and the fixture's day,
// 10/03/2026, in both M4 and FPLANO. Amounts start at 0,00 and the two totals at 0.
TEST(MemberWindow, OpensForANewMember)
{
    Aluno a;
    MemberWindow* w = a.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro - Alunos"));
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0001"));
    EXPECT_EQ(a.text(w, "M13"), QStringLiteral("ATIVO"));
    EXPECT_EQ(a.text(w, "M4"), QStringLiteral("10/03/2026"));
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("10/03/2026"));
    EXPECT_EQ(a.text(w, "P5"), QStringLiteral("0,00"));
    EXPECT_EQ(a.text(w, "P7"), QStringLiteral("0,00"));
    EXPECT_EQ(a.text(w, "G1"), QStringLiteral("0"));
    EXPECT_EQ(a.text(w, "G2"), QStringLiteral("0"));
    // The one row is the heading, so rows() is 1 while there are no enrolments. Elsewhere
    // dataRows() counts without it.
    EXPECT_EQ(w->enrolmentGrid()->rows(), 1);
    EXPECT_EQ(w->enrolmentGrid()->cols(), 20);
    EXPECT_TRUE(a.child(w, "M2")->hasFocus());

    QStringList captions;
    for (QAction* m : w->findChild<QMenuBar*>()->actions()) captions << m->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Confirma"), QStringLiteral("&Novo"), QStringLiteral("&Exclui  "),
                                     QStringLiteral("&Impressões"), QStringLiteral("&Busca"), QStringLiteral("&Volta")}));
    QTabWidget* tabs = w->tabs();
    ASSERT_EQ(tabs->count(), 5);
    // Choosing a page moves the focus to a fixed box on it: M4 on the second, P1 on the third, M2
    // on the first. Other tests rely on this when they switch pages and type.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(a.child(w, "M4")->hasFocus());
    tabs->setCurrentIndex(2);
    EXPECT_TRUE(a.child(w, "P1")->hasFocus());
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(a.child(w, "M2")->hasFocus());

    // Opening ALUNO again gives back the window already open, not a second one.
    EXPECT_EQ(a.windows.open(QStringLiteral("ALUNO"), OpenMode::Modeless), w);
}

// An enrolment is launched first so that the refused save has something it could wrongly write.
// Members and enrolments live in different files, and both must stay empty.
TEST(MemberWindow, SaveNeedsAName)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.launchLine(w, "MUSCULAÇÃO", "MENSAL", "10");
    a.click(w, "SSCommand1");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("O campo [Nome], não pode ficar em branco."));
    EXPECT_TRUE(a.child(w, "M2")->hasFocus());
    EXPECT_EQ(a.stored(kMembersFile, "SELECT count(*) FROM alu"), QStringLiteral("0"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT count(*) FROM MOALU"), QStringLiteral("0"));
}

TEST(MemberWindow, SaveWritesTheMemberAndItsEnrolmentsOnce)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.set(w, "M2", QStringLiteral("MARIA SOUZA"));
    a.launchLine(w, "MUSCULAÇÃO", "MENSAL", "1250");
    a.launchLine(w, "NATAÇÃO", "ANUAL", "90");
    ASSERT_EQ(w->enrolmentGrid()->dataRows(), 2);
    // Launching may have left messages behind. Clearing them lets the next check demand that the
    // confirmation is the sole message of the save.
    a.prompt.clear();
    w->findChild<QAction*>(QStringLiteral("mnuConfirma"))->trigger();
    EXPECT_EQ(a.prompt.texts(), QStringList{QStringLiteral("Operação confirmada.")});
    // Saving again without a change must replace what the first save wrote. There is still one
    // member, 0001, and two enrolments, not four.
    w->save();
    EXPECT_EQ(a.stored(kMembersFile, "SELECT group_concat(m1) FROM alu"), QStringLiteral("0001"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT count(*) FROM MOALU WHERE NUMERO = '0001' AND m2 = 'MARIA SOUZA' "
                                        "AND m1 = 'ATIVO' AND PL1 = '2026-03-10'"),
              QStringLiteral("2"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT count(*) FROM MOALU"), QStringLiteral("2"));
    // The totals and the code wait for "&Novo".
    EXPECT_EQ(a.text(w, "G1"), QStringLiteral("0"));
    // Starting a new member is what reads the tables again: the totals go from 0 to 1, the next
    // free code is 0001 + 1 = 0002, and the grid is back to its heading row.
    a.click(w, "SSCommand2");
    EXPECT_EQ(a.text(w, "G1"), QStringLiteral("1"));
    EXPECT_EQ(a.text(w, "G2"), QStringLiteral("1"));
    EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0002"));
    EXPECT_EQ(a.text(w, "M2"), QString());
    EXPECT_EQ(w->enrolmentGrid()->rows(), 1);
    EXPECT_TRUE(a.child(w, "M2")->hasFocus());
    // The list under the name box now offers the member just saved.
    EXPECT_EQ(a.child<QComboBox>(w, "M2")->count(), 1);
}

// Two desks add a member at once, both windows showing the same free code:
// the second member takes the next code and the window says so; neither
// member nor her enrolments are lost.
TEST(MemberWindow, TwoWindowsAddingAtOnceKeepBothMembers)
{
    Aluno a;
    // Both windows are built directly, because asking the window service for ALUNO twice would
    // give the same window.
    MemberWindow first(a.services);
    MemberWindow second(a.services);
    // Neither window has saved when the other is filled, so both propose 0001. Activating a window
    // before filling it matters, since launching a line moves the focus.
    for (auto [w, name, modality] : {std::tuple{&first, "ANA", "MUSCULAÇÃO"}, std::tuple{&second, "BIA", "NATAÇÃO"}}) {
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0001"));
        a.set(w, "M2", QString::fromLatin1(name));
        a.launchLine(w, modality, "MENSAL", "100");
    }
    a.click(&first, "SSCommand1");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Operação confirmada."));
    // By now 0001 belongs to the first window's member. The second save must notice this at the
    // moment of writing, take 0002 for the member and her enrolment alike, and name both codes in
    // its message.
    a.click(&second, "SSCommand1");
    EXPECT_EQ(a.prompt.lastText(),
              QStringLiteral("Operação confirmada. O código 0001 já estava em uso: o aluno foi gravado com o código 0002."));
    EXPECT_EQ(a.text(&first, "M1"), QStringLiteral("0001"));
    EXPECT_EQ(a.text(&second, "M1"), QStringLiteral("0002"));
    // The inner SELECT orders the rows by code, so the joined text can be compared as one string.
    // The enrolment query does the same and adds the name and modality, which shows that no
    // enrolment ended up under the other member's code.
    const char* members = "SELECT group_concat(m1 || ' ' || m2, ',') FROM (SELECT * FROM alu ORDER BY m1)";
    const char* enrolments = "SELECT group_concat(NUMERO || ' ' || m2 || ' ' || P1, ',') FROM (SELECT * FROM MOALU ORDER BY NUMERO)";
    EXPECT_EQ(a.stored(kMembersFile, members), QStringLiteral("0001 ANA,0002 BIA"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, enrolments), QStringLiteral("0001 ANA MUSCULAÇÃO,0002 BIA NATAÇÃO"));

    // Each window now shows its stored member, and saves her in place.
    a.click(&second, "SSCommand1");
    a.click(&first, "SSCommand1");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Operação confirmada."));
    EXPECT_EQ(a.stored(kMembersFile, members), QStringLiteral("0001 ANA,0002 BIA"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, enrolments), QStringLiteral("0001 ANA MUSCULAÇÃO,0002 BIA NATAÇÃO"));
}

// A fee past the limit would be launched as no fee at all: it is told and
// nothing is launched; the largest fee is launched whole.
TEST(MemberWindow, AFeeBeyondTheLimitIsNotLaunched)
{
    Aluno a;
    MemberWindow* w = a.open();
    // 100.000.000,00 is one cent above the limit of 99.999.999,99, so this pair of launches tests
    // the boundary from both sides. After the refusal the focus is in the value box, ready for a
    // correction.
    a.launchLine(w, "MUSCULAÇÃO", "MENSAL", "100000000");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Valor acima do limite de 99.999.999,99."));
    EXPECT_TRUE(a.child(w, "P5")->hasFocus());
    EXPECT_EQ(w->enrolmentGrid()->dataRows(), 0);
    a.launchLine(w, "MUSCULAÇÃO", "MENSAL", "99999999,99");
    ASSERT_EQ(w->enrolmentGrid()->dataRows(), 1);
    // Column 4 of the grid holds the fee, shown with dots between thousands and a decimal comma.
    EXPECT_EQ(w->enrolmentGrid()->textMatrix(1, 4), QStringLiteral("99.999.999,99"));
}

// Choosing a plan does two things: it ticks the months the plan bills and moves the plan end
// forward. Leaving the box ticks the months again.
TEST(MemberWindow, PlansTickMonthsAndMoveThePlanEnd)
{
    Aluno a;
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(2);
    auto* plan = a.child<QComboBox>(w, "PL");
    // The start is set by hand because the window opens with today in this box. One move is 360
    // days: 10/01/2026 becomes 05/01/2027, and a second one gives 31/12/2027.
    a.set(w, "FPLANO", QStringLiteral("10/01/2026"));
    plan->setCurrentIndex(plan->findText(QStringLiteral("BIMESTRAL")));
    // Qt emits activated() for a person's choice, not for setCurrentIndex(), so the test has to
    // emit it for the window to react.
    emit plan->activated(plan->currentIndex());
    EXPECT_EQ(a.months(w), (QStringList{QStringLiteral("Janeiro"), QStringLiteral("Março"), QStringLiteral("Maio"),
                                        QStringLiteral("Julho"), QStringLiteral("Setembro"), QStringLiteral("Novembro")}));
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("05/01/2027"));
    // Picking the plan that is already chosen counts as a new choice and moves the date again.
    emit plan->activated(plan->currentIndex());
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("31/12/2027"));

    // August is not a BIMESTRAL month. Passing through the plan box with Tab sets the months from
    // the plan again, so a tick added by hand beforehand is lost.
    a.child<QCheckBox>(w, "MM8")->setChecked(true);
    plan->setFocus();
    QTest::keyClick(plan, Qt::Key_Tab);
    EXPECT_FALSE(a.child<QCheckBox>(w, "MM8")->isChecked());
    // Neither word stands for billed months. Leaving the box with one of them must also clear the
    // ticks BIMESTRAL left, so the list is empty and not merely unchanged.
    for (const char* other : {"DIÁRIO", "XYZ"}) {
        a.typeAndLeave(w, "PL", QString::fromUtf8(other));
        EXPECT_TRUE(a.months(w).isEmpty()) << other;
    }
}

// Covers the entry line from refusal to launch: what is required, how the due day and the value
// are normalised, and which boxes keep their text for the next line.
TEST(MemberWindow, LaunchingTheEntryLine)
{
    Aluno a;
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(2);
    // A modality without a plan is refused, and the focus goes to the plan box.
    a.set(w, "P1", QStringLiteral("MUSCULAÇÃO"));
    a.click(w, "Command4");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Selecione o plano antes."));
    EXPECT_TRUE(a.child(w, "PL")->hasFocus());
    EXPECT_EQ(w->enrolmentGrid()->rows(), 1);

    a.prompt.clear();
    // Without a modality there is nothing to launch, so the click does nothing and says nothing,
    // even though a plan is set.
    a.set(w, "P1", QString());
    a.set(w, "PL", QStringLiteral("MENSAL"));
    a.click(w, "Command4");
    EXPECT_TRUE(a.prompt.shown().isEmpty());
    EXPECT_EQ(w->enrolmentGrid()->rows(), 1);

    // The due day is checked when its box is left. 45 is above 31, so the person is told and the
    // box emptied; 7 is accepted and padded to 07.
    a.typeAndLeave(w, "P3", QStringLiteral("45"));
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Dia limite 31."));
    EXPECT_EQ(a.text(w, "P3"), QString());
    a.typeAndLeave(w, "P3", QStringLiteral("7"));
    EXPECT_EQ(a.text(w, "P3"), QStringLiteral("07"));

    struct Case {
        const char* due;
        const char* value;
        const char* shownDue;
        const char* shownValue;
    };
    // The due day falls back to 01 when it is empty or 00. The value is read with a decimal comma:
    // 1250 becomes 1.250,00, 10,555 is rounded to 10,56, and a lone comma counts as zero.
    const Case cases[] = {{"7", "1250", "07", "1.250,00"}, {"", "10,555", "01", "10,56"}, {"00", ",", "01", "0,00"}};
    FlexGrid* g = w->enrolmentGrid();
    for (const Case& c : cases) {
        a.set(w, "P1", QStringLiteral("MUSCULAÇÃO"));
        a.set(w, "P2", QStringLiteral("0003"));
        a.set(w, "P3", QString::fromLatin1(c.due));
        // The eight digits are day, month and year without separators; the grid shows them as
        // 05/04/2026.
        a.set(w, "P4", QStringLiteral("05042026"));
        a.set(w, "P6", QStringLiteral("CARLOS"));
        a.set(w, "P5", QString::fromLatin1(c.value));
        a.click(w, "Command4");
        // A launched line goes to the end of the grid, so the last row is the one from this round.
        const int r = g->rows() - 1;
        EXPECT_EQ(g->textMatrix(r, 2), QString::fromLatin1(c.shownDue)) << c.value;
        EXPECT_EQ(g->textMatrix(r, 4), QString::fromLatin1(c.shownValue)) << c.value;
        EXPECT_EQ(g->textMatrix(r, 3), QStringLiteral("05/04/2026"));
        // The case sets nothing for this column, which must still read 0,00 and not be blank.
        EXPECT_EQ(g->textMatrix(r, 6), QStringLiteral("0,00"));
        // The plan box was passed through: its months are ticked.
        EXPECT_EQ(g->textMatrix(r, 8), QStringLiteral("1"));
    }
    EXPECT_EQ(g->dataRows(), 3);
    // What stays for the next line and what is emptied.
    EXPECT_EQ(a.text(w, "P1"), QStringLiteral("MUSCULAÇÃO"));
    EXPECT_EQ(a.text(w, "PL"), QStringLiteral("MENSAL"));
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("10/03/2026"));
    EXPECT_EQ(a.text(w, "P2"), QString());
    EXPECT_EQ(a.text(w, "P3"), QString());
    EXPECT_EQ(a.child<MaskEdBox>(w, "P4")->value(), QString());
    EXPECT_EQ(a.text(w, "P6"), QString());
    EXPECT_EQ(a.text(w, "P5"), QStringLiteral("0,00"));
    EXPECT_EQ(a.text(w, "P7"), QStringLiteral("0,00"));
    // The focus returns to the modality, so the next line can be typed straight away.
    EXPECT_TRUE(a.child(w, "P1")->hasFocus());
}

// Leaving the class box looks the class up, fills in its teacher, counts the enrolments that carry
// its code and tells the person how many places remain.
TEST(MemberWindow, LeavingAClassShowsItsTeacherAndOccupation)
{
    Aluno a;
    // The class has 20 places in m6. The 23 enrolments added below overfill it on purpose, to test
    // a negative remainder.
    a.folder.exec(QStringLiteral("MODA.Mdb"),
                  QStringLiteral("INSERT INTO moda (m1, m2, m4, m5, m6, P2) VALUES ('0003', 'NATAÇÃO', 'SEG', '07:00', '20', 'CARLOS')"));
    // The codes run from 0000 to 0022 and none of them has a row in the member table. The count
    // therefore comes from the enrolments' class code alone.
    for (int i = 0; i < 23; ++i)
        a.folder.exec(kEnrolmentsFile, QStringLiteral("INSERT INTO MOALU (NUMERO, P2) VALUES (?, '0003')"),
                      {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))});
    MemberWindow* w = a.open();
    w->tabs()->setCurrentIndex(2);
    a.typeAndLeave(w, "P1", QStringLiteral("NATAÇÃO"));
    EXPECT_EQ(a.child<QComboBox>(w, "P2")->count(), 1);
    a.typeAndLeave(w, "P2", QStringLiteral("0003"));
    EXPECT_EQ(a.text(w, "P6"), QStringLiteral("CARLOS"));
    ASSERT_EQ(a.prompt.shown().size(), 1);
    // The message is five lines parted by a carriage return and a line feed. The last two carry
    // the numbers: 23 enrolled, and 20 - 23 = -3 remaining, shown as it is and not raised to zero.
    const QStringList lines = a.prompt.lastText().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[3], QStringLiteral("Alunos cadastrados:   23"));
    EXPECT_EQ(lines[4], QStringLiteral("Quantidade restante:  -3"));
    EXPECT_EQ(a.text(w, "naa"), QStringLiteral("23"));
    // An unknown class: the count, no teacher and no message.
    a.prompt.clear();
    // The teacher found before would still be in the box, so it is emptied first. Otherwise the
    // check that an unknown class brings no teacher would prove nothing.
    a.set(w, "P6", QString());
    a.typeAndLeave(w, "P2", QStringLiteral("0009"));
    EXPECT_TRUE(a.prompt.shown().isEmpty());
    EXPECT_EQ(a.text(w, "naa"), QStringLiteral("0"));
    EXPECT_EQ(a.text(w, "P6"), QString());
}

// A double click moves a row, it doesn't copy it: the entry line gets the values and the grid
// loses the row until it is launched again.
TEST(MemberWindow, ADoubleClickTakesARowBackIntoTheEntryLine)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.set(w, "M2", QStringLiteral("ANA"));
    a.set(w, "P1", QStringLiteral("NATAÇÃO"));
    a.set(w, "PL", QStringLiteral("SEMESTRAL"));
    a.child<QCheckBox>(w, "MM1")->setChecked(true);
    a.child<QCheckBox>(w, "MM7")->setChecked(true);
    a.set(w, "P2", QStringLiteral("0003"));
    a.set(w, "P3", QStringLiteral("10"));
    a.set(w, "P6", QStringLiteral("CARLOS"));
    a.set(w, "P5", QStringLiteral("150,5"));
    a.click(w, "Command4");
    // January is unticked and the modality emptied after the launch. When both return after the
    // double click, they can have come from the row alone and not from what was left in the boxes.
    a.child<QCheckBox>(w, "MM1")->setChecked(false);
    a.set(w, "P1", QString());
    FlexGrid* g = w->enrolmentGrid();
    // Row 0 is the heading. A double click there must take nothing, so both rows are still
    // present.
    emit g->rowDoubleClicked(0);
    EXPECT_EQ(g->rows(), 2);
    emit g->rowDoubleClicked(1);
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->textMatrix(0, 0).trimmed(), QStringLiteral("MODALIDADE"));
    EXPECT_EQ(a.text(w, "P1"), QStringLiteral("NATAÇÃO"));
    EXPECT_EQ(a.text(w, "P2"), QStringLiteral("0003"));
    EXPECT_EQ(a.text(w, "P3"), QStringLiteral("10"));
    EXPECT_EQ(a.text(w, "P6"), QStringLiteral("CARLOS"));
    EXPECT_EQ(a.text(w, "PL"), QStringLiteral("SEMESTRAL"));
    // The value was entered as 150,5 and comes back from the row with two decimals.
    EXPECT_EQ(a.child<MaskEdBox>(w, "P5")->value(), QStringLiteral("150,50"));
    EXPECT_EQ(a.months(w), (QStringList{QStringLiteral("Janeiro"), QStringLiteral("Julho")}));
    // The line is now in the entry boxes and not in the grid, so the save stores no enrolment for
    // it. It would have to be launched again first.
    w->save();
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT count(*) FROM MOALU"), QStringLiteral("0"));
}

// The save writes the enrolments the window holds, not the grid's text read
// back: a stored text the grid cannot show cell for cell (a tab pasted into
// a teacher's name) is written back as it was, with every other field.
TEST(MemberWindow, ASaveWritesTheEnrolmentsAsHeldNotAsTheGridShowsThem)
{
    Aluno a;
    a.addMember("0001", "ANA");
    // The same list of columns serves for the insert and for reading back, so a column added here
    // is both filled and compared.
    const char* columns = "NUMERO, m2, m1, P1, P2, P3, P4, P5, P6, P7, PL, mm1, mm2, mm3, mm4, mm5, mm6, mm7, mm8, mm9, mm10, mm11, mm12";
    a.folder.exec(kEnrolmentsFile,
                  QStringLiteral("INSERT INTO MOALU (%1) VALUES "
                                 "('0001', 'ANA', 'ATIVO', 'NATAÇÃO', '0003', '07', '05/04/2026', '90,00', 'LU\tCAS', '1,50', 'BIMESTRAL', "
                                 "'1', '0', '1', '0', '1', '0', '1', '0', '1', '0', '1', '0'), "
                                 "('0001', 'ANA', 'ATIVO', 'PILATES', '0004', '15', '', '80,00', 'BIA', '0,00', 'MENSAL', "
                                 "'1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1', '1')")
                      .arg(QString::fromLatin1(columns)));
    // Turns the column list into one SQL expression, giving 0001;ANA;ATIVO and so on for a row,
    // with | between rows. A NULL in one column would make the whole row NULL and drop it from the
    // result, so the insert gives a value to each column, the blank P4 as ''.
    const QString rows = QStringLiteral("SELECT group_concat(%1, '|') FROM (SELECT * FROM MOALU ORDER BY rowid)")
                             .arg(QString::fromLatin1(columns).replace(QStringLiteral(", "), QStringLiteral(" || ';' || ")));
    const QString before = a.folder.value(kEnrolmentsFile, rows);
    MemberWindow* w = a.open();
    // Typing 1 and leaving the box finds the member stored as 0001 and loads her enrolments into
    // the grid.
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    ASSERT_EQ(w->enrolmentGrid()->dataRows(), 2);
    a.click(w, "SSCommand1");
    EXPECT_EQ(a.folder.value(kEnrolmentsFile, rows), before);

    // The row taken back is the one double-clicked; the other is saved.
    emit w->enrolmentGrid()->rowDoubleClicked(w->enrolmentGrid()->fixedRows() + 1);
    EXPECT_EQ(a.text(w, "P1"), QStringLiteral("PILATES"));
    a.click(w, "SSCommand1");
    // Taking back PILATES leaves the first row alone. The part before the first | is that row, tab
    // included, so it must still match the text read before either save.
    EXPECT_EQ(a.folder.value(kEnrolmentsFile, rows), before.section(QLatin1Char('|'), 0, 0));
}

// An enrolment taken back with a double click, retyped and launched again is
// saved as typed: its due day, first due day and value come back from the
// file as a day of the month, a date and an amount.
TEST(MemberWindow, AnEnrolmentRetypedIsSavedAndReadBackTyped)
{
    Aluno a;
    a.addMember("0001", "ANA");
    a.folder.exec(kEnrolmentsFile,
                  QStringLiteral("INSERT INTO MOALU (NUMERO, m2, m1, P1, P2, P3, P4, P5, P6, P7, PL, mm1, mm2, mm3, mm4, mm5, mm6, "
                                 "mm7, mm8, mm9, mm10, mm11, mm12) VALUES ('0001', 'ANA', 'ATIVO', 'NATAÇÃO', '0003', '07', "
                                 "'05/04/2026', '90,00', 'CARLOS', '0,00', 'SEMESTRAL', '1', '0', '0', '0', '0', '0', '1', "
                                 "'0', '0', '0', '0', '0')"));
    MemberWindow* w = a.open();
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    QTabBar* tabs = w->tabs()->tabBar();
    // A real click on the third tab brings the grid into view. The mouse events that follow are
    // aimed at cell positions and would miss a grid on a hidden page.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    FlexGrid* g = w->enrolmentGrid();
    ASSERT_EQ(g->dataRows(), 1);
    // A double click is a press, a release, then the double click itself.
    const QPoint row = g->cellRect(g->fixedRows(), 0).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, row);
    ASSERT_EQ(a.text(w, "P4"), QStringLiteral("05/04/2026"));

    // Each box cleared and typed over as a person does, then left with Tab.
    const auto retype = [&](const char* name, const char* typed) {
        QWidget* box = a.child(w, name);
        // Clicking gives the box, or the editor inside it, the focus. The keys that follow go to
        // whichever widget holds it, so the same steps work for plain and composite boxes.
        test::clickInto(box);
        // End puts the caret after the last character, and twelve backspaces are enough to empty
        // even the ten characters of 05/04/2026.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
        for (int i = 0; i < 12; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
    };
    retype("P3", "5");
    retype("P4", "01052026");
    retype("P5", "120,5");
    QTest::mouseClick(a.child<QToolButton>(w, "Command4"), Qt::LeftButton);
    // The row left the grid with the double click and returned with the launch, so there is still
    // one.
    ASSERT_EQ(g->dataRows(), 1);
    EXPECT_EQ(g->textMatrix(g->fixedRows(), 3), QStringLiteral("01/05/2026"));
    QTest::mouseClick(a.child<QToolButton>(w, "SSCommand1"), Qt::LeftButton);
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Operação confirmada."));

    // A store made here reads the file afresh, so the checks see what was written and not what the
    // window still holds.
    const QList<StoredEnrolment> back = MemberStore(a.services.data).enrolments(QStringLiteral("0001"));
    ASSERT_EQ(back.size(), 1);
    EXPECT_EQ(back[0].dueDay, 5);
    EXPECT_EQ(back[0].firstDue, QDate(2026, 5, 1));
    // The typed 120,5 is stored as 120,50, which is 12050 cents.
    EXPECT_EQ(back[0].value, Money::fromCents(12050));
    EXPECT_EQ(back[0].classCode, QStringLiteral("0003"));
    EXPECT_EQ(back[0].teacher, QStringLiteral("CARLOS"));
    EXPECT_EQ(back[0].plan, QStringLiteral("SEMESTRAL"));
    // SEMESTRAL bills January and July, the first and seventh of the twelve flags. They weren't
    // retyped and must survive the trip through the entry line.
    EXPECT_EQ(back[0].months, (BillingMonths{true, false, false, false, false, false, true, false, false, false, false, false}));
    // The inserted row had no saving date, so the fixture's today must have been written by this
    // save.
    EXPECT_EQ(back[0].savedOn, QDate(2026, 3, 10));
}

// An enrolment stored with a blank value is no dead end: the window shows it
// with its value cell empty and marked, a save is refused naming it and
// saying how to correct it, and the person corrects it by hand: a double
// click takes it into the entry line with the value box empty and marked
// (left without a value it stays so, never a zero), the value typed, "<
// Lança", "Confirma".
TEST(MemberWindow, AnEnrolmentStoredWithABlankValueIsShownMarkedCorrectedAndSaved)
{
    Aluno a;
    a.addMember("0001", "ANA");
    // The first enrolment has a blank value and the second a proper one. The second shows that the
    // mark and the refusal concern the blank line alone.
    for (const char* line : {"'NATAÇÃO', ''", "'MUSCULAÇÃO', '90,00'"})
        a.folder.exec(kEnrolmentsFile,
                      QStringLiteral("INSERT INTO MOALU (NUMERO, m2, m1, P1, P5, P3, PL) VALUES ('0001', 'ANA', 'ATIVO', %1, "
                                     "'10', 'MENSAL')")
                          .arg(QString::fromUtf8(line)));
    MemberWindow* w = a.open();
    a.prompt.clear();
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    // Loading the member is silent. The mark in the grid is the sole sign until a save is tried.
    EXPECT_TRUE(a.prompt.texts().isEmpty()) << a.prompt.texts().join('\n').toStdString();
    QTabBar* tabs = w->tabs()->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    FlexGrid* g = w->enrolmentGrid();
    const int first = g->fixedRows();
    ASSERT_EQ(g->dataRows(), 2);
    // Pairs the text of the value cell with whether it has the missing-value colour. Comparing the
    // two together catches an empty cell without a mark as well as a mark on a filled one.
    const auto valueCell = [&](int row) { return std::pair{g->textMatrix(row, 4), g->cellBackColor(row, 4) == missingColour()}; };
    EXPECT_EQ(valueCell(first), (std::pair{QString(), true}));
    EXPECT_EQ(valueCell(first + 1), (std::pair{QStringLiteral("90,00"), false}));

    // The text names the member and the modality, says that nothing was written and lists the
    // steps that the rest of the test then follows.
    const QString refused = QStringLiteral(
        "O valor da mensalidade de ANA em NATAÇÃO está em branco. Nada foi gravado.\nNa aba \"03- Modalidades\", dê um "
        "duplo clique na linha marcada dessa matrícula, digite o valor em VALOR, clique em \"< Lança\" e depois em "
        "\"Confirma\".");
    const QString stored = QStringLiteral("NATAÇÃO=|MUSCULAÇÃO=90,00");
    // Joins the values in the order the table gives them, so the result also shows a change in the
    // order of the rows.
    const auto storedValues = [&] { return a.stored(kEnrolmentsFile, "SELECT group_concat(P1 || '=' || P5, '|') FROM MOALU"); };
    QTest::mouseClick(a.child<QToolButton>(w, "SSCommand1"), Qt::LeftButton);
    EXPECT_EQ(a.prompt.lastText(), refused);
    EXPECT_EQ(storedValues(), stored);

    const auto takeBack = [&](int row) {
        // A double click is a press, a release, then the double click itself.
        const QPoint at = g->cellRect(row, 0).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    };
    auto* value = a.child<MaskEdBox>(w, "P5");
    // Takes the blank line out of the grid, which moves MUSCULAÇÃO up to the first data row. This
    // is why the line is looked for at first + 1 once it has been launched again.
    takeBack(first);
    EXPECT_EQ(a.text(w, "P1"), QStringLiteral("NATAÇÃO"));
    EXPECT_EQ(value->value(), QString());
    EXPECT_TRUE(isMarkedMissing(value));
    // Passed over with Tab and launched untyped, it is still unknown: the
    // line goes back to the grid marked, and a save is still refused.
    test::clickInto(value);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(value->value(), QString());
    QTest::mouseClick(a.child<QToolButton>(w, "Command4"), Qt::LeftButton);
    ASSERT_EQ(g->dataRows(), 2);
    // A missing value must stay missing through the whole round trip. If it turned into 0,00 here,
    // the next save would accept it and store a fee nobody entered.
    EXPECT_EQ(valueCell(first + 1), (std::pair{QString(), true}));
    QTest::mouseClick(a.child<QToolButton>(w, "SSCommand1"), Qt::LeftButton);
    EXPECT_EQ(a.prompt.lastText(), refused);

    takeBack(first + 1);
    EXPECT_TRUE(isMarkedMissing(value));
    test::clickInto(value);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("120,5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Leaving the box with an amount in it takes the mark away; the launched cell is then unmarked
    // too.
    EXPECT_FALSE(isMarkedMissing(value));
    QTest::mouseClick(a.child<QToolButton>(w, "Command4"), Qt::LeftButton);
    EXPECT_EQ(valueCell(first + 1), (std::pair{QStringLiteral("120,50"), false}));
    QTest::mouseClick(a.child<QToolButton>(w, "SSCommand1"), Qt::LeftButton);
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Operação confirmada."));
    // The order is now that of the grid: NATAÇÃO was launched last, so it is written after
    // MUSCULAÇÃO.
    EXPECT_EQ(storedValues(), QStringLiteral("MUSCULAÇÃO=90,00|NATAÇÃO=120,50"));
}

// A member blocked (or let in) while on screen: the window's save does not
// write its old status back; the person is told, and the window shows the
// member as stored. A member deleted meanwhile is not added again.
TEST(MemberWindow, ASaveOverAMemberChangedOrDeletedMeanwhileWritesNothing)
{
    // One change made behind the open window, with what the person must be told, what the table
    // must hold afterwards and what the status box must show.
    struct Case {
        const char* name;
        const char* meanwhile;
        QString told;
        const char* stored;  // m14|m13 after the save; "<none>" when gone
        const char* status;  // the status box after the save
    };
    // The first case changes nothing and shows that an ordinary save still works. When blocked,
    // the new address is dropped and the box follows the table to BLOQUEADO. When deleted, there
    // is nothing to load again, so the box keeps ATIVO.
    const Case cases[] = {
        {"nothing", "", QStringLiteral("Operação confirmada."), "RUA B|ATIVO", "ATIVO"},
        {"blocked", "UPDATE alu SET m13 = 'BLOQUEADO'",
         QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado de novo: refaça a "
                        "alteração e grave."),
         "|BLOQUEADO", "BLOQUEADO"},
        {"deleted", "DELETE FROM alu",
         QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado."), "<none>", "ATIVO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case gives it a data folder and a window of its own, so a member
        // deleted in one case can't affect the next.
        Aluno a;
        a.addMember("0001", "MARIA SOUZA");
        MemberWindow* w = a.open();
        a.typeAndLeave(w, "M1", QStringLiteral("1"));
        ASSERT_EQ(a.text(w, "M2"), QStringLiteral("MARIA SOUZA"));
        // The change must come after the member is loaded and before the save. Made earlier, it
        // would be part of what the window read and there would be no conflict.
        if (*c.meanwhile) a.folder.exec(kMembersFile, QString::fromLatin1(c.meanwhile));
        a.typeAndLeave(w, "M14", QStringLiteral("RUA B"));
        a.prompt.clear();
        a.click(w, "SSCommand1");
        EXPECT_EQ(a.prompt.lastText(), c.told);
        // The address was not given when the member was added, so coalesce turns its NULL into an
        // empty text. Without it the joined result would be NULL and the status would be lost with
        // it.
        EXPECT_EQ(a.stored(kMembersFile, "SELECT coalesce(m14, '') || '|' || m13 FROM alu"), QString::fromLatin1(c.stored));
        EXPECT_EQ(a.text(w, "M13"), QString::fromLatin1(c.status));
    }
}

// Runs the delete twice, answered No and then Yes, to show that the question alone changes nothing
// and that the answer decides for all three tables.
TEST(MemberWindow, DeleteAsksThenRemovesMemberEnrolmentsAndReceivables)
{
    Aluno a;
    MemberWindow* w = a.open();
    a.set(w, "M2", QStringLiteral("MARIA SOUZA"));
    a.launchLine(w, "MUSCULAÇÃO", "MENSAL", "10");
    w->save();
    // The two receivables differ in the case of the name alone. Their codes come from the number
    // of rows so far plus one, padded to seven digits: 0000001, then 0000002.
    for (const char* name : {"MARIA SOUZA", "Maria Souza"})
        a.folder.exec(ReceivablesLedger::fileName(), QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A4) VALUES ((SELECT printf('%07d', count(*) + 1) FROM CADA), ?, 'A')"),
                      {QString::fromUtf8(name)});
    a.prompt.clear();
    a.prompt.answerNo();
    a.click(w, "SSCommand5");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Deseja realmente apagar este registro?"));
    EXPECT_EQ(a.stored(kMembersFile, "SELECT count(*) FROM alu"), QStringLiteral("1"));

    a.prompt.clear();
    a.prompt.answerYes();
    a.click(w, "SSCommand5");
    // The question is the one message; a delete that succeeds adds no confirmation.
    EXPECT_EQ(a.prompt.shown().size(), 1);
    EXPECT_EQ(a.stored(kMembersFile, "SELECT count(*) FROM alu"), QStringLiteral("0"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT count(*) FROM MOALU"), QStringLiteral("0"));
    // The name is matched exactly, so the receivable written as Maria Souza stays.
    EXPECT_EQ(a.stored(ReceivablesLedger::fileName(), "SELECT group_concat(NOME) FROM CADA"), QStringLiteral("Maria Souza"));
    // The member table is empty again, so the cleared window proposes 0001 once more.
    EXPECT_EQ(a.text(w, "M1"), QStringLiteral("0001"));
    EXPECT_EQ(a.text(w, "M2"), QString());
}

// The receivable carries just a name, which fits both members. Deleting 0001 must leave it in
// place, because it may belong to 0002, who stays.
TEST(MemberWindow, DeleteFromTheMenuKeepsANamesakesReceivables)
{
    Aluno a;
    a.addMember("0001", "MARIA SOUZA");
    a.addMember("0002", "MARIA SOUZA");
    a.folder.exec(ReceivablesLedger::fileName(), QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A4) VALUES ('0000001', 'MARIA SOUZA', 'A')"));
    MemberWindow* w = a.open();
    a.typeAndLeave(w, "M1", QStringLiteral("0001"));
    a.prompt.answerYes();
    w->findChild<QAction*>(QStringLiteral("mnuExclui"))->trigger();
    EXPECT_EQ(a.stored(kMembersFile, "SELECT group_concat(m1) FROM alu"), QStringLiteral("0002"));
    EXPECT_EQ(a.stored(ReceivablesLedger::fileName(), "SELECT count(*) FROM CADA"), QStringLiteral("1"));
}

// F1 copies the members' current status to their enrolments and closes the window. What was typed
// into the boxes is dropped.
TEST(MemberWindow, F1RefreshesEveryEnrolmentsStatusAndClosesWithoutSaving)
{
    Aluno a;
    a.addMember("0001", "ANA");
    // Two enrolments belong to the stored member. The third, under 0007, has no member, so there
    // is no status to copy to it.
    for (const char* code : {"0001", "0001", "0007"})
        a.folder.exec(kEnrolmentsFile, QStringLiteral("INSERT INTO MOALU (NUMERO, m1) VALUES (?, 'ATIVO')"),
                      {QString::fromLatin1(code)});
    // Closing may delete the window. A QPointer turns null when that happens, so the check after
    // F1 doesn't touch a dead object.
    QPointer<MemberWindow> w = a.open();
    // The status changes after the window opened, so F1 has to read it from the table and can't
    // use what the window already knew.
    a.folder.exec(kMembersFile, QStringLiteral("UPDATE alu SET m13 = 'BLOQUEADO'"));
    a.set(w, "M1", QStringLiteral("0001"));
    a.set(w, "M2", QStringLiteral("ANA ALTERADA"));
    QWidget* focused = a.child(w, "M13");
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_F1);
    QApplication::processEvents();
    // processEvents() doesn't carry out deletions asked for with deleteLater(), so they are sent
    // here explicitly. Without this the window could still exist, merely hidden; the next check
    // accepts either.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull() || !w->isVisible());
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT group_concat(m1) FROM (SELECT m1 FROM MOALU ORDER BY rowid)"),
              QStringLiteral("BLOQUEADO,BLOQUEADO,ATIVO"));
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m2 FROM alu"), QStringLiteral("ANA"));
}

// Two separate matters: codes that outgrow their four digits, and a save that fails on the
// enrolments after the member has changed.
TEST(MemberWindow, CodesPastFourDigitsAndAFailedSave)
{
    Aluno a;
    a.addMember("9999", "ZÉ");
    MemberWindow* w = a.open();
    // 9999 + 1 is shown as 10000. The padding sets a least width and not a limit, and the member
    // is saved under the five digits.
    EXPECT_EQ(a.text(w, "M1"), QStringLiteral("10000"));
    a.set(w, "M2", QStringLiteral("NOVO"));
    w->save();
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m2 FROM alu WHERE m1 = '10000'"), QStringLiteral("NOVO"));

    // With the table gone, writing the enrolments must fail. The members are in another file, so
    // the last check shows that the new name was not kept there either: the save takes effect in
    // both files or in neither.
    a.folder.exec(kEnrolmentsFile, QStringLiteral("DROP TABLE MOALU"));
    a.prompt.clear();
    a.set(w, "M2", QStringLiteral("OUTRO NOME"));
    w->save();
    EXPECT_FALSE(a.prompt.texts().contains(QStringLiteral("Operação confirmada.")));
    // The failure is told once, and not followed by the confirmation.
    EXPECT_EQ(a.prompt.shown().size(), 1);
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m2 FROM alu WHERE m1 = '10000'"), QStringLiteral("NOVO"));
}

namespace {

// Clicks the tab as a person does. Setting the index from code would skip the mouse and focus
// events that come with a real click.
void clickTab(MemberWindow* w, int index)
{
    QTabBar* bar = w->tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
}

// The box that holds the focus: a list box rather than its inner editor.
QWidget* focused()
{
    QWidget* f = QApplication::focusWidget();
    if (f && qobject_cast<QComboBox*>(f->parentWidget())) return f->parentWidget();
    return f;
}

// Sends Return to whichever widget has the focus, which for an editable list box is its inner
// editor.
void pressEnter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

// Opens the plan list with a click on its arrow and clicks the plan.
void pickPlan(QComboBox* plan, const QString& word)
{
    // The style works out where the arrow is from these options. They must say the box is
    // editable, like the real one, since a click on the text part would go to the editor and not
    // open the list.
    QStyleOptionComboBox option;
    option.initFrom(plan);
    option.editable = true;
    const QRect arrow = plan->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, plan);
    QTest::mouseClick(plan, Qt::LeftButton, {}, arrow.center());
    QAbstractItemView* list = plan->view();
    // A failed assertion leaves this helper, not the test that called it, which goes on to its own
    // checks.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // A release right after the opening click is not taken for a choice.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    // The row is found by its text, so the order of the plans doesn't matter. Scrolling comes
    // first, because an entry outside the visible part has no place in the viewport to click.
    const QModelIndex item = list->model()->index(plan->findText(word), 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QApplication::processEvents();
}

}  // namespace

TEST(MemberWindow, APlanMovesThePlanEndOnceWhenChosenNotPerLetter)
{
    struct Case {
        const char* typed;
        const char* plan;     // what the box shows after the typing
        const char* endLeft;  // the plan end once the box is left
    };
    // From 10/01/2026, one move is 05/01/2027; "xyz" is no plan and moves nothing.
    const Case cases[] = {{"BIMES", "BIMESTRAL", "05/01/2027"}, {"ME", "MENSAL", "05/01/2027"},
                          {"a", "ANUAL", "05/01/2027"},         {"xyz", "xyz", "10/01/2026"}};
    for (const Case& c : cases) {
        Aluno a;
        MemberWindow* w = a.open();
        clickTab(w, 2);
        auto* plan = a.child<QComboBox>(w, "PL");
        a.set(w, "FPLANO", QStringLiteral("10/01/2026"));
        QTest::mouseClick(plan->lineEdit(), Qt::LeftButton);
        // Type-ahead completes the word while it is typed: BIMES becomes BIMESTRAL, and a
        // lower-case a becomes ANUAL. Several plans can match on the way, which is why the date
        // must wait.
        QTest::keyClicks(plan, c.typed);
        EXPECT_EQ(plan->currentText(), QString::fromLatin1(c.plan)) << c.typed;
        // The letters alone have not moved the date. It moves when Enter takes the focus on to the
        // plan end.
        EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("10/01/2026")) << c.typed;
        pressEnter();
        EXPECT_EQ(focused(), a.child(w, "FPLANO")) << c.typed;
        EXPECT_EQ(a.text(w, "FPLANO"), QString::fromLatin1(c.endLeft)) << c.typed;
    }

    // A pick from the list moves it at once and leaving adds nothing; letters
    // typed before the pick do not count.
    Aluno a;
    MemberWindow* w = a.open();
    clickTab(w, 2);
    auto* plan = a.child<QComboBox>(w, "PL");
    a.set(w, "FPLANO", QStringLiteral("10/01/2026"));
    QTest::mouseClick(plan->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(plan, "ME");
    pickPlan(plan, QStringLiteral("SEMESTRAL"));
    EXPECT_EQ(plan->currentText(), QStringLiteral("SEMESTRAL"));
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("05/01/2027"));
    EXPECT_EQ(a.months(w), (QStringList{QStringLiteral("Janeiro"), QStringLiteral("Julho")}));
    // The pick has already moved the date. Leaving the box must recognise that this choice was
    // counted, or the end would jump to 31/12/2027 here.
    pressEnter();
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("05/01/2027"));
    // A second plan chosen is a second move.
    QTest::mouseClick(plan->lineEdit(), Qt::LeftButton);
    pickPlan(plan, QStringLiteral("ANUAL"));
    EXPECT_EQ(a.text(w, "FPLANO"), QStringLiteral("31/12/2027"));
}

TEST(MemberWindow, EnterGoesFromBoxToBoxInTheOrderTheFormIsFilled)
{
    Aluno a;
    MemberWindow* w = a.open();
    auto* heard = a.child<QComboBox>(w, "M9");
    // By default an editable QComboBox adds typed text to its list on Return. The count is taken
    // first, to show later that an answer typed here doesn't become an entry.
    const int heardEntries = heard->count();
    // The order is that of the form and not of the numbers in the names. It crosses three pages,
    // from M2 on the first to M4 on the second and P1 on the third, with no click on a tab.
    const QStringList expected{QStringLiteral("M2"),  QStringLiteral("M3"),  QStringLiteral("M8"),     QStringLiteral("M6"),
                               QStringLiteral("M13"), QStringLiteral("M7"),  QStringLiteral("M11"),    QStringLiteral("M12"),
                               QStringLiteral("M4"),  QStringLiteral("M5"),  QStringLiteral("M14"),    QStringLiteral("M15"),
                               QStringLiteral("M16"), QStringLiteral("M17"), QStringLiteral("M18"),    QStringLiteral("M19"),
                               QStringLiteral("M20"), QStringLiteral("M22"), QStringLiteral("M9"),     QStringLiteral("M21"),
                               QStringLiteral("M24"), QStringLiteral("M25"), QStringLiteral("M26"),    QStringLiteral("M23"),
                               QStringLiteral("M28"), QStringLiteral("M30"), QStringLiteral("P1"),     QStringLiteral("PL"),
                               QStringLiteral("FPLANO"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                               QStringLiteral("P5"),  QStringLiteral("P6"),  QStringLiteral("P7"),     QStringLiteral("Command4")};
    QStringList visited;
    QTest::mouseClick(a.child<QComboBox>(w, "M2")->lineEdit(), Qt::LeftButton);
    // The step count bounds the walk, so a focus that gets stuck ends in a wrong list and not in
    // an endless loop. The visibility check shows that the page changed along with the focus.
    for (int step = 0; step < expected.size(); ++step) {
        QWidget* f = focused();
        ASSERT_TRUE(f);
        visited << f->objectName();
        EXPECT_TRUE(f->isVisible()) << f->objectName().toStdString();
        // Text typed where the look-ups sit, and a new answer to how the member heard of the gym.
        if (f->objectName() == QLatin1String("M11")) QTest::keyClicks(f, "12345678901");
        if (f->objectName() == QLatin1String("M19")) QTest::keyClicks(f, "5555");
        if (f->objectName() == QLatin1String("M9")) QTest::keyClicks(f, "VIZINHO");
        // The walk stops on the launch button before Enter is pressed, so nothing is launched.
        if (f->objectName() == QLatin1String("Command4")) break;
        pressEnter();
    }
    // Joined into one text, a failure prints the whole route next to the expected one.
    EXPECT_EQ(visited.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
    // The eleven digits are grouped as 123.456.789-01 once the box is left.
    EXPECT_EQ(a.text(w, "M11"), QStringLiteral("123.456.789-01"));
    EXPECT_EQ(a.text(w, "M19"), QStringLiteral("5555"));
    // Both the count and the search must show that the typed answer stayed out of the list.
    EXPECT_EQ(heard->count(), heardEntries);
    EXPECT_EQ(heard->findText(QStringLiteral("VIZINHO")), -1);
    EXPECT_TRUE(a.prompt.shown().isEmpty());

    // Enter on a month box moves on and leaves the month as it was.
    clickTab(w, 2);
    auto* march = a.child<QCheckBox>(w, "MM3");
    const bool ticked = march->isChecked();
    march->setFocus();
    pressEnter();
    EXPECT_EQ(march->isChecked(), ticked);
    EXPECT_EQ(focused(), a.child(w, "MM4"));
}

// A new member can be started from the button or from the menu, and both must end in the same
// place.
TEST(MemberWindow, NovoBringsTheFirstPageWithTheFocusInTheName)
{
    Aluno a;
    MemberWindow* w = a.open();
    const std::function<void()> ways[] = {
        [&] { QTest::mouseClick(a.child<QToolButton>(w, "SSCommand2"), Qt::LeftButton); },
        [&] { w->findChild<QAction*>(QStringLiteral("mnuNovo"))->trigger(); }};
    for (const auto& startNew : ways) {
        // Each round begins on the third page with the focus in the modality, so a start that
        // failed to change the page or the focus would show.
        clickTab(w, 2);
        QTest::mouseClick(a.child<QComboBox>(w, "P1")->lineEdit(), Qt::LeftButton);
        startNew();
        QApplication::processEvents();
        EXPECT_EQ(w->tabs()->currentIndex(), 0);
        EXPECT_EQ(focused(), a.child(w, "M2"));
    }
}

// After "Novo", the modalities tab chosen gives the focus to "MODALIDADE",
// which still shows the modality of the line before: the click into it and
// the modality typed replace it, and the save stores the typed one.
TEST(MemberWindow, AModalityClickedAndTypedWhenItsTabIsChosenIsSavedAsTyped)
{
    Aluno a;
    MemberWindow* w = a.open();
    QTest::mouseClick(a.child<QToolButton>(w, "SSCommand2"), Qt::LeftButton);
    kv::test::clickInto(a.child(w, "M2"));
    QTest::keyClicks(focused(), QStringLiteral("MARIA SOUZA"));
    // Stands for the modality left by an earlier line. If the click and the typing added to it and
    // didn't replace it, the saved text would contain both words.
    a.set(w, "P1", QStringLiteral("MUSCULACAO"));
    clickTab(w, 2);
    auto* modality = a.child<QComboBox>(w, "P1");
    // Choosing the tab has already given this box the focus. The click that follows therefore
    // lands in a box that is focused, which is the situation under test.
    ASSERT_EQ(focused(), modality);
    kv::test::clickInto(modality);
    QTest::keyClicks(focused(), QStringLiteral("NATACAO"));
    EXPECT_EQ(modality->currentText(), QStringLiteral("NATACAO"));
    a.set(w, "PL", QStringLiteral("MENSAL"));
    a.set(w, "P5", QStringLiteral("90"));
    a.click(w, "Command4");
    ASSERT_EQ(w->enrolmentGrid()->dataRows(), 1);
    w->save();
    // Reads the file, since the box showing the right word doesn't prove that the launched line
    // took it.
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT group_concat(P1) FROM MOALU"), QStringLiteral("NATACAO"));
}

// A member and her enrolment stored by an old file or another program with
// days and amounts the program cannot read: a save of a change to her phone
// writes the phone and leaves each of those values as it was stored, the
// plan end and the enrolment's first due day never made today or empty.
TEST(MemberWindow, ASaveKeepsTheStoredValuesItCouldNotRead)
{
    Aluno a;
    // 31 February exists in no year, so these days can't be read whether written day first or year
    // first. Both spellings must come back as they are, not turned into one format.
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m13, m3, m4, FPLANO) VALUES "
                                               "('0001', 'ANA', 'ATIVO', '31/02/1990', '2026-02-31', '31/02/2026')"));
    // The first due day and P7 can't be read, while the value 90,00 can. The row thus shows that
    // kept and understood values can stand side by side in one enrolment.
    a.folder.exec(kEnrolmentsFile,
                  QStringLiteral("INSERT INTO MOALU (NUMERO, m2, m1, P1, P3, P4, P5, P7, PL) VALUES "
                                 "('0001', 'ANA', 'ATIVO', 'NATAÇÃO', '10', '31/02/2026', '90,00', 'abc', 'MENSAL')"));
    MemberWindow* w = a.open();
    a.typeAndLeave(w, "M1", QStringLiteral("1"));
    ASSERT_EQ(a.text(w, "M2"), QStringLiteral("ANA"));
    // The phone is the one field changed, so a difference in another column must come from the
    // save itself.
    a.set(w, "M19", QStringLiteral("(11)5555-0000"));
    a.prompt.clear();
    w->save();
    // If the save is refused, the messages shown are printed with the failure, which tells why the
    // phone wasn't written.
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m19 FROM alu"), QStringLiteral("(11)5555-0000")) << a.prompt.texts().join('\n').toStdString();
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m3 || '|' || m4 || '|' || FPLANO FROM alu"),
              QStringLiteral("31/02/1990|2026-02-31|31/02/2026"));
    // The enrolment is still a single row, so the save replaced it and didn't add a second one
    // beside it.
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT count(*) FROM MOALU"), QStringLiteral("1"));
    EXPECT_EQ(a.stored(kEnrolmentsFile, "SELECT P1 || '|' || P4 || '|' || P5 || '|' || P7 FROM MOALU"),
              QStringLiteral("NATAÇÃO|31/02/2026|90,00|abc"));
}
