/*
 * Drives an ExerciseCardWindow through the Ficha fixture and compares what the user sees with what
 * lands in two database files, one for the cards and one for the follow-up lines. The tests put
 * text into the boxes directly or by real key and mouse events, press buttons or menu entries by
 * object name, and then read the grids back as strings with cells joined by "|". Messages are not
 * shown to anyone but collected in f.prompt, which also supplies scripted answers to questions.
 * Each fixture must be opened before its window is used, and a member must be chosen before a save
 * or delete can reach the files.
 */
#include "CardWindowFixture.h"
#include "support/Clicks.h"
#include "widgets/EntryFields.h"

#include <QMenuBar>
#include <QPlainTextEdit>
#include <functional>

using namespace kv;
using namespace kv::training;
using kv::test::Ficha;

namespace {

// One "Grava" writes to both files: exercises, measures and notes to table ficha in the first,
// follow-up lines to table aco2 in the second. The tests on refused and failed saves therefore
// look at both.
const QString kCards = QStringLiteral("ficha.MDB");
const QString kFollowUp = QStringLiteral("aco2.MDB");
const QString kSaved = QStringLiteral("Operação confirmada com sucesso.");

// Checks the state before any input. The expected dates are fixed at 10/03/2025, the day that
// counts as today throughout these tests; dates that differ from it, such as 05/03/2025, are
// therefore known to have been typed.
TEST(ExerciseCardWindow, OpensWithTheCatalogueTodayAndTheMeasureNames)
{
    Ficha f;
    ExerciseCardWindow* w = f.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Ficha de Séries"));
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("SUPINO|||"), QStringLiteral("LEG PRESS|||"), QStringLiteral("ROSCA|||")}));
    // Both rows are checked because a grid coloured all over would pass the first check alone. Row
    // numbers given to the grid count the header as row 0.
    EXPECT_EQ(w->exerciseGrid()->cellBackColor(2, 0), kStripeColor);
    EXPECT_NE(w->exerciseGrid()->cellBackColor(1, 0), kStripeColor);
    // The drop-down sorts the types by name, while the grid above keeps the catalogue's own order,
    // so SUPINO is first in the grid and last here.
    QStringList types;
    for (int i = 0; i < f.list("P1")->count(); ++i) types << f.list("P1")->itemText(i);
    EXPECT_EQ(types, (QStringList{QStringLiteral("LEG PRESS"), QStringLiteral("ROSCA"), QStringLiteral("SUPINO")}));
    EXPECT_EQ(f.list("M2")->count(), 2);
    EXPECT_EQ(f.list("M2")->currentText(), QString());
    EXPECT_TRUE(f.list("M2")->hasFocus());
    EXPECT_EQ(f.date("DT")->text(), QStringLiteral("10/03/2025"));
    EXPECT_EQ(f.date("DD1")->text(), QStringLiteral("10/03/2025"));
    EXPECT_EQ(f.box("M1")->text(), QString());
    // The number cannot be typed. It follows from the name in M2, which is why the tests read M1
    // to learn whether a member was recognised.
    EXPECT_FALSE(f.box("M1")->isEnabled());
    EXPECT_EQ(f.box("X3")->text(), QStringLiteral("TÓRAX"));
    // rows() includes the header, so 1 means that there are no lines.
    EXPECT_EQ(w->followUpGrid()->rows(), 1);

    auto* pages = f.child<QTabWidget>("SSTab2");
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), QStringLiteral("&01- Ficha de Séries"));
    EXPECT_EQ(pages->tabText(2), QStringLiteral("03- Acompanhamento 2"));
    EXPECT_EQ(pages->currentIndex(), 0);
    QStringList menu;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Grava"), QStringLiteral("&Novo"), QStringLiteral("&Exclui"),
                                 QStringLiteral("&Impressão"), QStringLiteral("&Volta")}));
    QStringList headers;
    // Trimmed because only the wording matters here, not blanks around a header text.
    for (int c = 0; c < w->followUpGrid()->cols(); ++c) headers << w->followUpGrid()->textMatrix(0, c).trimmed();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("DATA"), QStringLiteral("TIPO"), QStringLiteral("MEDIDA")}));
}

// Two refusals are told apart: with no name at all the message is the short one, and with a name
// that has no matching number it ends in "(número)".
TEST(ExerciseCardWindow, SaveNeedsAMemberOfTheMemberFile)
{
    Ficha f;
    f.open();
    f.press("SSCommand1");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Selecione o aluno antes."));

    f.choose("FULANO");
    EXPECT_EQ(f.box("M1")->text(), QString());
    // The menu entry hjk runs the same save as the button SSCommand1, so both ways in must apply
    // the same check.
    f.press("hjk");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Selecione o aluno antes (número)."));

    // A name not in the file after a member was shown takes that member's number away.
    f.choose("ANA SOUZA");
    EXPECT_EQ(f.box("M1")->text(), QStringLiteral("0001"));
    f.choose("FULANO");
    EXPECT_EQ(f.box("M1")->text(), QString());
    f.press("SSCommand1");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Selecione o aluno antes (número)."));

    // Another member's name typed but never left (a save from the menu) is refused too.
    f.choose("ANA SOUZA");
    // setEditText changes the text without leaving the box, so the lookup that follows leaving the
    // name has not run. The save must itself notice that the name no longer belongs to the member
    // shown; otherwise Ana's card could be stored under Bruno's name.
    f.list("M2")->setEditText(QStringLiteral("BRUNO LIMA"));
    f.press("hjk");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Selecione o aluno antes (número)."));
    // After all the refusals neither table may hold a row, so the check has to come before the
    // first write to either file.
    EXPECT_EQ(f.stored(kCards, "SELECT count(*) FROM ficha"), QStringLiteral("0"));
    EXPECT_EQ(f.stored(kFollowUp, "SELECT count(*) FROM aco2"), QStringLiteral("0"));
}

