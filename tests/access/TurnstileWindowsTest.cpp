/*
 * Runs the turnstile model window and the turnstileExport action through the registered windows,
 * then checks what the person was told, what was stored and which folder was opened. Each test
 * builds its own Access, so prompts, opened folders and data files start afresh. The model stored
 * in TP.Mdb decides what the export does, so most export cases set it before calling runAction.
 * The lock cases also put a .Catraca.lock in the data folder first, because the export checks for
 * it before writing the feed.
 */
#include "access/Windows.h"

#include "data/Database.h"
#include "services/WindowService.h"
#include "shell/StartupWindows.h"
#include "support/TestRows.h"
#include "support/AnsweringWatch.h"
#include "support/FileFaults.h"
#include "support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestServices;
using kv::test::insertRow;

namespace {

// The fixture adds one member to the test data, with m13 set to ATIVO. The export test relies on
// that number: its success message must end in "Alunos = 1", so another active row here would
// change the expected text.
struct Access : TestServices {
    Access()
    {
        access::registerWindows(services);
        insertRow(folder.open(QStringLiteral("ALU.Mdb")), QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("0001")},
                                            {QStringLiteral("m2"), QStringLiteral("ANA SOUZA")},
                                            {QStringLiteral("m13"), QStringLiteral("ATIVO")}});
    }
    QWidget* openModel() { return windows.open(QStringLiteral("catraca"), OpenMode::Modal); }
    // Looks the window up again on each call, so it reaches the new combo box after the window is
    // closed and reopened. The window must be open, since find gives null once it is gone.
    QComboBox* tp() const { return windows.find(QStringLiteral("catraca"))->findChild<QComboBox*>(QStringLiteral("tp")); }
    // Reads the model from the database file and not from the widget, so a check with it proves
    // that the save reached the disk.
    QString stored() const { return folder.value(QStringLiteral("TP.Mdb"), QStringLiteral("SELECT TP FROM TP")); }
    void trigger(const char* action) const
    {
        windows.find(QStringLiteral("catraca"))->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    }
};

TEST(TurnstileModelWindow, ShowsTheStoredModelAndStoresTheTextAsTyped)
{
    Access s;
    QWidget* w = s.openModel();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Define Catraca"));
    EXPECT_TRUE(w->isModal());
    QStringList items;
    for (int i = 0; i < s.tp()->count(); ++i) items << s.tp()->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("TOP DATA"), QStringLiteral("ACCESS CONTROLS"), QStringLiteral("MADIS"),
                                  QStringLiteral("HENRY")}));
    EXPECT_TRUE(s.tp()->isEditable());
    EXPECT_EQ(s.tp()->currentText(), QStringLiteral("TOP DATA"));
    for (const char* name : {"SSCommand1", "SSCommand8"}) EXPECT_TRUE(w->findChild<QToolButton*>(QString::fromLatin1(name))) << name;

    // Index 2 of the four items is "MADIS", so that is the text the save must store, not the
    // index.
    s.tp()->setCurrentIndex(2);
    s.trigger("dfgdf");
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Operação realizada."));
    EXPECT_EQ(s.stored(), QStringLiteral("MADIS"));

    // Typed text, trailing blank and letter case kept; the picture button saves too.
    s.tp()->setEditText(QStringLiteral("madis "));
    w->findChild<QToolButton*>(QStringLiteral("SSCommand1"))->click();
    EXPECT_EQ(s.stored(), QStringLiteral("madis "));

    // "Volta" after a change stores nothing; opened again it shows what is stored.
    s.tp()->setEditText(QStringLiteral("HENRY"));
    s.trigger("sdfds");
    // The closed window is deleted through a posted event, and no event loop runs here to deliver
    // it. Without this line find could still return the old window. From here on w dangles, which
    // is why the reopened window is read through tp().
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(s.windows.find(QStringLiteral("catraca")));
    EXPECT_EQ(s.stored(), QStringLiteral("madis "));
    ASSERT_TRUE(s.openModel());
    EXPECT_EQ(s.tp()->currentText(), QStringLiteral("madis "));
}

