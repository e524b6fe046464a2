/*
 * Drives the main window of layout 2, the list menus and the layout window the way a user would,
 * and checks what opens, what is stored and when the program ends. Each test has its own Shell,
 * whose services stand for the data folder, the open windows, the prompts and the calls to the
 * desktop. A test first lays rows with folder.exec, then opens a window or calls start(), since
 * the rows decide what those do. Buttons and options are found by their object names, and results
 * are read from the history of opened windows, the recorded prompts or the tables.
 */
#include "shell/ListMenuWindows.h"
#include "shell/WindowNavigation.h"
#include "shell/StartupWindows.h"
#include "widgets/Printouts.h"
#include "support/TestServices.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::shell;
using kv::test::TestServices;

namespace {

struct Shell : TestServices {
    Shell() { registerWindows(services); }
    // Gives null when the name opens something that is no ListMenu. Each call also goes through
    // windows.open, so a menu opened once is itself the first entry of the history.
    ListMenu* menu(const QString& name) { return qobject_cast<ListMenu*>(windows.open(name, OpenMode::Modeless)); }
    // An empty history answers an empty text, because last() must not be called on an empty list.
    QString lastOpened() const { return windows.history().isEmpty() ? QString() : windows.history().last().name; }
    // There is no WHERE, so the answer speaks for one member only while alu holds a single row.
    QString status() const { return folder.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu")); }
    // The two rows lie in separate database files and are tied by the name MARIA. The member
    // starts as ATIVO, so a BLOQUEADO read later shows that the blocking ran.
    void overdueMember()
    {
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0001', 'MARIA', 'ATIVO')"));
        folder.exec(QStringLiteral("CAIXA1.Mdb"),
                    QStringLiteral("INSERT INTO CADA (NOME, A1, A4) VALUES ('MARIA', '2026-12-01', 'A')"));
    }
};

TEST(SecondMainWindow, OpensMaximizedWithoutPasswordOrBlocking)
{
    // The password in A20 and the member who could be blocked are laid on purpose: without them,
    // the missing SENHA2 window and the unchanged ATIVO below would prove nothing.
    Shell s;
    s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = '2'"));
    s.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A20 = 'SEGREDO'"));
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA X', x10 = '0'"));
    s.overdueMember();
    ASSERT_TRUE(start(s.services));
    QWidget* ini2 = s.windows.find(QStringLiteral("ini2"));
    ASSERT_TRUE(ini2);
    EXPECT_EQ(ini2->windowTitle(), QStringLiteral("Software Korvanel"));
    // The window state is a set of flags, so only the maximized bit is tested.
    EXPECT_TRUE(ini2->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(ini2->findChild<QLabel*>(QStringLiteral("nome"))->text(), QStringLiteral("ACADEMIA X"));
    EXPECT_FALSE(s.windows.find(QStringLiteral("SENHA2")));
    EXPECT_EQ(s.status(), QStringLiteral("ATIVO"));

    QStringList captions;
    for (QAction* a : qobject_cast<QMainWindow*>(ini2)->menuBar()->actions()) captions << a->text();
    // The blanks at the end of the captions are part of what is compared.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Cadastros   "), QStringLiteral("Modalidades"),
                                     QStringLiteral("Financeiro   "), QStringLiteral("Ficha       "),
                                     QStringLiteral("Acesso"), QStringLiteral("Operacional   "), QStringLiteral("Saída")}));
    // Entry i belongs to button Command(i + 1): Command1 opens opera3 and Command6 opens OPERA.
    // Command7 is left for last because it ends the program.
    const char* expected[] = {"opera3", "MODA", "OPERA2", "opera5", "ACESSO", "OPERA"};
    for (int i = 0; i < 6; ++i) {
        ini2->findChild<QToolButton*>(QStringLiteral("Command%1").arg(i + 1))->click();
        EXPECT_EQ(s.lastOpened(), QString::fromLatin1(expected[i]));
    }
    ini2->findChild<QToolButton*>(QStringLiteral("Command7"))->click();
    EXPECT_TRUE(s.windows.ended());
}

