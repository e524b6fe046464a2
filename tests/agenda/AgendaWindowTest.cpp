/*
 * Drives the agenda's windows through their own widgets and compares fields, prompts and stored
 * rows with what a person at the desk should get. Each test seeds rows by SQL through the Agenda
 * fixture, or through Search and Recurring built on it, then opens a window, acts and reads the
 * result back. Rows meant to show at opening are seeded before open(), and answers are queued on
 * the prompt before the click that asks. Today is fixed at Wednesday 10/12/2025, so the expected
 * dates, weekdays and day counts are constants.
 */
#include "agenda/AgendaSearchWindow.h"
#include "agenda/AgendaWindow.h"
#include "agenda/RecurringWindow.h"
#include "agenda/HolidaysWindow.h"
#include "agenda/AgendaTestSupport.h"
#include "shell/StartupWindows.h"
#include "shell/WindowNavigation.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "support/Clicks.h"
#include "support/PdfText.h"
#include "widgets/Calendar.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

using namespace kv;
using namespace kv::agenda;
using kv::test::buttonNamed;
using kv::test::child;

namespace {

using Shown = kv::test::ScriptedPrompt::Shown;

// The window's fields carry the names of the AGENDA columns they show: A1 the day, A2 the time, A3
// the group, A4 the position, A5 the event, OB the notes. Tests can therefore check the same name
// on screen with text() and in the file with column().
struct Agenda : test::AgendaServices {
    // Stores a row without going through a window, so the caller chooses the code and can leave
    // gaps. The day is given as yyyy-MM-dd. X1 and OB get the fixed values 'x1' and 'nota', which
    // later tests look for; X2 is not set, and without a group A3 is stored as NULL rather than as
    // empty text.
    void add(const char* code, const char* isoDay, const char* time, const char* event = "Aula", const char* position = "ABERTA",
             const char* group = nullptr)
    {
        folder.exec(QStringLiteral("AGENDA.Mdb"),
                    QStringLiteral("INSERT INTO AGENDA (CODIGO, A1, A2, A3, A4, A5, X1, OB) VALUES (?, ?, ?, ?, ?, ?, 'x1', 'nota')"),
                    {QString::fromLatin1(code), QString::fromLatin1(isoDay), QString::fromLatin1(time),
                     group ? QVariant(QString::fromUtf8(group)) : QVariant(), QString::fromUtf8(position), QString::fromUtf8(event)});
    }
    // The day is four digits, day before month and no year: "2512" is 25 December. One row
    // therefore serves each year, and a test can seed it once and then enter 25/12/2031.
    void holiday(const char* day, const char* name)
    {
        folder.exec(QStringLiteral("AGE4.mdb"), QStringLiteral("INSERT INTO AGE (A1, A2) VALUES (?, ?)"),
                    {QString::fromLatin1(day), QString::fromUtf8(name)});
    }
    int count() const { return folder.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT count(*) FROM AGENDA")).toInt(); }
    QString column(const char* code, const char* col) const
    {
        // A column's name cannot be a bound parameter in SQL, so it is put into the statement as
        // text, while the code is bound.
        return folder.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT %1 FROM AGENDA WHERE CODIGO = ?").arg(QLatin1String(col)),
                            {QString::fromLatin1(code)});
    }
    using AgendaServices::open;
    // An open() declared here hides the base's template of the same name; the using declaration
    // above brings it back, so that open<HolidaysWindow>("AGENDA2") still compiles on an Agenda.
    AgendaWindow* open() { return AgendaServices::open<AgendaWindow>("AGENDA"); }

    // Reads a field as a person sees it, whichever of the five widget types it is. A mask gives
    // its text with the separators, such as 10/12/2025, although set() takes the bare digits. The
    // label comes last and its cast is not tested, so the field must exist and be of one of these
    // types.
    static QString text(QWidget* w, const char* field)
    {
        QWidget* f = child(w, field);
        if (auto* box = qobject_cast<QComboBox*>(f)) return box->currentText();
        if (auto* mask = qobject_cast<MaskEdBox*>(f)) return mask->text();
        if (auto* line = qobject_cast<QLineEdit*>(f)) return line->text();
        if (auto* notes = qobject_cast<QPlainTextEdit*>(f)) return notes->toPlainText();
        return qobject_cast<QLabel*>(f)->text();
    }
    // Changes a field without moving the focus or sending keys, so nothing the window does on
    // leaving a field runs. Use leaveDate() or Search::leave() where that matters. A combo box
    // takes any text this way, also one that is not in its list, provided it is editable.
    static void set(QWidget* w, const char* field, const QString& value)
    {
        QWidget* f = child(w, field);
        if (auto* box = qobject_cast<QComboBox*>(f)) box->setEditText(value);
        else if (auto* mask = qobject_cast<MaskEdBox*>(f)) mask->setValue(value);
        else if (auto* line = qobject_cast<QLineEdit*>(f)) line->setText(value);
        else qobject_cast<QPlainTextEdit*>(f)->setPlainText(value);
    }
    // Types a date into the date field and leaves it for the next field.
    static void leaveDate(QWidget* w, const QString& digits, const char* box = "A1")
    {
        // The focus comes first, since the Tab at the end has to take it away again: leaving the
        // box is what makes the window check the date.
        child(w, box)->setFocus();
        kv::test::typeOver(child(w, box), digits);
        QTest::keyClick(child(w, box), Qt::Key_Tab);
    }
    // Finds only a QToolButton of that name. A QPushButton, such as Command5 of the search window,
    // has to be looked up by its own type.
    static void press(QWidget* w, const char* button) { QTest::mouseClick(child<QToolButton>(w, button), Qt::LeftButton); }
    // Triggers the action itself, with no mouse and no focus change, so a field that is being
    // edited keeps the focus while the command runs.
    static void menu(QWidget* w, const char* entry) { child<QAction>(w, entry)->trigger(); }
    // A double click on a row of a list, as the mouse gives it: a click, then the double click.
    static void doubleClickRow(FlexGrid* g, int row)
    {
        // The point is in the viewport's coordinates and the events go to the viewport, because
        // that is the widget of an item view that receives the mouse. Events still queued after
        // the double click are handled before the caller checks anything.
        const QPoint at = g->cellRect(row, 0).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // A click into the box, and the text typed there.
    static void clickAndType(QWidget* w, const char* box, const QString& text)
    {
        test::clickInto(child(w, box));
        // As from a real keyboard, the keys go to the widget that holds the focus after the click.
        QTest::keyClicks(QApplication::focusWidget(), text);
    }
    // Starts below the fixed rows, so headings are left out. With one heading row, entry 0 of the
    // result is row 1 of the grid: the second code listed is the one rowDoubleClicked(2) loads.
    static QStringList column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
};

// The default day of AgendaServices as the windows show it; the two have to change together.
const QString kToday = QStringLiteral("10/12/2025");

}  // namespace

TEST(AgendaWindow, OpensBehindItsScreenPasswordOnTodayWithANewAppointment)
{
    Agenda a;
    shell::registerWindows(a.services);
    // The earlier code has the later time, so the expected list 0000002, 0000001 shows an order by
    // time and not by code. The third row lies on another day and must appear in the total only.
    a.add("0000001", "2025-12-10", "08:00");
    a.add("0000002", "2025-12-10", "07:00");
    a.add("0000003", "2025-11-01", "07:00");
    a.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A7 = 'XYZ'"));
    shell::openProtected(a.services, QStringLiteral("A7"));
    EXPECT_EQ(a.windows.history().last().name, QStringLiteral("senhax"));
    EXPECT_EQ(a.windows.find(QStringLiteral("AGENDA")), nullptr);
    a.windows.find(QStringLiteral("senhax"))->close();
    // A window disposed of through deleteLater() goes only when its DeferredDelete event is
    // handled, and no event loop runs between these lines. Sending the event here clears the
    // closed window away before the next one is opened and looked up.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    a.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A7 = ''"));
    shell::openProtected(a.services, QStringLiteral("A7"));
    auto* w = qobject_cast<AgendaWindow*>(a.windows.find(QStringLiteral("AGENDA")));
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agenda"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(a.text(w, "A4"), QStringLiteral("ABERTA"));
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_EQ(a.column(w->dayList(), 3), (QStringList{QStringLiteral("0000002"), QStringLiteral("0000001")}));
    // NR counts the whole book, here two appointments of today and one of 01/11, while the day
    // list beside it holds only the two.
    EXPECT_EQ(a.text(w, "NR"), QStringLiteral("3"));
    EXPECT_EQ(w->code(), QString());
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));
    QStringList menu;
    for (QAction* action : w->findChild<QMenuBar*>()->actions()) menu << action->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Grava  "), QStringLiteral("Novo  "), QStringLiteral("Apaga "),
                                 QStringLiteral("Feriados"), QStringLiteral("Relança"), QStringLiteral("Pesquisa"),
                                 QStringLiteral("Volta")}));
    // Quarter hours with the hours running from 1 to 24, which gives 24 x 4 = 96 entries: the
    // first is 01:00 and the last, at index 95, is 24:45. There is no entry for hour 00.
    auto* times = child<QComboBox>(w, "A2");
    ASSERT_EQ(times->count(), 96);
    EXPECT_EQ(times->itemText(0), QStringLiteral("01:00"));
    EXPECT_EQ(times->itemText(95), QStringLiteral("24:45"));
    QStringList positions;
    auto* a4 = child<QComboBox>(w, "A4");
    for (int i = 0; i < a4->count(); ++i) positions << a4->itemText(i);
    EXPECT_EQ(positions, (QStringList{QStringLiteral("ABERTA"), QStringLiteral("CANCELADA"), QStringLiteral("CONFIRMADA"),
                                      QStringLiteral("REALIZADA")}));
}

