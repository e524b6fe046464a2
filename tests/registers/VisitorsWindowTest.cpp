/*
 * Drives the visitor registration window with simulated clicks and keys, and checks what it shows
 * against what it stores in the PRO table of VISI.Mdb. A test builds its own Visitors fixture,
 * usually seeds rows straight into the table, opens the window through the window service, acts on
 * widgets found by object name, and reads widgets, prompts and rows back. Rows that should count
 * towards the first code offered have to be seeded before open(), because the window chooses that
 * code as it opens. Print requests are only captured; printed() replays one through the report
 * engine and returns the text of the PDF.
 */
#include "services/WindowService.h"
#include "widgets/FieldText.h"
#include "widgets/EntryFields.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "registers/VisitorsWindow.h"
#include "registers/Windows.h"
#include "support/PdfText.h"
#include "support/Clicks.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::registers;
using kv::test::TestServices;

namespace {

struct Visitors : TestServices {
    // Registration has to come before open(), which asks the window service for the window by its
    // code, VISI.
    Visitors() { registerWindows(services); }
    // Activates the window and waits for it, because QApplication::focusWidget() is null while no
    // window of the application is active, and many checks here compare the focused widget.
    VisitorsRegister* open()
    {
        auto* w = qobject_cast<VisitorsRegister*>(windows.open(QStringLiteral("VISI"), OpenMode::Modeless));
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    void addVisitor(const char* code, const char* name, const char* state = "", const char* notes = "")
    {
        folder.exec(QStringLiteral("VISI.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p16, MEMO, p17) VALUES (?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromUtf8(state), QString::fromUtf8(notes),
                     QString::fromLatin1(code) + QStringLiteral("@mail.com")});
    }
    QString column(const char* code, const char* col) const
    {
        return folder.value(QStringLiteral("VISI.Mdb"),
                            QStringLiteral("SELECT coalesce(%1, '<null>') FROM PRO WHERE p1 = ?").arg(QLatin1String(col)),
                            {QString::fromLatin1(code)});
    }
    int count() const { return folder.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT count(*) FROM PRO")).toInt(); }
    static QWidget* field(QWidget* w, const char* name) { return w->findChild<QWidget*>(QString::fromLatin1(name)); }
    static QString text(QWidget* w, const char* name) { return kv::textOf(field(w, name)); }
    static void type(QWidget* w, const char* name, const QString& value) { kv::test::typeOver(field(w, name), value); }
    static void click(QWidget* w, const char* button)
    {
        QTest::mouseClick(w->findChild<QToolButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }
    // The printout run to a PDF, read back as text.
    QString printed(const ReportRequest& captured) const
    {
        ReportRequest request = captured;
        // Only the destination and the path are replaced. Template, data file and filters stay as
        // the window requested them, so the PDF text shows the effect of that request.
        request.destination = ReportDestination::Pdf;
        request.pdfPath = folder.file(QStringLiteral("visi.pdf"));
        // The engine keeps a pointer to the fixture's clock, so it must not outlive the fixture;
        // here it is local to the call. The lambda holds its own copy of the folder path.
        QtReportService engine(folder.data(), &clock, [d = folder.data()] { return gymName(d); });
        QString error;
        EXPECT_TRUE(engine.run(request, &error)) << error.toStdString();
        return kv::test::pdfText(request.pdfPath);
    }
};

TEST(VisitorsRegister, OpensEmptyWithTheFirstCodeAndBrowsingChangesNothing)
{
    Visitors v;
    VisitorsRegister* w = v.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Visitantes"));
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0001"));
    EXPECT_EQ(QApplication::focusWidget(), v.field(w, "P1"));
    // The list must match visitorStates() in content and order, yet no state is preselected: the
    // box text is empty on opening.
    auto* state = w->findChild<QComboBox*>(QStringLiteral("P16"));
    QStringList states;
    for (int i = 0; i < state->count(); ++i) states << state->itemText(i);
    EXPECT_EQ(states, visitorStates());
    EXPECT_EQ(v.text(w, "P16"), QString());
    QStringList captions;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) captions << a->text();
    // Captions are compared exactly, so the accelerator marks and the trailing spaces are part of
    // the expectation.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Confirma"), QStringLiteral("&Novo"), QStringLiteral("&Exclui   "),
                                     QStringLiteral("&Imprime "), QStringLiteral("&Volta")}));
    EXPECT_EQ(w->findChild<QToolButton*>(QStringLiteral("Command10"))->toolTip(), QStringLiteral("Volta"));