// The three boxes P1, P2 and P3 feed the grid in two ways: leaving the weight fills the existing
// row of that type, and F1 appends a row. The test then follows both kinds of row through a save
// and a reload.
TEST(ExerciseCardWindow, LeavingTheWeightWritesTheRowsOfTheTypeAndF1AddsARow)
{
    Ficha f;
    ExerciseCardWindow* w = f.open();
    f.choose("ANA SOUZA");
    EXPECT_EQ(f.box("M1")->text(), QStringLiteral("0001"));

    f.enterRow(QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"));
    // exercises() leaves the header out, so index 0 is grid row 1. The four parts are type,
    // series, weight and order; the order has no box and stays blank here.
    EXPECT_EQ(f.exercises()[0], QStringLiteral("SUPINO|3x12|40|"));
    EXPECT_EQ(f.list("P1")->currentText(), QString());
    EXPECT_EQ(f.box("P2")->text(), QString());
    EXPECT_EQ(f.box("P3")->text(), QString());
    EXPECT_TRUE(f.list("P1")->hasFocus());

    // The type must match exactly; the boxes are emptied all the same.
    f.enterRow(QStringLiteral("supino"), QStringLiteral("9x9"), QStringLiteral("9"));
    EXPECT_EQ(f.exercises()[0], QStringLiteral("SUPINO|3x12|40|"));
    EXPECT_EQ(f.box("P2")->text(), QString());

    // F1 from any control, whatever the modifiers: the boxes as a new row, kept.
    f.entry(QStringLiteral("CRUCIFIXO"), QStringLiteral("3x10"), QStringLiteral("12"));
    // CRUCIFIXO is not in the catalogue, so no row could take it by leaving the weight. F1 is
    // pressed in the series box to show that it need not come from the weight, and unlike leaving
    // the weight it does not empty the boxes.
    QTest::keyClick(f.box("P2"), Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(f.exercises().size(), 4);
    EXPECT_EQ(f.exercises().last(), QStringLiteral("CRUCIFIXO|3x10|12|"));
    EXPECT_EQ(f.box("P2")->text(), QStringLiteral("3x10"));

    f.press("SSCommand1");
    EXPECT_EQ(f.prompt.lastText(), kSaved);
    // Three catalogue rows and the added one make 4: rows left blank are stored too, each with the
    // member's number and the card's date.
    EXPECT_EQ(f.stored(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0001' AND dt = '10/03/2025'"), QStringLiteral("4"));
    // LEG PRESS and ROSCA have no series. In SQL a NULL is not equal to '', so a count of 2 also
    // proves that blank cells are stored as empty strings.
    EXPECT_EQ(f.stored(kCards, "SELECT count(*) FROM ficha WHERE P2 = ''"), QStringLiteral("2"));

    // Another member, then her again: the card as stored.
    f.choose("BRUNO LIMA");
    f.choose("ANA SOUZA");
    // A card read from the file comes back sorted by type, whatever the order on screen was when
    // it was saved. Going through Bruno is needed because choosing the same name again would not
    // read the file.
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("CRUCIFIXO|3x10|12|"), QStringLiteral("LEG PRESS|||"),
                                          QStringLiteral("ROSCA|||"), QStringLiteral("SUPINO|3x12|40|")}));
    EXPECT_EQ(w->exerciseGrid()->cellBackColor(2, 0), kStripeColor);
}

// Keys go straight into the selected cell, with no separate editor. Column 3 is the last, so the
// walk by Enter can be followed over the end of a row and over the end of the grid.
TEST(ExerciseCardWindow, TheExerciseGridIsEditedByItsKeys)
{
    Ficha f;
    ExerciseCardWindow* w = f.open();
    FlexGrid* g = w->exerciseGrid();
    g->setFocus();
    g->selectCell(1, 3);
    QTest::keyClick(g, Qt::Key_1);
    EXPECT_EQ(g->textMatrix(1, 3), QStringLiteral("1"));
    // From the last column Enter goes on to the first column of the next row: (1, 3) becomes (2,
    // 0).
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->row(), 2);
    EXPECT_EQ(g->col(), 0);
    // Tab walks like Enter and never leaves the grid.
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_TRUE(g->hasFocus());
    EXPECT_EQ(g->col(), 1);
    QTest::keyClicks(g, "4x8");
    QTest::keyClick(g, Qt::Key_Backspace);
    EXPECT_EQ(g->textMatrix(2, 1), QStringLiteral("4x"));
    g->selectCell(3, 3);
    // The last cell of the last row wraps to (1, 0), not to row 0, since the header is not a cell
    // to type in.
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(g->row(), 1);
    EXPECT_EQ(g->col(), 0);
    g->selectCell(1, 2);
    // The cell is already empty, and Backspace must leave it so. Escape below must not undo or
    // clear anything either, as the full comparison after it shows.
    QTest::keyClick(g, Qt::Key_Backspace);
    EXPECT_EQ(g->textMatrix(1, 2), QString());
    QTest::keyClick(g, Qt::Key_Escape);
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("SUPINO|||1"), QStringLiteral("LEG PRESS|4x||"), QStringLiteral("ROSCA|||")}));

    // A double click removes the row without a question; the last one leaves the header.
    const QPoint second = g->visualRect(g->model()->index(1, 0)).center();
    // The model has no header row, so its row 1 is grid row 2, LEG PRESS. That row goes although
    // text was typed into it.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("SUPINO|||1"), QStringLiteral("ROSCA|||")}));
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    // The header and two rows are left at this point. Row 0 is the header and must never go; the
    // two calls with row 1 then take SUPINO and ROSCA, because the rows below move up.
    w->removeExerciseRow(0);
    w->removeExerciseRow(1);
    w->removeExerciseRow(1);
    EXPECT_EQ(g->rows(), 1);
    // No row 1 exists any more, and a call for a row past the end must change nothing.
    w->removeExerciseRow(1);
    EXPECT_EQ(g->rows(), 1);
}

