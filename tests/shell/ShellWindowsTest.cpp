/*
 * Drives the program's start and its main, password and maintenance windows against a fresh data
 * folder, and checks what a person would see. A typical test writes rows or damage into the
 * folder, calls start with the shared services, then acts on the widgets by object name and
 * compares three records: the messages shown, the history of windows asked for, and the values
 * stored in the files. The folder must be prepared before start, because start reads the layout,
 * the entry password and the gym record at once and decides from them which window opens. A new
 * Shell for each case keeps messages, history and files from leaking into the next one. Some tests
 * swap in the desktop prompt or shell to see the real message box or the real opening of a file.
 */
#include "services/QtPointer.h"
#include "services/QtPrompt.h"
#include "services/QtShell.h"
#include "shell/MainWindow.h"
#include "shell/PasswordWindows.h"
#include "shell/StartupWindows.h"
#include "widgets/EntryFields.h"
#include "support/TestRows.h"
#include "support/FileFaults.h"
#include "support/TestServices.h"

#include <QAction>
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QMessageBox>
#include <QHash>
#include <cmath>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QWindow>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::shell;
using kv::test::TestServices;
using kv::test::insertRow;

namespace {

// The shell's windows over a fresh data folder.
struct Shell : TestServices {
    // Windows are opened by name through the services, so the names must be registered before a
    // test calls start or opens one.
    Shell() { registerWindows(services); }

    // Stores one password column directly, past the editor, so a test can also put in a null value
    // that the editor's boxes would not offer.
    void setPassword(const QString& field, const QVariant& value)
    {
        // A column name cannot be a bound parameter in SQL, so it goes into the text while the
        // value is bound. There is no WHERE because the table is used as a single record.
        folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET %1 = ?").arg(field), {value});
    }
    // Names in the order they were asked for, repeats included. A name appears even when a window
    // already open was reused or no widget is registered for it, so counts here measure requests
    // and not creations.
    QStringList openedNames() const
    {
        QStringList out;
        for (const auto& o : windows.history()) out << o.name;
        return out;
    }
    // Qt also counts hidden widgets and the menus of the menu bar as top-level ones. Both are left
    // out, so an open main window gives a list of one.
    QList<QWidget*> visibleWindows() const
    {
        QList<QWidget*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !w->inherits("QMenu")) out << w;
        return out;
    }
    // Gives null until INI has been created, since the cast of a null pointer is null. Tests rely
    // on that to show that the main window has not been loaded yet.
    MainWindow* main() const { return qobject_cast<MainWindow*>(windows.find(QStringLiteral("INI"))); }
    // Needs the main window to exist, as the result of main() is used unchecked. An unknown name
    // gives a null action.
    QAction* entry(const QString& name) const { return main()->findChild<QAction*>(name); }
    template <typename T>
    T* child(const QString& window, const QString& name) const
    {
        // The named window must already be open: the pointer from find is used without a check.
        return windows.find(window)->findChild<T*>(name);
    }
};

TEST(MainWindowLoading, CaptionNameAndPhone)
{
    Shell s;
    s.folder.writeText(QStringLiteral("site.txt"), "ACADEMIA TESTE\r\nlinha 2\r\n");
    // The caption takes its name from the first line of site.txt, while the labels take theirs
    // from this record. Different names in the two places show that they are not mixed up, and the
    // null N2 shows that a missing phone leaves just the "Tel: " label.
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA X', N2 = NULL"));
    ASSERT_TRUE(start(s.services));
    ASSERT_TRUE(s.main());
    EXPECT_EQ(s.main()->windowTitle(), QStringLiteral("Korvanel - ACADEMIA TESTE"));
    EXPECT_EQ(s.main()->findChild<QLabel*>(QStringLiteral("nome"))->text(), QStringLiteral("ACADEMIA X"));
    EXPECT_EQ(s.main()->findChild<QLabel*>(QStringLiteral("doc"))->text(), QStringLiteral("Tel: "));
    EXPECT_EQ(s.main()->gymName(), QStringLiteral("ACADEMIA X"));
}

TEST(MainWindowLoading, StartUpBlocksOverdueMembersOnce)
{
    Shell s;
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET x10 = '5'"));
    // The receivable written next carries no member code: the name MARIA, in m2 here and in NOME
    // there, is what ties the two rows together.
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0001', 'MARIA', 'ATIVO')"));
    insertRow(s.folder.open(QStringLiteral("CAIXA1.Mdb")), QStringLiteral("CADA"), {{QStringLiteral("NOME"), QStringLiteral("MARIA")},
                                         {QStringLiteral("A1"), QStringLiteral("05/12/2026")},
                                         {QStringLiteral("A4"), QStringLiteral("A")}});
    ASSERT_TRUE(start(s.services));
    EXPECT_EQ(s.folder.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu")), QStringLiteral("BLOQUEADO"));
}

// A member or receivables file that cannot be read leaves overdue members
// let in: the desk is told once, naming the file, and the start goes on.
TEST(MainWindowLoading, ABlockingThatCannotRunIsToldOnceAndTheStartGoesOn)
{
    using kv::test::FileFault;
    // The two files are hit in turn because the blocking needs both. A write lock on ALU.Mdb is a
    // separate case, since it meets the update of the member and not the reading.
    const struct {
        const char* file;
        FileFault fault;
        const char* told;
    } cases[] = {{"CAIXA1.Mdb", FileFault::Damaged, "O arquivo CAIXA1.Mdb está danificado"},
                 {"ALU.Mdb", FileFault::Damaged, "O arquivo ALU.Mdb está danificado"},
                 // The header sound: the one statement over both files meets the damage.
                 {"CAIXA1.Mdb", FileFault::DamagedPages, "O arquivo CAIXA1.Mdb está danificado"},
                 {"ALU.Mdb", FileFault::DamagedPages, "O arquivo ALU.Mdb está danificado"},
                 {"ALU.Mdb", FileFault::WriteLocked, "O arquivo ALU.Mdb está em uso"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + kv::test::nameOf(c.fault));
        // Built anew for each case, so the count of one message below belongs to this start alone.
        Shell s;
        s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET x10 = '5'"));
        s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0001', 'MARIA', 'ATIVO')"));
        s.folder.exec(QStringLiteral("CAIXA1.Mdb"),
                      QStringLiteral("INSERT INTO CADA (NOME, A1, A4) VALUES ('MARIA', '2026-12-01', 'A')"));
        {
            // The inner block ends the fault before m13 is read back from ALU.Mdb below. With the
            // file still damaged or locked, that check could not read its value.
            kv::test::FaultOnFile fault(s.folder, QString::fromLatin1(c.file), c.fault);
            ASSERT_TRUE(start(s.services));
        }
        ASSERT_TRUE(s.main());
        EXPECT_TRUE(s.main()->isVisible());
        EXPECT_FALSE(s.windows.ended());
        ASSERT_EQ(s.prompt.shown().size(), 1);
        EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("Os alunos com mensalidades em atraso não foram bloqueados.\n")
                                                   + QString::fromUtf8(c.told)))
            << s.prompt.lastText().toStdString();
        // The sound file is not named: restoring it would lose its newer rows.
        const QString other = QString::fromLatin1(c.file) == QLatin1String("ALU.Mdb") ? QStringLiteral("CAIXA1.Mdb")
                                                                                      : QStringLiteral("ALU.Mdb");
        EXPECT_FALSE(s.prompt.lastText().contains(other)) << s.prompt.lastText().toStdString();
        EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
        // The member keeps the old state: a blocking that fails leaves nothing half done.
        EXPECT_EQ(s.folder.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu")), QStringLiteral("ATIVO"));
    }
}