TEST(TurnstileModelWindow, WithoutTheModelRowTheSaveSaysItStoredNothing)
{
    Access s;
    s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("DELETE FROM TP"));
    ASSERT_TRUE(s.openModel());
    EXPECT_EQ(s.tp()->currentText(), QString());
    s.tp()->setEditText(QStringLiteral("MADIS"));
    // Drops whatever opening the window may have shown, so that the count of one below belongs to
    // the save.
    s.prompt.clear();
    s.trigger("dfgdf");
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_NE(s.prompt.lastText(), QStringLiteral("Operação realizada."));
    EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
    // Still zero rows: the save changes an existing row and does not insert one when it is
    // missing.
    EXPECT_EQ(s.folder.value(QStringLiteral("TP.Mdb"), QStringLiteral("SELECT count(*) FROM TP")), QStringLiteral("0"));
}

TEST(TurnstileExportAction, ShowsWhatWasWrittenAndOpensTheFolder)
{
    Access s;
    s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = 'MADIS'"));
    EXPECT_TRUE(s.windows.runAction(QStringLiteral("turnstileExport")));
    const QString folder = QDir::toNativeSeparators(s.folder.file(QStringLiteral("Catraca")));
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Arquivo gerado com sucesso, diretório:  ") + folder
                                       + QDir::separator() + QStringLiteral("Cartoes.txt - Alunos = 1"));
    EXPECT_EQ(s.prompt.shown()[0].buttons, PromptButtons::Ok);
    EXPECT_EQ(s.shell.folders, QStringList{folder});

    // A failure: its message, and no folder.
    s.prompt.clear();
    // The recorded folders add up over the exports of one case, so they are emptied before the
    // next run; otherwise the first export's folder would still be listed.
    s.shell.folders.clear();
    QFile::remove(s.folder.file(QStringLiteral("ALU.Mdb")));
    s.windows.runAction(QStringLiteral("turnstileExport"));
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(s.prompt.lastText().contains(QStringLiteral("ALU.Mdb")));
    EXPECT_TRUE(s.shell.folders.isEmpty());

    // No known model: nothing at all.
    s.prompt.clear();
    // The model is matched with its letter case: "MADIS" exports, "madis" does not, although the
    // model window stores either as typed. ALU.Mdb is still missing at this point and yet no error
    // appears, so the model is decided before the members are read.
    s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = 'madis'"));
    s.windows.runAction(QStringLiteral("turnstileExport"));
    EXPECT_TRUE(s.prompt.shown().isEmpty());
    EXPECT_TRUE(s.shell.folders.isEmpty());
}

// The model file damaged or held by another program: the export says so, and
// that the turnstile was not fed; no feed is written and no folder opened.
TEST(TurnstileExportAction, AModelFileThatCannotBeReadIsToldAndFeedsNothing)
{
    using kv::test::FileFault;
    Access s;
    s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = 'MADIS'"));
    kv::test::expectEachFaultNamesItsFile(
        s.folder, {{QStringLiteral("TP.Mdb"), {FileFault::Damaged, FileFault::DamagedPages, FileFault::Locked}}}, [&] {
            // The same Access serves all three faults, so what one run recorded must be cleared
            // before the next.
            s.prompt.clear();
            s.shell.folders.clear();
            s.windows.runAction(QStringLiteral("turnstileExport"));
            EXPECT_EQ(s.prompt.shown().size(), 1);
            // An ASSERT cannot be used in a lambda that returns a value, so an empty text is
            // returned instead of indexing an empty list.
            if (s.prompt.shown().isEmpty()) return QString();
            EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
            EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("O arquivo para a catraca não foi gerado.\n")))
                << s.prompt.lastText().toStdString();
            EXPECT_FALSE(QFileInfo::exists(s.folder.file(QStringLiteral("Catraca"))));
            EXPECT_TRUE(s.shell.folders.isEmpty());
            return s.prompt.lastText();
        });
}