// Goes through a whole card as a person would, mostly typing into whatever has the focus rather
// than into a named box. A wrong focus order after Enter therefore shows up as text in the wrong
// place.
TEST(ExerciseCardWindow, ACardEditedByKeysAndClicksIsSavedAsTypedAndComesBack)
{
    Ficha f;
    ExerciseCardWindow* w = f.open();
    FlexGrid* g = w->exerciseGrid();
    // After the click the keys go to the focus widget, not to box, because an editable combo takes
    // its text in an inner line edit. The text is read as UTF-8 since words such as BRAÇO are more
    // than one byte per letter in the source. The last key decides how the box is left.
    const auto typeInto = [&f](QWidget* box, const char* text, Qt::Key then = Qt::Key_Return) {
        test::clickInto(box);
        f.settle();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(text));
        QTest::keyClick(QApplication::focusWidget(), then);
        f.settle();
    };
    // Takes grid rows, which count the header, and subtracts one for the model: clickCell(3, 0)
    // hits model row 2.
    const auto clickCell = [&](int row, int col, bool twice = false) {
        const QPoint at = g->visualRect(g->model()->index(row - 1, col)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        if (twice) QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        f.settle();
    };

    // Leaving the name with Tab starts the lookup that fills M1. The rest makes no sense without a
    // member, hence the ASSERT below.
    typeInto(f.list("M2"), "ANA SOUZA", Qt::Key_Tab);
    ASSERT_EQ(f.box("M1")->text(), QStringLiteral("0001"));
    // The series and weight of a listed type, each box left with Enter.
    typeInto(f.list("P1"), "LEG PRESS");
    // No box is named here: Enter on the type has moved the focus to the series, Enter there moves
    // it to the weight, and Enter on the weight writes the LEG PRESS row.
    for (const char* text : {"4x10", "80"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        f.settle();
    }
    // A type of its own, added with F1 from the weight box.
    typeInto(f.list("P1"), "REMADA");
    typeInto(f.box("P2"), "3x8");
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("15"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    f.settle();
    // The order typed into the grid, a slip mended with Backspace; ROSCA
    // taken off with a double click.
    clickCell(1, 3);
    // 13 with its last character taken off leaves 1, the order expected for SUPINO.
    QTest::keyClicks(g, QStringLiteral("13"));
    QTest::keyClick(g, Qt::Key_Backspace);
    // ROSCA is still grid row 3, because F1 put REMADA after it as row 4.
    clickCell(3, 0, true);
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("SUPINO|||1"), QStringLiteral("LEG PRESS|4x10|80|"),
                                          QStringLiteral("REMADA|3x8|15|")}));

    // Two follow-up lines on the third page, the first taken off again.
    auto* pages = f.child<QTabWidget>("SSTab2");
    QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {}, pages->tabBar()->tabRect(2).center());
    f.settle();
    test::clickInto(f.date("DD1"));
    // A click leaves the caret wherever it landed, so Home is needed for the digits to fill the
    // date from its first place. The slashes are not typed.
    QTest::keyClick(f.date("DD1"), Qt::Key_Home);
    QTest::keyClicks(f.date("DD1"), QStringLiteral("05032025"));
    // The date is typed once, before the loop, and must serve both lines, so adding a line may
    // empty the type and the measure but not the date.
    for (const auto& [what, value] : {std::pair{"BRAÇO", "32"}, std::pair{"COXA", "50"}}) {
        typeInto(f.box("DD2"), what, Qt::Key_Tab);
        typeInto(f.box("DD3"), value, Qt::Key_Tab);
        test::clickInto(f.child<QAbstractButton>("Command1"));
        f.settle();
    }
    const QPoint firstLine = w->followUpGrid()->visualRect(w->followUpGrid()->model()->index(0, 0)).center();
    QTest::mouseClick(w->followUpGrid()->viewport(), Qt::LeftButton, {}, firstLine);
    QTest::mouseDClick(w->followUpGrid()->viewport(), Qt::LeftButton, {}, firstLine);
    f.settle();
    EXPECT_EQ(f.followUp(), QStringList{QStringLiteral("05/03/2025|COXA|50")});

    // Forgets earlier messages so that the list below holds the save's message and nothing else.
    f.prompt.clear();
    test::clickInto(f.child<QAbstractButton>("SSCommand1"));
    f.settle();
    EXPECT_EQ(f.prompt.texts(), QStringList{kSaved});
    // The inner query orders by rowid, so this shows that rows are written in grid order. Joining
    // a NULL with || gives NULL, which group_concat skips, so a blank stored as NULL would make
    // its whole row vanish from the result.
    EXPECT_EQ(f.stored(kCards, "SELECT group_concat(P1 || '|' || P2 || '|' || P3 || '|' || PP || '|' || dt, ';') "
                               "FROM (SELECT * FROM ficha WHERE codigo = '0001' ORDER BY rowid)"),
              QStringLiteral("SUPINO|||1|10/03/2025;LEG PRESS|4x10|80||10/03/2025;REMADA|3x8|15||10/03/2025"));
    // Two dates are stored per line: DD1 is the one typed for the line, 05/03/2025, and DATA is
    // the card's own, 10/03/2025.
    EXPECT_EQ(f.stored(kFollowUp, "SELECT group_concat(DD1 || '|' || DD2 || '|' || DD3 || '|' || DATA, ';') FROM aco2"),
              QStringLiteral("05/03/2025|COXA|50|10/03/2025"));

    // Shown again, by type, as saved.
    f.reopen();
    f.choose("ANA SOUZA");
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("LEG PRESS|4x10|80|"), QStringLiteral("REMADA|3x8|15|"),
                                          QStringLiteral("SUPINO|||1")}));
    EXPECT_EQ(f.followUp(), QStringList{QStringLiteral("05/03/2025|COXA|50")});
}