    // With no visitor stored, every browse button has to leave the offered code and the empty name
    // alone. The clicks follow one another on the same window, so each also starts from what the
    // previous one left.
    for (const char* b : {"Command9", "Command10", "Command11", "Command12"}) {
        v.click(w, b);
        EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0001")) << b;
        EXPECT_EQ(v.text(w, "P2"), QString()) << b;
    }
}

TEST(VisitorsRegister, TheFirstSaveSetsTheDayAndLaterSavesKeepIt)
{
    Visitors v;
    VisitorsRegister* w = v.open();
    // A save without a name is refused before anything is written: the prompt names the field, the
    // table stays empty and the focus moves to the name box.
    w->save();
    EXPECT_EQ(v.prompt.lastText(), QStringLiteral("O campo [Nome], não pode ficar em branco."));
    EXPECT_EQ(v.count(), 0);
    EXPECT_EQ(QApplication::focusWidget(), v.field(w, "P2"));

    v.type(w, "P2", QStringLiteral("MARIA"));
    v.type(w, "P16", QStringLiteral("RETORNAR SEXTA"));  // typed, not in the list
    v.type(w, "memo", QStringLiteral("veio com a filha\nquer natação"));
    // The first save uses the button and the later one the menu action "df", so both routes to
    // saving are covered.
    v.click(w, "SSCommand1");
    EXPECT_EQ(v.prompt.lastText(), QStringLiteral("Operação confirmada."));
    // The day is taken from the test clock and stored in year-month-day form.
    EXPECT_EQ(v.column("0001", "data"), QStringLiteral("2026-12-10"));
    EXPECT_EQ(v.column("0001", "p16"), QStringLiteral("RETORNAR SEXTA"));
    EXPECT_EQ(v.column("0001", "MEMO"), QStringLiteral("veio com a filha\nquer natação"));
    // Empty and NULL differ on purpose here: a new row gets empty text in p12 to p15, while p7 and
    // p8 are not written at all and stay NULL.
    for (const char* unused : {"p12", "p13", "p14", "p15"}) EXPECT_EQ(v.column("0001", unused), QString()) << unused;
    for (const char* untouched : {"p7", "p8"}) EXPECT_EQ(v.column("0001", untouched), QStringLiteral("<null>")) << untouched;

    // A later day: the row keeps its first day; p7 and p8 keep what another program put there.
    v.folder.exec(QStringLiteral("VISI.Mdb"), QStringLiteral("UPDATE PRO SET p7 = 'x7', p8 = 'x8'"));
    // Moving the clock makes a rewritten day visible: if the second save set the day again, data
    // would read 2026-12-11.
    v.clock.set(QDate(2026, 12, 11));
    v.type(w, "P3", QStringLiteral("3333-4444"));
    w->findChild<QAction*>(QStringLiteral("df"))->trigger();
    // One row after two saves means the second one updated the visitor instead of inserting
    // another.
    EXPECT_EQ(v.count(), 1);
    EXPECT_EQ(v.column("0001", "data"), QStringLiteral("2026-12-10"));
    EXPECT_EQ(v.column("0001", "p3"), QStringLiteral("3333-4444"));
    EXPECT_EQ(v.column("0001", "p7"), QStringLiteral("x7"));
    EXPECT_EQ(v.column("0001", "p8"), QStringLiteral("x8"));
    EXPECT_EQ(v.column("0001", "p12"), QString());
    // Not in the name list until "Novo".
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("P2"))->count(), 0);
    w->clearForm();
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("P2"))->count(), 1);
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0002"));
    EXPECT_EQ(v.text(w, "memo"), QString());
    EXPECT_EQ(v.text(w, "P16"), QString());
    // The state typed by hand was stored in the row but is not added to the choices, so the list
    // still has its 4 entries.
    EXPECT_EQ(w->findChild<QComboBox*>(QStringLiteral("P16"))->count(), 4);
}