TEST(SecondMainWindow, FirstReadingOfTheGymNameBlocksOnce)
{
    // The same rows as for the window test, but here the gym name is also read for a printout.
    // That first reading, not start() with layout 2, is what turns MARIA to BLOQUEADO.
    Shell s;
    s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = '2'"));
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA X', x10 = '0'"));
    s.overdueMember();
    ASSERT_TRUE(start(s.services));
    EXPECT_EQ(gymNameForPrintout(s.services), QStringLiteral("ACADEMIA X"));
    EXPECT_EQ(s.status(), QStringLiteral("BLOQUEADO"));
    // INI exists by now but must not be on screen.
    EXPECT_FALSE(s.windows.find(QStringLiteral("INI"))->isVisible());
    // Putting the member back to ATIVO makes a second blocking visible: had the next reading
    // blocked again, the status would be BLOQUEADO once more.
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m13 = 'ATIVO'"));
    EXPECT_EQ(gymNameForPrintout(s.services), QStringLiteral("ACADEMIA X"));
    EXPECT_EQ(s.status(), QStringLiteral("ATIVO"));
}

TEST(ListMenus, OptionsOfEachMenu)
{
    // The option numbers in the texts may have gaps: OPERA goes from 03 to 06 because its fourth
    // and fifth options are hidden, though they still count in option(i).
    struct Case {
        const char* menu;
        const char* caption;
        QStringList visible;
    };
    const Case cases[] = {
        {"opera3", "Menu Cadastros",
         {"01> CADASTRO DE ALUNOS", "02> VISITANTES", "03> PROFESSORES E FUNCIONÁRIOS", "04> FORNECEDORES", "05> AGENDA",
          "06> CADASTRO DE PRODUTOS", "07> LEMBRETES"}},
        {"OPERA2", "Menu - Financeiro",
         {"01> CAIXA", "02> CONTAS / MENSALIDADES", "03> RECIBO", "04> DEMONSTRATIVO", "05> CONTAS A PAGAR",
          "06> VENDA PRODUTOS"}},
        {"opera5", "Menu Fichas", {"01> CADASTRO DE  FICHA DE EXERCÍCIOS", "02> ACESSO DE FICHA"}},
        {"OPERA", "Menu - Operacional",
         {"01> CADASTRO DA KORVANEL", "02> BACKUP DE BANCO DE DADOS", "03> CONFIGURAÇÃO DE SENHAS", "06> VÍDEO AULA",
          "07> AJUDA"}},
    };
    Shell s;
    for (const auto& c : cases) {
        ListMenu* m = s.menu(QString::fromLatin1(c.menu));
        ASSERT_TRUE(m) << c.menu;
        EXPECT_EQ(m->windowTitle(), QString::fromUtf8(c.caption));
        QStringList visible;
        // isHidden() is true for an option hidden by itself, so the list does not depend on
        // whether the menu window is on screen.
        for (QRadioButton* r : m->findChildren<QRadioButton*>())
            if (!r->isHidden()) visible << r->text();
        EXPECT_EQ(visible, c.visible) << c.menu;
        // The index starts at zero, so 0 is the option "01>".
        EXPECT_EQ(m->selected(), 0) << c.menu;
    }
}

TEST(ListMenus, ConfirmRunsTheSelectedOptionAndStaysOpen)
{
    Shell s;
    ListMenu* m = s.menu(QStringLiteral("OPERA2"));
    EXPECT_TRUE(m->option(0)->isChecked());
    // Index 2 is "03> RECIBO". It opens modal even though the menu itself was opened modeless.
    m->option(2)->setChecked(true);
    m->findChild<QToolButton*>(QStringLiteral("Confirma"))->click();
    EXPECT_EQ(s.lastOpened(), QStringLiteral("RECIBO"));
    EXPECT_EQ(s.windows.history().last().mode, OpenMode::Modal);
    EXPECT_TRUE(m->isVisible());

    // Protected: empty field opens at once, a set one asks first, no row does nothing.
    m->option(1)->setChecked(true);
    m->confirm();
    EXPECT_EQ(s.lastOpened(), QStringLiteral("CONTAS"));
    // A3 is the field that guards the second option: once it holds a text, the same confirm()
    // brings up senhax instead of going straight to CONTAS.
    s.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A3 = 'X'"));
    m->confirm();
    QWidget* prompt = s.windows.find(QStringLiteral("senhax"));
    ASSERT_TRUE(prompt);
    prompt->close();
    s.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DELETE FROM CDSEN"));
    // CONTAS and the other windows are still in the history, so it is emptied to let the last
    // check see only what this confirm() does.
    s.windows.clearHistory();
    m->confirm();
    EXPECT_TRUE(s.windows.history().isEmpty());
}