// Measures belong to the member's card and go with "Grava". The names beside them are shared by
// the window and are stored by Command4 alone.
TEST(ExerciseCardWindow, MeasuresFollowTheCardAndTheirNamesTheirOwnButton)
{
    Ficha f;
    f.open();
    f.choose("ANA SOUZA");
    f.showPage(1, 1);
    QLineEdit* e13 = f.box("E13");
    EXPECT_TRUE(e13->isVisible());
    // The positions are mapped to the window because the two boxes may have different parents,
    // whose own coordinates could not be compared. The value must stand level with its name.
    EXPECT_EQ(e13->mapTo(f.w, QPoint()).y(), f.box("X3")->mapTo(f.w, QPoint()).y());
    f.typeAndLeave(e13, QStringLiteral("85,5"));
    f.press("SSCommand1");
    // The measures are columns of the exercise rows, so each of the three catalogue rows carries
    // the same value. It is kept as typed, with its decimal comma.
    EXPECT_EQ(f.stored(kCards, "SELECT count(*) FROM ficha WHERE e13 = '85,5'"), QStringLiteral("3"));
    // jkl empties the card, so the value seen after choosing Ana again can only have come from the
    // file.
    f.press("jkl");
    EXPECT_EQ(f.box("E13")->text(), QString());
    f.choose("ANA SOUZA");
    EXPECT_EQ(f.box("E13")->text(), QStringLiteral("85,5"));

    f.box("X3")->setText(QStringLiteral("TÓRAX INSP."));
    f.press("Command4");
    EXPECT_TRUE(f.prompt.shown().size() == 1);  // only the save's message
    // Changed after Command4 and never stored, so reopening must bring back CINTURA. X3, changed
    // before it, keeps its new name.
    f.box("X4")->setText(QStringLiteral("NÃO GRAVADO"));
    f.reopen();
    EXPECT_EQ(f.box("X3")->text(), QStringLiteral("TÓRAX INSP."));
    EXPECT_EQ(f.box("X4")->text(), QStringLiteral("CINTURA"));
}