// A file of the start held by another program: the start waits a few
// seconds in all, not the busy wait once per statement, and names the file.
TEST(Startup, AFileHeldByAnotherProgramIsNamedWithinAFewSeconds)
{
    using kv::test::FileFault;
    // The layout, password and gym files are needed before a main window can be shown, so holding
    // one of them stops the start there. ALU.Mdb matters just to the blocking, so the main window
    // still comes up.
    const struct {
        const char* file;
        FileFault fault;
        bool mainWindowShown;
    } cases[] = {{"lay.Mdb", FileFault::Locked, false},
                 {"CDSE.Mdb", FileFault::Locked, false},
                 {"NOME.Mdb", FileFault::Locked, false},
                 {"ALU.Mdb", FileFault::Locked, true},
                 {"ALU.Mdb", FileFault::WriteLocked, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + std::string(" ") + kv::test::nameOf(c.fault));
        Shell s;
        s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET x10 = '5'"));
        s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0001', 'MARIA', 'ATIVO')"));
        // Unlike a fault in an inner block, this one lasts through the checks. Being declared
        // after the Shell, it is destroyed first, so the file is released before the folder goes
        // away.
        kv::test::FaultOnFile fault(s.folder, QString::fromLatin1(c.file), c.fault);
        setBusyWait(5000);  // the wait of the program, not the short one of the tests
        QElapsedTimer clock;
        clock.start();
        // The result is left aside because the cases differ in it; the check on the main window at
        // the end of the loop tells them apart.
        start(s.services);
        const qint64 waited = clock.elapsed();
        // The limit is one budget for the whole start plus 1500 ms for its other work. The clock
        // is read right after start, so time spent in the checks does not count.
        EXPECT_LT(waited, startupBusyBudget() + 1500);
        ASSERT_FALSE(s.prompt.shown().isEmpty());
        EXPECT_TRUE(s.prompt.lastText().contains(QStringLiteral("O arquivo %1 está em uso").arg(QString::fromLatin1(c.file))))
            << s.prompt.lastText().toStdString();
        // The pointer is tested first because there may be no main window at all in the cases that
        // stop early.
        EXPECT_EQ(s.main() && s.main()->isVisible(), c.mainWindowShown);
    }
}

TEST(MainWindowLoading, FilesOfAnotherVersionEndTheProgram)
{
    Shell s;
    // The file stays a sound database and merely lacks a column. That has to be told as files of
    // another version and not as damage.
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("ALTER TABLE NOME DROP COLUMN N2"));
    EXPECT_FALSE(start(s.services));
    EXPECT_TRUE(s.windows.ended());
    EXPECT_EQ(s.prompt.texts(),
              QStringList{QStringLiteral("Atenção os arquivos do seu backup não pertence a esta versão, instale a versão do "
                                         "ano da sua compra. Para comprar a atualização entre em contato pelo site.")});
}

TEST(Startup, FirstWindowByLayoutAndEntryPassword)
{
    // The stored values are QVariant so that a case can hold a null, which the start treats
    // differently from text.
    struct Case {
        const char* name;
        QVariant lay;
        QVariant a20;
        bool keepsRunning;
        const char* shown;  // the only window on screen, or "" for none
    };
    // The layout is compared as stored, without trimming: " 1" leads to VERI, while "1" leads on
    // to the entry password or to INI. A null password ends the start with neither a window nor a
    // message.
    const Case cases[] = {
        {"empty layout", QStringLiteral(""), QStringLiteral(""), true, "VERI"},
        {"blank before 1", QStringLiteral(" 1"), QStringLiteral(""), true, "VERI"},
        {"entry password", QStringLiteral("1"), QStringLiteral("SEGREDO"), true, "SENHA2"},
        {"no password value", QStringLiteral("1"), QVariant(), false, ""},
        {"open", QStringLiteral("1"), QStringLiteral(""), true, "INI"},
    };
    for (const auto& c : cases) {
        Shell s;
        s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = ?"), {c.lay});
        s.setPassword(QStringLiteral("A20"), c.a20);
        EXPECT_EQ(start(s.services), c.keepsRunning) << c.name;
        QStringList shown;
        // The whole list of visible windows is compared, so a second window left on screen fails
        // the case as surely as a wrong one.
        for (QWidget* w : s.visibleWindows()) shown << w->objectName();
        EXPECT_EQ(shown, *c.shown ? QStringList{QString::fromLatin1(c.shown)} : QStringList{}) << c.name;
        EXPECT_TRUE(s.prompt.shown().isEmpty()) << c.name;
    }
}

TEST(Startup, TheStartWindowShowsNoCaption)
{
    Shell s;
    // A layout of 1 gives INI and 2 gives ini2; 3 is neither, so the start window VERI comes up.
    s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = '3'"));
    ASSERT_TRUE(start(s.services));
    QWidget* veri = s.windows.find(QStringLiteral("VERI"));
    // The native window behind a widget exists once it has been shown, so visibility is asserted
    // before windowHandle is used below.
    ASSERT_TRUE(veri && veri->isVisible());
    EXPECT_TRUE(veri->windowTitle().isEmpty());
    // An empty title would make the platform show the program's name.
    const QString shown = veri->windowHandle()->title();
    // Together with the next check this asks for a title made of blanks: a single space passes,
    // while an empty title or any visible letter fails.
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.trimmed().isEmpty()) << shown.toStdString();
}

TEST(Startup, HourglassUntilTheMainWindowHasTheFocus)
{
    Shell s;
    bool busyWhileLoading = false;
    // The gym record is read during the loading: the pointer is already the hourglass then.
    s.windows.add(QStringLiteral("INI"), [&s, &busyWhileLoading] {
        // This factory takes the place of the registered one and reads the pointer while start is
        // creating the window, a moment the test cannot reach from outside because start returns
        // later.
        busyWhileLoading = isBusyPointer();
        return new MainWindow(s.services);
    });
    ASSERT_TRUE(start(s.services));
    EXPECT_TRUE(busyWhileLoading);
    // The arrow comes back when the main window has the focus, and activation arrives through the
    // event loop. Checking the pointer without this wait would be too early.
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.main()));
    EXPECT_EQ(QApplication::focusWidget(), s.main()->findChild<QLineEdit*>(QStringLiteral("TEL")));
    EXPECT_FALSE(isBusyPointer());

    // The entry password window shows the ordinary arrow.
    Shell t;
    t.setPassword(QStringLiteral("A20"), QStringLiteral("SEGREDO"));
    // Held until the end of the test, so the hourglass is already on when start runs and the arrow
    // seen afterwards is the work of the start itself.
    const BusyPointer leftOn;
    ASSERT_TRUE(start(t.services));
    EXPECT_FALSE(isBusyPointer());
}

TEST(Startup, MissingLayoutOrPasswordFileIsReportedAndCreatesNothing)
{
    for (const char* missing : {"lay.Mdb", "CDSE.Mdb"}) {
        Shell s;
        const QString name = QString::fromLatin1(missing);
        QFile::remove(s.folder.file(name));
        EXPECT_FALSE(start(s.services)) << missing;
        EXPECT_TRUE(s.prompt.lastText().contains(name)) << s.prompt.lastText().toStdString();
        // SQLite by default creates a missing file when it opens it for writing. This catches an
        // empty file left behind, which would make the next start report a different problem.
        EXPECT_FALSE(s.folder.data().find(name)) << missing;
        EXPECT_TRUE(s.visibleWindows().isEmpty()) << missing;
    }
}

