/*
 * Drives the staff register window through its widgets, key presses and menu actions, then checks
 * the PRO table, the grid, the last prompt and the recorded report request. Every test builds its
 * own fixture and adds its people before opening the window, because the proposed code and the
 * lists are already filled when the window appears. Typing into a field only changes what it
 * shows. Lookups by name or code and the date default run when a field is left, so a test that
 * needs them must move the focus, and one that must avoid them saves without doing so.
 */
#include "services/WindowService.h"
#include "widgets/FieldText.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "registers/StaffWindow.h"
#include "registers/Windows.h"
#include "support/PdfText.h"
#include "support/Clicks.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::registers;
using kv::test::TestServices;

namespace {

// Registering the windows in the constructor is what lets open() find the register under its key.
// The folder, windows, prompt, reports and clock used below are inherited, so a new Staff starts
// each test with its own set.
struct Staff : TestServices {
    Staff() { registerWindows(services); }
    StaffRegister* open()
    {
        // The cast gives null when the key opens a window of another class, and the tests would
        // then fail at their first use of the pointer.
        auto* w = qobject_cast<StaffRegister*>(windows.open(QStringLiteral("PRO"), OpenMode::Modal));
        QApplication::setActiveWindow(w);
        // Focus checks and keys sent to the focus widget need an active window, so the wait must
        // end before a test acts. The check is an EXPECT because an ASSERT returns without a value
        // and cannot be used in a function that returns one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Writes the row directly, not through the window. The phone is made from the code, "tel 0002"
    // for 0002, so a test can tell which row is on screen even when two people share a name. Name
    // and days are read as UTF-8 because they may hold accents; code and birth date are plain
    // ASCII.
    void addPerson(const char* code, const char* name, const char* birth = "", const char* days = "")
    {
        folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p3, p7, p16) VALUES (?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(name), QStringLiteral("tel ") + QString::fromLatin1(code),
                     QString::fromLatin1(birth), QString::fromUtf8(days)});
    }
    // The column name is put into the SQL text because an identifier cannot be bound as a
    // parameter; the code is bound. Pass only column names written in the tests.
    QString column(const char* code, const char* col) const
    {
        return folder.value(QStringLiteral("PRO.Mdb"), QStringLiteral("SELECT %1 FROM PRO WHERE p1 = ?").arg(QLatin1String(col)),
                            {QString::fromLatin1(code)});
    }
    int count() const { return folder.value(QStringLiteral("PRO.Mdb"), QStringLiteral("SELECT count(*) FROM PRO")).toInt(); }
    // Searches all descendants, so fields inside frames or tabs are found too. An unknown name
    // gives null, which text() and type() hand on unchecked.
    static QWidget* field(QWidget* w, const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name)); }
    static QString text(QWidget* w, const char* name) { return kv::textOf(field(w, name)); }
    static void type(QWidget* w, const char* name, const QString& value) { kv::test::typeOver(field(w, name), value); }
    // Gives the field the focus and leaves it with Tab, as a person does.
    static void leave(QWidget* w, const char* name)
    {
        QWidget* f = field(w, name);
        // The key below goes to whichever widget holds the focus after this call, which can be an
        // inner editor or a focus proxy instead of the field itself.
        f->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Lets work queued by the focus change finish before the caller checks its effect.
        QApplication::processEvents();
    }
};