// Follows a follow-up line from its checks on input through adding, removing, saving and
// reloading. The type is checked before the measure, so with both empty only the first message
// appears.
TEST(ExerciseCardWindow, FollowUpLinesAreTypedListedAndRemoved)
{
    Ficha f;
    ExerciseCardWindow* w = f.open();
    f.choose("ANA SOUZA");
    f.showPage(2);
    f.press("Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Digite o tipo.")});
    f.box("DD2")->setText(QStringLiteral("BRAÇO"));
    f.press("Command1");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Digite a medida."));
    EXPECT_EQ(w->followUpGrid()->rows(), 1);

    // Dates that do not exist become today; a leap day stays.
    const std::pair<const char*, const char*> dates[] = {
        {"31022025", "10/03/2025"}, {"29022024", "29/02/2024"}, {"", "10/03/2025"}, {"0503", "10/03/2025"}, {"05032025", "05/03/2025"}};
    // February has no 31st, and an empty or half-typed date is no date, so these three fall back
    // to today. 2024 is a leap year, so its 29 February stays. The valid 05032025 comes last
    // because the lines added below rely on DD1 holding it.
    for (const auto& [typed, shown] : dates) {
        // Empties what the case before left; without this the empty entry would be tested against
        // 29/02/2024 still standing in the box.
        f.date("DD1")->setValue(QString());
        f.typeAndLeave(f.date("DD1"), QString::fromLatin1(typed));
        EXPECT_EQ(f.date("DD1")->text(), QString::fromLatin1(shown)) << typed;
    }
    f.prompt.clear();
    const char* lines[][2] = {{"BRAÇO", "32"}, {"COXA", "50"}, {"CINTURA", "70"}};
    // Adds lines by keyboard alone. The events have to be settled between the two Enters, since
    // the second goes to whichever widget then has the focus.
    for (const auto& l : lines) {
        f.box("DD2")->setText(QString::fromUtf8(l[0]));
        f.box("DD3")->setText(QString::fromUtf8(l[1]));
        f.box("DD3")->setFocus();
        QTest::keyClick(f.box("DD3"), Qt::Key_Return);  // to the button
        f.settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // presses it
        f.settle();
    }
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    // After a line is added the type and measure are empty and the focus is back on the type,
    // ready for the next line, while the date stays.
    EXPECT_EQ(f.box("DD2")->text(), QString());
    EXPECT_EQ(f.box("DD3")->text(), QString());
    EXPECT_TRUE(f.box("DD2")->hasFocus());
    EXPECT_EQ(f.date("DD1")->text(), QStringLiteral("05/03/2025"));
    EXPECT_EQ(f.followUp(), (QStringList{QStringLiteral("05/03/2025|BRAÇO|32"), QStringLiteral("05/03/2025|COXA|50"),
                                         QStringLiteral("05/03/2025|CINTURA|70")}));
    EXPECT_EQ(w->followUpGrid()->cellBackColor(2, 1), kStripeColor);

    // The signal carries a grid row that counts the header, so 2 is the second line, COXA.
    emit w->followUpGrid()->rowDoubleClicked(2);
    EXPECT_EQ(f.followUp(), (QStringList{QStringLiteral("05/03/2025|BRAÇO|32"), QStringLiteral("05/03/2025|CINTURA|70")}));
    f.press("SSCommand1");
    EXPECT_EQ(f.stored(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0001' AND DATA = '10/03/2025'"), QStringLiteral("2"));
    EXPECT_EQ(f.stored(kFollowUp, "SELECT DD2 FROM aco2 WHERE DD3 = '70'"), QStringLiteral("CINTURA"));

    // Her name typed again keeps the line added; another member and back
    // drops it, and the saved ones come back.
    f.addLine(QStringLiteral("PESO"), QStringLiteral("80"));
    f.choose("ANA SOUZA");
    // Two saved lines and the unsaved PESO make 3; reading the file again here would have given 2.
    EXPECT_EQ(f.followUp().size(), 3);
    f.choose("BRUNO LIMA");
    f.choose("ANA SOUZA");
    EXPECT_EQ(f.followUp(), (QStringList{QStringLiteral("05/03/2025|BRAÇO|32"), QStringLiteral("05/03/2025|CINTURA|70")}));

    // The only line goes, and the header stays.
    w->followUpGrid()->clearRows();
    f.addLine(QStringLiteral("PESO"), QStringLiteral("80"));
    emit w->followUpGrid()->rowDoubleClicked(1);
    EXPECT_EQ(w->followUpGrid()->rows(), 1);
}

// Ana's card is given notes, a measure, a date and a row, so that anything left over from it would
// show on Bruno's new card. The second half saves her card with no exercises at all.
TEST(ExerciseCardWindow, AMemberWithoutACardGetsANewOneAndAnEmptyCardKeepsItsNotes)
{
    Ficha f;
    f.open();
    f.choose("ANA SOUZA");
    f.child<QPlainTextEdit>("OB")->setPlainText(QStringLiteral("joelho"));
    f.box("E1")->setText(QStringLiteral("70"));
    // A date other than today, so that a card read back can be told from a fresh one, which shows
    // 10/03/2025.
    f.typeAndLeave(f.date("DT"), QStringLiteral("01032025"));
    f.entry(QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"));
    // entry() only fills the boxes; leaving the weight is what writes the SUPINO row into the
    // grid.
    f.typeAndLeave(f.box("P3"), QStringLiteral("40"));
    f.press("SSCommand1");

    f.choose("BRUNO LIMA");
    EXPECT_EQ(f.box("M1")->text(), QStringLiteral("0002"));
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("SUPINO|||"), QStringLiteral("LEG PRESS|||"), QStringLiteral("ROSCA|||")}));
    EXPECT_EQ(f.child<QPlainTextEdit>("OB")->toPlainText(), QString());
    EXPECT_EQ(f.box("E1")->text(), QString());
    EXPECT_EQ(f.date("DT")->text(), QStringLiteral("10/03/2025"));

    f.choose("ANA SOUZA");
    EXPECT_EQ(f.date("DT")->text(), QStringLiteral("01/03/2025"));
    while (f.w->exerciseGrid()->rows() > 1) f.w->removeExerciseRow(1);
    // The grid now holds only its header. Saving it must still be accepted, because the notes and
    // measures have to survive.
    f.prompt.clear();
    f.press("SSCommand1");
    EXPECT_EQ(f.prompt.texts(), QStringList{kSaved});
    f.press("jkl");
    f.choose("ANA SOUZA");
    EXPECT_EQ(f.box("E1")->text(), QStringLiteral("70"));
    EXPECT_EQ(f.child<QPlainTextEdit>("OB")->toPlainText(), QStringLiteral("joelho"));
    // Notes and measures live in the exercise rows, so a card without exercises is stored with one
    // blank row to carry them, and that row is shown when the card comes back.
    EXPECT_EQ(f.exercises(), QStringList{QStringLiteral("|||")});
}