TEST(AgendaWindow, SavingAndDeletingNeedAnEventThenAPosition)
{
    // The first row leaves both fields empty and expects the message about the event, which fixes
    // the order of the checks. Each row runs for saving and for deleting, as both commands share
    // these conditions.
    const struct {
        const char* event;
        const char* position;
        const char* said;
        const char* focus;
    } cases[] = {
        {"", "", "Evento não localizado.", "A5"},
        {"", "ABERTA", "Evento não localizado.", "A5"},
        {"Aula", "", "Posição não localizada.", "A4"},
    };
    for (const auto& c : cases) {
        for (const char* command : {"mnuGrava", "mnuApaga"}) {
            // A fresh folder and prompt for each command, so that the message expected below is
            // the only one recorded. For mnuApaga this also shows that the question whether to
            // delete is not asked before both fields are filled.
            Agenda a;
            AgendaWindow* w = a.open();
            a.set(w, "A5", QString::fromUtf8(c.event));
            a.set(w, "A4", QString::fromUtf8(c.position));
            a.menu(w, command);
            EXPECT_EQ(a.prompt.texts(), QStringList{QString::fromUtf8(c.said)}) << command << c.event << c.position;
            EXPECT_EQ(QApplication::focusWidget(), child(w, c.focus)) << command;
            EXPECT_EQ(a.count(), 0);
        }
    }
}

TEST(AgendaWindow, ANewAppointmentTakesTheNextCodeAndTheWindowClears)
{
    Agenda a;
    AgendaWindow* w = a.open();
    // A1 and A4 are left as the window opened them, so the stored row must carry today and ABERTA
    // without anyone having entered them.
    a.set(w, "A2", QStringLiteral("08:00"));
    a.set(w, "A3", QStringLiteral("Musculação"));
    a.set(w, "A5", QStringLiteral("Aula experimental"));
    a.set(w, "X1", QStringLiteral("8h"));
    a.set(w, "ob", QStringLiteral("trazer toalha\nchegar cedo"));
    a.press(w, "Command1");
    EXPECT_EQ(a.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
    EXPECT_EQ(a.column("0000001", "A1"), kToday);
    EXPECT_EQ(a.column("0000001", "A4"), QStringLiteral("ABERTA"));
    EXPECT_EQ(a.column("0000001", "A3"), QStringLiteral("Musculação"));
    EXPECT_EQ(a.column("0000001", "OB"), QStringLiteral("trazer toalha\nchegar cedo"));
    // Nobody filled X2. QString() compares equal to empty text as well as to a null string, so
    // this holds whether the column is NULL or empty.
    EXPECT_EQ(a.column("0000001", "X2"), QString());
    EXPECT_EQ(a.column(w->dayList(), 3), QStringList{QStringLiteral("0000001")});
    EXPECT_EQ(a.column(w->dayList(), 2), QStringList{QStringLiteral("Aula experimental")});
    for (const char* empty : {"A2", "A3", "A5", "X1", "X2", "ob", "CODIGO"}) EXPECT_EQ(a.text(w, empty), QString()) << empty;
    EXPECT_EQ(a.text(w, "A4"), QStringLiteral("ABERTA"));
    EXPECT_EQ(a.text(w, "A1"), kToday);
    // After a save the window is ready for the next entry: position and day are back at their
    // starting values, the rest is empty, and the focus is where it was on opening.
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));

    // Another day: the day list keeps what it showed; the previews take it in.
    a.leaveDate(w, QStringLiteral("15122025"));
    a.set(w, "A5", QStringLiteral("Reunião"));
    a.press(w, "Command1");
    EXPECT_EQ(a.column("0000002", "A1"), QStringLiteral("15/12/2025"));
    // Leaving the date field listed 15/12, which had nothing yet. The save then puts today back
    // into A1 but does not read the list again, so it stays empty although 0000001 is an
    // appointment of today.
    EXPECT_TRUE(a.column(w->dayList(), 3).isEmpty());
    EXPECT_EQ(a.text(w, "A1"), kToday);
    // The third preview is headed by the third day ahead, 13/12, but also takes in later days,
    // here 15/12. That is why its lines begin with the date where those of the first preview begin
    // with the time.
    EXPECT_TRUE(w->preview(3)->textMatrix(0, 0).startsWith(QStringLiteral("Sábado-13/12 - Total - 001")));
    EXPECT_EQ(w->preview(3)->textMatrix(1, 0), QStringLiteral("=> 15/12/2025 - Reunião"));
    // NR was counted when the window opened over an empty book, and the two saves since have not
    // changed it.
    EXPECT_EQ(a.text(w, "NR"), QStringLiteral("0"));  // as loaded
}

TEST(AgendaWindow, LeavingTheDateChecksItAnnouncesTheHolidayAndListsTheDay)
{
    Agenda a;
    a.holiday("2512", "Natal");
    a.add("0000001", "2031-12-25", "10:00", "Plantão");
    AgendaWindow* w = a.open();
    // The holiday was stored without a year, so it is announced for 2031 too. The same step lists
    // that day, which brings up the appointment seeded for 25/12/2031.
    a.leaveDate(w, QStringLiteral("25122031"));
    ASSERT_EQ(a.prompt.shown().size(), 1);
    EXPECT_EQ(a.prompt.shown()[0].text, QStringLiteral("Natal"));
    EXPECT_EQ(a.prompt.shown()[0].icon, PromptIcon::None);
    EXPECT_EQ(a.column(w->dayList(), 3), QStringList{QStringLiteral("0000001")});

    a.prompt.clear();
    // A date that does not exist (31/02), one without its year and an empty one are treated alike:
    // today takes their place and no message is shown.
    for (const char* typed : {"31022025", "1012", ""}) {
        a.leaveDate(w, QString::fromLatin1(typed));
        EXPECT_EQ(a.text(w, "A1"), kToday) << typed;
    }
    EXPECT_TRUE(a.prompt.shown().isEmpty());

    // Typed but never left: the menu's save checks it first.
    child(w, "A1")->setFocus();
    a.set(w, "A1", QStringLiteral("1012"));
    a.set(w, "A5", QStringLiteral("Aula"));
    a.menu(w, "mnuGrava");
    EXPECT_EQ(a.column("0000002", "A1"), kToday);
}

TEST(AgendaWindow, ADoubleClickLoadsAnAppointmentThatTheNextSaveChangesOrTheDeleteRemoves)
{
    Agenda a;
    a.add("0000001", "2025-12-10", "08:00", "Aula", "CONFIRMADA");
    a.add("0000002", "2025-12-10", "09:00", "Avaliação");
    AgendaWindow* w = a.open();
    // The list's signal is raised directly, with the row counted from the heading at 0, so 2 is
    // the second appointment. Loading it fills code(), and that is what turns the next save into a
    // change.
    emit w->dayList()->rowDoubleClicked(2);
    EXPECT_EQ(w->code(), QStringLiteral("0000002"));
    EXPECT_EQ(a.text(w, "A5"), QStringLiteral("Avaliação"));
    EXPECT_EQ(a.text(w, "X1"), QStringLiteral("x1"));
    EXPECT_EQ(a.text(w, "ob"), QStringLiteral("nota"));
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));

    a.set(w, "X1", QStringLiteral("09:30"));
    a.press(w, "Command1");
    // Still two rows: the save changed 0000002 and added nothing. Afterwards code() is empty
    // again, so a further save would make a new appointment.
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(a.column("0000002", "X1"), QStringLiteral("09:30"));
    EXPECT_EQ(w->code(), QString());

    emit w->dayList()->rowDoubleClicked(1);
    EXPECT_EQ(a.text(w, "A4"), QStringLiteral("CONFIRMADA"));
    a.prompt.clear();
    // No comes first and must leave both the row and the loaded fields alone. The following Yes
    // can then act on the same appointment without loading it again.
    a.prompt.answerNo();
    a.menu(w, "mnuApaga");
    EXPECT_EQ(a.count(), 2);
    EXPECT_EQ(w->code(), QStringLiteral("0000001"));
    a.prompt.answerYes();
    a.press(w, "Command3");
    // Two prompts in all, the question answered No and the one answered Yes: a completed deletion
    // adds no message of its own, unlike a save.
    ASSERT_EQ(a.prompt.shown().size(), 2);
    EXPECT_EQ(a.prompt.shown()[1].text, QStringLiteral("Deseja realmente apagar este agendamento?"));
    EXPECT_EQ(a.prompt.shown()[1].buttons, PromptButtons::YesNo);
    EXPECT_EQ(a.prompt.shown()[1].icon, PromptIcon::Question);
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.column(w->dayList(), 3), QStringList{QStringLiteral("0000002")});
    EXPECT_EQ(w->code(), QString());
    EXPECT_EQ(a.text(w, "A5"), QString());

    // A new appointment: the question, and nothing to delete.
    a.set(w, "A5", QStringLiteral("Aula"));
    // The question comes before it matters whether anything is stored, so an answer has to be
    // queued here as well. Yes then just clears the fields.
    a.prompt.answerYes();
    a.menu(w, "mnuApaga");
    EXPECT_EQ(a.count(), 1);
    EXPECT_EQ(a.text(w, "A5"), QString());
}

