// A delete removes the record the window loaded, never whatever stands under
// its key by the time it is pressed: another desk may have changed the record,
// or deleted it and given its code to a new one (a deleted highest code is
// given again). Every delete a window offers is tried three ways, as a person
// does it: untouched (the record goes), changed underneath and replaced
// underneath (the other desk's row stays, and the person is told).

#include "app/EveryWindow.h"
#include "support/TestServices.h"
#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using kv::test::TestServices;

namespace {

// A fresh Desk is built for each trial, so the records, open windows and scripted prompt answers
// of one trial do not reach the next, although the trials of a case use the same key.
struct Desk : TestServices {
    // Registration comes before any open, since the cases ask for their windows by name alone.
    Desk() { registerEveryWindow(services); }
    // What stands under the key, one text ("" for nothing).
    std::string stored(const char* file, const char* sql) const
    {
        // Names of files are plain ASCII and pass as Latin-1; the SQL is read as UTF-8, the
        // encoding in which accented text has to arrive to match what is stored.
        return folder.value(QString::fromLatin1(file), QString::fromUtf8(sql)).toStdString();
    }
    // Reports a failure and returns null when the window does not open; a function that returns a
    // value cannot use ASSERT, so the caller has to test the pointer. Modal windows are opened
    // through here too, and the test relies on the call coming back while the window is still up.
    QWidget* open(const char* name, OpenMode mode)
    {
        QWidget* w = windows.open(QString::fromLatin1(name), mode);
        EXPECT_TRUE(w) << name;
        if (!w) return nullptr;
        // Keyboard focus belongs to the active window: without this step and the wait after it,
        // the Tab sent to QApplication::focusWidget() in typeCodeAndMoveOn could find no box to go
        // to.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << name;
        return w;
    }
    // The statements of a text, one per line.
    void run(const char* file, const char* statements) const
    {
        // The line feed is the separator, so no statement may hold one inside itself. "DELETE
        // ...\nINSERT ..." makes two calls, while the stock movement's INSERT, spread over several
        // adjacent literals with no \n between them, stays one statement.
        for (const QString& s : QString::fromUtf8(statements).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            folder.exec(QString::fromLatin1(file), s);
    }
};

// Finds a child by object name and type, and gives null after a recorded failure when there is
// none. A missing control thus fails the trial without a crash, as long as callers check the
// pointer, as the helpers below do. W must be named for a QAction, which is not a QWidget.
template <class W = QWidget>
W* child(QWidget* window, const char* name)
{
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

void trigger(QWidget* window, const char* action)
{
    // The action is fired directly, with no menu opened on the way; a question it asks is put
    // while this call is still running, so its answer has to be queued beforehand.
    if (auto* a = child<QAction>(window, action)) a->trigger();
    QApplication::processEvents();
}

void click(QWidget* window, const char* button)
{
    if (auto* b = child<QAbstractButton>(window, button)) QTest::mouseClick(b, Qt::LeftButton);
    // Events still waiting in the queue are handled before returning, so that the caller reads the
    // database after the work the click set off. The other helpers end in the same way.
    QApplication::processEvents();
}

// A double click on a row of a list, as the mouse gives it: a click, then the double click.
void doubleClickRow(QWidget* window, const char* grid, int row)
{
    auto* g = child<FlexGrid>(window, grid);
    if (!g) return;
    // The point is taken in the viewport's coordinates, and both clicks below go to the viewport,
    // the widget of a scroll area that receives the mouse over its cells.
    const QPoint at = g->cellRect(row, 0).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

// A click on a tab of the window's tab box.
void clickTab(QWidget* window, const char* tabs, int index)
{
    auto* t = child<QTabWidget>(window, tabs);
    if (!t) return;
    // Indexes count from 0, so the 1 passed by the receipt and fixed expense cases is the second
    // tab.
    QTest::mouseClick(t->tabBar(), Qt::LeftButton, {}, t->tabBar()->tabRect(index).center());
    QApplication::processEvents();
}

// Types into a box and leaves it with Tab, as a person looks a record up.
void typeAndLeave(QWidget* window, const char* box, const QString& text)
{
    // Looked up as a plain QWidget because the box may be a line edit or a combo box; the casts
    // below find out which.
    QWidget* w = child(window, box);
    if (!w) return;
    w->setFocus();
    QLineEdit* line = qobject_cast<QLineEdit*>(w);
    // An editable combo box is typed into through its inner line edit. One that is not editable
    // gives null here, and the keys then go to the combo box itself.
    if (auto* list = qobject_cast<QComboBox*>(w)) line = list->lineEdit();
    // With the old text selected, the first key typed replaces it; otherwise the new text would be
    // added to whatever the box held.
    if (line) line->selectAll();
    QTest::keyClicks(line ? static_cast<QWidget*>(line) : w, text);
    // The look-up depends on the box losing the focus, so the text alone is not enough: the Tab is
    // what ends the entry.
    QTest::keyClick(line ? static_cast<QWidget*>(line) : w, Qt::Key_Tab);
    QApplication::processEvents();
}

// The code typed and left, then the name box it leads to left too (leaving
// it looks the name up again), as a person moves on through a record.
void typeCodeAndMoveOn(QWidget* window, const char* box, const QString& code)
{
    typeAndLeave(window, box, code);
    // The second Tab goes to whichever widget has the focus now, not to a named box, so it is
    // right only after typeAndLeave has handled the first Tab and the focus has moved. Nothing is
    // sent when no widget has the focus.
    if (QWidget* now = QApplication::focusWidget()) QTest::keyClick(now, Qt::Key_Tab);
    QApplication::processEvents();
}

// One delete as data for the test below. For the class case, the stored text is "NATAÇÃO" once
// laid, "PILATES" after change and "JUDÔ" after replace; the delete must leave "" in the untouched
// trial and the other desk's text in the other two. The entries are filled by position, so a new
// field belongs at the end, with a default.
struct DeleteCase {
    const char* what;
    const char* window;
    OpenMode mode;
    // The lay, change, replace and stored statements all run on this one file.
    const char* file;
    const char* lay;      // the record loaded (statements on file, a line each)
    // The Desk is passed along with the window because a look-up may itself ask something, as the
    // product's does, and needs its answer queued.
    std::function<void(Desk&, QWidget*)> load;
    // It has to alter a column that the stored query reads, or the test could not tell the changed
    // record from the loaded one.
    const char* change;   // the same record changed by another desk
    // The new record takes the same key but differs in what the stored query shows, so a delete
    // that goes by key alone is caught.
    const char* replace;  // deleted by another desk, and another record stored under its key
    std::function<void(Desk&, QWidget*)> remove;  // the delete, its question answered yes
    // The query must give "" when no row is left, hence coalesce around group_concat, which yields
    // NULL over no rows. A column that may be NULL needs a coalesce of its own: in SQLite NULL ||
    // text is NULL and group_concat skips it, so a staff member without p3 would read as deleted
    // instead of "PAULO INSTRUTOR|".
    const char* stored;   // what stands under the key, one text
    // The record is read only when the delete is pressed: the other desk
    // acts while its question is open.
    bool readOnDelete = false;
    // Used by the exercise card, whose look-up goes by the name of a member kept in ALU.Mdb.
    const char* otherFile = "";  // records the loaded one belongs with, laid before the window opens
    const char* otherLay = "";
};

// A window may appear more than once: CAIXA is here for the counter sale in C20.Mdb and for the
// cash entry in Caixa.Mdb. Some codes are typed short, as "3" for the member stored as '0003', so
// those cases also need the window to complete the code.
const DeleteCase kCases[] = {
    {"bill", "Pagar", OpenMode::Modal, "Pagar.mdb",
     "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9) VALUES ('000003', 'A', '2026-12-01', '2026-12-20', 'NF 3', 1000, 'FORN', 'SIM', 'ALUGUEL')",
     [](Desk&, QWidget* w) { click(w, "Command7"); },
     "UPDATE CADA SET C5 = 1200 WHERE CODIGO = '000003'",
     "DELETE FROM CADA WHERE CODIGO = '000003'\n"
     "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9) VALUES ('000003', 'A', '2026-12-05', '2026-12-28', 'NF 9', 55500, 'COMPANHIA DE LUZ', 'SIM', 'LUZ')",
     [](Desk& d, QWidget* w) {
         // The yes is queued before the action, because the question is asked and answered inside
         // the trigger call. It is queued here and not in load, since the test clears the prompt
         // between the two. The other deletes that ask follow the same order.
         d.prompt.answerYes();
         trigger(w, "mnuExclui");
     },
     "SELECT coalesce(group_concat(C6 || '|' || C5), '') FROM CADA WHERE CODIGO = '000003'"},
    {"class", "MODA", OpenMode::Modeless, "MODA.Mdb",
     "INSERT INTO moda (M1, M2, m3) VALUES ('0003', 'NATAÇÃO', 'MANHÃ')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "M1", QStringLiteral("0003")); },
     "UPDATE moda SET M2 = 'PILATES' WHERE M1 = '0003'",
     "DELETE FROM moda WHERE M1 = '0003'\nINSERT INTO moda (M1, M2, m3) VALUES ('0003', 'JUDÔ', 'NOITE')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(M2), '') FROM moda WHERE M1 = '0003'"},
    {"staff member", "PRO", OpenMode::Modal, "PRO.Mdb",
     "INSERT INTO PRO (p1, p2) VALUES ('0003', 'CARLA PROFESSORA')",
     [](Desk&, QWidget* w) { typeCodeAndMoveOn(w, "P1", QStringLiteral("0003")); },
     "UPDATE PRO SET p3 = '1234-5678' WHERE p1 = '0003'",
     "DELETE FROM PRO WHERE p1 = '0003'\nINSERT INTO PRO (p1, p2) VALUES ('0003', 'PAULO INSTRUTOR')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(p2 || '|' || coalesce(p3, '')), '') FROM PRO WHERE p1 = '0003'"},
    {"visitor", "VISI", OpenMode::Modeless, "VISI.Mdb",
     "INSERT INTO PRO (p1, p2) VALUES ('0003', 'VERA VISITANTE')",
     [](Desk&, QWidget* w) { typeCodeAndMoveOn(w, "P1", QStringLiteral("0003")); },
     "UPDATE PRO SET p3 = '1234-5678' WHERE p1 = '0003'",
     "DELETE FROM PRO WHERE p1 = '0003'\nINSERT INTO PRO (p1, p2) VALUES ('0003', 'OUTRA VISITANTE')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(p2 || '|' || coalesce(p3, '')), '') FROM PRO WHERE p1 = '0003'"},
    {"product", "PRODU", OpenMode::Modal, "PRODU.MDB",
     "INSERT INTO Cliente (CD, A1, A2, A7, A9, A11) VALUES ('00003', 'GARRAFA', '7890003', '2,50', '10', 'ATIVO')",
     [](Desk& d, QWidget* w) {
         // This answer belongs to the look-up by name and is spent during load; the delete queues
         // its own.
         d.prompt.answerYes();  // "Nome encontrado deseja consultar?"
         typeAndLeave(w, "A1", QStringLiteral("GARRAFA"));
     },
     "UPDATE Cliente SET A7 = '3,00' WHERE CD = '00003'",
     "DELETE FROM Cliente WHERE CD = '00003'\nINSERT INTO Cliente (CD, A1, A2, A7, A9, A11) VALUES ('00003', 'TOALHA', '7890009', '9,90', '4', 'ATIVO')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "Command18");
     },
     "SELECT coalesce(group_concat(A1 || '|' || A7), '') FROM Cliente WHERE CD = '00003'"},
    {"member", "ALUNO", OpenMode::Modeless, "ALU.Mdb",
     "INSERT INTO alu (m1, m2, m13) VALUES ('0003', 'ANA SOUZA', 'ATIVO')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "M1", QStringLiteral("3")); },
     "UPDATE alu SET m19 = '1234-5678' WHERE m1 = '0003'",
     "DELETE FROM alu WHERE m1 = '0003'\nINSERT INTO alu (m1, m2, m13) VALUES ('0003', 'BRUNO LIMA', 'ATIVO')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(m2 || '|' || coalesce(m19, '')), '') FROM alu WHERE m1 = '0003'"},
    {"stock movement", "MOVI", OpenMode::Modeless, "movi.MDB",
     "INSERT INTO movi (cd, a1, a2, a4, a5, a6, p1, p2, p3, p4, p5) VALUES "
     "('000003', 'ENTRADA', '2026-12-01', 'NF 3', 'DISTRIBUIDORA ALFA', '13,00', 'ÁGUA', '00001', '5', '2,00', '10,00'), "
     "('000003', 'ENTRADA', '2026-12-01', 'NF 3', 'DISTRIBUIDORA ALFA', '13,00', 'COPO', '00002', '3', '1,00', '3,00')",
     [](Desk&, QWidget* w) { doubleClickRow(w, "Grid2", 1); },
     "UPDATE movi SET p3 = '6', p5 = '12,00' WHERE cd = '000003' AND p2 = '00001'",
     "DELETE FROM movi WHERE cd = '000003'\n"
     "INSERT INTO movi (cd, a1, a2, a4, a5, a6, p1, p2, p3, p4, p5) VALUES "
     "('000003', 'SAÍDA', '2026-12-05', 'NF 9', 'OUTRO FORNECEDOR', '7,00', 'TOALHA', '00009', '1', '7,00', '7,00')",
     [](Desk& d, QWidget* w) {
         // One movement is two rows under cd '000003'. Untouched, both must go for the stored text
         // to be "". In the changed trial the other desk alters only the row of product 00001 (5
         // becomes 6), yet the row of 00002 must stay as well.
         d.prompt.answerYes();
         click(w, "Command18");
     },
     "SELECT coalesce(group_concat(a5 || '|' || p2 || '|' || p3), '') FROM movi WHERE cd = '000003'"},
    {"exercise card", "FICHA", OpenMode::Modeless, "ficha.MDB",
     "INSERT INTO ficha (codigo, m2, OB, dt, P1, P2, P3) VALUES ('0003', 'ANA SOUZA', 'JOELHO', '01/12/2026', 'SUPINO', '3X10', '20')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "M2", QStringLiteral("ANA SOUZA")); },
     "UPDATE ficha SET OB = 'JOELHO E OMBRO' WHERE codigo = '0003'",
     "DELETE FROM ficha WHERE codigo = '0003'\n"
     "INSERT INTO ficha (codigo, m2, OB, dt, P1, P2, P3) VALUES ('0003', 'ANA SOUZA', 'NOVA FICHA', '09/12/2026', 'LEG PRESS', '4X12', '80')",
     [](Desk& d, QWidget* w) {
         // The replacing card has the same code and the same member name, so neither can tell it
         // from the one loaded; only its other fields differ.
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(OB || '|' || P1), '') FROM ficha WHERE codigo = '0003'", false, "ALU.Mdb",
     "INSERT INTO alu (m1, m2) VALUES ('0003', 'ANA SOUZA')"},
    {"reminder", "LEMBRA", OpenMode::Modeless, "lembra.mdb",
     "INSERT INTO lembra (CD, A4, A13) VALUES (3, '2026-12-10', 'Pagar luz')",
     [](Desk&, QWidget* w) { doubleClickRow(w, "Grid1", 1); },
     "UPDATE lembra SET A13 = 'Pagar luz e água' WHERE CD = 3",
     "DELETE FROM lembra WHERE CD = 3\nINSERT INTO lembra (CD, A4, A13) VALUES (3, '2026-12-11', 'Ligar para o contador')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "Command3");
     },
     "SELECT coalesce(group_concat(A4 || '|' || A13), '') FROM lembra WHERE CD = 3"},
    {"appointment", "AGENDA", OpenMode::Modeless, "AGENDA.Mdb",
     "INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5) VALUES ('0000003', '2026-12-10', '08:00', 'CONFIRMADA', 'Avaliação')",
     [](Desk&, QWidget* w) { doubleClickRow(w, "Grid1", 1); },
     "UPDATE AGENDA SET A2 = '09:00' WHERE CODIGO = '0000003'",
     "DELETE FROM AGENDA WHERE CODIGO = '0000003'\n"
     "INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5) VALUES ('0000003', '2026-12-11', '10:00', 'ABERTA', 'Aula experimental')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "Command3");
     },
     "SELECT coalesce(group_concat(A5 || '|' || A2), '') FROM AGENDA WHERE CODIGO = '0000003'"},
    // The list shown at opening is what the double click deletes from.
    {"holiday", "AGENDA2", OpenMode::Modal, "AGE4.mdb",
     "INSERT INTO AGE (A1, A2) VALUES ('2512', 'Natal')",
     [](Desk&, QWidget*) {},
     "UPDATE AGE SET A2 = 'Natal e recesso' WHERE A1 = '2512'",
     "DELETE FROM AGE WHERE A1 = '2512'\nINSERT INTO AGE (A1, A2) VALUES ('2512', 'Recesso de fim de ano')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         // Here the double click is the delete itself, unlike in the reminder, appointment and
         // cash entry cases, where it loads the row and a button deletes it.
         doubleClickRow(w, "Grid1", 1);
     },
     "SELECT coalesce(group_concat(A2), '') FROM AGE WHERE A1 = '2512'"},
    // "Exclui" asks nothing: the subject brought up is deleted.
    {"e-mail template", "cademail", OpenMode::Modeless, "EMAIL.Mdb",
     "INSERT INTO EMAIL (A1, A2) VALUES ('Reajuste', 'Novos valores')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "A1", QStringLiteral("Reajuste")); },
     "UPDATE EMAIL SET A2 = 'Valores de janeiro' WHERE A1 = 'Reajuste'",
     "DELETE FROM EMAIL WHERE A1 = 'Reajuste'\nINSERT INTO EMAIL (A1, A2) VALUES ('REAJUSTE', 'Tabela nova')",
     [](Desk&, QWidget* w) { click(w, "Command4"); },
     "SELECT coalesce(group_concat(A1 || '|' || A2), '') FROM EMAIL WHERE A1 = 'Reajuste'"},
    // The cash book deletes a counter sale by the number typed: the sale is
    // read and named in the question.
    {"counter sale", "CAIXA", OpenMode::Modal, "C20.Mdb",
     "INSERT INTO C20 (CODIGO, DATA, T3, QT, A1, A2, ST) VALUES ('000003', '2026-12-10', '30,00', '2', 'ÁGUA MINERAL', '15,00', '30,00')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "nv", QStringLiteral("3")); },
     "UPDATE C20 SET QT = '3', ST = '45,00', T3 = '45,00' WHERE CODIGO = '000003'",
     "DELETE FROM C20 WHERE CODIGO = '000003'\n"
     "INSERT INTO C20 (CODIGO, DATA, T3, QT, A1, A2, ST) VALUES ('000003', '2026-12-10', '8,00', '1', 'BARRA PROTEÍNA', '8,00', '8,00')",
     [](Desk& d, QWidget* w) {
         // With readOnDelete set, the other desk's statements run while this yes is being asked
         // for, after the sale has been read and before it is removed.
         d.prompt.answerYes();
         click(w, "Command2");
     },
     "SELECT coalesce(group_concat(A1 || '|' || QT), '') FROM C20 WHERE CODIGO = '000003'", true},
    {"supplier", "FORNE", OpenMode::Modal, "FORNEx.MDB",
     "INSERT INTO CLI (A1, A2, A5) VALUES ('000003', 'ACME', '(11)111-2222')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "A1", QStringLiteral("3")); },
     "UPDATE CLI SET A5 = '(11)3333-4444' WHERE A1 = '000003'",
     "DELETE FROM CLI WHERE A1 = '000003'\nINSERT INTO CLI (A1, A2, A5) VALUES ('000003', 'BETA', '(11)5555-6666')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "Command2");
     },
     "SELECT coalesce(group_concat(A2 || '|' || A5), '') FROM CLI WHERE A1 = '000003'"},
    // Lists: the row deleted is the one listed.
    {"receipt", "RECIBO", OpenMode::Modal, "RECI.Mdb",
     "INSERT INTO RECI (CODIGO, R1, R4, R6, R7) VALUES ('000003', 'ANA SOUZA', 'MUSCULAÇÃO', '2026-12-10', '120,00')",
     [](Desk&, QWidget* w) {
         // Tab and button belong to load, so that the row double-clicked in remove was listed
         // before the other desk acted.
         clickTab(w, "SSTab1", 1);
         click(w, "Command3");
     },
     "UPDATE RECI SET R7 = '150,00' WHERE CODIGO = '000003'",
     "DELETE FROM RECI WHERE CODIGO = '000003'\n"
     "INSERT INTO RECI (CODIGO, R1, R4, R6, R7) VALUES ('000003', 'BRUNO LIMA', 'NATAÇÃO', '2026-12-10', '90,00')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         doubleClickRow(w, "Grid2", 1);
     },
     "SELECT coalesce(group_concat(R1 || '|' || R7), '') FROM RECI WHERE CODIGO = '000003'"},
    {"fixed expense", "demo", OpenMode::Modal, "DESPE.MDB",
     "INSERT INTO despe (id, dd1, dd2) VALUES (3, 'ALUGUEL', '1500,00')",
     [](Desk&, QWidget* w) {
         clickTab(w, "SSTab1", 1);
         click(w, "Command2");  // "> Ver"
     },
     "UPDATE despe SET dd2 = '1600,00' WHERE id = 3",
     "DELETE FROM despe WHERE id = 3\nINSERT INTO despe (id, dd1, dd2) VALUES (3, 'LUZ', '200,00')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         doubleClickRow(w, "Grid2", 1);
     },
     "SELECT coalesce(group_concat(dd1 || '|' || dd2), '') FROM despe WHERE id = 3"},
    {"cash entry", "CAIXA", OpenMode::Modal, "Caixa.Mdb",
     "INSERT INTO CADA (codigo, A1, A2, A5, A6) VALUES ('0000003', '2026-12-10', 'Débito', 1000, 'LUZ')",
     [](Desk&, QWidget* w) { doubleClickRow(w, "Grid1", 1); },
     "UPDATE CADA SET A5 = 1500 WHERE codigo = '0000003'",
     "DELETE FROM CADA WHERE codigo = '0000003'\n"
     "INSERT INTO CADA (codigo, A1, A2, A5, A6) VALUES ('0000003', '2026-12-10', 'Crédito', 9000, 'ANA SOUZA')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "Command11");
     },
     "SELECT coalesce(group_concat(A6 || '|' || A5), '') FROM CADA WHERE codigo = '0000003'"},
};