// Every file of the folder with its bytes.
QMap<QString, QByteArray> filesOf(const QString& path)
{
    // Keyed by file name with the full contents as value, so comparing two maps finds changed
    // bytes as well as added or removed files. A journal left beside a database would show up too.
    // A file that cannot be opened is left out.
    QMap<QString, QByteArray> out;
    for (const QFileInfo& f : QDir(path).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile file(f.filePath());
        if (file.open(QIODevice::ReadOnly)) out.insert(f.fileName(), file.readAll());
    }
    return out;
}

TEST(Startup, ADamagedPasswordFileIsToldInPortugueseAndChangesNothing)
{
    Shell s;
    QByteArray noise(8192, '\0');
    // The bytes follow a fixed formula, so a failure can be repeated: the first three are 13, 151
    // and 38. The remainder by 251 keeps each value between 0 and 250, and the result does not
    // begin with the text that opens a SQLite file.
    for (int i = 0; i < noise.size(); ++i) noise[i] = char((i * 7919 + 13) % 251);
    s.folder.writeText(QStringLiteral("CDSE.Mdb"), noise);
    // Taken after the noise is written and before start, so the comparison at the end covers just
    // what start did to the folder.
    const auto before = filesOf(s.folder.path());
    EXPECT_FALSE(start(s.services));
    EXPECT_TRUE(s.visibleWindows().isEmpty());
    ASSERT_EQ(s.prompt.shown().size(), 1);
    const QStringList lines = s.prompt.lastText().split(QLatin1Char('\n'));
    // Stops here if the message has a single line, because the two lines below are reached by
    // index.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("O arquivo CDSE.Mdb está danificado ou não é um arquivo de dados do programa."));
    EXPECT_EQ(lines[1], QStringLiteral("Use 06-Operacional › 10-Manutenção para reparar os arquivos ou restaure um backup."));
    // The engine's own (English) words only as the last line, for support.
    for (int i = 2; i < lines.size(); ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral("Detalhe técnico: ")));
    EXPECT_EQ(filesOf(s.folder.path()), before);
}

TEST(Startup, ADamagedGymRecordIsReportedAndEndsTheProgram)
{
    // Both layouts are tried because each has its own main window, INI or ini2, and both must cope
    // with a gym record they cannot read.
    for (const char* layout : {"1", "2"}) {
        Shell s;
        s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = ?"), {QString::fromLatin1(layout)});
        s.folder.writeText(QStringLiteral("NOME.Mdb"), QByteArray(4096, '\x33'));
        start(s.services);
        EXPECT_TRUE(s.windows.ended()) << layout;
        ASSERT_EQ(s.prompt.shown().size(), 1) << layout;
        EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("O arquivo NOME.Mdb está danificado")))
            << s.prompt.lastText().toStdString();
        EXPECT_TRUE(s.visibleWindows().isEmpty()) << layout;
    }
}

TEST(Startup, AFileWithoutItsRowIsToldAndNoWindowOpens)
{
    // Each statement empties the table but leaves it in place. The file opens and its query runs,
    // so what has to be told is the missing record and not a missing or damaged file.
    const std::pair<const char*, const char*> cases[] = {
        {"CDSE.Mdb", "DELETE FROM CDSEN"},
        {"lay.Mdb", "DELETE FROM lay"},
    };
    for (const auto& [file, emptying] : cases) {
        Shell s;
        s.folder.exec(QString::fromLatin1(file), QString::fromLatin1(emptying));
        EXPECT_FALSE(start(s.services)) << file;
        EXPECT_TRUE(s.visibleWindows().isEmpty()) << file;
        ASSERT_EQ(s.prompt.shown().size(), 1) << file;
        EXPECT_TRUE(s.prompt.lastText().contains(QStringLiteral("o arquivo %1 não tem o registro").arg(QString::fromLatin1(file))))
            << s.prompt.lastText().toStdString();
        EXPECT_TRUE(s.prompt.lastText().contains(QStringLiteral("korvanel-setup"))) << s.prompt.lastText().toStdString();
    }
}

TEST(Startup, EntryPasswordComesBeforeLoadingAndBlocking)
{
    Shell s;
    s.setPassword(QStringLiteral("A20"), QStringLiteral("SEGREDO"));
    // With this setting and the unpaid entry of 2026-12-01 below, MARIA is blocked as soon as the
    // blocking runs. Finding her still ATIVO while SENHA2 waits therefore proves that it has not
    // run.
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET x10 = '0'"));
    s.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0001', 'MARIA', 'ATIVO')"));
    s.folder.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("INSERT INTO CADA (NOME, A1, A4) VALUES ('MARIA', '2026-12-01', 'A')"));
    ASSERT_TRUE(start(s.services));
    EXPECT_FALSE(s.main());
    EXPECT_EQ(s.folder.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu")), QStringLiteral("ATIVO"));

    auto* entry = qobject_cast<EntryPasswordWindow*>(s.windows.find(QStringLiteral("SENHA2")));
    auto* box = entry->findChild<QLineEdit*>(QStringLiteral("Text1"));
    box->setText(QStringLiteral("errada"));
    // The box hides what is typed: the six letters of "errada" are drawn as six stars, though
    // text() still returns the word.
    EXPECT_EQ(box->displayText(), QStringLiteral("******"));
    entry->enter();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Acesso não autorizado."));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(s.main());

    // The stored password is SEGREDO, so this also checks that the entry password is accepted in
    // lower case.
    box->setText(QStringLiteral("segredo"));
    entry->findChild<QPushButton*>(QStringLiteral("ENTRA"))->click();
    ASSERT_TRUE(s.main());
    EXPECT_TRUE(s.main()->isVisible());
    EXPECT_FALSE(entry->isVisible());
    // The right password carries the start on, and the blocking held back until now takes place.
    EXPECT_EQ(s.folder.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m13 FROM alu")), QStringLiteral("BLOQUEADO"));
}

TEST(Startup, CancelOnTheEntryPasswordEndsTheProgram)
{
    Shell s;
    s.setPassword(QStringLiteral("A20"), QStringLiteral("SEGREDO"));
    ASSERT_TRUE(start(s.services));
    s.child<QPushButton>(QStringLiteral("SENHA2"), QStringLiteral("CANCELA"))->click();
    EXPECT_TRUE(s.windows.ended());
}

TEST(ProtectedEntries, PasswordPromptGuardsTheWindow)
{
    Shell s;
    s.setPassword(QStringLiteral("A2"), QStringLiteral("ABC1"));
    ASSERT_TRUE(start(s.services));
    // The prompt is asked for as modal, yet trigger returns at once: the window service of the
    // tests records the mode without stopping the test, which can then type into the prompt.
    s.entry(QStringLiteral("kjkio"))->trigger();  // "01-Caixa"
    auto* prompt = qobject_cast<PasswordPrompt*>(s.windows.find(QStringLiteral("senhax")));
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->windowTitle(), QStringLiteral("Senha"));
    EXPECT_EQ(prompt->field(), QStringLiteral("A2"));
    EXPECT_EQ(s.windows.history().last().mode, OpenMode::Modal);

    auto* box = prompt->findChild<QLineEdit*>(QStringLiteral("SENHA"));
    box->setText(QStringLiteral("x"));
    EXPECT_EQ(box->displayText(), QStringLiteral("*"));
    prompt->enter();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Acesso não autorizado."));
    EXPECT_TRUE(box->text().isEmpty());
    // The last window asked for is still the prompt: a wrong password must not even request the
    // cash window.
    EXPECT_NE(s.openedNames().last(), QStringLiteral("CAIXA"));

    box->setText(QStringLiteral("abc1"));
    prompt->findChild<QPushButton*>(QStringLiteral("ENTRAR"))->click();
    // No widget is registered under CAIXA in this test, so the history is the evidence that the
    // window was asked for.
    EXPECT_EQ(s.openedNames().last(), QStringLiteral("CAIXA"));
    EXPECT_EQ(s.windows.history().last().mode, OpenMode::Modal);
    // The prompt stays for another try; the window opens again only for the password typed again.
    prompt->enter();
    // The successful try emptied the box, so pressing Enter again finds no password to accept and
    // the count stays at 1. Typing ABC1 once more takes it to 2.
    EXPECT_EQ(s.openedNames().count(QStringLiteral("CAIXA")), 1);
    box->setText(QStringLiteral("ABC1"));
    prompt->enter();
    EXPECT_EQ(s.openedNames().count(QStringLiteral("CAIXA")), 2);
}