// Another window changes or deletes appointments between this window's
// loading of 0000002 and its "Grava".
struct AppointmentMeanwhile {
    const char* name;
    std::function<void(Agenda&)> meanwhile;
    const char* told;    // the first words of the message
    const char* stored;  // X1 of 0000002 afterwards, "-" when there is none
    const char* shown;   // X1 in the window afterwards
    const char* code;    // the code the window shows afterwards
};

TEST(AgendaWindow, ASaveNeverWritesOverAnAppointmentChangedOrDeletedMeanwhile)
{
    // Makes a step that plays the second user: another AgendaWindow over the same services loads
    // the given row, changes X1 and saves. The arguments are captured by value because the step
    // runs long after this call has returned, and the window ends with the step.
    const auto otherWindowSets = [](int row, const char* start) {
        return [=](Agenda& a) {
            AgendaWindow other(a.services);
            emit other.dayList()->rowDoubleClicked(row);
            a.set(&other, "X1", QString::fromLatin1(start));
            a.press(&other, "Command1");
        };
    };
    // In the second case the window gives up the 09:30 typed into it, shows the stored 10:00 and
    // keeps the code, so its next save is a change. In the third it keeps the 09:30 but drops the
    // code, so its next save adds a row.
    const AppointmentMeanwhile cases[] = {
        {"another appointment changed", otherWindowSets(1, "07:00"), "Operação realizada", "09:30", "", ""},
        {"this one changed", otherWindowSets(2, "10:00"), "Este registro foi alterado", "10:00", "10:00", "0000002"},
        {"this one deleted",
         [](Agenda& a) {
             // Deletes through the book, with no window and no question. The book wants the row as
             // it was loaded, not just a code. ASSERT_EQ can stand here because the lambda returns
             // nothing.
             const AppointmentBook book(a.services.data);
             ASSERT_EQ(book.remove(book.load(QStringLiteral("0000002"))->row), SaveOutcome::Saved);
         },
         "Este registro foi apagado", "-", "09:30", ""},
    };
    for (const AppointmentMeanwhile& c : cases) {
        SCOPED_TRACE(c.name);
        Agenda a;
        a.add("0000001", "2025-12-10", "08:00", "Aula", "CONFIRMADA");
        a.add("0000002", "2025-12-10", "09:00", "Avaliação");
        AgendaWindow* w = a.open();
        emit w->dayList()->rowDoubleClicked(2);
        ASSERT_EQ(w->code(), QStringLiteral("0000002"));
        a.set(w, "X1", QStringLiteral("09:30"));

        c.meanwhile(a);
        // The second window's own success message went to the same prompt; it is dropped so that
        // the count below covers this window's save alone.
        a.prompt.clear();
        a.press(w, "Command1");

        ASSERT_EQ(a.prompt.shown().size(), 1) << a.prompt.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(a.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << a.prompt.lastText().toStdString();
        const QString stored = a.column("0000002", "X1");
        // The number of rows decides whether 0000002 still exists, since the text read for X1
        // would not tell a missing row from an empty column.
        EXPECT_EQ(a.count() == 2 ? stored : QStringLiteral("-"), QString::fromUtf8(c.stored));
        EXPECT_EQ(a.text(w, "X1"), QString::fromUtf8(c.shown));
        EXPECT_EQ(w->code(), QString::fromUtf8(c.code));
        // Passes over only the case whose save succeeded, where the window is already clear. The
        // deleted case has no code either, but one row is left there, so it goes on.
        if (c.code[0] == 0 && a.count() == 2) continue;
        // What is shown now is saved by the next "Grava", changed or added.
        a.set(w, "X1", QStringLiteral("11:00"));
        a.prompt.clear();
        a.press(w, "Command1");
        EXPECT_EQ(a.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
        EXPECT_EQ(a.count(), 2);
        // In the deleted case the new row gets 0000002 again, because the highest code left is
        // 0000001. That lets both remaining cases be checked under one code.
        EXPECT_EQ(a.column("0000002", "X1"), QStringLiteral("11:00"));
    }
}

// The day list shows 0000003 when another desk deletes it, changes it, or
// deletes it and stores another appointment under its code. The double click
// on its row opens nothing: the person is told and the list is read again.
// A "Grava" of what the window holds then stores a new appointment, and the
// other desk's stays as it stored it.
TEST(AgendaWindow, ARowAnotherDeskChangedOpensNothingAndTheNextSaveLeavesTheOtherDesksAppointment)
{
    // Wraps what the other desk does: it has a window of its own for the length of the step, and
    // the messages it causes are cleared at the end. What the test counts later therefore comes
    // from the first window only.
    const auto otherDesk = [](std::function<void(Agenda&, AgendaWindow&)> act) {
        return [act](Agenda& a) {
            AgendaWindow other(a.services);
            act(a, other);
            a.prompt.clear();
        };
    };
    // Row 3 is 0000003, the last of the three seeded times. The answer has to be queued before the
    // button is pressed, because the question is asked within that click.
    const auto deleteIt = [](Agenda& a, AgendaWindow& other) {
        emit other.dayList()->rowDoubleClicked(3);
        a.prompt.answerYes();
        a.press(&other, "Command3");
    };
    const struct {
        const char* name;
        std::function<void(Agenda&)> meanwhile;
        const char* told;     // the first words of the message
        const char* event;    // of 0000003 afterwards
        const char* listed;   // the codes the day list shows after the double click
    } cases[] = {
        // Its code free again, the new appointment takes it.
        {"deleted", otherDesk(deleteIt), "Este registro foi apagado em outra tela", "Reuniao de pais", "0000001,0000002"},
        {"changed",
         otherDesk([](Agenda& a, AgendaWindow& other) {
             emit other.dayList()->rowDoubleClicked(3);
             a.set(&other, "X1", QStringLiteral("10h"));
             a.press(&other, "Command1");
         }),
         "Este registro foi alterado em outra tela", "Avaliação", "0000001,0000002,0000003"},
        {"deleted, and its code given to another appointment",
         otherDesk([&](Agenda& a, AgendaWindow& other) {
             // Deleting the highest code frees it, and the same window, now clear, gives it to its
             // next appointment. The time is again 09:00, so the stranger takes the very place in
             // the list where the first window still shows the old one.
             deleteIt(a, other);
             a.set(&other, "A2", QStringLiteral("09:00"));
             a.set(&other, "A5", QStringLiteral("Aula experimental"));
             a.press(&other, "Command1");
             // Makes sure that the code really was given out again; otherwise this case would only
             // repeat the plain deletion.
             ASSERT_EQ(a.column("0000003", "A5"), QStringLiteral("Aula experimental"));
         }),
         "Este registro foi alterado em outra tela", "Aula experimental", "0000001,0000002,0000003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Agenda a;
        a.add("0000001", "2025-12-10", "07:00");
        a.add("0000002", "2025-12-10", "08:00");
        a.add("0000003", "2025-12-10", "09:00", "Avaliação");
        AgendaWindow* w = a.open();
        ASSERT_EQ(a.column(w->dayList(), 3).join(QLatin1Char(',')), QStringLiteral("0000001,0000002,0000003"));

        c.meanwhile(a);
        // The list on screen is out of date by now, and row 3 still stands for the old 0000003.
        // Opening it has to notice that the stored row is gone or no longer the same, even where
        // its code exists.
        Agenda::doubleClickRow(w->dayList(), 3);
        ASSERT_EQ(a.prompt.shown().size(), 1) << a.prompt.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(a.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << a.prompt.lastText().toStdString();
        // No code and no event: neither the old contents nor the other desk's may get into the
        // fields, or the next save would change that row instead of adding one.
        EXPECT_EQ(w->code(), QString());
        EXPECT_EQ(a.text(w, "A5"), QString());
        EXPECT_EQ(a.column(w->dayList(), 3).join(QLatin1Char(',')), QString::fromLatin1(c.listed));

        a.prompt.clear();
        // 10:00 sorts behind the seeded 07:00, 08:00 and 09:00. The new appointment is therefore
        // row 3 where it takes the free code 0000003, and row 4 where that code is in use, so row
        // 3 is 0000003 in each case below.
        Agenda::clickAndType(w, "A2", QStringLiteral("10:00"));
        Agenda::clickAndType(w, "A5", QStringLiteral("Reuniao de pais"));
        a.press(w, "Command1");
        EXPECT_EQ(a.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
        EXPECT_EQ(a.column("0000003", "A5"), QString::fromUtf8(c.event));
        // Counted by its event rather than by code, as the code differs between the cases: 0000003
        // after a deletion and 0000004 otherwise.
        EXPECT_EQ(a.folder.value(QStringLiteral("AGENDA.Mdb"), QStringLiteral("SELECT count(*) FROM AGENDA WHERE A5 = 'Reuniao de pais'")),
                  QStringLiteral("1"));

        // Listed again, the row as it is now opens.
        if (a.column(w->dayList(), 3).contains(QStringLiteral("0000003"))) {
            a.prompt.clear();
            Agenda::doubleClickRow(w->dayList(), 3);
            EXPECT_TRUE(a.prompt.shown().isEmpty()) << a.prompt.texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(w->code(), QStringLiteral("0000003"));
            EXPECT_EQ(a.text(w, "A5"), QString::fromUtf8(c.event));
        }
    }
}

TEST(AgendaWindow, TheListEditorsAddAsTypedAndOfferToDeleteInAnyLetterCase)
{
    Agenda a;
    AgendaWindow* w = a.open();
    // What stands in the box is offered as the proposal in the input prompt, so the box is filled
    // before the button is pressed.
    a.set(w, "A5", QStringLiteral("Aula experimental"));
    a.prompt.type(QStringLiteral("Aula experimental"));
    a.press(w, "Command17");
    ASSERT_EQ(a.prompt.shown().size(), 1);
    const Shown& asked = a.prompt.shown()[0];
    EXPECT_EQ(asked.kind, Shown::Kind::Input);
    EXPECT_EQ(asked.text, QStringLiteral("Digite o novo evento e clique no botão OK "));
    EXPECT_EQ(asked.caption, QStringLiteral("Cadastro de Eventos"));
    EXPECT_EQ(asked.proposed, QStringLiteral("Aula experimental"));
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE3.mdb"), QStringLiteral("SELECT AGE FROM AGE")), QStringLiteral("Aula experimental"));
    auto* events = child<QComboBox>(w, "A5");
    EXPECT_EQ(events->count(), 1);
    // The new event is in the list, but the box itself is emptied and does not keep the text.
    EXPECT_EQ(events->currentText(), QString());

    // The same words in capitals count as the stored event, so the editor asks whether to delete
    // instead of adding a second entry. The question repeats the text as typed, not as stored. Two
    // answers are queued because two prompts follow, first the input and then the question.
    a.prompt.type(QStringLiteral("AULA EXPERIMENTAL"));
    a.prompt.answerNo();
    a.press(w, "Command17");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Confirma exclusão: AULA EXPERIMENTAL?"));
    EXPECT_EQ(a.prompt.shown().last().caption, QStringLiteral("Cadastro de Eventos"));
    EXPECT_EQ(events->count(), 1);

    a.prompt.type(QStringLiteral("Pilates"));
    a.press(w, "Command16");
    EXPECT_EQ(a.prompt.shown().last().text, QStringLiteral("Digite o novo grupo e clique no botão OK "));
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE2.mdb"), QStringLiteral("SELECT AGE FROM AGE")), QStringLiteral("Pilates"));
    // Cancelling the input must change nothing: the four positions present from the start are
    // still four.
    a.prompt.cancelInput();
    a.press(w, "Command15");
    EXPECT_EQ(a.prompt.shown().last().caption, QStringLiteral("Cadastro de Posições"));
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE1.mdb"), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("4"));
}

TEST(AgendaWindow, TheDayListOrdersTimesAsTextAndShowsEveryAppointmentOnRequest)
{
    Agenda a;
    // Times are compared as text: the empty one comes first, and "10:00" stands before "9:00"
    // because '1' is less than '9'. A time typed without its leading zero is therefore listed
    // after all times that begin with 0, 1 or 2.
    a.add("0000001", "2025-12-10", "10:00");
    a.add("0000002", "2025-12-10", "9:00");
    a.add("0000003", "2025-12-10", "");
    a.add("0000004", "2026-01-09", "08:00", "Limpeza");
    a.add("0000005", "2025-11-01", "08:00");
    AgendaWindow* w = a.open();
    EXPECT_EQ(a.column(w->dayList(), 0), (QStringList{QString(), QStringLiteral("10:00"), QStringLiteral("9:00")}));
    EXPECT_EQ(w->dayList()->textMatrix(1, 4), QStringLiteral("x1"));

    QTest::mouseClick(buttonNamed(w, QStringLiteral("> VER TODOS")), Qt::LeftButton);
    // The full list runs from the latest day to the earliest, so January 2026 comes first and
    // 01/11 last, whatever their codes.
    EXPECT_EQ(a.column(w->dayList(), 3).first(), QStringLiteral("0000004"));
    EXPECT_EQ(a.column(w->dayList(), 3).last(), QStringLiteral("0000005"));
    // In this view the day is put in front of the event, and the column that showed X1 in the
    // day's view stays empty.
    EXPECT_EQ(w->dayList()->textMatrix(1, 2), QStringLiteral(">09/01/2026 - Limpeza"));
    EXPECT_EQ(w->dayList()->textMatrix(1, 4), QString());
    emit w->dayList()->rowDoubleClicked(1);
    EXPECT_EQ(w->code(), QStringLiteral("0000004"));
    EXPECT_EQ(a.text(w, "A1"), QStringLiteral("09/01/2026"));
    EXPECT_EQ(a.text(w, "A5"), QStringLiteral("Limpeza"));

    // Brings the window back from the appointment just loaded: the day is today again and the list
    // holds its three rows, although A1 showed 09/01/2026 a moment ago.
    QTest::mouseClick(buttonNamed(w, QStringLiteral("> VER HOJE")), Qt::LeftButton);
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_EQ(a.column(w->dayList(), 3).size(), 3);
}

TEST(AgendaWindow, ThePreviewsShowTheComingDays)
{
    Agenda a;
    a.add("0000001", "2025-12-11", "09:00", "Avaliação");
    a.add("0000002", "2025-12-11", "08:00", "Aula");
    a.add("0000003", "2025-12-13", "10:00", "Reunião");
    AgendaWindow* w = a.open();
    // The headings are padded with 65 blanks, which the comparison has to include because it
    // covers the whole text.
    const QString tail(65, QLatin1Char(' '));
    EXPECT_EQ(w->preview(1)->textMatrix(0, 0), QStringLiteral("Quinta-11/12 - Total - 002") + tail);
    EXPECT_EQ(a.column(w->preview(1), 0), (QStringList{QStringLiteral("=> 08:00 - Aula"), QStringLiteral("=> 09:00 - Avaliação")}));
    EXPECT_EQ(w->preview(2)->textMatrix(0, 0), QStringLiteral("Sexta-12/12 - Total - 000") + tail);
    // The third preview gives the date even for an appointment of its first day, and leaves out
    // the 10:00.
    EXPECT_EQ(a.column(w->preview(3), 0), QStringList{QStringLiteral("=> 13/12/2025 - Reunião")});

    // "Novo" refreshes them from today, whatever the date field showed.
    a.add("0000004", "2025-12-12", "08:00", "Nova");
    a.leaveDate(w, QStringLiteral("01012026"));
    a.menu(w, "mnuNovo");
    EXPECT_EQ(a.text(w, "A1"), kToday);
    EXPECT_EQ(w->preview(2)->textMatrix(0, 0), QStringLiteral("Sexta-12/12 - Total - 001") + tail);
}

TEST(AgendaWindow, TheToolbarOpensTheHolidaysTheSearchAndTheRecurringAppointments)
{
    Agenda a;
    AgendaWindow* w = a.open();
    // Only the first pair is spelled out; it fixes the element type, and the braces after it are
    // converted to it. The numbers of buttons and windows do not run in parallel: Command5 opens
    // AGENDA4 and Command6 opens AGENDA3.
    for (const auto& [button, window] : {std::pair{"Command4", "AGENDA2"}, {"Command5", "AGENDA4"}, {"Command6", "AGENDA3"}}) {
        a.press(w, button);
        EXPECT_EQ(a.windows.history().last().name, QString::fromLatin1(window));
        EXPECT_EQ(a.windows.history().last().mode, OpenMode::Modal);
        // These windows are modal, so each is closed before the next button of the agenda is
        // clicked.
        if (QWidget* opened = a.windows.find(QString::fromLatin1(window))) opened->close();
    }
}

TEST(HolidaysWindow, ListsAddsOnlyToAFreeDayAndDeletesTheChosenLine)
{
    Agenda a;
    a.holiday("0201", "Ano");
    a.holiday("0105", "Trabalho");
    auto* w = a.open<HolidaysWindow>("AGENDA2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro de Feriados"));
    // 1 May is listed before 2 January: the digits are compared as they are stored, with the day
    // in front, and not by place in the year.
    EXPECT_EQ(a.column(w->list(), 0), (QStringList{QStringLiteral("01/05"), QStringLiteral("02/01")}));
    EXPECT_EQ(a.column(w->list(), 1), (QStringList{QStringLiteral("Trabalho"), QStringLiteral("Ano")}));

    a.set(w, "a1", QStringLiteral("2512"));
    a.set(w, "Text1", QStringLiteral("Natal"));
    QTest::mouseClick(buttonNamed(w, QStringLiteral("Grava")), Qt::LeftButton);
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT A2 FROM AGE WHERE A1 = '2512'")), QStringLiteral("Natal"));
    EXPECT_EQ(a.column(w->list(), 0).last(), QStringLiteral("25/12"));
    // value() gives the digits entered, without the separators that belong to the mask.
    EXPECT_EQ(child<MaskEdBox>(w, "a1")->value(), QString());
    EXPECT_EQ(a.text(w, "Text1"), QString());
    EXPECT_EQ(QApplication::focusWidget(), child(w, "a1"));

    // 25/12 has a holiday by now. The second name is neither added nor put in place of the first,
    // and no message says so, which the row count of 3 and the empty prompt confirm.
    a.set(w, "a1", QStringLiteral("2512"));
    a.set(w, "Text1", QStringLiteral("Outro"));
    w->save();
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("3"));
    EXPECT_EQ(w->list()->dataRows(), 3);
    EXPECT_TRUE(a.prompt.shown().isEmpty());

    a.set(w, "a1", QStringLiteral("0101"));
    a.set(w, "Text1", QString());
    w->save();
    // Without a name nothing is stored, but the day stays in its box. The next step relies on
    // that: it fills in only the name and saves 01/01.
    EXPECT_EQ(child<MaskEdBox>(w, "a1")->value(), QStringLiteral("0101"));
    EXPECT_EQ(w->list()->dataRows(), 3);

    // Two lines of one name: the line chosen goes, the other stays.
    a.set(w, "Text1", QStringLiteral("Natal"));
    w->save();
    EXPECT_EQ(w->list()->dataRows(), 4);
    a.prompt.answerNo();
    emit w->list()->rowDoubleClicked(3);
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Deseja apagar este lançamento?"));
    EXPECT_EQ(a.prompt.shown().last().caption, QStringLiteral("Cadastro de Feriados"));
    EXPECT_TRUE(w->isVisible());
    a.prompt.answerYes();
    emit w->list()->rowDoubleClicked(3);
    // Yes deletes one of the two lines named Natal and closes the window, whereas after No it
    // stayed open. The query then reads the days of all lines with that name, so a deletion by
    // name alone would show up as an empty result.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT group_concat(A1, ',') FROM (SELECT A1 FROM AGE WHERE A2 = 'Natal')")),
              QStringLiteral("0101"));
}

TEST(HolidaysWindow, AHolidayWithAnApostropheIsSavedAnnouncedAndDeleted)
{
    Agenda a;
    auto* h = a.open<HolidaysWindow>("AGENDA2");
    a.set(h, "a1", QStringLiteral("0306"));
    // An apostrophe ends a text literal in SQL, so this name would break any statement it was
    // pasted into. The test takes it through three of them: storing it, finding it for the
    // announcement and deleting it.
    a.set(h, "Text1", QStringLiteral("Dia d'Ajuda"));
    h->save();
    h->close();
    // Lets the closed window go before the agenda opens. From here on the pointer h must not be
    // used until it is assigned again.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    AgendaWindow* w = a.open();
    a.leaveDate(w, QStringLiteral("03062030"));
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Dia d'Ajuda"));
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    h = a.open<HolidaysWindow>("AGENDA2");
    ASSERT_EQ(h->list()->dataRows(), 1);
    a.prompt.answerYes();
    emit h->list()->rowDoubleClicked(1);
    EXPECT_EQ(a.folder.value(QStringLiteral("AGE4.mdb"), QStringLiteral("SELECT count(*) FROM AGE")), QStringLiteral("0"));
}

TEST(AgendaWindow, BrowsingStepsInCodeOrderAndOnlySetsTheFields)
{
    Agenda a;
    // The codes are seeded out of order, and their days run differently too: 01/12, 25/12 and
    // 10/12 for 2, 5 and 9. Only stepping by code gives the sequence expected below.
    a.add("0000005", "2025-12-25", "09:00", "Avaliação", "CONFIRMADA", "Musculação");
    a.add("0000002", "2025-12-01", "08:00", "Aula");
    a.add("0000009", "2025-12-10", "07:00", "Treino");
    // With NULL in both columns a step could easily leave the previous appointment's "nota" on
    // screen; the boxes have to come up empty instead.
    a.folder.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("UPDATE AGENDA SET OB = NULL, X1 = NULL WHERE CODIGO = '0000009'"));
    a.holiday("2512", "Natal");
    AgendaWindow* w = a.open();
    // The day list and the focus are remembered before any step, because browsing may change
    // neither. A double click on a row, by contrast, moves the focus to A4.
    const QStringList dayList = a.column(w->dayList(), 3);
    ASSERT_EQ(dayList, QStringList{QStringLiteral("0000009")});
    QWidget* focus = QApplication::focusWidget();
    const auto shows = [&](const char* code, const char* day, const char* event, const char* ob) {
        EXPECT_EQ(w->code(), QString::fromLatin1(code));
        EXPECT_EQ(a.text(w, "A1"), QString::fromLatin1(day)) << code;
        EXPECT_EQ(a.text(w, "A5"), QString::fromUtf8(event)) << code;
        EXPECT_EQ(a.text(w, "ob"), QString::fromLatin1(ob)) << code;
    };

    a.set(w, "A5", QStringLiteral("digitado"));
    // Previous and next need a loaded appointment to start from. While code() is empty they do
    // nothing, and what has been typed survives.
    for (const char* button : {"Command13", "Command14"}) {
        a.press(w, button);
        shows("", "10/12/2025", "digitado", "");
    }
    a.press(w, "Command11");
    shows("0000002", "01/12/2025", "Aula", "nota");
    a.press(w, "Command14");
    shows("0000005", "25/12/2025", "Avaliação", "nota");
    EXPECT_EQ(a.text(w, "A3"), QStringLiteral("Musculação"));
    EXPECT_EQ(a.text(w, "A4"), QStringLiteral("CONFIRMADA"));
    a.press(w, "Command12");
    shows("0000009", "10/12/2025", "Treino", "");  // no comments empties the box
    EXPECT_EQ(a.text(w, "X1"), QString());
    EXPECT_EQ(a.text(w, "A3"), QString());
    // At the last code there is no next one: the window stays where it is and does not start again
    // from the first.
    a.press(w, "Command14");
    shows("0000009", "10/12/2025", "Treino", "");
    a.press(w, "Command13");
    shows("0000005", "25/12/2025", "Avaliação", "nota");
    // On Christmas, no holiday message, no day list of the day shown, no move of the focus.
    EXPECT_TRUE(a.prompt.shown().isEmpty());
    EXPECT_EQ(a.column(w->dayList(), 3), dayList);
    EXPECT_EQ(QApplication::focusWidget(), focus);

    // Clears the code after browsing, so the two buttons must be without effect once more, exactly
    // as in the window just opened.
    a.menu(w, "mnuNovo");
    a.set(w, "A5", QStringLiteral("digitado"));
    for (const char* button : {"Command13", "Command14"}) {
        a.press(w, button);
        shows("", "10/12/2025", "digitado", "");
    }

    // The appointment on screen deleted meanwhile: next starts over, previous stays.
    a.press(w, "Command12");
    a.folder.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("DELETE FROM AGENDA WHERE CODIGO = '0000009'"));
    // Previous leaves even the deleted appointment on screen, code included. Next finds no place
    // to continue from and goes to the first, 0000002.
    a.press(w, "Command13");
    shows("0000009", "10/12/2025", "Treino", "");
    a.press(w, "Command14");
    shows("0000002", "01/12/2025", "Aula", "nota");

    // A book that cannot be read leaves the window as it was.
    a.folder.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("DROP TABLE AGENDA"));
    for (const char* button : {"Command11", "Command13", "Command14", "Command12"}) {
        a.press(w, button);
        shows("0000002", "01/12/2025", "Aula", "nota");
    }
}