// Leaving the name box starts the member lookup even when the name is the same. This test makes
// sure that a repeated name does not reload the card and wipe out what was typed since.
TEST(ExerciseCardWindow, LeavingTheNameUnchangedKeepsTheCardBeingTyped)
{
    Ficha f;
    f.open();
    // A combo's text is typed in its inner line edit, so the click has to go there to put the
    // caret in it.
    auto click = [&f](QWidget* w) {
        auto* combo = qobject_cast<QComboBox*>(w);
        QTest::mouseClick(combo ? combo->lineEdit() : w, Qt::LeftButton);
        f.settle();
    };
    // Type, series and weight typed, each left with Enter.
    auto typeRow = [&](const char* type, const char* series, const char* weight) {
        click(f.list("P1"));
        for (const char* text : {type, series, weight}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            f.settle();
        }
    };
    // Returns to the first page afterwards, because the name and the type boxes clicked by the
    // other helpers are there.
    auto typeMeasure = [&](const char* box, const char* value) {
        f.showPage(1);
        click(f.box(box));
        QTest::keyClicks(f.box(box), QString::fromLatin1(value));
        f.showPage(0);
    };
    // Enters and leaves the name without typing, which must count as no change.
    auto leaveNameUnchanged = [&] {
        click(f.list("M2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        f.settle();
    };
    const QStringList typed{QStringLiteral("SUPINO|3x12|40|"), QStringLiteral("LEG PRESS|4x10|80|"), QStringLiteral("ROSCA|||")};

    // A member without a card: a row typed before choosing and one after stay, with the measures.
    typeRow("SUPINO", "3x12", "40");
    click(f.list("M2"));
    QTest::keyClicks(f.list("M2")->lineEdit(), QStringLiteral("BRUNO LIMA"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    f.settle();
    ASSERT_EQ(f.box("M1")->text(), QStringLiteral("0002"));
    // The SUPINO row was typed before any member was chosen. Bruno has no stored card to replace
    // it, so it stays and becomes part of his.
    EXPECT_EQ(f.exercises(), (QStringList{typed[0], QStringLiteral("LEG PRESS|||"), QStringLiteral("ROSCA|||")}));
    typeRow("LEG PRESS", "4x10", "80");
    typeMeasure("E1", "70");
    typeMeasure("E12", "31");
    leaveNameUnchanged();
    EXPECT_EQ(f.list("M2")->currentText(), QStringLiteral("BRUNO LIMA"));
    EXPECT_EQ(f.exercises(), typed);
    EXPECT_EQ(f.box("E1")->text(), QStringLiteral("70"));
    EXPECT_EQ(f.box("E12")->text(), QStringLiteral("31"));

    // Once stored, leaving the name unchanged still keeps what is typed;
    // choosing her again after another member reads the card back.
    f.press("SSCommand1");
    EXPECT_EQ(f.prompt.lastText(), kSaved);
    // Typed after the save and not stored, so it tells a kept screen from a card read back: kept,
    // ROSCA has 2x15 and 10; read back, it is blank.
    typeRow("ROSCA", "2x15", "10");
    typeMeasure("E1", "5");
    leaveNameUnchanged();
    EXPECT_EQ(f.exercises(), (QStringList{typed[0], typed[1], QStringLiteral("ROSCA|2x15|10|")}));
    // Typing into a clicked box replaces what it held: E1 had 70 and now reads 5, not 705.
    EXPECT_EQ(f.box("E1")->text(), QStringLiteral("5"));
    f.choose("ANA SOUZA");
    f.choose("BRUNO LIMA");
    EXPECT_EQ(f.exercises(), (QStringList{QStringLiteral("LEG PRESS|4x10|80|"), QStringLiteral("ROSCA|||"),
                                          QStringLiteral("SUPINO|3x12|40|")}));
    EXPECT_EQ(f.box("E1")->text(), QStringLiteral("70"));
}

// Covers the refusal without a member, the answer no, which must change nothing, and the answer
// yes, which clears both files and the window.
TEST(ExerciseCardWindow, DeleteAsksAndLeavesANewCard)
{
    Ficha f;
    f.open();
    f.press("SSCommand5");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Selecione o aluno antes de excluir."));

    f.choose("ANA SOUZA");
    f.showPage(2);
    f.addLine(QStringLiteral("BRAÇO"), QStringLiteral("32"));
    f.press("SSCommand1");
    f.prompt.clear();

    // The answer has to be scripted before the press, since the question is asked and answered
    // while the press is still running.
    f.prompt.answerNo();
    f.press("fghgfh");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Deseja realmente apagar a ficha do aluno selecionado?")});
    EXPECT_EQ(f.box("M1")->text(), QStringLiteral("0001"));
    EXPECT_EQ(f.stored(kCards, "SELECT count(*) FROM ficha"), QStringLiteral("3"));

    f.prompt.clear();
    f.prompt.answerYes();
    f.press("SSCommand5");
    // Only the question was shown: a delete that works gives no message of its own.
    EXPECT_EQ(f.prompt.shown().size(), 1);
    EXPECT_EQ(f.stored(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0001'"), QStringLiteral("0"));
    EXPECT_EQ(f.stored(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0001'"), QStringLiteral("0"));
    EXPECT_EQ(f.list("M2")->currentText(), QString());
    EXPECT_EQ(f.box("M1")->text(), QString());
    EXPECT_EQ(f.w->followUpGrid()->rows(), 1);
    EXPECT_EQ(f.exercises().size(), 3);
    // The delete was started from the third page. The window goes back to the first, where the
    // name box that takes the focus is.
    EXPECT_EQ(f.child<QTabWidget>("SSTab2")->currentIndex(), 0);
    EXPECT_TRUE(f.list("M2")->hasFocus());
}

// Makes the second of the two files fail and checks that the first is not left changed on its own.
TEST(ExerciseCardWindow, AFailedSaveShowsTheErrorAndKeepsBothFiles)
{
    Ficha f;
    f.open();
    f.choose("ANA SOUZA");
    f.showPage(2);
    f.addLine(QStringLiteral("BRAÇO"), QStringLiteral("32"));
    f.press("SSCommand1");
    // Without the column DD3 the follow-up lines can no longer be written, while the card file is
    // still in order.
    f.folder.exec(kFollowUp, QStringLiteral("ALTER TABLE aco2 DROP COLUMN DD3"));
    // One row fewer on screen than in the file: had the card been written despite the error, the
    // count below would be 2 instead of 3.
    f.w->removeExerciseRow(1);
    f.prompt.clear();
    f.press("SSCommand1");
    ASSERT_EQ(f.prompt.shown().size(), 1);
    EXPECT_NE(f.prompt.lastText(), kSaved);
    EXPECT_EQ(f.prompt.shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(f.stored(kCards, "SELECT count(*) FROM ficha WHERE codigo = '0001'"), QStringLiteral("3"));
    EXPECT_EQ(f.stored(kFollowUp, "SELECT count(*) FROM aco2 WHERE M1 = '0001'"), QStringLiteral("1"));
}

// What happens to the stored cards between the card window's loading of a
// member's card and its "Grava", and what the save then does.
struct CardMeanwhile {
    const char* name;
    const char* member;
    // Runs after the member's card was loaded and the notes were typed, and before "Grava" is
    // pressed.
    std::function<void(Ficha&)> meanwhile;
    const char* told;    // the first words of the message after "Grava"
    const char* stored;  // the member's notes stored afterwards, "-" for no card
    const char* shown;   // the notes the window shows afterwards
};

// Builds a card with one exercise and a fixed date. Cards made here for the same member differ
// only in their notes, which is what the tests below use to see whose version is stored.
Card storedCard(const char* code, const char* name, const char* notes)
{
    Card c;
    c.code = QString::fromLatin1(code);
    c.name = QString::fromUtf8(name);
    c.notes = QString::fromUtf8(notes);
    c.date = QDate(2025, 3, 1);
    c.rows = {{QStringLiteral("SUPINO"), QStringLiteral("3X10"), QStringLiteral("20"), QString()}};
    return c;
}

// When the stored card changed since it was loaded, the save is refused and the stored card
// replaces the typed text. When it was deleted, the typed text stays on screen, as there is
// nothing to show instead. Another member's save is no conflict.
TEST(ExerciseCardWindow, ASaveNeverWritesOverACardChangedOrDeletedMeanwhile)
{
    // A separate store on the same folder plays the other desk: it changes the files without the
    // window under test knowing.
    const auto store = [](Ficha& f) { return CardStore(f.folder.data()); };
    const CardMeanwhile cases[] = {
        {"nothing", "ANA SOUZA", [](Ficha&) {}, "Operação confirmada", "ANTES AQUI", "ANTES AQUI"},
        {"another member's card saved", "ANA SOUZA",
         [&](Ficha& f) { (void)store(f).save(storedCard("0002", "BRUNO LIMA", "DELE")); }, "Operação confirmada",
         "ANTES AQUI", "ANTES AQUI"},
        {"another window saved the card", "ANA SOUZA",
         [](Ficha& f) {
             // The fixture's helpers act on f.w, so pointing it at the second window lets them
             // drive that one. It must point back before this function ends, because the second
             // window is a local and dies with it.
             ExerciseCardWindow* mine = f.w;
             ExerciseCardWindow other(f.services);
             other.show();
             QApplication::setActiveWindow(&other);
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             f.w = &other;
             f.choose("ANA SOUZA");
             f.child<QPlainTextEdit>("OB")->moveCursor(QTextCursor::End);
             QTest::keyClicks(f.child<QPlainTextEdit>("OB"), QStringLiteral(" OUTRA"));
             f.press("SSCommand1");
             f.w = mine;
             other.close();
             QApplication::setActiveWindow(mine);
             ASSERT_TRUE(QTest::qWaitForWindowActive(mine));
             // Drops the success message of the other window, so that the message counted later is
             // the one from the window under test.
             f.prompt.clear();
         },
         "Este registro foi alterado", "ANTES OUTRA", "ANTES OUTRA"},
        {"a follow-up line added elsewhere", "ANA SOUZA",
         [&](Ficha& f) {
             // Only a follow-up line is added and the notes stay ANTES, yet the save must be
             // refused: the follow-up lines count as part of the card.
             Card c = *store(f).card(QStringLiteral("0001"));
             c.followUp.append({QDate(2025, 3, 1), QStringLiteral("PESO"), QStringLiteral("61")});
             (void)store(f).save(c);
         },
         "Este registro foi alterado", "ANTES", "ANTES"},
        {"the card deleted elsewhere", "ANA SOUZA", [&](Ficha& f) { ASSERT_EQ(store(f).remove(store(f).load(QStringLiteral("0001")).rows), SaveOutcome::Saved); },
         "Este registro foi apagado", "-", "ANTES AQUI"},
        {"a card saved elsewhere for a member who had none", "BRUNO LIMA",
         [&](Ficha& f) { (void)store(f).save(storedCard("0002", "BRUNO LIMA", "DELE")); }, "Este registro foi alterado",
         "DELE", "DELE"},
    };
    // Each case gets a fresh fixture, with Ana's card stored as ANTES before the window opens.
    // Typing at the end of the notes makes ANTES AQUI for Ana, and just the added text for Bruno,
    // who has no card.
    for (const CardMeanwhile& c : cases) {
        SCOPED_TRACE(c.name);
        Ficha f;
        ASSERT_EQ(CardStore(f.folder.data()).save(storedCard("0001", "ANA SOUZA", "ANTES")), SaveOutcome::Saved);
        f.open();
        f.choose(c.member);
        auto* notes = f.child<QPlainTextEdit>("OB");
        notes->moveCursor(QTextCursor::End);
        QTest::keyClicks(notes, QStringLiteral(" AQUI"));
        const QString code = f.box("M1")->text();

        c.meanwhile(f);
        f.prompt.clear();
        f.press("SSCommand1");

        ASSERT_EQ(f.prompt.shown().size(), 1) << f.prompt.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(f.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << f.prompt.lastText().toStdString();
        // The notes are the same in each row of a card, so max() picks that one value. With no
        // rows it gives NULL, which coalesce turns into "-", so a missing card differs from one
        // with empty notes.
        const QString stored =
            f.folder.value(kCards, QStringLiteral("SELECT coalesce(max(OB), '-') FROM ficha WHERE codigo = ?"), {code});
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(notes->toPlainText(), QString::fromUtf8(c.shown));
        // The card shown now is saved by the next "Grava", over what is stored.
        f.prompt.clear();
        // After a refusal the window has taken note of what is stored now, so a second "Grava"
        // goes through. In the deleted case this stores the card anew with ANTES AQUI.
        f.press("SSCommand1");
        EXPECT_EQ(f.prompt.texts(), QStringList{kSaved});
        EXPECT_EQ(f.folder.value(kCards, QStringLiteral("SELECT max(OB) FROM ficha WHERE codigo = ?"), {code}),
                  QString::fromUtf8(c.shown));
    }
}

// The delete of the card on screen, the name typed and left as a person
// chooses a member: a member without a card, a name of nobody, Ana's card;
// each as shown, or with another desk's save or delete while the question
// stands. No message follows a delete of what was shown; what changed since
// it was shown is told, and stays.
TEST(ExerciseCardWindow, TheDeleteTellsOnlyWhatChangedSinceTheCardWasShown)
{
    // As in the test above, changes made through this store stand for another desk working on the
    // same files.
    const auto store = [](Ficha& f) { return CardStore(f.folder.data()); };
    const struct {
        const char* name;
        const char* member;
        // Null where nothing happens meanwhile. An empty std::function tests as false, and the
        // loop relies on that before handing it over.
        std::function<void(Ficha&)> meanwhile;
        const char* told;   // the first words of the message after the question; none: no message
        const char* notes;  // the member's notes stored afterwards, "-" for no card
    } cases[] = {
        {"a member without a card", "BRUNO LIMA", nullptr, nullptr, "-"},
        {"a name of nobody", "CARLA NINGUEM", nullptr, nullptr, "-"},
        {"a card as shown", "ANA SOUZA", nullptr, nullptr, "-"},
        {"a member without a card, given one meanwhile", "BRUNO LIMA",
         [&](Ficha& f) { ASSERT_EQ(store(f).save(storedCard("0002", "BRUNO LIMA", "DELE")), SaveOutcome::Saved); },
         "Este registro foi alterado", "DELE"},
        {"a card changed meanwhile", "ANA SOUZA",
         [&](Ficha& f) { ASSERT_EQ(store(f).save(storedCard("0001", "ANA SOUZA", "OUTRA")), SaveOutcome::Saved); },
         "Este registro foi alterado", "OUTRA"},
        {"a card deleted meanwhile", "ANA SOUZA",
         [&](Ficha& f) { ASSERT_EQ(store(f).remove(store(f).load(QStringLiteral("0001")).rows), SaveOutcome::Saved); },
         "Este registro não está gravado", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ficha f;
        ASSERT_EQ(CardStore(f.folder.data()).save(storedCard("0001", "ANA SOUZA", "ANTES")), SaveOutcome::Saved);
        f.open();
        // The name is typed and left with Tab, not set by the fixture's helper, so that a name of
        // nobody goes through the same lookup as a real one.
        test::clickInto(f.list("M2"));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(c.member));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        f.settle();
        // Empty for the name of nobody, which has no number; the look at the stored notes further
        // down is skipped then.
        const QString code = f.box("M1")->text();

        f.prompt.clear();
        // The change happens while the question stands, after the press and before the yes. The
        // comparison with the stored card must therefore come after the answer; one made before
        // asking would miss it.
        if (c.meanwhile) f.prompt.whileAsking([&] { c.meanwhile(f); });
        f.prompt.answerYes();
        QTest::mouseClick(f.child<QAbstractButton>("SSCommand5"), Qt::LeftButton);
        f.settle();

        const QStringList texts = f.prompt.texts();
        // The question alone when the delete went as expected, or the question and one message
        // when the stored card had changed.
        ASSERT_EQ(texts.size(), c.told ? 2 : 1) << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(texts.first(), QStringLiteral("Deseja realmente apagar a ficha do aluno selecionado?"));
        if (c.told) {
            EXPECT_TRUE(texts.last().startsWith(QString::fromUtf8(c.told))) << texts.last().toStdString();
        }
        if (!code.isEmpty()) {
            EXPECT_EQ(f.folder.value(kCards, QStringLiteral("SELECT coalesce(max(OB), '-') FROM ficha WHERE codigo = ?"), {code}),
                      QString::fromUtf8(c.notes));
        }
        // Ana's card stays unless it was hers that went.
        if (code != QStringLiteral("0001") && !c.meanwhile) {
            // Reached for Bruno without a card and for the name of nobody. Deleting with no card,
            // or with no number at all, must not touch the card of someone else.
            EXPECT_EQ(f.stored(kCards, "SELECT max(OB) FROM ficha WHERE codigo = '0001'"), QStringLiteral("ANTES"));
        }
        // The scripted answer was really taken, so the delete did ask and did not go ahead by
        // itself.
        EXPECT_TRUE(f.prompt.scriptUsedUp());
    }
}

}  // namespace