TEST(StaffRegister, OpensWithTheFirstCodeTheModalitiesAndEverybodyByName)
{
    Staff s;
    // The modalities go in out of alphabetical order, so finding JUDÔ first in the box shows that
    // the window sorts them.
    s.folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES ('0001', 'NATAÇÃO'), ('0002', 'JUDÔ')"));
    s.addPerson("0002", "CARLOS", "", "SEGUNDA");
    s.addPerson("0001", "BEATRIZ");
    StaffRegister* w = s.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Professores e Funcionários"));
    EXPECT_TRUE(w->isModal());
    // 0001 and 0002 are stored, so the proposed code for a new person is 0003.
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0003"));
    EXPECT_EQ(QApplication::focusWidget(), s.field(w, "P1"));
    auto* modality = w->findChild<QComboBox*>(QStringLiteral("P14"));
    ASSERT_EQ(modality->count(), 2);
    EXPECT_EQ(modality->itemText(0), QStringLiteral("JUDÔ"));
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("P2"))->count(), 2);
    // rows() counts the heading row 0 as well: one heading and two people make 3. dataRows(), used
    // in other tests, leaves the heading out.
    ASSERT_EQ(w->grid()->rows(), 3);
    EXPECT_EQ(w->grid()->textMatrix(0, 3), QStringLiteral("DIAS DA SEMANA"));
    // CARLOS was inserted first, yet BEATRIZ takes row 1: the grid goes by name, not by insertion
    // order.
    EXPECT_EQ(w->grid()->textMatrix(1, 1), QStringLiteral("BEATRIZ"));
    EXPECT_EQ(w->grid()->textMatrix(2, 0), QStringLiteral("0002"));
    EXPECT_EQ(w->grid()->textMatrix(2, 3), QStringLiteral("SEGUNDA"));
    QStringList captions;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Confirma"), QStringLiteral("&Novo"), QStringLiteral("&Exclui"),
                                     QStringLiteral("&Imprime"), QStringLiteral("&Volta")}));
}

TEST(StaffRegister, SaveNeedsTheNameAndKeepsThePersonOnScreen)
{
    Staff s;
    StaffRegister* w = s.open();
    s.type(w, "P3", QStringLiteral("3333-0000"));
    // Menu actions are found by object name, so these short names must match the ones the window
    // sets. Triggering an action moves no focus by itself.
    w->findChild<QAction*>(QStringLiteral("df"))->trigger();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("O campo [Nome], não pode ficar em branco."));
    // The refused save must write nothing, although the phone had already been typed.
    EXPECT_EQ(s.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), s.field(w, "P2")) << "the focus goes to the name";

    s.type(w, "P2", QStringLiteral("JOÃO"));
    s.type(w, "P14", QStringLiteral("NATAÇÃO"));
    s.type(w, "P16", QStringLiteral("SEGUNDA E QUARTA"));
    // Calls the window's save directly, the second route to the same work as the menu action
    // above.
    w->save();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Operação confirmada."));
    EXPECT_EQ(s.column("0001", "p2"), QStringLiteral("JOÃO"));
    EXPECT_EQ(s.column("0001", "p16"), QStringLiteral("SEGUNDA E QUARTA"));
    // Still on screen: a second save updates the same person, listed once.
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0001"));
    s.type(w, "P3", QStringLiteral("9999-0000"));
    w->save();
    // The first save ties the form to 0001. Were that link lost, the second save would add a
    // person and the count would be 2.
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.column("0001", "p3"), QStringLiteral("9999-0000"));
    ASSERT_EQ(w->grid()->dataRows(), 1);
    EXPECT_EQ(w->grid()->textMatrix(1, 2), QStringLiteral("9999-0000"));

    // Clearing detaches the form from the saved person. With 0001 stored the proposal moves on to
    // 0002, while the grid keeps its row.
    w->findChild<QToolButton*>(QStringLiteral("SSCommand2"))->click();
    EXPECT_EQ(w->grid()->dataRows(), 1);
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0002"));
    for (const char* name : {"P2", "P3", "P14", "P16", "P7"}) EXPECT_EQ(s.text(w, name), QString()) << name;
    // The list of names was filled when the register was still empty, so finding JOÃO here shows
    // that it was filled again after the save.
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("P2"))->itemText(0), QStringLiteral("JOÃO"));
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("P15"))->count(), 4);  // fixed lists stay
    EXPECT_EQ(QApplication::focusWidget(), s.field(w, "P1"));
}