namespace {

// Three appointments lie within 01/12 to 10/12, and the fourth, on 30/11, is one day too early.
// Their times run against their days, so a list in order of time looks different from one in order
// of day. The groups are stored with Natação first to show that the window sorts them.
struct Search : Agenda {
    Search()
    {
        for (const char* group : {"Natação", "Musculação"})
            folder.exec(QStringLiteral("AGE2.mdb"), QStringLiteral("INSERT INTO AGE (AGE) VALUES (?)"), {QString::fromUtf8(group)});
        add("0000001", "2025-12-09", "08:00", "Aula", "ABERTA", "Musculação");
        add("0000002", "2025-12-01", "08:15", "Avaliação", "ABERTA", "Musculação");
        add("0000003", "2025-12-05", "07:00", "Nado livre", "ABERTA", "Natação");
        add("0000004", "2025-11-30", "06:00", "Fora do período", "ABERTA", "Musculação");
    }
    AgendaSearchWindow* open() { return Agenda::open<AgendaSearchWindow>("AGENDA3"); }
    static void leave(QWidget* w, const char* box, const QString& value)
    {
        // The value is set in one go instead of being typed, but the box has the focus and loses
        // it by the Tab, so the window's work on leaving the field runs.
        child(w, box)->setFocus();
        set(w, box, value);
        QTest::keyClick(child(w, box), Qt::Key_Tab);
    }
    static void clickLine(FlexGrid* g, int row)
    {
        const QRect cell = g->visualRect(g->model()->index(row - 1, 0));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
    }
    QString staged() const
    {
        // Gives the rows for the printout as one text, a line for each, in the order they were
        // written. A missing group reads as <null>, which keeps it apart from an empty one, and an
        // empty table gives empty text instead of NULL.
        return folder.value(QStringLiteral("AGE5.Mdb"),
                            QStringLiteral("SELECT coalesce(group_concat(Codigo || '|' || DI || '|' || DF || '|' || coalesce(GRUPO, '<null>') "
                                           "|| '|' || A1, '\n'), '') FROM (SELECT * FROM AGE ORDER BY rowid)"));
    }
};

// Named after their times because the search lists by time: 07:00 of 05/12 comes before 08:00 of
// 09/12, and 08:15 of 01/12 comes last although its day is the earliest.
const QString k0800 = QStringLiteral("=> 09/12/2025 - 08:00 - Aula");
const QString k0815 = QStringLiteral("=> 01/12/2025 - 08:15 - Avaliação");
const QString k0700 = QStringLiteral("=> 05/12/2025 - 07:00 - Nado livre");

}  // namespace