TEST(TurnstileExportAction, TheMainWindowButtonRunsItWithoutAQuestion)
{
    Access s;
    // Access registers the access windows; the main window "INI" comes from the shell, which must
    // be registered before start opens it.
    shell::registerWindows(s.services);
    ASSERT_TRUE(shell::start(s.services));
    s.prompt.clear();
    s.windows.find(QStringLiteral("INI"))->findChild<QToolButton*>(QStringLiteral("Command3"))->click();
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("Arquivo gerado com sucesso")));
    // The model is left as the data folder brings it, "TOP DATA", and its feed is Catraca.txt,
    // whereas "MADIS" writes Cartoes.txt.
    EXPECT_TRUE(QFile::exists(s.folder.file(QStringLiteral("Catraca/Catraca.txt"))));
    EXPECT_EQ(s.shell.folders.size(), 1);
}

// The feed folder's lock as a copy of the program leaves it: its process,
// its program and its computer, one a line.
void leaveLock(const kv::test::TestFolder& folder, qint64 pid, const QString& program, const QString& host)
{
    // The two texts go in with one arg call, so a percent sign followed by a digit in the program
    // name is not taken for a placeholder.
    folder.writeText(QStringLiteral(".Catraca.lock"), QStringLiteral("%1\n%2\n%3\n").arg(pid).arg(program, host).toUtf8());
}

// A lock that another computer holds, or left when it was switched off
// midway: the person is asked within 2 s, by that computer's name, while the
// window answers; Yes takes the lock over and writes the feed, No leaves the
// lock and the feed as they were.
TEST(TurnstileExportAction, ALockOfAnotherComputerIsToldAtOnceAndTakenOverOnlyOnYes)
{
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        Access s;
        s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = 'MADIS'"));
        leaveLock(s.folder, 4321, QStringLiteral("korvanel"), QStringLiteral("RECEPCAO-2"));
        // Kept before the export runs, to show byte for byte that No leaves the lock untouched.
        const QByteArray lock = kv::test::bytesOf(s.folder.file(QStringLiteral(".Catraca.lock")));
        s.prompt.answer(yes ? PromptAnswer::Yes : PromptAnswer::No);
        kv::test::AnsweringWatch watch;
        // Stays at -1 if no question comes up, which the check for at least 0 tells apart from a
        // question asked at once.
        qint64 askedAt = -1;
        s.prompt.whileAsking([&] { askedAt = watch.elapsed(); });
        s.windows.runAction(QStringLiteral("turnstileExport"));
        EXPECT_TRUE(watch.answeredThroughout());
        EXPECT_GE(askedAt, 0);
        EXPECT_LT(askedAt, 2000);
        // Yes gives two prompts, the question and then the success message; No gives the question
        // alone.
        ASSERT_EQ(s.prompt.shown().size(), yes ? 2 : 1) << s.prompt.texts().join('\n').toStdString();
        const auto& question = s.prompt.shown()[0];
        EXPECT_EQ(question.kind, kv::test::ScriptedPrompt::Shown::Kind::Question);
        EXPECT_EQ(question.buttons, PromptButtons::YesNo);
        EXPECT_TRUE(question.text.contains(QStringLiteral("RECEPCAO-2"))) << question.text.toStdString();
        EXPECT_EQ(QFile::exists(s.folder.file(QStringLiteral("Catraca/Cartoes.txt"))), yes);
        if (yes) {
            EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("Arquivo gerado com sucesso")));
            EXPECT_FALSE(QFile::exists(s.folder.file(QStringLiteral(".Catraca.lock"))));
        } else {
            EXPECT_EQ(kv::test::bytesOf(s.folder.file(QStringLiteral(".Catraca.lock"))), lock);
            EXPECT_TRUE(s.shell.folders.isEmpty());
        }
    }
}