TEST(VisitorsRegister, BrowsingStartsFromTheCodeBox)
{
    Visitors v;
    // The rows are inserted out of code order, so the steps below pass only if browsing follows
    // the code and not the order of insertion.
    v.addVisitor("0002", "BRUNO", "LIGAR", "notas do bruno");
    v.addVisitor("0001", "ANA", "", "notas da ana");
    v.addVisitor("0003", "CARLA");
    VisitorsRegister* w = v.open();
    // The highest stored code is 0003, so the window offers 0004.
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0004"));

    auto* code = w->findChild<QLineEdit*>(QStringLiteral("P1"));
    code->setFocus();
    // The short form "2" stands for 0002; moving forward from there gives 0003.
    code->setText(QStringLiteral("2"));
    v.click(w, "Command11");  // the code box is left first: 0002 is looked up
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0003"));
    EXPECT_EQ(v.text(w, "P2"), QStringLiteral("CARLA"));
    EXPECT_EQ(v.text(w, "memo"), QString());  // CARLA has no notes: BRUNO's do not stay
    // 0003 is the last code, so going forward again stays on it instead of wrapping round to 0001.
    v.click(w, "Command11");
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0003"));

    v.click(w, "Command10");
    EXPECT_EQ(v.text(w, "P2"), QStringLiteral("BRUNO"));
    EXPECT_EQ(v.text(w, "P16"), QStringLiteral("LIGAR"));
    EXPECT_EQ(v.text(w, "memo"), QStringLiteral("notas do bruno"));
    v.click(w, "Command9");
    EXPECT_EQ(v.text(w, "P2"), QStringLiteral("ANA"));
    // Going back from the first visitor stays there too.
    v.click(w, "Command10");
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0001"));
    v.click(w, "Command12");
    EXPECT_EQ(v.text(w, "P2"), QStringLiteral("CARLA"));

    // After "Novo" the code box holds a code no visitor has.
    v.click(w, "SSCommand2");
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0004"));
    // From a code that is not stored the two directions differ: back leaves the form as it is,
    // while forward shows the first visitor, 0001.
    v.click(w, "Command10");
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0004"));
    EXPECT_EQ(v.text(w, "P2"), QString());
    v.click(w, "Command11");
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0001"));
    EXPECT_EQ(v.text(w, "P2"), QStringLiteral("ANA"));
    v.click(w, "Command10");
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0001"));

    // An empty code box: one back or forward does nothing.
    code->setFocus();
    code->clear();
    // browse() is called directly, so the empty code box keeps the focus and no click takes part
    // in the result.
    w->browse(Browse::Next);
    w->browse(Browse::Previous);
    EXPECT_EQ(v.text(w, "P1"), QString());
}