TEST(AgendaSearchWindow, ListsThePeriodByTimeAndTheGroupExactlyAsTyped)
{
    Search a;
    AgendaSearchWindow* w = a.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pesquisa"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(a.text(w, "a1"), kToday);
    EXPECT_EQ(a.text(w, "A2"), kToday);
    EXPECT_EQ(a.text(w, "nr"), QStringLiteral("0"));
    EXPECT_EQ(w->list()->textMatrix(0, 0), QStringLiteral("Agendamentos") + QString(160, QLatin1Char(' ')));
    EXPECT_EQ(w->list()->dataRows(), 0);
    auto* groups = child<QComboBox>(w, "A3");
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("Musculação"));

    a.leave(w, "a1", QStringLiteral("01122025"));
    EXPECT_EQ(w->list()->dataRows(), 0);  // the first day alone does not search
    a.leave(w, "A2", QStringLiteral("10122025"));
    EXPECT_EQ(a.column(w->list(), 0), (QStringList{k0700, k0800, k0815}));
    EXPECT_EQ(a.text(w, "nr"), QStringLiteral("3"));

    // The cases run one after another in the same window. The last one depends on this: leaving
    // the group empty starts no search, so the list is still the one for Natação.
    const struct {
        const char* group;
        QStringList lines;
    } cases[] = {
        {"Musculação", {k0800, k0815}},
        {"musculação", {}},
        {"Muscula", {}},
        {"Natação", {k0700}},
        {"", {k0700}},  // an empty group keeps the list
    };
    for (const auto& c : cases) {
        a.leave(w, "A3", QString::fromUtf8(c.group));
        EXPECT_EQ(a.column(w->list(), 0), c.lines) << c.group;
        EXPECT_EQ(a.text(w, "nr"), QString::number(c.lines.size())) << c.group;
    }
    // Leaving the last day searches again, and with the group now empty all three appointments of
    // the period return.
    a.leave(w, "A2", QStringLiteral("10122025"));
    EXPECT_EQ(a.text(w, "nr"), QStringLiteral("3"));

    // Entering the first day empties the list; the count waits for the next search.
    child(w, "a1")->setFocus();
    EXPECT_EQ(w->list()->dataRows(), 0);
    EXPECT_EQ(a.text(w, "nr"), QStringLiteral("3"));
    // A day that is no day becomes today, without a word.
    for (const char* typed : {"31022025", "0112", ""}) {
        a.leave(w, "a1", QString::fromLatin1(typed));
        EXPECT_EQ(a.text(w, "a1"), kToday) << typed;
    }
    // There is no day 32, so the last day becomes today. The first day is today as well by now,
    // and the search over 10/12 alone finds nothing.
    a.leave(w, "A2", QStringLiteral("32122025"));
    EXPECT_EQ(a.text(w, "A2"), kToday);
    EXPECT_EQ(a.column(w->list(), 0), QStringList{});
    EXPECT_TRUE(a.prompt.shown().isEmpty());

    // The calendar puts its day into the box, which then searches when left.
    a.set(w, "a1", QStringLiteral("01122025"));
    {
        // The calendar holds up the click that opens it until a day is chosen, so the steps to
        // take in it are set up beforehand, for this block only. It starts on 10/12; one step to
        // the left and Return choose 09/12.
        const Calendar::ScopedDriver d([](Calendar& c) {
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Data p/ Agendamento"));
            EXPECT_EQ(c.currentDate(), QDate(2025, 12, 10));
            QTest::keyClick(c.month(), Qt::Key_Left);
            QTest::keyClick(c.month(), Qt::Key_Return);
        });
        a.press(w, "Command4");
    }
    EXPECT_EQ(a.text(w, "A2"), QStringLiteral("09/12/2025"));
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A2"));
    // Choosing the day has only filled the box and given it the focus; the search comes with
    // leaving it. The period is now 01/12 to 09/12 and still includes the appointment of 09/12, so
    // the last day belongs to it.
    QTest::keyClick(child(w, "A2"), Qt::Key_Tab);
    EXPECT_EQ(a.column(w->list(), 0), (QStringList{k0700, k0800, k0815}));
}