TEST(ListMenus, ArrowsMoveTheSelection)
{
    // opera3: 01-04 left, 05-07 right; OPERA: 04 and 05 hidden; OPERA2: one column.
    struct Case {
        const char* menu;
        QList<Qt::Key> keys;
        int selected;
    };
    // Down and Up walk all visible options as a ring, across columns: four Downs in opera3 go 1,
    // 2, 3, 4. Left and Right keep the row: index 1 goes to 5, and index 3, whose row the right
    // column lacks, goes to 6. OPERA steps over 3 and 4, so three Downs give 1, 2, 5. In the
    // single column of OPERA2, Right acts as Down and Left as Up, so Left from 0 wraps to 5.
    const Case cases[] = {
        {"opera3", {Qt::Key_Down}, 1},
        {"opera3", {Qt::Key_Up}, 6},  // from the first round to the last
        {"opera3", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 4},
        {"opera3", {Qt::Key_Down, Qt::Key_Right}, 5},
        {"opera3", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Left}, 1},
        {"opera3", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}, 6},  // the shorter column's last
        {"opera3", {Qt::Key_Left}, 0},
        {"OPERA", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down}, 5},
        {"OPERA", {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up}, 2},
        {"OPERA2", {Qt::Key_Right, Qt::Key_Right}, 2},
        {"OPERA2", {Qt::Key_Left}, 5},
    };
    for (const Case& c : cases) {
        Shell s;
        ListMenu* m = s.menu(QString::fromLatin1(c.menu));
        // Key presses go to the focus widget, which exists only once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m)) << c.menu;
        ASSERT_EQ(QApplication::focusWidget(), m->option(0)) << c.menu;
        // The focus widget is asked for again before each key, because the focus moves along with
        // the selection.
        for (Qt::Key k : c.keys) QTest::keyClick(QApplication::focusWidget(), k);
        EXPECT_EQ(m->selected(), c.selected) << c.menu << " after " << c.keys.size() << " keys";
        EXPECT_EQ(QApplication::focusWidget(), m->option(c.selected)) << c.menu;
        // The one entry is the menu itself.
        EXPECT_TRUE(s.windows.history().size() == 1) << c.menu << ": a key that moves opens nothing";
    }
}