TEST(ProtectedEntries, ThePromptAsksAfreshAndEscClosesIt)
{
    Shell s;
    // A widget is needed here, unlike in the test above, because the cash window must be found and
    // closed to come back to the prompt.
    s.windows.add(QStringLiteral("CAIXA"), [] { return new QWidget; });  // the cash book's stand-in
    s.setPassword(QStringLiteral("A2"), QStringLiteral("ABC1"));
    ASSERT_TRUE(start(s.services));
    s.entry(QStringLiteral("kjkio"))->trigger();  // "01-Caixa"
    // A QPointer turns null when its widget is deleted. That lets the test ask whether the prompt
    // is still there, or gone after Esc, without touching freed memory.
    QPointer<QWidget> prompt = s.windows.find(QStringLiteral("senhax"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
    auto* box = prompt->findChild<QLineEdit*>(QStringLiteral("SENHA"));
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, QStringLiteral("abc1"));
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("ENTRAR")), Qt::LeftButton);
    QWidget* cash = s.windows.find(QStringLiteral("CAIXA"));
    ASSERT_TRUE(cash);
    cash->close();
    // Windows deleted with deleteLater go away when an event loop handles the request, and the
    // test runs none at this point. The pending deletions are pushed through by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Back at the prompt: nothing is left for the next person at the desk.
    ASSERT_TRUE(prompt);
    EXPECT_EQ(box->text(), QString());
    // The earlier messages are dropped so that the refusal checked below can come just from this
    // click on an empty box.
    s.prompt.clear();
    QTest::mouseClick(prompt->findChild<QPushButton*>(QStringLiteral("ENTRAR")), Qt::LeftButton);
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Acesso não autorizado."));
    EXPECT_EQ(s.openedNames().count(QStringLiteral("CAIXA")), 1);

    // Esc closes it, from the box or the button; the next opening asks afresh.
    for (const char* from : {"SENHA", "ENTRAR"}) {
        // Leaves a half-typed word behind, so the check that the next opening has an empty box
        // really has something to catch.
        QTest::keyClicks(prompt->findChild<QLineEdit*>(QStringLiteral("SENHA")), QStringLiteral("meio"));
        QTest::keyClick(prompt->findChild<QWidget*>(QString::fromLatin1(from)), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(prompt) << from;
        // Reached with a live prompt when Esc did not close it. Closing it here keeps one failure
        // from spoiling the next round, which needs a newly opened prompt.
        if (prompt) prompt->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        s.entry(QStringLiteral("kjkio"))->trigger();
        prompt = s.windows.find(QStringLiteral("senhax"));
        ASSERT_TRUE(QTest::qWaitForWindowActive(prompt)) << from;
        // The old box was destroyed with its prompt, so the pointer must be fetched again from the
        // new window before it is used.
        box = prompt->findChild<QLineEdit*>(QStringLiteral("SENHA"));
        EXPECT_EQ(box->text(), QString()) << from;
        EXPECT_EQ(QApplication::focusWidget(), box) << from;
    }
}

// The contrast of the darkest and lightest pixels of an image against its
// most common colour (its background), as 1 to 21.
double textContrast(const QImage& image)
{
    // Weighs the three channels into one brightness from 0 for black to 1 for white. The weights
    // add up to 1, with green counting most because the eye is most sensitive to it.
    auto luminance = [](QRgb c) {
        auto channel = [](int v) {
            const double s = v / 255.0;
            // Colour values are stored on a curve and not in proportion to light, so each channel
            // is made linear before it is weighted. The straight branch handles the darkest
            // values, where the curve is not used.
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    // The picture is reduced to its distinct colours with their counts, so the brightness is
    // worked out once per colour and not once per pixel.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    // Starts from a colour that normally has no pixels and so counts 0, which lets the first
    // colour met take its place. Asking through value() matters: it returns 0 for a missing key,
    // whereas the index operator would insert one during the loop.
    QRgb background = 0;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > counts.value(background)) background = it.key();
    const double bg = luminance(background);
    // A ratio of 1 means no contrast. An empty or single-coloured picture therefore returns 1 and
    // fails the limit its caller sets.
    double best = 1;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        const double l = luminance(it.key());
        // The brighter value goes on top whichever of the two is the background, so light text on
        // dark counts like dark on light. Black on white gives (1 + 0.05) / (0 + 0.05) = 21, and
        // the 0.05 also keeps black from dividing by zero.
        best = std::max(best, (std::max(l, bg) + 0.05) / (std::min(l, bg) + 0.05));
    }
    return best;
}

TEST(ProtectedEntries, TheWrongPasswordMessageCanBeRead)
{
    Shell s;
    QtPrompt screen;
    // Set before the window is opened, so the refusal comes up as a real message box whose pixels
    // can be measured instead of as an entry in a record.
    s.services.prompt = &screen;
    s.setPassword(QStringLiteral("A6"), QStringLiteral("ABC"));
    // The field is handed over through the setup callback because no menu entry opens the prompt
    // here to say which password it should compare with.
    auto* prompt = qobject_cast<PasswordPrompt*>(s.windows.open(QStringLiteral("senhax"), OpenMode::Modeless, [](QWidget* w) {
        qobject_cast<PasswordPrompt*>(w)->setField(QStringLiteral("A6"));
    }));
    ASSERT_TRUE(prompt);
    ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
    prompt->findChild<QLineEdit*>(QStringLiteral("SENHA"))->setText(QStringLiteral("errada"));
    QString shown;
    double contrast = 0;
    // The message box holds enter() in its own event loop until it is answered. This timer is set
    // beforehand and fires inside that loop, where it measures the text and then accepts the box;
    // without the accept the test would wait forever.
    QTimer::singleShot(100, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        // With no box on screen the text stays empty and the contrast 0, so the checks after
        // enter() fail instead of this code using a null pointer.
        if (!box) return;
        for (QLabel* label : box->findChildren<QLabel*>()) {
            // A message box may hold other labels, such as the one with its icon, so the label is
            // picked by its text.
            if (label->text() != QStringLiteral("Acesso não autorizado.")) continue;
            shown = label->text();
            // grab draws the label as it appears with the style and palette in force, so the
            // measure covers the colours really used and not the ones configured.
            contrast = textContrast(label->grab().toImage());
        }
        box->accept();
    });
    prompt->enter();
    EXPECT_EQ(shown, QStringLiteral("Acesso não autorizado."));
    EXPECT_GE(contrast, 4.5);
}