TEST(AgendaSearchWindow, PrintsEveryLineOnceALineIsClickedWithThePeriodAndTheGroup)
{
    Search a;
    AgendaSearchWindow* w = a.open();
    a.set(w, "a1", QStringLiteral("01122025"));
    a.leave(w, "A2", QStringLiteral("10122025"));
    a.leave(w, "A3", QStringLiteral("Musculação"));
    // The list has two lines but none has been clicked. Print then does nothing at all: no rows
    // are prepared, no printer is set up and no report is requested.
    a.press(w, "Command1");
    EXPECT_EQ(a.staged(), QString());
    EXPECT_EQ(a.reports.printerSetUps, 0);
    EXPECT_TRUE(a.reports.requests.isEmpty());

    // The click only makes printing possible and does not choose what is printed: the second line
    // is clicked, and both are prepared.
    a.clickLine(w->list(), 2);
    a.press(w, "Command1");
    EXPECT_EQ(a.staged(), QStringLiteral("1|01/12/2025|10/12/2025|GRUPO:  Musculação|") + k0800 +
                              QStringLiteral("\n1|01/12/2025|10/12/2025|GRUPO:  Musculação|") + k0815);
    EXPECT_EQ(a.reports.printerSetUps, 1);
    ASSERT_EQ(a.reports.requests.size(), 1);
    // A copy, because it is turned from the preview the window asked for into a PDF further down,
    // whose text can be read back.
    ReportRequest request = a.reports.requests[0];
    EXPECT_EQ(request.templateName, QStringLiteral("AGENDAk.rpt"));
    EXPECT_EQ(request.dataFile, QStringLiteral("AGE5.MDB"));
    EXPECT_EQ(request.destination, ReportDestination::Preview);
    EXPECT_TRUE(request.filters.isEmpty());
    EXPECT_TRUE(request.formulas.isEmpty());

    // The template shows the period, the group and every line.
    request.destination = ReportDestination::Pdf;
    request.pdfPath = a.folder.file(QStringLiteral("agenda.pdf"));
    // The real report engine runs over the same folder, so this part checks the template together
    // with the rows the window has just prepared.
    QtReportService engine(a.folder.data(), &a.clock, [d = a.folder.data()] { return gymName(d); });
    QString error;
    ASSERT_TRUE(engine.run(request, &error)) << error.toStdString();
    const QString printed = kv::test::pdfText(request.pdfPath);
    for (const QString& shown : {QStringLiteral("01/12/2025"), QStringLiteral("10/12/2025"), QStringLiteral("Musculação"), k0800, k0815})
        EXPECT_TRUE(printed.contains(shown)) << shown.toStdString() << "\n" << printed.toStdString();
    // indexOf() gives -1 for text that is missing, which would pass as being earlier; the loop
    // above has already made sure that both lines are there.
    EXPECT_LT(printed.indexOf(k0800), printed.indexOf(k0815));

    // Without a group; the staging keeps only this printout.
    a.set(w, "A3", QString());
    a.leave(w, "A2", QStringLiteral("10122025"));
    a.clickLine(w->list(), 1);
    a.press(w, "Command1");
    EXPECT_EQ(a.staged(), QStringLiteral("1|01/12/2025|10/12/2025|<null>|") + k0700 + QStringLiteral("\n1|01/12/2025|10/12/2025|<null>|") +
                              k0800 + QStringLiteral("\n1|01/12/2025|10/12/2025|<null>|") + k0815);
    EXPECT_EQ(a.reports.printerSetUps, 2);
}