TEST(ListMenus, EnterAndSpaceRunTheSelectedOption)
{
    Shell s;
    s.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A6 = 'X'"));
    ListMenu* m = s.menu(QStringLiteral("opera3"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    // Down moves from "01>" to "02> VISITANTES". Return then opens VISI, and a history of two, the
    // menu and VISI, shows that the key ran the option just once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(s.lastOpened(), QStringLiteral("VISI"));
    EXPECT_EQ(s.windows.history().size(), 2);

    // An option clicked, then Enter: a protected one asks its password first.
    QApplication::setActiveWindow(m);
    // VISI was opened in between, so the menu must be the active window again before it is clicked
    // and typed into.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    QTest::mouseClick(m->option(2), Qt::LeftButton);
    EXPECT_EQ(s.lastOpened(), QStringLiteral("VISI"));  // a click only selects
    // Key_Enter is the key of the numeric pad, Key_Return above the main one; both must run the
    // option. A6, set at the start, is what makes this one ask.
    QTest::keyClick(m->option(2), Qt::Key_Enter);
    QWidget* prompt = s.windows.find(QStringLiteral("senhax"));
    ASSERT_TRUE(prompt);
    prompt->close();

    ListMenu* money = s.menu(QStringLiteral("OPERA2"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(money));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // Space on a radio button normally only checks it; in these menus it runs the option. Two
    // Downs from 0 lead to index 2, RECIBO.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(s.lastOpened(), QStringLiteral("RECIBO"));
    EXPECT_EQ(s.windows.history().last().mode, OpenMode::Modal);
    EXPECT_TRUE(money->isVisible());
}

TEST(ListMenus, VideoLessonsAskFirstAndHelpMayBeMissing)
{
    Shell s;
    ListMenu* m = s.menu(QStringLiteral("OPERA"));
    m->option(5)->setChecked(true);  // "06> VÍDEO AULA"
    // The answer must be set before confirm(), which asks the question and acts on the reply
    // within the call. After a no, no address may be opened.
    s.prompt.answerNo();
    m->confirm();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Deseja abrir as vídeos aulas?"));
    EXPECT_TRUE(s.shell.urls.isEmpty());
    s.prompt.answerYes();
    m->confirm();
    ASSERT_EQ(s.shell.urls.size(), 1);
    EXPECT_EQ(s.shell.urls.first().path(), QStringLiteral("/video-korvanel"));

    // Without the help file the option must do nothing at all: no document opened and no message.
    // The prompts of the video question are cleared first so that they are not counted.
    QFile::remove(s.folder.file(QStringLiteral("Ajuda.html")));
    s.prompt.clear();
    m->option(6)->setChecked(true);
    m->confirm();
    EXPECT_TRUE(s.shell.documents.isEmpty());
    EXPECT_TRUE(s.prompt.shown().isEmpty());
    // The hidden options cannot be chosen.
    EXPECT_FALSE(m->option(3)->isEnabled());
    EXPECT_FALSE(m->option(4)->isEnabled());
}

TEST(ListMenus, ReopeningStartsAtTheFirstOption)
{
    Shell s;
    ListMenu* m = s.menu(QStringLiteral("opera3"));
    m->option(3)->setChecked(true);
    EXPECT_EQ(s.menu(QStringLiteral("opera3"))->selected(), 3);  // still open: selection kept
    m->close();
    // A closed window is deleted through a deferred event, which no event loop handles here.
    // Sending it by hand makes the old menu go, so that the next opening builds a new one at
    // option 0.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(s.menu(QStringLiteral("opera3"))->selected(), 0);
}

TEST(LayoutWindow, ShowsAndStoresTheLayoutThenEnds)
{
    struct Case {
        const char* stored;
        int choose;  // 0 none, 1, 2
        bool selected1, selected2;
        const char* after;
    };
    // A stored "1" checks Option1, and choosing the second stores "2". A stored "7" matches
    // neither option; with none chosen it stays "7", yet the message and the end of the program
    // still come.
    const Case cases[] = {{"1", 2, true, false, "2"}, {"7", 0, false, false, "7"}, {"2", 1, false, true, "1"}};
    for (const auto& c : cases) {
        Shell s;
        s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = ?"), {QString::fromLatin1(c.stored)});
        QWidget* w = s.windows.open(QStringLiteral("lay"), OpenMode::Modeless);
        ASSERT_TRUE(w);
        auto* one = w->findChild<QRadioButton*>(QStringLiteral("Option1"));
        auto* two = w->findChild<QRadioButton*>(QStringLiteral("Option2"));
        EXPECT_EQ(one->isChecked(), c.selected1) << c.stored;
        EXPECT_EQ(two->isChecked(), c.selected2) << c.stored;
        if (c.choose == 1) one->setChecked(true);
        if (c.choose == 2) two->setChecked(true);
        w->findChild<QToolButton*>(QStringLiteral("Command1"))->click();
        EXPECT_EQ(s.folder.value(QStringLiteral("lay.Mdb"), QStringLiteral("SELECT lay FROM lay")), QString::fromLatin1(c.after));
        EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Operação realizada, o software será fechado para validar a alteração."));
        EXPECT_TRUE(s.windows.ended());
    }
}

TEST(LayoutWindow, NoRowEndsWithoutMessageAndBackStoresNothing)
{
    // With the row gone there is nothing to check or to update, so confirming ends the program
    // silently.
    Shell s;
    s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("DELETE FROM lay"));
    QWidget* w = s.windows.open(QStringLiteral("lay"), OpenMode::Modeless);
    EXPECT_FALSE(w->findChild<QRadioButton*>(QStringLiteral("Option1"))->isChecked());
    EXPECT_FALSE(w->findChild<QRadioButton*>(QStringLiteral("Option2"))->isChecked());
    w->findChild<QToolButton*>(QStringLiteral("Command1"))->click();
    EXPECT_TRUE(s.prompt.shown().isEmpty());
    EXPECT_TRUE(s.windows.ended());

    // A second Shell, because the first has already ended and lost its row. Command2 leaves the
    // stored "1" as it was, although Option2 is checked, and the program goes on.
    Shell t;
    QWidget* v = t.windows.open(QStringLiteral("lay"), OpenMode::Modeless);
    v->findChild<QRadioButton*>(QStringLiteral("Option2"))->setChecked(true);
    v->findChild<QToolButton*>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(t.folder.value(QStringLiteral("lay.Mdb"), QStringLiteral("SELECT lay FROM lay")), QStringLiteral("1"));
    EXPECT_FALSE(t.windows.ended());
}

}  // namespace