TEST(VisitorsRegister, LookUpByCodeAndByNameReplaceWhatIsOnScreen)
{
    Visitors v;
    v.addVisitor("0007", "GUSTAVO", "LIGAR", "notas do 7");
    v.addVisitor("0008", "HELENA", "", "notas do 8");
    VisitorsRegister* w = v.open();
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("P1"));
    code->setFocus();
    v.type(w, "P1", QStringLiteral("8"));
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(v.text(w, "memo"), QStringLiteral("notas do 8"));
    code->setFocus();
    code->clear();
    // The keys go through the box one by one. The letter does not reach the lookup, which finds
    // 0007 as if only "7" had been typed.
    QTest::keyClicks(code, QStringLiteral("x7"));
    QTest::keyClick(code, Qt::Key_Return);
    // Lets queued events run first, so the checks see the window after Enter has been fully
    // handled.
    QApplication::processEvents();
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0007"));
    EXPECT_EQ(v.text(w, "memo"), QStringLiteral("notas do 7"));
    // Changing only the phone and saving shows that the notes written back belong to 0007 and are
    // not left over from 0008, which was on screen before.
    v.type(w, "P4", QStringLiteral("2222"));
    w->save();
    EXPECT_EQ(v.column("0007", "MEMO"), QStringLiteral("notas do 7"));
    EXPECT_EQ(v.column("0008", "MEMO"), QStringLiteral("notas do 8"));

    w->clearForm();
    auto* name = w->findChild<QComboBox*>(QStringLiteral("P2"));
    name->setFocus();
    v.type(w, "P2", QStringLiteral("helena"));
    // Typed before the name is looked up, so the lookup has to replace it. HELENA has no p5
    // stored, and the box must end up empty.
    v.type(w, "P5", QStringLiteral("RUA TYPED"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0008"));
    EXPECT_EQ(v.text(w, "P2"), QStringLiteral("HELENA"));
    EXPECT_EQ(v.text(w, "P5"), QString());
}

// Another desk changes or deletes the visitor on screen: the save writes
// nothing over it and says why; a changed visitor is shown again as stored.
TEST(VisitorsRegister, ASaveOverAVisitorChangedOrDeletedMeanwhileWritesNothing)
{
    struct Case {
        const char* name;
        // Runs without a WHERE clause, which is enough because the fixture holds a single visitor.
        const char* meanwhile;
        QString told;
        const char* stored;  // p4|MEMO after the save; "<none>" when gone
        const char* shown;   // the notes box after the save
    };
    const Case cases[] = {
        {"changed", "UPDATE PRO SET MEMO = 'outra mesa'",
         QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado de novo: refaça a "
                        "alteração e grave."),
         "<null>|outra mesa", "outra mesa"},
        {"deleted", "DELETE FROM PRO",
         QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado."), "<none>", "notas do 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case keeps the deletion or change of one case out of the next.
        Visitors v;
        v.addVisitor("0007", "GUSTAVO", "LIGAR", "notas do 7");
        VisitorsRegister* w = v.open();
        auto* code = w->findChild<QLineEdit*>(QStringLiteral("P1"));
        QTest::mouseClick(code, Qt::LeftButton);
        code->clear();
        QTest::keyClicks(code, QStringLiteral("7"));
        QTest::keyClick(code, Qt::Key_Tab);
        // Stops here unless the visitor was really loaded: the conflict below can arise only for a
        // record already on screen.
        ASSERT_EQ(v.text(w, "memo"), QStringLiteral("notas do 7"));
        v.folder.exec(QStringLiteral("VISI.Mdb"), QString::fromLatin1(c.meanwhile));
        v.type(w, "P4", QStringLiteral("2222"));
        // Drops earlier messages, so comparing the whole list proves that the save showed exactly
        // one.
        v.prompt.clear();
        w->save();
        EXPECT_EQ(v.prompt.texts(), QStringList{c.told});
        EXPECT_EQ(v.folder.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT coalesce(p4, '<null>') || '|' || MEMO FROM PRO")),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(v.count(), *c.stored == '<' && c.stored[1] == 'n' && c.stored[2] == 'o' ? 0 : 1);
        EXPECT_EQ(v.text(w, "memo"), QString::fromLatin1(c.shown));
    }
}

TEST(VisitorsRegister, PrintoutCanBeLimitedToOneState)
{
    Visitors v;
    v.addVisitor("0001", "ANA", "LIGAR");
    v.addVisitor("0002", "BRUNO", "RETORNADO");
    v.addVisitor("0003", "CARLA", "LIGAR");
    // Begins with LIGAR but is another state, so its absence from the limited printout shows that
    // the filter compares the whole text and not a prefix.
    v.addVisitor("0004", "DANIEL", "LIGAR DEPOIS");
    VisitorsRegister* w = v.open();
    v.type(w, "P16", QStringLiteral("LIGAR"));
    // The first request comes from the menu action with a state chosen, the second from the button
    // with the state box empty, which must produce no filter.
    w->findChild<QAction*>(QStringLiteral("jk"))->trigger();
    v.type(w, "P16", QString());
    v.click(w, "Command1");
    ASSERT_EQ(v.reports.requests.size(), 2);
    const ReportRequest& limited = v.reports.requests[0];
    EXPECT_EQ(limited.templateName, QStringLiteral("visi.rpt"));
    EXPECT_EQ(limited.dataFile.toUpper(), QStringLiteral("VISI.MDB"));
    ASSERT_EQ(limited.filters.size(), 1);
    EXPECT_EQ(limited.filters[0].column, QStringLiteral("p16"));
    EXPECT_EQ(limited.filters[0].value.toString(), QStringLiteral("LIGAR"));
    EXPECT_TRUE(v.reports.requests[1].filters.isEmpty());

    const QString some = v.printed(limited);
    EXPECT_TRUE(some.contains(QStringLiteral("ANA")));
    EXPECT_TRUE(some.contains(QStringLiteral("CARLA")));
    EXPECT_FALSE(some.contains(QStringLiteral("BRUNO")));
    EXPECT_FALSE(some.contains(QStringLiteral("DANIEL")));
    const QString all = v.printed(v.reports.requests[1]);
    for (const char* name : {"ANA", "BRUNO", "CARLA", "DANIEL"}) EXPECT_TRUE(all.contains(QString::fromLatin1(name))) << name;
}

TEST(VisitorsRegister, ANameWithAnApostropheIsSavedFoundPrintedAndDeleted)
{
    Visitors v;
    v.addVisitor("0001", "ANA");
    VisitorsRegister* w = v.open();
    // The apostrophe would end a quoted SQL text early if the name were spliced into a statement,
    // so saving, finding, printing and deleting are tried with the same name.
    v.type(w, "P2", QStringLiteral("D'ÁVILA"));
    v.type(w, "P16", QStringLiteral("MANDAR E-MAIL"));
    w->save();
    EXPECT_EQ(v.column("0002", "p2"), QStringLiteral("D'ÁVILA"));

    w->clearForm();
    auto* name = w->findChild<QComboBox*>(QStringLiteral("P2"));
    name->setFocus();
    // Typed in lower case, so the match has to treat á and Á as equal as well as the plain
    // letters.
    v.type(w, "P2", QStringLiteral("d'ávila"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0002"));

    w->print();
    ASSERT_EQ(v.reports.requests.size(), 1);
    EXPECT_TRUE(v.printed(v.reports.requests[0]).contains(QStringLiteral("D'ÁVILA")));

    // Deleting asks for confirmation, so the answer is set up before the click.
    v.prompt.answerYes();
    v.click(w, "SSCommand5");
    EXPECT_EQ(v.column("0002", "p2"), QStringLiteral("<none>"));
    EXPECT_EQ(v.count(), 1);
    // Once 0002 is deleted the highest code left is 0001, so the cleared form offers 0002 again.
    EXPECT_EQ(v.text(w, "P1"), QStringLiteral("0002"));
    EXPECT_EQ(v.text(w, "P2"), QString());
}

TEST(VisitorsRegister, TabWalksFieldsThenButtonsThenStateAndBrowsing)
{
    Visitors v;
    VisitorsRegister* w = v.open();
    // Text in the notes makes a stray Tab visible, because a plain text editor normally inserts
    // the character instead of passing the focus on.
    v.type(w, "memo", QStringLiteral("notas"));
    QStringList walked{QApplication::focusWidget()->objectName()};
    // The starting widget plus 21 Tab presses gives the 22 names expected below.
    for (int i = 0; i < 21; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, (QStringList{"P1", "P2", "P3", "P4", "P5", "P6", "P9", "P10", "P11", "P17", "memo", "SSCommand1",
                                   "SSCommand2", "SSCommand5", "Command1", "SSCommand8", "P16", "Command9", "Command10",
                                   "Command11", "Command12", "Command2"}));
    EXPECT_EQ(v.text(w, "memo"), QStringLiteral("notas"));  // Tab moved on, it typed nothing
}

// The state box and the notes keep Qt's own behaviour: no colour, nothing
// selected on entry, no completion, and Enter stays in them.
TEST(VisitorsRegister, StateBoxAndNotesHaveNoEntryBehaviour)
{
    Visitors v;
    VisitorsRegister* w = v.open();
    auto* notes = w->findChild<QPlainTextEdit*>(QStringLiteral("memo"));
    auto* state = w->findChild<QComboBox*>(QStringLiteral("P16"));
    // Taken before the notes get the focus, as the reference colour for both boxes.
    const QColor white = notes->palette().color(QPalette::Base);

    v.type(w, "memo", QStringLiteral("primeira"));
    notes->setFocus();
    EXPECT_EQ(notes->palette().color(QPalette::Base), white);
    EXPECT_FALSE(notes->textCursor().hasSelection());
    // With the cursor at the end, Enter and the next word are appended, giving two lines.
    notes->moveCursor(QTextCursor::End);
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("segunda"));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), notes);
    EXPECT_EQ(v.text(w, "memo"), QStringLiteral("primeira\nsegunda"));

    state->setFocus();
    EXPECT_EQ(state->palette().color(QPalette::Base), white);
    // Inline completion could extend "LI" to a longer entry; the text must stay as typed.
    QTest::keyClicks(state, QStringLiteral("LI"));
    EXPECT_EQ(state->currentText(), QStringLiteral("LI"));
    QTest::keyClick(state, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), state);

    // The other fields keep theirs.
    w->findChild<QWidget*>(QStringLiteral("P3"))->setFocus();
    EXPECT_EQ(w->findChild<QWidget*>(QStringLiteral("P3"))->palette().color(QPalette::Base), kFocusColor);
}

TEST(VisitorsRegister, EmailButtonOpensTheEmailWindowModally)
{
    Visitors v;
    VisitorsRegister* w = v.open();
    // Opening the register is itself recorded, so the history is cleared to leave only the window
    // opened by the button.
    v.windows.clearHistory();
    v.click(w, "Command2");
    ASSERT_EQ(v.windows.history().size(), 1);
    EXPECT_EQ(v.windows.history()[0].name, QStringLiteral("Server"));
    EXPECT_EQ(v.windows.history()[0].mode, OpenMode::Modal);
}

}  // namespace
