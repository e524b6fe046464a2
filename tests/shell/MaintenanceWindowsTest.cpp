/*
 * Drives the gym record, backup and repair windows through their own widgets and checks the
 * prompts, files and database rows they leave behind. A fixture registers the windows on test
 * services, opens one by name, finds its widgets by object name or button text, and sends clicks
 * and keys to them. Prompts are scripted: an answer is queued before the click that needs it, and
 * the same object records what was shown for checking afterwards. The gym record tests use the
 * folder that comes with the test services, while the backup and repair tests lay files in a
 * folder of their own.
 */
#include "services/WindowService.h"
#include "common/DataSchema.h"
#include "data/Database.h"
#include "services/QtPointer.h"
#include "services/QtPrompt.h"
#include "shell/DataBackup.h"
#include "shell/GymRecordChanges.h"
#include "shell/MaintenanceWindows.h"
#include "shell/StartupWindows.h"
#include "support/FileFaults.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using namespace kv;
using namespace kv::shell;
using kv::test::ScriptedPrompt;
using kv::test::TestFolder;
using kv::test::bytesOf;
using kv::test::TestServices;

namespace {

// Gives the texts in row order, so comparing the result with an expected list checks content,
// count and order at once.
QStringList itemsOf(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// The windows over a program folder of the test's own making, or over the
// laid data folder.
struct Windows : TestServices {
    // The member own is built before this body runs, so its path is ready here. The data folder is
    // replaced before registerWindows gets the services, so no window is set up over the other
    // folder. With ownFolder true, a test must lay and query files through own, since folder is no
    // longer the one the windows use.
    explicit Windows(bool ownFolder = false)
    {
        if (ownFolder) services.data = DataFolder(own.path());
        registerWindows(services);
    }
    QWidget* open(const QString& name) { return windows.open(name, OpenMode::Modeless); }
    // Looks the widget up by object name and type. The result is null both when the window is not
    // open and when it has no such child.
    template <typename T>
    T* child(const QString& window, const QString& name) const
    {
        QWidget* w = windows.find(window);
        return w ? w->findChild<T*>(name) : nullptr;
    }
    // The window must be open. The text is compared exactly, so a mnemonic ampersand or a trailing
    // space is part of what the caller passes; no match gives null.
    QPushButton* button(const QString& window, const QString& text) const
    {
        for (auto* b : windows.find(window)->findChildren<QPushButton*>())
            if (b->text() == text) return b;
        return nullptr;
    }
    QString path(const QString& name) const { return own.file(name); }
    // Needs at least one prompt to have been shown, which is why tests that cannot be sure assert
    // the count first. The reference should not be kept over a later prompt or a clear.
    const ScriptedPrompt::Shown& last() const { return prompt.shown().last(); }

    TestFolder own{TestFolder::Empty{}};
};

// ------------------------------------------------------------------ EMPE

TEST(GymRecordWindow, ShowsTheRecordAndSavesTheEditableBoxes)
{
    Windows s;
    // The boxes that are only shown get known values, so the loop below can tell a filled box from
    // one that was never loaded.
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA X', N2 = '5555', N5 = '123'"));
    QWidget* w = s.open(QStringLiteral("EMPE"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cadastro da Korvanel"));
    for (const char* name : {"N1", "N2", "N5"}) {
        auto* box = s.child<QLineEdit>(QStringLiteral("EMPE"), QString::fromLatin1(name));
        ASSERT_TRUE(box) << name;
        EXPECT_FALSE(box->isEnabled()) << name;
        EXPECT_FALSE(box->text().isEmpty()) << name;
    }
    auto* cor = s.child<QLineEdit>(QStringLiteral("EMPE"), QStringLiteral("COR"));
    auto* n3 = s.child<QLineEdit>(QStringLiteral("EMPE"), QStringLiteral("N3"));
    // Keyboard focus is given only once the window is active; without the wait, focusWidget()
    // could still be null in the next check.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(QApplication::focusWidget(), n3);  // the first box that can be changed
    // The characters are typed, not set, because setText sends no key events and would pass by a
    // filter on keys. The box must still be empty after each one.
    for (const char* refused : {"a", "-", ","}) {
        QTest::keyClicks(cor, QString::fromLatin1(refused));
        EXPECT_EQ(cor->text(), QString()) << refused;
    }
    QTest::keyClicks(cor, QStringLiteral("123"));
    // Editing keys have to pass where letters and signs are refused: 123 less its last digit is
    // 12, and that is the value the save below must store.
    QTest::keyClick(cor, Qt::Key_Backspace);
    EXPECT_EQ(cor->text(), QStringLiteral("12"));
    n3->setText(QStringLiteral("AV. BRASIL, 100"));

    QAction* grava = s.child<QAction>(QStringLiteral("EMPE"), QStringLiteral("mnuGrava"));
    ASSERT_TRUE(grava);
    EXPECT_EQ(grava->text(), QStringLiteral("Grava   "));
    // Triggering the action runs what the menu entry runs, without the menu having to be opened.
    grava->trigger();
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
    // The COR box is stored in column x10, so the 12 left after the backspace is looked for there.
    EXPECT_EQ(s.folder.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT x10 FROM NOME")), QStringLiteral("12"));
    // One joined value shows that the new address arrived and that the name and N5 kept theirs. A
    // NULL in one of the three would make the whole value NULL and fail the comparison.
    EXPECT_EQ(s.folder.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT N3 || '|' || N1 || '|' || N5 FROM NOME")),
              QStringLiteral("AV. BRASIL, 100|ACADEMIA X|123"));

    // The picture button saves too; "Volta" closes without saving.
    cor->clear();
    // The box was just emptied, so an empty x10 proves that this click wrote; the earlier save had
    // left 12 there.
    QTest::mouseClick(s.child<QWidget>(QStringLiteral("EMPE"), QStringLiteral("Command1")), Qt::LeftButton);
    EXPECT_EQ(s.folder.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT x10 FROM NOME")), QString());
    cor->setText(QStringLiteral("30"));
    // The 30 set just above exists only in the box. The column must stay empty, as the last save
    // left it.
    s.child<QAction>(QStringLiteral("EMPE"), QStringLiteral("mnuVolta"))->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(s.folder.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT x10 FROM NOME")), QString());
}

TEST(GymRecordWindow, TheSaveButtonShowsThatItHasTheFocusAfterTheLastBox)
{
    Windows s;
    QWidget* w = s.open(QStringLiteral("EMPE"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    auto* cor = s.child<QLineEdit>(QStringLiteral("EMPE"), QStringLiteral("COR"));
    // Focus is put on the last box first, so that the picture taken next shows the button without
    // focus and can be compared with the one taken after Enter.
    cor->setFocus();
    auto* save = s.child<QWidget>(QStringLiteral("EMPE"), QStringLiteral("Command1"));
    const QImage before = save->grab().toImage();
    QTest::keyClick(cor, Qt::Key_Return);
    // Lets the pending focus and paint events run before the button is asked for focus and drawn
    // again.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), save);
    EXPECT_NE(save->grab().toImage(), before);
    // Enter now presses it.
    QTest::keyClick(save, Qt::Key_Return);
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
}

TEST(GymRecordWindow, SaveWithoutTheRowReportsTheFailure)
{
    Windows s;
    // With the row gone the window still opens, but with empty boxes. The save must then report
    // failure, and the final count of 0 shows that it does not insert a row in place of the
    // missing one.
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("DELETE FROM NOME"));
    s.open(QStringLiteral("EMPE"));
    EXPECT_EQ(s.child<QLineEdit>(QStringLiteral("EMPE"), QStringLiteral("N3"))->text(), QString());
    s.child<QAction>(QStringLiteral("EMPE"), QStringLiteral("mnuGrava"))->trigger();
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_NE(s.last().text, QStringLiteral("Operação realizada."));
    EXPECT_TRUE(s.last().text.contains(QStringLiteral("NOME.Mdb")));
    EXPECT_EQ(s.last().icon, PromptIcon::Critical);
    EXPECT_EQ(s.folder.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT count(*) FROM NOME")), QStringLiteral("0"));
}

// What happens to the record between the window's loading and its "Grava":
// the window's own change (the address typed) is written only over the row
// as it read it, and never carries back the details it only shows.
struct GymRecordMeanwhile {
    const char* name;
    // Runs after the boxes are filled and before the save is clicked.
    std::function<void(Windows&)> meanwhile;
    // Only the beginning is compared, so the message may go on after this text.
    const char* told;        // the message after "Grava"
    const char* stored;      // N1|N2|N3|x10 afterwards ("<none>" without the row)
    const char* shown;       // N1|N3|COR in the window afterwards
};

// Each case opens the window on the same starting row, types a new address and a 7 in COR, lets
// something else happen to the row, then saves. The row and the boxes are both compared, because a
// refused save must also show the user what is stored now.
TEST(GymRecordWindow, ASaveWritesOnlyItsBoxesAndNeverOverARecordChangedMeanwhile)
{
    // Builds a step that writes through writeGymDetails as another program part would. The inner
    // lambda copies the two optionals, since it is called long after this one has returned. A
    // field left without a value is not written: the address case expects the name ACADEMIA X to
    // survive.
    const auto setUpTool = [](std::optional<QString> name, std::optional<QString> address) {
        return [=](Windows& s) {
            GymDetailsChange change;
            change.name = name;
            // The phone goes with the name, so a rename also turns 5555 into 9999 while a change
            // of address leaves it at 5555.
            change.phone = name ? std::optional<QString>(QStringLiteral("9999")) : std::nullopt;
            change.address1 = address;
            (void)writeGymDetails(s.services.data, change);
        };
    };
    // A change to the name or phone does not block the save, and the window then shows the new
    // name. A change to the address or x10 does: the typed values are dropped and the stored ones
    // appear, such as 30 in place of the typed 7. With the row deleted there is nothing to reload,
    // so the typed text stays in the boxes.
    const GymRecordMeanwhile cases[] = {
        {"nothing", [](Windows&) {}, "Operação realizada.", "ACADEMIA X|5555|RUA NOVA, 1|7", "ACADEMIA X|RUA NOVA, 1|7"},
        {"the set-up tool renamed the gym", setUpTool(QStringLiteral("ACADEMIA Y"), std::nullopt), "Operação realizada.",
         "ACADEMIA Y|9999|RUA NOVA, 1|7", "ACADEMIA Y|RUA NOVA, 1|7"},
        {"the set-up tool changed the address", setUpTool(std::nullopt, QStringLiteral("AV. SUL, 2")),
         "Este registro foi alterado", "ACADEMIA X|5555|AV. SUL, 2|", "ACADEMIA X|AV. SUL, 2|"},
        {"another window saved the tolerance",
         [](Windows& s) {
             // A second window on the same services reads the same row and saves first, so the row
             // the first window read is out of date when its own save comes.
             GymRecordWindow other(s.services);
             QTest::keyClicks(other.findChild<QLineEdit*>(QStringLiteral("COR")), QStringLiteral("30"));
             other.save();
             // Drops the message of the second window's save, so that the check for exactly one
             // prompt counts the first window alone.
             s.prompt.clear();
         },
         "Este registro foi alterado", "ACADEMIA X|5555|RUA VELHA|30", "ACADEMIA X|RUA VELHA|30"},
        {"the record was deleted",
         [](Windows& s) { s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("DELETE FROM NOME")); },
         "O cadastro da academia não existe no arquivo NOME.Mdb", "<none>", "ACADEMIA X|RUA NOVA, 1|7"},
    };
    for (const GymRecordMeanwhile& c : cases) {
        SCOPED_TRACE(c.name);
        // New services for each case, so no row or recorded prompt carries over from the one
        // before.
        Windows s;
        s.folder.exec(QStringLiteral("NOME.Mdb"),
                      QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA X', N2 = '5555', N3 = 'RUA VELHA', x10 = ''"));
        s.open(QStringLiteral("EMPE"));
        auto* n3 = s.child<QLineEdit>(QStringLiteral("EMPE"), QStringLiteral("N3"));
        auto* cor = s.child<QLineEdit>(QStringLiteral("EMPE"), QStringLiteral("COR"));
        // The loaded RUA VELHA is selected so that typing replaces it instead of adding to it.
        n3->selectAll();
        QTest::keyClicks(n3, QStringLiteral("RUA NOVA, 1"));
        QTest::keyClicks(cor, QStringLiteral("7"));

        c.meanwhile(s);
        QTest::mouseClick(s.child<QWidget>(QStringLiteral("EMPE"), QStringLiteral("Command1")), Qt::LeftButton);

        ASSERT_EQ(s.prompt.shown().size(), 1) << s.prompt.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(s.last().text.startsWith(QString::fromUtf8(c.told))) << s.last().text.toStdString();
        EXPECT_EQ(s.folder.value(QStringLiteral("NOME.Mdb"),
                                 QStringLiteral("SELECT N1 || '|' || N2 || '|' || N3 || '|' || x10 FROM NOME")),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(s.child<QLineEdit>(QStringLiteral("EMPE"), QStringLiteral("N1"))->text() + QLatin1Char('|') + n3->text()
                      + QLatin1Char('|') + cor->text(),
                  QString::fromUtf8(c.shown));
    }
}

// ------------------------------------------------------------------ AUTO

struct BackupWindowTest : Windows {
    // The files are laid before the window opens. The backup must hold the three loose files and
    // MODA.Mdb but not DT.MDB, and the photo in the subfolder shows whether folders are followed.
    BackupWindowTest() : Windows(true)
    {
        for (const char* name : {"DT.MDB", "site.txt", "cada1.jpg", "notas.txt"}) own.writeText(QString::fromLatin1(name), name);
        schema::createEmptyDataFile(services.data, QStringLiteral("MODA.Mdb"));
        QDir(own.path()).mkpath(QStringLiteral("fotos"));
        own.writeText(QStringLiteral("fotos/0001.jpg"), "photo");
        open(QStringLiteral("AUTO"));
    }
    // The same day that the window shows as 10/12/2026, written with dots because a slash cannot
    // stand in a folder name.
    QString day() const { return path(QStringLiteral("Backup 10.12.2026")); }
    // This and place() read labels of the open window, so neither may be called after it is
    // closed.
    QString counter() const { return child<QLabel>(QStringLiteral("AUTO"), QStringLiteral("QTDE"))->text(); }
    QString place() const { return child<QLabel>(QStringLiteral("AUTO"), QStringLiteral("Label4"))->text(); }
    // The space at the end of the text belongs to the button's label; without it the search finds
    // nothing.
    void clickBackup() const { QTest::mouseClick(button(QStringLiteral("AUTO"), QStringLiteral("Realiza BACKUP ")), Qt::LeftButton); }
};

TEST(BackupWindow, CopiesCountsReportsAndOffersTheFolder)
{
    BackupWindowTest s;
    EXPECT_EQ(s.child<QLineEdit>(QStringLiteral("AUTO"), QStringLiteral("Text1"))->text(), QStringLiteral("10/12/2026"));
    EXPECT_EQ(s.child<QLineEdit>(QStringLiteral("AUTO"), QStringLiteral("Text2"))->text(), QStringLiteral("09:00:00"));
    EXPECT_EQ(s.counter(), QString());
    EXPECT_EQ(s.place(), QString());

    // One answer is enough for the two prompts: the report only informs, and the yes goes to the
    // question about opening the folder.
    s.prompt.answerYes();
    s.clickBackup();

    // entryList does not go into subfolders, so these four are site.txt, cada1.jpg, notas.txt and
    // MODA.Mdb. The counter below says 5 because the photo in fotos is counted too.
    EXPECT_EQ(QDir(s.day()).entryList(QDir::Files).size(), 4);
    EXPECT_FALSE(QFile::exists(s.day() + QStringLiteral("/DT.MDB")));
    EXPECT_EQ(s.counter(), QStringLiteral("5"));
    EXPECT_EQ(s.place(), QDir::toNativeSeparators(s.day()));
    EXPECT_EQ(s.prompt.texts(),
              (QStringList{QStringLiteral("Operação realizada com sucesso.\r\n"
                                          "Backup realizado no computador, porém é importante que se faça uma cópia da "
                                          "pasta toda do backup em um,\r\n"
                                          "PENDRIVE ou CD, para que não seja perdida nenhuma informação em caso de "
                                          "problemas com o computador."),
                           QStringLiteral("Deseja abrir a pasta de backup de hoje?")}));
    EXPECT_EQ(s.last().icon, PromptIcon::Question);
    // The path is handed to the shell with Qt's forward slashes, while the label shows the native
    // form.
    EXPECT_EQ(s.shell.folders, QStringList{s.day()});
    EXPECT_FALSE(isBusyPointer());

    // A second backup in the same window counts on; No opens nothing.
    s.prompt.answerNo();
    s.clickBackup();
    // The counter adds up over the runs of one open window: 5 and 5 make 10. The single opened
    // folder is still the one from the first run.
    EXPECT_EQ(s.counter(), QStringLiteral("10"));
    EXPECT_EQ(s.shell.folders.size(), 1);
}

TEST(BackupWindow, UnreadableFileKeepsTheEarlierBackupAndIsReported)
{
    BackupWindowTest s;
    s.prompt.answerNo();
    s.clickBackup();
    // The state after a good backup is kept, so the failed run can be shown to leave both the
    // folder's file list and the label as they were.
    const QString earlierPlace = s.place();
    const QStringList earlier = QDir(s.day()).entryList(QDir::Files);
    // Even the superuser cannot read a write-only kernel setting.
    QFile::remove(s.path(QStringLiteral("m.txt")));
    if (!QFile::link(QStringLiteral("/proc/sys/vm/drop_caches"), s.path(QStringLiteral("m.txt"))))
        GTEST_SKIP() << "no unreadable file here";
    // Opening the link here proves whether this system really refuses the read; if it does not,
    // the test would check nothing and is skipped.
    if (QFile f(s.path(QStringLiteral("m.txt"))); f.open(QIODevice::ReadOnly)) GTEST_SKIP() << "the file can be read";
    // No answer is queued for the second run: a failed backup must end with its single report and
    // not go on to ask about the folder.
    s.prompt.clear();

    s.clickBackup();

    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_FALSE(s.last().text.contains(QStringLiteral("sucesso")));
    EXPECT_TRUE(s.last().text.contains(QStringLiteral("m.txt")));
    EXPECT_EQ(s.last().icon, PromptIcon::Critical);
    EXPECT_EQ(QDir(s.day()).entryList(QDir::Files), earlier);
    EXPECT_EQ(s.place(), earlierPlace);
    EXPECT_FALSE(isBusyPointer());
    EXPECT_TRUE(s.prompt.scriptUsedUp());
}

// ------------------------------------------------------------------ REPARA

struct RepairWindowTest : Windows {
    // Does not open the window, so that each test can lay its files first; they are expected in
    // the list as soon as start() returns.
    RepairWindowTest() : Windows(true) {}
    void start() { open(QStringLiteral("REPARA")); }
    QListWidget* file1() const { return child<QListWidget>(QStringLiteral("REPARA"), QStringLiteral("File1")); }
    QListWidget* list1() const { return child<QListWidget>(QStringLiteral("REPARA"), QStringLiteral("List1")); }
    QString a2() const { return child<QLineEdit>(QStringLiteral("REPARA"), QStringLiteral("A2"))->text(); }
    void clickRepair() const { QTest::mouseClick(button(QStringLiteral("REPARA"), QStringLiteral("&REPARAR")), Qt::LeftButton); }
    // An item view takes mouse events on its viewport, and the point is in viewport coordinates,
    // the same that itemAt and visualItemRect use.
    void doubleClick(const QPoint& at) const { QTest::mouseDClick(file1()->viewport(), Qt::LeftButton, {}, at); }
};

TEST(MaintenanceWindow, RepairsEveryFileAfterTheQuestion)
{
    RepairWindowTest s;
    // In the order the window lists them. TMP.Mdb, laid below, is left out on purpose: it must be
    // neither offered nor counted, and must be gone after the repair.
    const QStringList files{QStringLiteral("ALU.Mdb"), QStringLiteral("MODA.Mdb"), QStringLiteral("VISI.Mdb")};
    for (const QString& name : files) {
        schema::createEmptyDataFile(s.services.data, name);
    }
    s.own.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO MODA (M1, M2) VALUES ('0001', 'NATAÇÃO')"));
    s.own.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2) VALUES ('00001', 'JOÃO')"));
    s.own.writeText(QStringLiteral("TMP.Mdb"), "left by an interrupted run");
    s.start();
    ASSERT_TRUE(s.file1());
    EXPECT_EQ(itemsOf(s.file1()), files);
    EXPECT_EQ(s.a2(), QString());

    s.prompt.answerYes();
    s.clickRepair();

    EXPECT_EQ(s.prompt.shown().first().text, QStringLiteral("Deseja reparar os 3 Bancos de Dados existentes?"));
    EXPECT_EQ(s.prompt.shown().first().icon, PromptIcon::Question);
    EXPECT_EQ(itemsOf(s.list1()), files);
    EXPECT_EQ(s.last().text, QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(s.last().icon, PromptIcon::Information);
    // Ten days after the 10/12/2026 that the backup window shows on the same test services.
    EXPECT_EQ(s.a2(), QStringLiteral("20/12/2026"));
    EXPECT_FALSE(QFile::exists(s.path(QStringLiteral("TMP.Mdb"))));
    EXPECT_EQ(s.own.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT M2 FROM MODA")), QStringLiteral("NATAÇÃO"));
    // The row holds JOÃO and is looked up as joão, so the repaired file must still compare without
    // regard to case, accented letters included.
    EXPECT_EQ(s.own.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m1 FROM alu WHERE m2 = 'joão'")),
              QStringLiteral("00001"));
    EXPECT_FALSE(isBusyPointer());

    // No: no file is touched and the list stays as it was.
    const QByteArray moda = bytesOf(s.path(QStringLiteral("MODA.Mdb")));
    s.prompt.clear();
    s.prompt.answerNo();
    s.clickRepair();
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Deseja reparar os 3 Bancos de Dados existentes?")});
    EXPECT_EQ(itemsOf(s.list1()), files);
    EXPECT_EQ(bytesOf(s.path(QStringLiteral("MODA.Mdb"))), moda);
}

TEST(MaintenanceWindow, DamagedFileIsNamedAndKeptWhileTheOthersAreRepaired)
{
    RepairWindowTest s;
    schema::createEmptyDataFile(s.services.data, QStringLiteral("MODA.Mdb"));
    schema::createEmptyDataFile(s.services.data, QStringLiteral("NOME.Mdb"));
    QByteArray junk(8192, '\0');
    // A fixed pattern that gives the same bytes on each run, starting 13, 252, so a failure can be
    // repeated. The content is no database, and the largest product, 8191 times 7919, still fits
    // an int.
    for (int i = 0; i < junk.size(); ++i) junk[i] = char((i * 7919 + 13) % 256);
    s.own.writeText(QStringLiteral("X.Mdb"), junk);
    s.start();

    s.prompt.answerYes();
    s.clickRepair();

    // The damaged file must come through byte for byte. List1 names only what was repaired, and
    // the date in A2 moves on even though one file failed.
    EXPECT_EQ(bytesOf(s.path(QStringLiteral("X.Mdb"))), junk);
    EXPECT_EQ(itemsOf(s.list1()), (QStringList{QStringLiteral("MODA.Mdb"), QStringLiteral("NOME.Mdb")}));
    EXPECT_TRUE(s.last().text.contains(QStringLiteral("X.Mdb")));
    EXPECT_FALSE(s.last().text.contains(QStringLiteral("sucesso")));
    EXPECT_EQ(s.last().icon, PromptIcon::Critical);
    EXPECT_EQ(s.a2(), QStringLiteral("20/12/2026"));
}

// A folder that takes no new file: each file is told as the other windows
// tell a file that cannot be written, in Portuguese, with what to do once;
// on the screen the long list scrolls inside a box that keeps to the screen.
TEST(MaintenanceWindow, AReadOnlyFolderIsToldAsSuchInABoxThatFitsTheScreen)
{
    RepairWindowTest s;
    schema::createEmptyDataFile(s.services.data, QStringLiteral("MODA.Mdb"));
    QStringList files{QStringLiteral("MODA.Mdb")};
    // Makes F01.Mdb to F48.Mdb, the number padded to two digits; with MODA.Mdb that is 49 files,
    // enough to make the report longer than its box.
    for (int i = 1; i < 49; ++i) {
        files << QStringLiteral("F%1.Mdb").arg(i, 2, 10, QLatin1Char('0'));
        ASSERT_TRUE(QFile::copy(s.path(QStringLiteral("MODA.Mdb")), s.path(files.last())));
    }
    // The report names the files in this order, so the lines can be compared by index.
    files.sort(Qt::CaseInsensitive);
    const QByteArray moda = bytesOf(s.path(QStringLiteral("MODA.Mdb")));
    s.start();
    // Made only after the files are laid and the window is open, since both come before the ban on
    // new files. Being declared after s, it is destroyed before s and its folder.
    kv::test::ReadOnlyFolder readOnly(s.services.data.path());
    if (!readOnly.made()) GTEST_SKIP() << "no read-only folder can be made here";

    s.prompt.answerYes();
    s.clickRepair();
    const QStringList lines = s.last().text.split(QStringLiteral("\r\n"));
    // One heading, 49 lines for the files and one line of advice at the end make 51.
    ASSERT_EQ(lines.size(), 51) << s.last().text.toStdString();
    EXPECT_EQ(lines.first(), QStringLiteral("Não foi possível reparar 49 de 49 Bancos de Dados, que foram mantidos como estavam:"));
    for (int i = 0; i < 49; ++i)
        EXPECT_EQ(lines[i + 1], files[i] + QStringLiteral(": não pode ser alterado: ele ou a pasta do programa é somente leitura."));
    EXPECT_EQ(lines.last(), QStringLiteral("Verifique as permissões da pasta do programa e tente de novo."));
    EXPECT_EQ(s.last().icon, PromptIcon::Critical);
    EXPECT_EQ(s.list1()->count(), 0);
    EXPECT_EQ(bytesOf(s.path(QStringLiteral("MODA.Mdb"))), moda);

    // The same run with the boxes on the screen.
    QtPrompt screen;
    // The open window takes its prompt from the services when it asks, so swapping the pointer
    // here sends the next run to real boxes.
    s.services.prompt = &screen;
    QRect shown;
    // A scroll bar's maximum is 0 when everything fits, so -1 can only mean that no scrolling text
    // was found.
    int scrollRange = -1;
    bool answered = false;
    QTimer watch;
    // The click on the repair button does not return while a modal box is up. The timer fires
    // inside that box's own event loop and does what the user would do, first on the question and
    // then on the report.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) return;
        // The question is a QMessageBox and the report is not, which is how the two are told
        // apart. Yes starts the run that leads to the report.
        if (auto* question = qobject_cast<QMessageBox*>(box)) {
            question->button(QMessageBox::Yes)->click();
            return;
        }
        if (auto* text = box->findChild<QScrollArea*>(QStringLiteral("kvMessageText"))) {
            // Size and scroll range are read while the box is still up, because the click below
            // closes it.
            shown = box->frameGeometry();
            scrollRange = text->verticalScrollBar()->maximum();
        }
        if (auto* buttons = box->findChild<QDialogButtonBox*>()) buttons->buttons().value(0)->click();
        // Set even when no scroll area was found, so a plain box is reported by the check on
        // scrollRange and not as a box that never came.
        answered = true;
    });
    // Has to run before the click, which blocks. It repeats every 50 ms because two boxes come one
    // after the other.
    watch.start(50);
    s.clickRepair();
    watch.stop();
    ASSERT_TRUE(answered);
    ASSERT_GE(scrollRange, 0) << "the long list is not in a box that scrolls";
    EXPECT_GT(scrollRange, 0);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(shown.height(), area.height());
    EXPECT_LE(shown.width(), area.width());
    // screen is destroyed before s, so the services get the scripted prompt back while both still
    // exist.
    s.services.prompt = &s.prompt;
}

TEST(MaintenanceWindow, DoubleClickRepairsTheChosenFileAlone)
{
    RepairWindowTest s;
    schema::createEmptyDataFile(s.services.data, QStringLiteral("ALU.Mdb"));
    schema::createEmptyDataFile(s.services.data, QStringLiteral("MODA.Mdb"));
    s.start();
    QListWidget* list = s.file1();
    // Five pixels above the lower edge of the list, where two rows do not reach; the assertion
    // confirms that no item lies there.
    const QPoint below(10, list->viewport()->height() - 5);
    ASSERT_FALSE(list->itemAt(below));

    s.doubleClick(below);
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Selecione o Banco de dados a ser reparado.")});
    EXPECT_EQ(s.last().icon, PromptIcon::Information);
    EXPECT_EQ(s.list1()->count(), 0);

    const QByteArray alu = bytesOf(s.path(QStringLiteral("ALU.Mdb")));
    s.prompt.clear();
    // Row 1 is MODA.Mdb, as ALU.Mdb comes first. No answer is queued, since a double click on a
    // file repairs it without a question.
    s.doubleClick(list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Banco de Dados reparado com sucesso.")});
    EXPECT_EQ(itemsOf(s.list1()), QStringList{QStringLiteral("MODA.Mdb")});
    EXPECT_EQ(bytesOf(s.path(QStringLiteral("ALU.Mdb"))), alu);
    EXPECT_EQ(s.a2(), QStringLiteral("20/12/2026"));
}

TEST(MaintenanceWindow, EmptyListAsksNothingAndOneFileIsAskedAboutInTheSingular)
{
    RepairWindowTest s;
    s.start();
    s.clickRepair();
    EXPECT_TRUE(s.prompt.shown().isEmpty());
    // Esc is "&VOLTA".
    QWidget* w = s.windows.find(QStringLiteral("REPARA"));
    // The window must be active for Esc to reach it as a shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_Escape);
    // A closed window is deleted through a posted event that waits for the event loop. Sending it
    // here lets the name become free, so that the next start() builds a new window and lists the
    // file laid in between.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(s.windows.find(QStringLiteral("REPARA")));

    schema::createEmptyDataFile(s.services.data, QStringLiteral("MODA.Mdb"));
    s.start();
    s.prompt.answerNo();
    s.clickRepair();
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Deseja reparar o Banco de Dado existente?")});
}

}  // namespace