// What the other desk does between the loading of the record and its delete.
enum class Meanwhile { Nothing, Changed, Replaced };

// Each trial lays the record, opens the window, loads it, lets the other desk act, deletes, and
// compares the stored text before and after. An ASSERT that fails ends the whole test, leaving the
// remaining cases untried; an EXPECT lets them go on.
TEST(StaleDeletes, EveryDeleteTakesOnlyTheRecordAsItWasLoaded)
{
    for (const DeleteCase& c : kCases) {
        for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::Changed, Meanwhile::Replaced}) {
            SCOPED_TRACE(std::string(c.what) + (meanwhile == Meanwhile::Nothing ? ", untouched"
                                                : meanwhile == Meanwhile::Changed ? ", changed underneath"
                                                                                  : ", replaced underneath"));
            Desk d;
            // Records are laid before the window opens, because some cases work on a list already
            // filled at opening. The first character tells whether there is anything to lay, so
            // otherLay must point to a text and not be null.
            if (*c.otherLay) d.run(c.otherFile, c.otherLay);
            d.run(c.file, c.lay);
            QWidget* w = d.open(c.window, c.mode);
            ASSERT_TRUE(w);
            c.load(d, w);
            // The text for the untouched trial; the other desk's step overwrites it with what it
            // leaves behind.
            std::string before = d.stored(c.file, c.stored);
            if (meanwhile != Meanwhile::Nothing) {
                const char* statements = meanwhile == Meanwhile::Changed ? c.change : c.replace;
                // In a readOnDelete case this runs inside c.remove, after the enclosing block has
                // ended, so statements, a local of that block, is captured by value. The
                // references are to objects that last for the whole trial, and before is refreshed
                // in time for the comparison at the end.
                const auto underneath = [&d, &c, &before, statements] {
                    d.run(c.file, statements);
                    before = d.stored(c.file, c.stored);
                };
                if (c.readOnDelete)
                    d.prompt.whileAsking(underneath);
                else
                    underneath();
            }
            // Guards against a query that matches nothing, which would make "" after the delete
            // prove nothing. The template replaced as 'REAJUSTE' but read as 'Reajuste' passes
            // only if the column compares without regard to case. For readOnDelete the text is
            // still that of the record as laid.
            ASSERT_FALSE(before.empty());
            // Leaves only the delete's own messages for the checks below. It has to come before
            // c.remove, which queues the answers, and a step armed through whileAsking has to
            // outlast it.
            d.prompt.clear();
            c.remove(d, w);
            const std::string after = d.stored(c.file, c.stored);
            if (meanwhile == Meanwhile::Nothing) {
                EXPECT_EQ(after, "") << "the loaded record was not deleted";
                EXPECT_FALSE(d.prompt.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Nada foi apagado")));
            } else {
                // The comparison is with the text read after the other desk's statements, so a
                // partly deleted record fails as well as one wholly gone.
                EXPECT_EQ(after, before) << "the other desk's record was deleted";
                // All the messages are searched, since the question is among them and the refusal
                // need not stand at a fixed place.
                EXPECT_TRUE(d.prompt.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Nada foi apagado")))
                    << qPrintable(d.prompt.texts().join(QLatin1Char('\n')));
            }
            // A yes left over means the window never put its question; the e-mail template queues
            // none and has nothing to use up.
            EXPECT_TRUE(d.prompt.scriptUsedUp());
        }
    }
}

}  // namespace