TEST(ProtectedEntries, RoutingOfEveryMenuEntry)
{
    struct Case {
        const char* entry;
        const char* window;
        OpenMode mode;
    };
    // No password is set in this test, so the protected entries reach their own window directly.
    // With one set, the last name in the history would be senhax.
    const Case cases[] = {
        {"sdjjj", "ALUNO", OpenMode::Modeless},    {"fg", "VISI", OpenMode::Modeless},
        {"ghg", "PRO", OpenMode::Modal},           {"sds", "FORNE", OpenMode::Modal},
        {"ffe", "AGENDA", OpenMode::Modal},        {"asrer", "PRODU", OpenMode::Modal},
        {"fgrtrt", "LEMBRA", OpenMode::Modeless},  {"ffddfdfd", "MODA", OpenMode::Modeless},
        {"kjkio", "CAIXA", OpenMode::Modal},       {"lkjio", "CONTAS", OpenMode::Modal},
        {"jkluio", "RECIBO", OpenMode::Modal},     {"jkliuo", "demo", OpenMode::Modal},
        {"hjkuyi", "Pagar", OpenMode::Modal},      {"jkljkl", "Venda", OpenMode::Modal},
        {"fwrasd", "FICHA", OpenMode::Modeless},   {"fghfgh", "FICHAver", OpenMode::Modeless},
        {"ggtrrt", "ACESSO", OpenMode::Modeless},  {"dfdjj", "EMPE", OpenMode::Modeless},
        {"jhkuyi", "AUTO", OpenMode::Modeless},    {"kjltyyrt", "CADSENHA", OpenMode::Modeless},
        {"ggyy", "catraca", OpenMode::Modal},      {"dfdfd", "niver", OpenMode::Modeless},
        {"manutencao", "REPARA", OpenMode::Modeless},
    };
    Shell s;
    ASSERT_TRUE(start(s.services));
    for (const auto& c : cases) {
        // Start and the earlier entries also leave names in the history. Clearing it makes sure
        // that the last one comes from the entry about to be triggered.
        s.windows.clearHistory();
        ASSERT_TRUE(s.entry(QString::fromLatin1(c.entry))) << c.entry;
        s.entry(QString::fromLatin1(c.entry))->trigger();
        ASSERT_FALSE(s.windows.history().isEmpty()) << c.entry;
        EXPECT_EQ(s.windows.history().last().name, QString::fromLatin1(c.window)) << c.entry;
        EXPECT_EQ(s.windows.history().last().mode, c.mode) << c.entry;
        // Some names have no widget here and are just recorded, so the window is closed if there
        // is one.
        if (QWidget* w = s.windows.find(QString::fromLatin1(c.window))) w->close();
    }
}

TEST(ProtectedEntries, NoPasswordRowLeavesProtectedEntriesDead)
{
    Shell s;
    ASSERT_TRUE(start(s.services));
    // The row is removed after start, because a start without it ends with a message and no main
    // window. This reproduces the row going missing while the program is running.
    s.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DELETE FROM CDSEN"));
    s.windows.clearHistory();
    // These entries look up their password before opening, and without the row there is nothing to
    // compare with. They must neither open unprotected nor show a message.
    for (const char* e : {"ghg", "sds", "ffe", "asrer", "kjkio", "lkjio", "jkliuo"}) s.entry(QString::fromLatin1(e))->trigger();
    EXPECT_TRUE(s.windows.history().isEmpty());
    // This entry asks for no password, so it works as before and shows that the menu itself is
    // still alive.
    s.entry(QStringLiteral("jkluio"))->trigger();
    EXPECT_EQ(s.openedNames(), QStringList{QStringLiteral("RECIBO")});
    EXPECT_TRUE(s.prompt.shown().isEmpty());
}

TEST(MainWindowKeys, PicturesAndKeysOpenOneWindowEach)
{
    Shell s;
    int created = 0;
    // Replaces the registered window with one that counts its creations, which the history cannot
    // tell apart from reuse.
    s.windows.add(QStringLiteral("MODA"), [&created] {
        ++created;
        return new QWidget;
    });
    ASSERT_TRUE(start(s.services));
    // The key, the picture and the menu picture lead to the same window. The first creates it and
    // the other two find it open, hence one creation against three names in the history.
    QTest::keyClick(s.main(), Qt::Key_F2);
    QTest::mouseClick(s.main()->findChild<QLabel*>(QStringLiteral("Image5")), Qt::LeftButton);
    QTest::mouseClick(s.main()->findChild<QLabel*>(QStringLiteral("img_menu_2")), Qt::LeftButton);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(s.openedNames().count(QStringLiteral("MODA")), 3);

    s.windows.clearHistory();
    QTest::keyClick(s.main(), Qt::Key_F4, Qt::ShiftModifier);
    QTest::keyClick(s.main(), Qt::Key_F1);
    QTest::keyClick(s.main(), Qt::Key_F3);
    QTest::keyClick(s.main(), Qt::Key_F5);
    QTest::keyClick(s.main(), Qt::Key_F6);
    QTest::keyClick(s.main(), Qt::Key_F7);
    // Six presses give five names, in the order of the keys: one of the presses opens no window,
    // and the exact list shows that it adds nothing.
    EXPECT_EQ(s.openedNames(), (QStringList{QStringLiteral("OPERA2"), QStringLiteral("opera3"), QStringLiteral("opera5"),
                                            QStringLiteral("ACESSO"), QStringLiteral("OPERA")}));
    // The other caption pictures answer nothing.
    s.windows.clearHistory();
    QTest::mouseClick(s.main()->findChild<QLabel*>(QStringLiteral("Image1")), Qt::LeftButton);
    EXPECT_TRUE(s.windows.history().isEmpty());
}