TEST(StaffRegister, ADateBoxLeftWithoutAnExistingDayShowsToday)
{
    Staff s;
    StaffRegister* w = s.open();
    auto* birth = w->findChild<MaskEdBox*>(QStringLiteral("P7"));
    // Today is 10 December 2026 on the test clock. An empty box, 31 February and the four digits
    // 1203 are no complete existing day and turn into 10122026. 12 March 2001 stays, and so does
    // 29 February 2024, since 2024 is a leap year.
    const std::pair<const char*, const char*> cases[] = {
        {"", "10122026"}, {"31022001", "10122026"}, {"1203", "10122026"}, {"12032001", "12032001"}, {"29022024", "29022024"}};
    for (const auto& [typed, shown] : cases) {
        // value() and setValue() work with the bare digits of the mask, while text() elsewhere
        // gives the same date with its slashes.
        birth->setValue(QString::fromLatin1(typed));
        s.leave(w, "P7");
        EXPECT_EQ(birth->value(), QString::fromLatin1(shown)) << typed;
    }
}

TEST(StaffRegister, DatesAreStoredAsTextOnlyWhenTheBoxHoldsOne)
{
    Staff s;
    s.addPerson("0001", "ANA", "05/06/1990");
    StaffRegister* w = s.open();
    s.type(w, "P1", QStringLiteral("0001"));
    // Leaving the code box is what loads the stored person. Without it the form would still be a
    // new one and the save below would add a row.
    s.leave(w, "P1");
    EXPECT_EQ(s.text(w, "P7"), QStringLiteral("05/06/1990"));
    s.type(w, "P7", QString());
    s.type(w, "P8", QStringLiteral("01022020"));
    w->findChild<QAction*>(QStringLiteral("df"))->trigger();  // the menu: no focus-out work
    // The emptied box did not erase the stored birth date: a save with no date in the box leaves
    // the column's old text. The eight digits typed in P8 are stored with slashes.
    EXPECT_EQ(s.column("0001", "p7"), QStringLiteral("05/06/1990"));
    EXPECT_EQ(s.column("0001", "p8"), QStringLiteral("01/02/2020"));

    // Passing through an empty date box stores today. (Leaving the name box
    // first loads the person again, the stored birth day included.)
    s.field(w, "P7")->setFocus();
    EXPECT_EQ(s.text(w, "P7"), QStringLiteral("05/06/1990"));
    s.type(w, "P7", QString());
    // The Tab takes the focus out of the empty box, so today fills it before save() reads the
    // form. This is the step the menu save above went without.
    QTest::keyClick(s.field(w, "P7"), Qt::Key_Tab);
    w->save();
    EXPECT_EQ(s.column("0001", "p7"), QStringLiteral("10/12/2026"));
}