// Another computer takes the lock while the person reads the question about
// the first one: Yes takes nothing over, and the person is asked afresh, by
// the name of the one that holds it now.
TEST(TurnstileExportAction, ALockTakenByAnotherComputerWhileThePersonReadsIsAskedAboutAfresh)
{
    Access s;
    s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = 'MADIS'"));
    leaveLock(s.folder, 4321, QStringLiteral("korvanel"), QStringLiteral("RECEPCAO-2"));
    // The lock changes hands while the first question is up. The Yes that follows was given about
    // RECEPCAO-2, so it must not count for ESCRITORIO; the second question, answered No, leaves
    // the lock and writes no feed.
    s.prompt.whileAsking([&s] { leaveLock(s.folder, 77, QStringLiteral("korvanel"), QStringLiteral("ESCRITORIO")); });
    s.prompt.answerYes();
    s.prompt.answerNo();
    s.windows.runAction(QStringLiteral("turnstileExport"));
    ASSERT_EQ(s.prompt.shown().size(), 2) << s.prompt.texts().join('\n').toStdString();
    EXPECT_TRUE(s.prompt.shown()[0].text.contains(QStringLiteral("RECEPCAO-2")));
    EXPECT_TRUE(s.prompt.shown()[1].text.contains(QStringLiteral("ESCRITORIO"))) << s.prompt.shown()[1].text.toStdString();
    EXPECT_FALSE(QFile::exists(s.folder.file(QStringLiteral("Catraca/Cartoes.txt"))));
    EXPECT_TRUE(kv::test::bytesOf(s.folder.file(QStringLiteral(".Catraca.lock"))).contains("ESCRITORIO"));
}

// A lock of this computer: left by a copy whose process is gone, it is taken
// over without a word; held by a copy still exporting, it is waited for while
// the window answers, and the feed is written once that copy lets it go.
TEST(TurnstileExportAction, ALockOfThisComputerIsTakenWhenItsProcessIsGoneOrWaitedForWhileTheWindowAnswers)
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "held by a running copy" : "its process gone");
        Access s;
        s.folder.exec(QStringLiteral("TP.Mdb"), QStringLiteral("UPDATE TP SET TP = 'MADIS'"));
        // Creating the QLockFile takes nothing yet; the lock exists once tryLock succeeds. Held by
        // this test's own live process, it stands for a copy that is still exporting.
        QLockFile held(s.folder.file(QStringLiteral(".Catraca.lock")));
        if (running) {
            ASSERT_TRUE(held.tryLock(0));
        } else {
            QProcess ended;
            ended.start(QStringLiteral("true"), {});
            ASSERT_TRUE(ended.waitForStarted());
            // The id must be read while the process is known to QProcess, as it is 0 after the
            // finish. Waiting for the end then makes it the id of a process that has really gone.
            const qint64 pid = ended.processId();
            ASSERT_TRUE(ended.waitForFinished());
            // This computer's own host name makes the lock a local one, so its process can be
            // looked up and no question is needed.
            leaveLock(s.folder, pid, program, QSysInfo::machineHostName());
        }
        constexpr int kLetGoAfterMs = 600;
        kv::test::AnsweringWatch watch;
        // The release happens during runAction, on this same thread, so an export that blocked the
        // event loop while waiting would never see the lock let go. When the process is gone, held
        // was never locked and unlock does nothing.
        watch.at(kLetGoAfterMs, [&held] { held.unlock(); });
        s.windows.runAction(QStringLiteral("turnstileExport"));
        const qint64 took = watch.elapsed();
        ASSERT_EQ(s.prompt.shown().size(), 1) << s.prompt.texts().join('\n').toStdString();
        EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("Arquivo gerado com sucesso")));
        EXPECT_TRUE(QFile::exists(s.folder.file(QStringLiteral("Catraca/Cartoes.txt"))));
        EXPECT_FALSE(QFile::exists(s.folder.file(QStringLiteral(".Catraca.lock"))));
        if (running) {
            EXPECT_TRUE(watch.answeredThroughout());
            // A running copy lets go at 600 ms, so the export must take from 600 to under 1600 ms.
            // With the process gone it must end before 600 ms, which shows that it did not wait.
            EXPECT_GE(took, kLetGoAfterMs);
            EXPECT_LT(took, kLetGoAfterMs + 1000);
        } else {
            EXPECT_LT(took, kLetGoAfterMs);
        }
    }
}

}  // namespace