// A mouse move as the window system delivers it: to the control under the
// pointer, passed on to its parents when the control leaves it.
void moveMouse(QWidget* over, QPoint at = QPoint(5, 5))
{
    // No button is held, and Qt hands such moves just to widgets that have mouse tracking on. A
    // picture or canvas without it would not react here, just as it would not on screen.
    QMouseEvent move(QEvent::MouseMove, at, over->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(over, &move);
}

TEST(MainWindowPictures, PictureUnderTheMouseIsHighlightedUntilTheBackground)
{
    Shell s;
    ASSERT_TRUE(start(s.services));
    auto picture = [&s](int n) { return s.main()->findChild<QLabel*>(QStringLiteral("img_menu_%1").arg(n)); };
    // Compares the picture on screen with the file pixel by pixel. The file's image is first
    // converted to the format of the shown one, because two QImages of different formats are
    // unequal even when they look the same.
    auto shows = [&s, &picture](int n, const char* file) {
        return picture(n)->pixmap().toImage() == QImage(s.folder.file(QString::fromLatin1(file))).convertToFormat(
                   picture(n)->pixmap().toImage().format());
    };
    QWidget* canvas = s.main()->centralWidget();

    moveMouse(picture(1));
    EXPECT_TRUE(shows(1, "cada2.jpg"));
    moveMouse(picture(6));
    EXPECT_TRUE(shows(6, "opera2.jpg"));
    EXPECT_TRUE(shows(1, "cada2.jpg"));  // kept until the background is reached

    // Other pictures are not the background.
    moveMouse(s.main()->findChild<QLabel*>(QStringLiteral("Image1")));
    EXPECT_TRUE(shows(1, "cada2.jpg"));

    // A point 20 pixels to the right of the first picture's top corner, meant to fall in the gap
    // beside it.
    const QPoint bare = picture(1)->geometry().topRight() + QPoint(20, 0);
    // If the layout changes and a control comes to lie there, the move would no longer stand for
    // the bare background, so the test stops here.
    ASSERT_FALSE(canvas->childAt(bare));
    moveMouse(canvas, bare);
    const char* normal[] = {"cada1.jpg", "moda1.jpg", "servi1.jpg", "fina1.jpg", "ecome1.jpg", "opera1.jpg"};
    // The background resets the whole row at once: pictures 1 and 6, lit above, and also the ones
    // that never changed.
    for (int n = 1; n <= 6; ++n) EXPECT_TRUE(shows(n, normal[n - 1])) << n;

    // A missing highlighted file leaves the picture as it was.
    QFile::remove(s.folder.file(QStringLiteral("moda2.jpg")));
    moveMouse(picture(2));
    EXPECT_TRUE(shows(2, "moda1.jpg"));
}

TEST(MainWindowKeys, PictureButtonsAndSideTabs)
{
    Shell s;
    int exports = 0;
    // An action shares the naming of windows but runs a function. Command3 must run it, and its
    // request is expected in the history like that of a window.
    s.windows.addAction(QStringLiteral("turnstileExport"), [&exports] { ++exports; });
    ASSERT_TRUE(start(s.services));
    s.windows.clearHistory();

    struct Button {
        const char* name;
        const char* opened;  // the window, or the action
        OpenMode mode;
        bool hourglass;
    };
    const Button buttons[] = {{"Command1", "veraviso", OpenMode::Modeless, true},
                              {"Command3", "turnstileExport", OpenMode::Modeless, false},
                              {"Command8", "bloque1", OpenMode::Modeless, false}};
    for (const auto& b : buttons) {
        bool hourglass = false;
        s.windows.add(QString::fromLatin1(b.opened), [&hourglass] {
            // Read while the window is being built, because the hourglass is meant for that
            // stretch and may be gone by the time click returns.
            hourglass = isBusyPointer();
            return new QWidget;
        });
        s.main()->findChild<QToolButton*>(QString::fromLatin1(b.name))->click();
        ASSERT_FALSE(s.windows.history().isEmpty()) << b.name;
        EXPECT_EQ(s.windows.history().last().name, QString::fromLatin1(b.opened)) << b.name;
        EXPECT_EQ(s.windows.history().last().mode, b.mode) << b.name;
        if (QWidget* w = s.windows.find(QString::fromLatin1(b.opened))) {
            EXPECT_EQ(hourglass, b.hourglass) << b.name;
            w->close();
        }
        // The window made here does not reset the pointer, so the hourglass of Command1 would
        // still be on for the buttons after it, which are expected to show none.
        setNormalPointer();
    }
    EXPECT_EQ(exports, 1);

    struct Tab {
        const char* name;
        const char* path;  // the web page, or "" for the help program
        const char* tip;
    };
    // An empty path marks the tab that opens the local help page. The others are compared by the
    // path of the address alone, so a change of host does not break the test.
    const Tab tabs[] = {{"Image11", "", "Ajuda"},
                        {"img_menu2", "/chat/chat.php", "Suporte On-Line"},
                        {"Image10", "/video-korvanel", "V\u00eddeo Aulas"},
                        {"Image6", "/send", ""}};
    for (const auto& t : tabs) {
        // Cleared for each tab so that a size of 1 means one click opened one page.
        s.shell.urls.clear();
        s.shell.documents.clear();
        auto* tab = s.main()->findChild<QLabel*>(QString::fromLatin1(t.name));
        EXPECT_EQ(tab->toolTip(), QString::fromUtf8(t.tip)) << t.name;
        QTest::mouseClick(tab, Qt::LeftButton);
        if (*t.path) {
            ASSERT_EQ(s.shell.urls.size(), 1) << t.name;
            EXPECT_EQ(s.shell.urls.first().path(), QString::fromLatin1(t.path)) << t.name;
        } else {
            EXPECT_EQ(s.shell.documents, QStringList{s.folder.file(QStringLiteral("Ajuda.html"))}) << t.name;
        }
    }
}

TEST(MainWindowMenus, HiddenEntryWebPagesHelpAndEnd)
{
    Shell s;
    ASSERT_TRUE(start(s.services));
    EXPECT_FALSE(s.entry(QStringLiteral("fghfguiu"))->isVisible());
    s.entry(QStringLiteral("yt656565"))->trigger();
    ASSERT_EQ(s.shell.urls.size(), 1);
    EXPECT_EQ(s.shell.urls.first().path(), QStringLiteral("/video-korvanel"));
    QTest::mouseClick(s.main()->findChild<QLabel*>(QStringLiteral("img_menu2")), Qt::LeftButton);
    EXPECT_EQ(s.shell.urls.last().path(), QStringLiteral("/chat/chat.php"));
    QTest::mouseClick(s.main()->findChild<QLabel*>(QStringLiteral("Image6")), Qt::LeftButton);
    EXPECT_EQ(s.shell.urls.last().path(), QStringLiteral("/send"));
    EXPECT_TRUE(s.shell.urls.last().query().startsWith(QStringLiteral("phone=")));

    s.entry(QStringLiteral("ffere"))->trigger();
    EXPECT_EQ(s.shell.documents, QStringList{s.folder.file(QStringLiteral("Ajuda.html"))});
    QFile::remove(s.folder.file(QStringLiteral("Ajuda.html")));
    s.entry(QStringLiteral("ffere"))->trigger();
    EXPECT_EQ(s.shell.documents.size(), 1);  // a missing help file shows nothing

    const QStringList captions{QStringLiteral("| 01-Cadastros   |"), QStringLiteral(" 02-Modalidades  |"),
                               QStringLiteral(" 03-Financeiro  |"), QStringLiteral(" 04-Ficha  |"),
                               QStringLiteral(" 05-Acesso  |"), QStringLiteral(" 06-Operacional  |"),
                               QStringLiteral(" 07-Saída  |")};
    QStringList shown;
    for (QAction* a : s.main()->menuBar()->actions()) shown << a->text();
    EXPECT_EQ(shown, captions);
}

// Stands for the desktop's opener of file addresses.
class FileOpener : public QObject {
    Q_OBJECT
public:
    // Addresses in the order they arrive, repeats included, so two openings of the same page are
    // told apart from one.
    QList<QUrl> opened;
public slots:
    // Must stay a slot: QDesktopServices finds it by its name through the meta-object. That is
    // also why the class needs Q_OBJECT and the moc file included at the end.
    void open(const QUrl& url) { opened << url; }
};

// The help page is a file of the program folder that anybody may replace:
// made executable, it still goes to the desktop as a page to show, and is
// never started as a program.
TEST(MainWindowMenus, ExecutableHelpPageIsOpenedAsAPageNeverRun)
{
    Shell s;
    QtShell desktop;
    // Replaced before start, so the help page goes through the real desktop code and not through
    // the recording used elsewhere.
    s.services.shell = &desktop;
    ASSERT_TRUE(start(s.services));
    const QString help = s.folder.file(QStringLiteral("Ajuda.html"));
    const QString ran = s.folder.file(QStringLiteral("executado.txt"));
    // The page is also a valid shell script that creates executado.txt. If anything ran it, that
    // file would be the proof.
    s.folder.writeText(QStringLiteral("Ajuda.html"),
                       "#!/bin/sh\ntouch '" + ran.toUtf8() + "'\n<html><body>Ajuda</body></html>\n");
    // The execute bits are added to the existing permissions for owner, group and others. Without
    // them the system would refuse to run the file and the test would prove nothing.
    ASSERT_TRUE(QFile::setPermissions(help, QFile::permissions(help) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
    FileOpener opener;
    // Takes over file addresses inside this process, so no browser is started and each opening is
    // recorded.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");

    QTest::mouseClick(s.main()->findChild<QLabel*>(QStringLiteral("Image11")), Qt::LeftButton);
    s.entry(QStringLiteral("ffere"))->trigger();
    QTest::qWait(500);  // time for a program started to leave its mark
    // The handler is registered for the whole process while opener is local to this test. It is
    // removed before opener goes out of scope, or later openings would call a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // Two openings, one from the side tab and one from the menu entry, both as a plain file
    // address.
    EXPECT_EQ(opener.opened, (QList<QUrl>{QUrl::fromLocalFile(help), QUrl::fromLocalFile(help)}));
    EXPECT_FALSE(QFile::exists(ran));
}

TEST(MainWindows, EveryWayOutEndsTheProgramClosingTheOtherWindows)
{
    struct Case {
        const char* layout;
        const char* how;
        // Holds the way out as a function, so menu entries, buttons and the title bar run through
        // the same checks.
        std::function<void(QMainWindow*)> leave;
    };
    // Builds the function for a menu entry from its action name. The name is captured by value as
    // a pointer to a string literal, which outlives the returned function.
    const auto entry = [](const char* name) {
        return [name](QMainWindow* w) { w->findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    };
    const auto titleBar = [](QMainWindow* w) { w->close(); };
    const Case cases[] = {
        {"1", "07-Saida", entry("dfgdfgd")},
        {"1", "title bar", titleBar},
        {"2", "Saida", entry("mnu7")},
        {"2", "seventh button", [](QMainWindow* w) { w->findChild<QToolButton*>(QStringLiteral("Command7"))->click(); }},
        {"2", "title bar", titleBar},
    };
    for (const auto& c : cases) {
        Shell s;
        s.folder.exec(QStringLiteral("lay.Mdb"), QStringLiteral("UPDATE lay SET lay = ?"), {QString::fromLatin1(c.layout)});
        ASSERT_TRUE(start(s.services));
        // QPointer is used because leaving may delete these windows or just hide them. A null
        // pointer and an invisible window both count as closed below.
        QList<QPointer<QWidget>> others{s.windows.open(QStringLiteral("opera3"), OpenMode::Modeless),
                                        s.windows.open(QStringLiteral("CADSENHA"), OpenMode::Modeless)};
        auto* main = qobject_cast<QMainWindow*>(s.windows.find(QString::fromLatin1(*c.layout == '1' ? "INI" : "ini2")));
        ASSERT_TRUE(main) << c.layout << " " << c.how;
        c.leave(main);
        EXPECT_TRUE(s.windows.ended()) << c.layout << " " << c.how;
        for (const auto& w : others) EXPECT_TRUE(!w || !w->isVisible()) << c.layout << " " << c.how;
        EXPECT_TRUE(s.prompt.shown().isEmpty()) << c.layout << " " << c.how;
    }
}

TEST(ShellWindows, NoCaptionIsCut)
{
    Shell s;
    // A long gym name and a full phone number are stored first, so the labels that show them are
    // measured with realistic texts.
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA FORÇA TOTAL', N2 = '(11) 5555-1234'"));
    for (const char* name : {"INI", "senhax", "SENHA2", "CADSENHA", "ini2", "lay", "opera3", "OPERA2", "opera5", "OPERA",
                             "EMPE", "AUTO", "REPARA"}) {
        QWidget* w = s.windows.open(QString::fromLatin1(name), OpenMode::Modeless);
        ASSERT_TRUE(w) << name;
        for (QLabel* l : w->findChildren<QLabel*>()) {
            // Labels that wrap may be wider in one line than their box, and empty or hidden ones
            // cannot be cut. Asking isVisibleTo(w) finds labels hidden on purpose without
            // depending on whether the window itself is on screen.
            if (l->text().isEmpty() || l->wordWrap() || !l->isVisibleTo(w)) continue;
            EXPECT_LE(l->fontMetrics().horizontalAdvance(l->text()), l->contentsRect().width())
                << name << ": " << l->text().toStdString();
        }
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (b->text().isEmpty() || !b->isVisibleTo(w)) continue;
            // A radio button also needs room for its circle, which its size hint includes. Other
            // buttons are measured by their text without the & that marks the shortcut letter,
            // plus 8 pixels for the frame: "&OK" needs the width of "OK" plus 8.
            const int needed = qobject_cast<QRadioButton*>(b)
                ? b->sizeHint().width()
                : b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + 8;
            EXPECT_LE(needed, b->width()) << name << ": " << b->text().toStdString();
        }
    }
}

TEST(PasswordWindows, EnterTwiceAfterThePasswordPressesTheButton)
{
    struct Case {
        const char* window;
        const char* field;  // senhax.NN / SENHA2.NN
        const char* expectedOpened;
        const char* expectedMessage;
        const char* box;  // the box that has the focus when the window opens
    };
    // The editor's main password box presses "OK" at the first Enter (PasswordEditor tests).
    const Case cases[] = {{"SENHA2", "A20", "INI", "", "Text1"}, {"senhax", "A2", "CAIXA", "", "SENHA"}};
    for (const auto& c : cases) {
        Shell s;
        for (const char* f : {"A1", "A2", "A20"}) s.setPassword(QString::fromLatin1(f), QStringLiteral("X"));
        // One callback serves both kinds of window: the cast that does not fit gives null and is
        // skipped. The field is set here because the windows are opened directly, without start or
        // a menu entry.
        QWidget* w = s.windows.open(QString::fromLatin1(c.window), OpenMode::Modeless, [&c](QWidget* w) {
            if (auto* p = qobject_cast<PasswordPrompt*>(w)) p->setField(QString::fromLatin1(c.field));
            if (auto* e = qobject_cast<EntryPasswordWindow*>(w)) e->setField(QString::fromLatin1(c.field));
        });
        ASSERT_TRUE(QTest::qWaitForWindowActive(w)) << c.window;
        // The password window is itself in the history, so it is cleared to make the first name
        // left the one opened by the password.
        s.windows.clearHistory();
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.box)) << c.window;
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("X"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();  // the focus moves on once the key has been handled
        // The first Enter must move the focus from the box to the button and open nothing yet. If
        // the focus were still in the box, the second Enter would test something else.
        ASSERT_TRUE(qobject_cast<QPushButton*>(QApplication::focusWidget())) << c.window;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (*c.expectedOpened) {
            ASSERT_FALSE(s.windows.history().isEmpty()) << c.window;
            EXPECT_EQ(s.windows.history().first().name, QString::fromLatin1(c.expectedOpened)) << c.window;
        }
        if (*c.expectedMessage) {
            EXPECT_EQ(s.prompt.lastText(), QString::fromUtf8(c.expectedMessage)) << c.window;
        }
    }
}

TEST(PasswordEditor, UnlockEditAndSave)
{
    Shell s;
    s.setPassword(QStringLiteral("A1"), QStringLiteral("MESTRE"));
    auto* editor = qobject_cast<PasswordEditor*>(s.windows.open(QStringLiteral("CADSENHA"), OpenMode::Modeless));
    ASSERT_TRUE(editor);
    auto box = [editor](const char* name) { return editor->findChild<QLineEdit*>(QString::fromLatin1(name)); };

    box("A1")->setText(QStringLiteral("x"));
    box("A3")->setText(QStringLiteral("fin"));
    editor->save();
    // Before the editor is unlocked a save is refused. The blank at the front belongs to this
    // text, unlike in the refusals of the other password windows.
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral(" Acesso não autorizado."));

    // The main password is compared with its exact case: the stored MESTRE refuses "mestre",
    // whereas the entry password and the protected windows accept lower case.
    box("A1")->setText(QStringLiteral("mestre"));
    editor->ok();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Senha não cadastrada."));
    EXPECT_TRUE(box("A1")->text().isEmpty());
    EXPECT_FALSE(editor->unlocked());

    box("A1")->setText(QStringLiteral("MESTRE"));
    editor->ok();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Senha OK."));
    EXPECT_TRUE(editor->unlocked());
    // A later wrong main password is told but does not lock the window again.
    box("A1")->setText(QStringLiteral("errada"));
    editor->ok();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Senha não cadastrada."));
    EXPECT_TRUE(editor->unlocked());
    box("A3")->setText(QStringLiteral("fin"));
    box("A1")->setText(QStringLiteral("novo"));
    // Once unlocked, the main password box is a field like the others, so this save changes the
    // main password to what stands in it. Both values are stored in capitals: "fin" as FIN and
    // "novo" as NOVO.
    editor->save();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Operação confirmada com sucesso."));
    EXPECT_EQ(s.folder.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A3 FROM CDSEN")), QStringLiteral("FIN"));
    EXPECT_EQ(s.folder.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A1 FROM CDSEN")), QStringLiteral("NOVO"));

    // A write that fails is reported, not confirmed.
    s.prompt.clear();
    // The trigger aborts each update of the table while reading still works. The save therefore
    // gets as far as the write before it fails, and FIN must still be stored afterwards.
    s.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("CREATE TRIGGER nao BEFORE UPDATE ON CDSEN BEGIN SELECT RAISE(ABORT, 'bloqueado'); END"));
    box("A1")->setText(QStringLiteral("NOVO"));
    box("A3")->setText(QStringLiteral("outra"));
    editor->save();
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("As senhas não foram gravadas")));
    EXPECT_EQ(s.folder.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A3 FROM CDSEN")), QStringLiteral("FIN"));
    s.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("DROP TRIGGER nao"));

    // Emptying the main password box makes saving do nothing.
    s.prompt.clear();
    box("A1")->clear();
    editor->save();
    EXPECT_TRUE(s.prompt.shown().isEmpty());
}