TEST(StaffRegister, LookUpByNameByGridAndByCode)
{
    Staff s;
    s.addPerson("0001", "ANA", "05/06/1990");
    s.addPerson("0002", "CARLOS");
    s.addPerson("0003", "ANA");  // a namesake: the person picks which one is shown
    StaffRegister* w = s.open();

    auto* name = w->findChild<QComboBox*>(QStringLiteral("P2"));
    name->setFocus();
    // The name is typed in lower case and still finds both ANAs, so the lookup ignores case.
    // Afterwards the box shows the stored spelling.
    s.type(w, "P2", QStringLiteral("ana"));
    s.type(w, "P5", QStringLiteral("RUA TYPED"));
    // The answer must be queued before the Tab, because the question is asked while the key is
    // being handled. The number 1 without its zeros is enough to choose 0001.
    s.prompt.type(QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(s.prompt.lastText(),
              QStringLiteral("Há 2 cadastros com o nome \"ANA\" (números 0001 e 0003).\nDigite o número do que deseja ver:"));
    EXPECT_EQ(s.text(w, "P2"), QStringLiteral("ANA"));
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0001"));
    EXPECT_EQ(s.text(w, "P7"), QStringLiteral("05/06/1990"));
    EXPECT_EQ(s.text(w, "P5"), QString());  // the stored person replaces what was typed

    // Rows in name order: ANA, ANA, CARLOS; each row shows its own person.
    emit w->grid()->rowDoubleClicked(3);
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0002"));
    EXPECT_EQ(s.text(w, "P3"), QStringLiteral("tel 0002"));
    // Rows 1 and 2 both read ANA. Row 2 must bring 0003 and row 1 must bring 0001, so a row has to
    // be tied to its code; a lookup by its name could not tell them apart.
    emit w->grid()->rowDoubleClicked(2);
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0003"));
    emit w->grid()->rowDoubleClicked(1);
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0001"));

    // A name nobody has changes nothing.
    name->setFocus();
    s.type(w, "P2", QStringLiteral("ZÉ"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0001"));

    auto* code = w->findChild<QLineEdit*>(QStringLiteral("P1"));
    code->setFocus();
    code->clear();
    QTest::keyClicks(code, QStringLiteral("a3b-"));
    // Letters and the hyphen are dropped while typing. Leaving the box then pads 3 to 0003 and
    // loads that person.
    EXPECT_EQ(code->text(), QStringLiteral("3"));
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(code->text(), QStringLiteral("0003"));
    // 0003 has no birth date, so the 05/06/1990 of the person shown before must be gone.
    EXPECT_EQ(s.text(w, "P7"), QString());
}

// The person on screen is what a command acts on: a name typed and left for
// the menu or for a button is the name of the person shown, saved as typed.
TEST(StaffRegister, SaveFromTheMenuOrTheButtonSavesWhatIsOnScreen)
{
    Staff s;
    s.addPerson("0001", "ANA");
    StaffRegister* w = s.open();
    auto* name = w->findChild<QComboBox*>(QStringLiteral("P2"));
    name->setFocus();
    s.type(w, "P2", QStringLiteral("ANA"));
    s.type(w, "P3", QStringLiteral("typed"));
    // The name box keeps the focus, so no lookup of ANA takes place. The form was never loaded
    // from a stored person, so this adds a namesake as 0002 and leaves 0001 alone.
    w->findChild<QAction*>(QStringLiteral("df"))->trigger();
    EXPECT_EQ(s.count(), 2);
    EXPECT_EQ(s.column("0002", "p3"), QStringLiteral("typed"));

    // Without clearing, the next save would update 0002, which the form still holds.
    w->clearForm();
    name->setFocus();
    s.type(w, "P2", QStringLiteral("ANA"));
    s.type(w, "P3", QStringLiteral("typed again"));
    // A simulated mouse press and release is used instead of click(), so any focus change caused
    // by the press is part of what is tested.
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("SSCommand1")), Qt::LeftButton);
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0003"));
    EXPECT_EQ(s.column("0001", "p3"), QStringLiteral("tel 0001"));
    EXPECT_EQ(s.column("0003", "p3"), QStringLiteral("typed again"));

    // Left untouched for the button, the name box looks nobody up: the
    // person saved, a namesake of two others, is saved again as shown.
    name->setFocus();
    s.type(w, "P3", QStringLiteral("third"));
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("SSCommand1")), Qt::LeftButton);
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.column("0003", "p3"), QStringLiteral("third"));
    EXPECT_EQ(s.column("0002", "p3"), QStringLiteral("typed"));
}

TEST(StaffRegister, DeleteAsksThenClearsAndRelists)
{
    Staff s;
    s.addPerson("0001", "ANA");
    s.addPerson("0002", "CARLOS");
    StaffRegister* w = s.open();
    s.type(w, "P1", QStringLiteral("0001"));
    s.leave(w, "P1");
    // The answer is set before the command that asks for it. A "no" must leave both rows in place.
    s.prompt.answerNo();
    w->remove();
    EXPECT_EQ(s.count(), 2);
    s.prompt.answerYes();
    w->findChild<QAction*>(QStringLiteral("hj"))->trigger();
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(w->grid()->dataRows(), 1);
    EXPECT_EQ(s.text(w, "P2"), QString());
    // The next code follows the highest one stored, 0002, and does not reuse the freed 0001.
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("0003"));
}

TEST(StaffRegister, CodesGoOnPastTheLastFourDigitCodeWithoutOverwriting)
{
    Staff s;
    // 1000 is stored on purpose: if 10000 were cut to four digits it would become 1000 and the
    // save would write over MIL.
    s.addPerson("1000", "MIL");
    s.addPerson("9999", "ÚLTIMO");
    StaffRegister* w = s.open();
    EXPECT_EQ(s.text(w, "P1"), QStringLiteral("10000"));
    s.type(w, "P2", QStringLiteral("NOVO"));
    w->save();
    EXPECT_EQ(s.count(), 3);
    EXPECT_EQ(s.column("1000", "p2"), QStringLiteral("MIL"));
    EXPECT_EQ(s.column("10000", "p2"), QStringLiteral("NOVO"));
}