TEST(AgendaSearchWindow, TheWholeAgendaIsDeletedOnlyOnYesAndTheListsStay)
{
    Search a;
    a.holiday("2512", "Natal");
    // Counts the rows of the four list files, to be compared before and after: the purge may empty
    // the appointments only.
    const auto lists = [&] {
        QStringList counts;
        for (const char* file : {"AGE1.mdb", "AGE2.mdb", "AGE3.mdb", "AGE4.mdb"})
            counts << a.folder.value(QString::fromLatin1(file), QStringLiteral("SELECT count(*) FROM AGE"));
        return counts;
    };
    const QStringList before = lists();
    AgendaSearchWindow* w = a.open();
    // This one is a push button, so press(), which looks for tool buttons, would not find it.
    QPushButton* purge = w->findChild<QPushButton*>(QStringLiteral("Command5"));
    ASSERT_NE(purge, nullptr);
    EXPECT_EQ(purge->text(), QStringLiteral("Apagar toda a agenda"));
    a.prompt.answerNo();
    QTest::mouseClick(purge, Qt::LeftButton);
    EXPECT_EQ(a.count(), 4);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(a.prompt.shown().size(), 1);
    EXPECT_EQ(a.prompt.shown()[0].text, QStringLiteral("Confirma a exclusão de todos os lançamentos agendados?"));
    EXPECT_EQ(a.prompt.shown()[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(a.prompt.shown()[0].icon, PromptIcon::Question);

    a.prompt.answerYes();
    QTest::mouseClick(purge, Qt::LeftButton);
    // Yes removes all four rows, the one outside the period included, then reports it and closes
    // the window. After No the rows and the window both stayed.
    EXPECT_EQ(a.count(), 0);
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Agenda excluida."));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(lists(), before);
}

namespace {

// Stores one group and one event, the same ones fill() enters by default, so that the window's
// lists have exactly one entry each.
struct Recurring : Agenda {
    Recurring()
    {
        folder.exec(QStringLiteral("AGE2.mdb"), QStringLiteral("INSERT INTO AGE (AGE) VALUES ('Musculação')"));
        folder.exec(QStringLiteral("AGE3.mdb"), QStringLiteral("INSERT INTO AGE (AGE) VALUES ('Aula')"));
    }
    RecurringWindow* open() { return Agenda::open<RecurringWindow>("AGENDA4"); }
    // Fills an option's boxes: the day, the count, the time, the group and the event.
    static void fill(QWidget* w, char option, const char* day, const char* count, const char* time = "08:00",
                     const char* group = "Musculação", const char* event = "Aula")
    {
        const char* values[] = {day, count, time, group, event};
        // The field names are put together from the option and a number: 'C' gives C1 to C5 and
        // 'D' gives D1 to D5. The temporary byte array behind constData() lives until the call to
        // set() has ended.
        for (int i = 0; i < 5; ++i) set(w, QStringLiteral("%1%2").arg(QLatin1Char(option)).arg(i + 1).toLatin1().constData(), QString::fromUtf8(values[i]));
    }
    // One text for each appointment, in order of code. Notes, X1 and X2 are added straight after
    // the event: a series row ends in "Aula", one seeded by add() in "Aulanotax1". The group is
    // not guarded against NULL, and a NULL in the chain would drop the row from the result, so
    // seeded rows need a group.
    QStringList made() const
    {
        return folder
            .value(QStringLiteral("AGENDA.Mdb"),
                   QStringLiteral("SELECT coalesce(group_concat(CODIGO || ' ' || strftime('%d/%m/%Y', A1) || ' ' || A2 || ' ' || A3 || ' ' "
                                  "|| A4 || ' ' || A5 || coalesce(OB, '') || coalesce(X1, '') || coalesce(X2, ''), ','), '') "
                                  "FROM (SELECT * FROM AGENDA ORDER BY CODIGO)"))
            .split(u',', Qt::SkipEmptyParts);
    }
};

const QString kDone = QStringLiteral("Agendamento realizado com sucesso.");

}  // namespace

TEST(RecurringWindow, OpensWithTodayTheWeekdaysTheDaysTimesAndLists)
{
    Recurring a;
    RecurringWindow* w = a.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agendamento Automático"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(a.text(w, "a1"), kToday);
    EXPECT_FALSE(child(w, "CC")->isEnabled());
    const auto items = [&](const char* name) {
        QStringList out;
        auto* box = child<QComboBox>(w, name);
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    };
    EXPECT_EQ(items("C1"), weekdayNames());
    EXPECT_EQ(a.text(w, "C1"), QStringLiteral("Segunda"));
    EXPECT_EQ(items("D1").size(), 31);
    EXPECT_EQ(items("D1").last(), QStringLiteral("31"));
    EXPECT_EQ(a.text(w, "D1"), QStringLiteral("01"));
    for (const char* option : {"C", "D"}) {
        const QString o = QString::fromLatin1(option);
        // The count starts at zero, so confirming without entering one makes nothing.
        EXPECT_EQ(a.text(w, (o + u'2').toLatin1().constData()), QStringLiteral("0"));
        const QStringList times = items((o + u'3').toLatin1().constData());
        ASSERT_EQ(times.size(), 96);
        EXPECT_EQ(times.first(), QStringLiteral("01:00"));
        EXPECT_EQ(times.last(), QStringLiteral("24:45"));
        EXPECT_EQ(items((o + u'4').toLatin1().constData()), QStringList{QStringLiteral("Musculação")});
        EXPECT_EQ(items((o + u'5').toLatin1().constData()), QStringList{QStringLiteral("Aula")});
    }
}

TEST(RecurringWindow, AWeekdaySeriesRunsFromTheBaseDayAndTheNextRunGoesOn)
{
    Recurring a;
    // The highest code is 7 although it belongs to an older day, so the series has to begin at
    // 0000008.
    a.add("0000007", "2025-01-01", "08:00", "Aula", "ABERTA", "Natação");
    RecurringWindow* w = a.open();
    a.fill(w, 'C', "Quarta", "3");
    a.press(w, "CConfirma");
    // The base day 10/12 is itself a Wednesday and counts as the first of the three; the next two
    // follow at seven days each. mid(1) leaves out the seeded row.
    EXPECT_EQ(a.made().mid(1), (QStringList{QStringLiteral("0000008 10/12/2025 08:00 Musculação ABERTA Aula"),
                                            QStringLiteral("0000009 17/12/2025 08:00 Musculação ABERTA Aula"),
                                            QStringLiteral("0000010 24/12/2025 08:00 Musculação ABERTA Aula")}));
    // CC shows the days gone through, from 10/12 to 24/12 with both ends: 15. The base day moves
    // on to the day after the last appointment.
    EXPECT_EQ(a.text(w, "CC"), QStringLiteral("15"));
    EXPECT_EQ(a.text(w, "a1"), QStringLiteral("25/12/2025"));
    EXPECT_EQ(a.prompt.texts(), QStringList{kDone});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    a.set(w, "C2", QStringLiteral("1"));
    // A second run continues from 25/12. The next Wednesday is 31/12, the seventh day counted from
    // there, and the base day becomes 01/01/2026.
    a.press(w, "CConfirma");
    EXPECT_EQ(a.made().last(), QStringLiteral("0000011 31/12/2025 08:00 Musculação ABERTA Aula"));
    EXPECT_EQ(a.text(w, "CC"), QStringLiteral("7"));
    EXPECT_EQ(a.text(w, "a1"), QStringLiteral("01/01/2026"));
}

TEST(RecurringWindow, ADayOfTheMonthSeriesPassesOverMonthsWithoutTheDay)
{
    // From 15/04 with day 31, April and June are passed over and do not count, which leaves 31/05
    // and 31/07. Day 29 leaves out February, as 2025 is no leap year. From 10/12 the fifth has
    // gone by, so the series starts in January, and "5" means the same as "05".
    const struct {
        const char* day;
        const char* count;
        const char* base;
        QStringList days;
        const char* next;
    } cases[] = {
        {"31", "2", "15042025", {"31/05/2025", "31/07/2025"}, "01/08/2025"},
        {"29", "2", "01012025", {"29/01/2025", "29/03/2025"}, "30/03/2025"},
        {"5", "1", "10122025", {"05/01/2026"}, "06/01/2026"},
        {"05", "1", "10122025", {"05/01/2026"}, "06/01/2026"},
    };
    for (const auto& c : cases) {
        Recurring a;
        RecurringWindow* w = a.open();
        a.set(w, "a1", QString::fromLatin1(c.base));
        a.fill(w, 'D', c.day, c.count, "18:30");
        a.press(w, "DConfirma");
        QStringList days;
        // Cuts the second and third words, day and time, out of "code day time group ...".
        for (const QString& row : a.made()) days << row.section(u' ', 1, 2);
        QStringList expected;
        for (const QString& d : c.days) expected << d + QStringLiteral(" 18:30");
        EXPECT_EQ(days, expected) << c.day;
        EXPECT_EQ(a.text(w, "a1"), QString::fromLatin1(c.next)) << c.day;
        EXPECT_EQ(a.prompt.texts(), QStringList{kDone}) << c.day;
    }
}

TEST(RecurringWindow, EmptyOrWrongEntriesMakeNothingAndLeaveTheBaseDay)
{
    // The weekday option names its empty field; the day-of-month option only moves to it.
    const struct {
        char option;
        const char* empty;  // the field left empty
        const char* said;
    } blanks[] = {
        {'C', "C1", "Dia da semana não pode ficar em branco."},
        {'C', "C3", "Hora não pode ficar em branco."},
        {'C', "C4", "Grupo não pode ficar em branco."},
        {'C', "C5", "Evento não pode ficar em branco."},
        {'D', "D1", nullptr},
        {'D', "D3", nullptr},
        {'D', "D4", nullptr},
        {'D', "D5", nullptr},
    };
    for (const auto& c : blanks) {
        Recurring a;
        RecurringWindow* w = a.open();
        // All five boxes get valid values first and then one is emptied, so the message or the
        // move of the focus can only come from that one.
        a.fill(w, c.option, c.option == 'C' ? "Quarta" : "10", "2");
        a.set(w, c.empty, QString());
        a.press(w, c.option == 'C' ? "CConfirma" : "DConfirma");
        EXPECT_EQ(a.prompt.texts(), c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList{}) << c.empty;
        EXPECT_EQ(QApplication::focusWidget(), child(w, c.empty)) << c.empty;
        EXPECT_TRUE(a.made().isEmpty()) << c.empty;
    }

    // Refused before the run, so that every run ends; no count is no success.
    const char* none = "Nenhum agendamento foi feito: informe em [QTDA. DE VEZES P/ AGENDAR] quantas vezes agendar.";
    // Weekdays have to match the list in letter case too, so "segunda" is refused. 5000 is beyond
    // the accepted count, while 1000 is taken in a later test, and 99999999999 does not even fit a
    // 32-bit number. An empty count and "00" are treated like 0.
    const struct {
        char option;
        const char* day;
        const char* count;
        const char* said;
        const char* focus;
    } wrong[] = {
        {'C', "segunda", "2", "Dia da semana inválido.", "C1"},
        {'C', "Feriado", "2", "Dia da semana inválido.", "C1"},
        {'D', "32", "2", "Dia do mês inválido.", "D1"},
        {'D', "0", "2", "Dia do mês inválido.", "D1"},
        {'D', "x", "2", "Dia do mês inválido.", "D1"},
        {'C', "Quarta", "5000", "Quantidade inválida.", "C2"},
        {'D', "10", "99999999999", "Quantidade inválida.", "D2"},
        {'C', "Quarta", "0", none, "C2"},
        {'C', "Quarta", "", none, "C2"},
        {'D', "10", "00", none, "D2"},
    };
    for (const auto& c : wrong) {
        Recurring a;
        RecurringWindow* w = a.open();
        // A base day other than today, so that a window that put today back after an error would
        // be noticed.
        a.set(w, "a1", QStringLiteral("01032025"));
        a.fill(w, c.option, c.day, c.count);
        a.press(w, c.option == 'C' ? "CConfirma" : "DConfirma");
        EXPECT_EQ(a.prompt.texts(), QStringList{QString::fromUtf8(c.said)}) << c.day << " " << c.count;
        EXPECT_EQ(QApplication::focusWidget(), child(w, c.focus)) << c.day << " " << c.count;
        EXPECT_TRUE(a.made().isEmpty()) << c.day << " " << c.count;
        EXPECT_EQ(a.text(w, "a1"), QStringLiteral("01/03/2025")) << c.day << " " << c.count;
    }
}

TEST(RecurringWindow, ARunStopsAtTheEndOfTheCalendarKeepingWhatItMade)
{
    Recurring a;
    RecurringWindow* w = a.open();
    a.set(w, "a1", QStringLiteral("15119999"));
    a.fill(w, 'D', "31", "3");
    a.press(w, "DConfirma");
    // Three were asked for, but after 31/12/9999 there is no further day to go to. The one
    // appointment already made is kept, and the message gives the number instead of the usual
    // success text.
    EXPECT_EQ(a.made(), QStringList{QStringLiteral("0000001 31/12/9999 08:00 Musculação ABERTA Aula")});
    EXPECT_EQ(a.prompt.texts(), QStringList{QStringLiteral("Limite do calendário atingido: 1 agendamento(s) realizado(s).")});
    EXPECT_EQ(a.text(w, "a1"), QStringLiteral("31/12/9999"));
    // From 15/11 to 30/11 are 16 days and December adds 31, which makes 47. The base day stays on
    // the last day reached, since no day after it exists.
    EXPECT_EQ(a.text(w, "CC"), QStringLiteral("47"));
}

// A series is one write: one that fails half way (a write refused, the disk
// full) leaves none of its appointments, and the base day where it was so
// the same run can be tried again.
TEST(RecurringWindow, ASeriesThatFailsHalfWayMakesNothing)
{
    // The two failures come at different points: a trigger refuses the second of three rows, after
    // the first was already inserted, and the full disk stops a series of 1000 because the file
    // may not grow.
    const struct {
        const char* how;
        const char* count;
        const char* said;
    } cases[] = {
        {"refused", "3", "disco cheio"},
        {"full", "1000", "o disco está cheio"},
    };
    for (const auto& c : cases) {
        Recurring a;
        a.add("0000007", "2025-01-01", "08:00", "Aula", "ABERTA", "Natação");
        // Compares the text; two const char* compared with == would only compare addresses.
        const bool full = QByteArray(c.how) == "full";
        if (!full)
            a.folder.exec(QStringLiteral("AGENDA.Mdb"),
                          QStringLiteral("CREATE TRIGGER cheio BEFORE INSERT ON AGENDA WHEN NEW.A1 = '2025-12-17' "
                                         "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
        const QString file = *a.folder.data().find(QStringLiteral("AGENDA.Mdb"));
        // The bytes are taken before the window opens and compared after the run, so the failed
        // series must leave the file exactly as it was, not just with the same rows.
        const QByteArray before = test::bytesOf(file);
        RecurringWindow* w = a.open();
        a.fill(w, 'C', "Quarta", c.count);
        if (full) limitFileGrowth(a.folder.data(), 0);
        a.press(w, "CConfirma");
        // The limit is lifted at once after the run, before the book is read for the checks.
        limitFileGrowth(a.folder.data(), -1);
        EXPECT_EQ(a.made(), QStringList{QStringLiteral("0000007 01/01/2025 08:00 Natação ABERTA Aulanotax1")}) << c.how;
        EXPECT_EQ(test::bytesOf(file), before) << c.how;
        // A single prompt: the failure is reported once, and no success message follows it.
        ASSERT_EQ(a.prompt.shown().size(), 1) << c.how;
        EXPECT_TRUE(a.prompt.shown()[0].text.startsWith(QStringLiteral("Nenhum agendamento foi feito.\n"))) << a.prompt.shown()[0].text.toStdString();
        EXPECT_TRUE(a.prompt.shown()[0].text.contains(QString::fromUtf8(c.said))) << a.prompt.shown()[0].text.toStdString();
        EXPECT_EQ(a.prompt.shown()[0].icon, PromptIcon::Critical);
        // The base day has not moved on, so pressing the button again would try the same days. The
        // wait cursor must be gone on this path as well.
        EXPECT_EQ(a.text(w, "a1"), QStringLiteral("10/12/2025")) << c.how;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}