// Two desks edit the passwords at once: the later save does not write its
// screen over what the other stored after it was unlocked.
TEST(PasswordEditor, ASaveNeverWritesOverPasswordsChangedMeanwhile)
{
    struct Case {
        const char* name;
        const char* otherMain;  // the main password the other editor stores
        bool stillUnlocked;     // this editor afterwards
    };
    // What decides the lock is the main password. If the other desk stored MESTRE again, this
    // editor was opened with a password that still holds; if it stored CHEFE, the editor must be
    // unlocked anew.
    const Case cases[] = {{"a screen password changed", "MESTRE", true}, {"the main password changed", "CHEFE", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.setPassword(QStringLiteral("A1"), QStringLiteral("MESTRE"));
        auto* editor = qobject_cast<PasswordEditor*>(s.windows.open(QStringLiteral("CADSENHA"), OpenMode::Modeless));
        ASSERT_TRUE(editor);
        // Built directly and not through the window service, which would hand back the CADSENHA
        // window already open instead of a second editor.
        PasswordEditor other(s.services);
        // An ASSERT inside a lambda leaves just the lambda, and it needs one that returns nothing.
        // A failed unlock is recorded here, but the test goes on.
        const auto unlock = [](PasswordEditor* e) {
            e->findChild<QLineEdit*>(QStringLiteral("A1"))->setText(QStringLiteral("MESTRE"));
            e->ok();
            ASSERT_TRUE(e->unlocked());
        };
        const auto box = [](PasswordEditor* e, const char* name) { return e->findChild<QLineEdit*>(QString::fromLatin1(name)); };
        // Both editors are unlocked before either saves, so both hold the same stored values.
        // Unlocking this one after the other's save would show it the new values and leave no
        // conflict to find.
        unlock(editor);
        unlock(&other);

        box(&other, "A3")->setText(QStringLiteral("CONTAS"));
        box(&other, "A1")->setText(QString::fromLatin1(c.otherMain));
        other.save();
        // A5 is a field the other editor did not touch. The save is refused all the same, because
        // writing this screen would also put the old A3 back over CONTAS.
        box(editor, "A5")->setText(QStringLiteral("FORN"));
        s.prompt.clear();
        editor->save();

        ASSERT_EQ(s.prompt.shown().size(), 1);
        EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("Este registro foi alterado em outra tela")))
            << s.prompt.lastText().toStdString();
        EXPECT_EQ(s.folder.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A1 || '|' || A3 || '|' || A5 FROM CDSEN")),
                  QString::fromLatin1(c.otherMain) + QStringLiteral("|CONTAS|"));
        EXPECT_EQ(editor->unlocked(), c.stillUnlocked);
        // An editor that stays unlocked is refreshed with what the other desk stored. One that is
        // locked again is emptied, so it does not show passwords to somebody who does not know the
        // new main one.
        EXPECT_EQ(box(editor, "A3")->text(), c.stillUnlocked ? QStringLiteral("CONTAS") : QString());
        // A locked editor has no second save to try. The rest of the loop belongs to the case that
        // stayed open.
        if (!c.stillUnlocked) continue;
        // Shown as stored, the change made again is saved.
        box(editor, "A5")->setText(QStringLiteral("FORN"));
        s.prompt.clear();
        editor->save();
        EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Operação confirmada com sucesso.")});
        EXPECT_EQ(s.folder.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A3 || '|' || A5 FROM CDSEN")),
                  QStringLiteral("CONTAS|FORN"));
    }
}