TEST(StaffRegister, TheListOpensAtTheFirstByNameWithPhonesAndDaysWhole)
{
    Staff s;
    // The names run in reverse, so codes 0001 to 0012 go in from ZÉLIA to ANA, and ANA in row 1
    // can only come from sorting. Twelve rows are also enough to make the grid scroll.
    const char* names[] = {"ZÉLIA", "YARA", "XAVIER", "WAGNER", "VERA", "ULISSES",
                           "TÂNIA", "SÉRGIO", "RITA", "PAULO", "OTÁVIO", "ANA"};
    for (int i = 0; i < 12; ++i)
        s.folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p3, p16) VALUES (?, ?, ?, ?)"),
                      {QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')), QString::fromUtf8(names[i]),
                       QStringLiteral("(11)90011-0000"), QStringLiteral("SEGUNDA, QUARTA E SEXTA")});
    StaffRegister* w = s.open();
    // Layout and scroll range are settled by pending events, so they are processed before any
    // geometry is read.
    QApplication::processEvents();
    FlexGrid* g = w->grid();
    ASSERT_GT(g->verticalScrollBar()->maximum(), 0) << "more rows than the grid shows";
    EXPECT_EQ(g->verticalScrollBar()->value(), 0);
    EXPECT_EQ(g->rowAt(0), 0);
    EXPECT_EQ(g->rowViewportPosition(0), 0) << "not cut at the top";
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("ANA"));
    // Widths are measured in the grid's own font, so the check holds whichever font the machine
    // supplies.
    const QFontMetrics fm(g->font());
    for (const auto& [col, text] : {std::pair{2, QStringLiteral("(11)90011-0000")},
                                    std::pair{3, QStringLiteral("SEGUNDA, QUARTA E SEXTA")}}) {
        EXPECT_GE(g->columnWidth(col), fm.horizontalAdvance(text) + 6) << text.toStdString();
        // The right edge of the column must lie inside the visible area, with one pixel of
        // tolerance; a wide enough column pushed out of view would still fail.
        EXPECT_LE(g->columnViewportPosition(col) + g->columnWidth(col), g->viewport()->width() + 1) << text.toStdString();
    }
}

TEST(StaffRegister, PrintedListHoldsEverybody)
{
    Staff s;
    s.addPerson("0001", "ANA");
    s.addPerson("0002", "CARLOS D'ÁVILA");
    StaffRegister* w = s.open();
    w->findChild<QAction*>(QStringLiteral("jk"))->trigger();
    // The fixture's report service keeps the request and prints nothing. The ASSERT guards
    // first(), which must not be called on an empty list.
    ASSERT_EQ(s.reports.requests.size(), 1);
    ReportRequest request = s.reports.requests.first();
    EXPECT_EQ(request.templateName, QStringLiteral("pro.rpt"));
    EXPECT_EQ(request.dataFile.toUpper(), QStringLiteral("PRO.MDB"));
    EXPECT_TRUE(request.filters.isEmpty());
    // This changes the test's own copy of the request: same template and data, but written to a
    // PDF that can be searched for text.
    request.destination = ReportDestination::Pdf;
    request.pdfPath = s.folder.file(QStringLiteral("pro.pdf"));
    // The real report engine runs on the fixture's folder and clock, so the PDF is made from the
    // rows inserted above.
    QtReportService engine(s.folder.data(), &s.clock, [d = s.folder.data()] { return gymName(d); });
    QString error;
    ASSERT_TRUE(engine.run(request, &error)) << error.toStdString();
    const QString text = kv::test::pdfText(request.pdfPath);
    for (const char* expected : {"ANA", "CARLOS D'ÁVILA", "0001", "0002"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

}  // namespace