TEST(PasswordEditor, EnterInTheMainPasswordBoxPressesOK)
{
    struct Case {
        const char* typed;
        const char* message;  // "" for none
        bool unlocked;
        const char* focus;
    };
    // The middle case repeats the accepted word in lower case to show that case counts. After a
    // refusal the focus stays in A1 for another try; after success it moves on to A2, the first
    // password to edit.
    const Case cases[] = {{"MESTRE", "Senha OK.", true, "A2"},
                          {"mestre", "Senha não cadastrada.", false, "A1"},
                          {"", "", false, "A1"}};
    for (const Case& c : cases) {
        Shell s;
        s.setPassword(QStringLiteral("A1"), QStringLiteral("MESTRE"));
        auto* editor = qobject_cast<PasswordEditor*>(s.windows.open(QStringLiteral("CADSENHA"), OpenMode::Modeless));
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
        auto* a1 = editor->findChild<QLineEdit*>(QStringLiteral("A1"));
        QTest::mouseClick(a1, Qt::LeftButton);
        QTest::keyClicks(a1, QString::fromLatin1(c.typed));
        QTest::keyClick(a1, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(s.prompt.lastText(), QString::fromUtf8(c.message)) << c.typed;
        EXPECT_EQ(editor->unlocked(), c.unlocked) << c.typed;
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.focus)) << c.typed;
        // An accepted password stays in the box because the box now holds the value to be saved. A
        // refused one is cleared.
        EXPECT_EQ(a1->text(), c.unlocked ? QString::fromLatin1(c.typed) : QString()) << c.typed;
    }
}

TEST(PasswordEditor, OnlyTheBoxWithTheFocusIsYellow)
{
    Shell s;
    s.setPassword(QStringLiteral("A1"), QStringLiteral("MESTRE"));
    auto* editor = qobject_cast<PasswordEditor*>(s.windows.open(QStringLiteral("CADSENHA"), OpenMode::Modeless));
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    auto* a1 = editor->findChild<QLineEdit*>(QStringLiteral("A1"));
    QTest::keyClicks(a1, QStringLiteral("MESTRE"));
    QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
    ASSERT_TRUE(editor->unlocked());
    // Collects the names of the boxes painted in the focus colour, so a box that kept the colour
    // after losing the focus shows up as a second name and fails the comparison.
    auto yellow = [editor] {
        QStringList out;
        for (QLineEdit* box : editor->findChildren<QLineEdit*>())
            if (box->palette().color(QPalette::Base) == kFocusColor) out << box->objectName();
        return out;
    };
    for (const char* name : {"A3", "A5", "A20", "A2"}) {
        QTest::mouseClick(editor->findChild<QLineEdit*>(QString::fromLatin1(name)), Qt::LeftButton);
        EXPECT_EQ(yellow(), QStringList{QString::fromLatin1(name)});
    }
}

}  // namespace

#include "ShellWindowsTest.moc"
