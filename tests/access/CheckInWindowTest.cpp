/*
 * Tests the check-in window ACESSO and the attendance list prese from outside: keys, texts and
 * clicks go in, and labels, prompts, grids and stored rows are read back. Desk prepares a folder
 * with three members, a photo and a set clock, and Browser adds four presences to it. A typical
 * check-in test opens the window, types a number through enter and then compares the screen and
 * freque.Mdb separately. The tests set the clock themselves, so the minute of a presence is known
 * beforehand.
 */
#include "access/AttendanceWindow.h"
#include "access/CheckInWindow.h"
#include "access/Windows.h"

#include "members/Windows.h"
#include "services/WindowService.h"
#include "support/TestRows.h"
#include "support/SmallPages.h"
#include "support/FileFaults.h"
#include "support/TestServices.h"
#include "widgets/BoundGrid.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

using namespace kv;
using namespace kv::access;
using kv::test::TestServices;
using kv::test::insertRow;

namespace {

const QString kAttendance = QStringLiteral("freque.Mdb");

// A desk with one member of each kind the tests need: ANA is active and has a date, a greeting and
// a photo, BRUNO is blocked, and ÉRICA has a null status. The windows are registered here because
// open asks for them by name.
struct Desk : TestServices {
    Desk()
    {
        clock.set(QDateTime(QDate(2026, 12, 10), QTime(14, 5)));
        access::registerWindows(services);
        members::registerWindows(services);
        const Connection alu = folder.open(QStringLiteral("ALU.Mdb"));
        insertRow(alu, QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("0001")},
                                           {QStringLiteral("m2"), QStringLiteral("ANA SOUZA")},
                                           {QStringLiteral("m13"), QStringLiteral("ATIVO")},
                                           {QStringLiteral("m30"), QStringLiteral("31/12/2026")},
                                           {QStringLiteral("m28"), QStringLiteral("BEM-VINDA")},
                                           {QStringLiteral("m29"), QStringLiteral("0001.jpg")}});
        insertRow(alu, QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("0002")},
                                           {QStringLiteral("m2"), QStringLiteral("BRUNO LIMA")},
                                           {QStringLiteral("m13"), QStringLiteral("BLOQUEADO")}});
        insertRow(alu, QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("0005")},
                                           {QStringLiteral("m2"), QString::fromUtf8("ÉRICA MOTA")},
                                           {QStringLiteral("m13"), QVariant()}});
        // The member's row holds only the file name, and the picture itself lies in fotos. The
        // folder must exist first, for QImage::save does not create it.
        QDir(folder.path()).mkpath(QStringLiteral("fotos"));
        QImage photo(8, 6, QImage::Format_RGB32);
        photo.fill(Qt::red);
        photo.save(folder.file(QStringLiteral("fotos/0001.jpg")), "JPG");
    }

    CheckInWindow* open()
    {
        auto* w = qobject_cast<CheckInWindow*>(windows.open(QStringLiteral("ACESSO"), OpenMode::Modeless));
        EXPECT_TRUE(w);
        QApplication::setActiveWindow(w);
        // Focus and keys reach the right box only in an active window, so a test must not type
        // before this wait is over.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Types the number into A1 and presses Enter, as the desk does.
    static void enter(CheckInWindow* w, const QString& typed)
    {
        // The look-up comes from leaving the box, not from a change of its text, so the box needs
        // the focus before Return moves it on.
        w->numberBox()->setFocus();
        w->numberBox()->setText(typed);
        QTest::keyClick(w->numberBox(), Qt::Key_Return);
        QApplication::processEvents();
    }
    static QString label(CheckInWindow* w, const char* name)
    {
        // findChild tells capitals from small letters, and the result is used at once, so the name
        // must be exact: N1, N2 and N3, but n4.
        return w->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    static bool hasPhoto(CheckInWindow* w)
    {
        const QLabel* img = w->findChild<QLabel*>(QStringLiteral("IMG1"));
        return !img->pixmap().isNull();
    }
    // The list lines as "Hora|Data|Nome".
    static QStringList listed(CheckInWindow* w)
    {
        QStringList out;
        FlexGrid* g = w->grid();
        // The caption row is a fixed row and is skipped, so a list that holds nobody gives no
        // lines although rows() is 1.
        for (int r = g->fixedRows(); r < g->rows(); ++r)
            out << g->textMatrix(r, 0) + QLatin1Char('|') + g->textMatrix(r, 1) + QLatin1Char('|') + g->textMatrix(r, 2);
        return out;
    }
    // The stored rows as "a1|a2|data|a3", in the order written.
    QStringList rows() const
    {
        QStringList out;
        // Asks the file and not the window, so a presence that is only shown, or only stored,
        // makes a test fail.
        Rows r = folder.open(kAttendance).query(QStringLiteral("SELECT a1, a2, data, a3 FROM freque ORDER BY rowid"));
        while (r.next()) out << QStringList{r.text(0), r.text(1), r.text(2), r.text(3)}.join(QLatin1Char('|'));
        return out;
    }
    static void key(CheckInWindow* w, Qt::Key k)
    {
        // The key goes where a real one would, to the widget with the focus, and to the window
        // only when nothing has it. F1, F12 and Esc are thus tried from whatever control the focus
        // moved to.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, k);
        QApplication::processEvents();
    }
};

TEST(CheckIn, AnActiveMemberIsShownAndGetsOnePresencePerMinute)
{
    Desk s;
    CheckInWindow* w = s.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Acesso"));
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(QApplication::focusWidget(), w->numberBox());
    EXPECT_EQ(w->grid()->rows(), 1);

    // A single digit is filled up to the four of a stored number: 1 becomes 0001 in the box and
    // finds ANA.
    s.enter(w, QStringLiteral("1"));
    EXPECT_EQ(w->numberBox()->text(), QStringLiteral("0001"));
    EXPECT_NE(QApplication::focusWidget(), w->numberBox());
    EXPECT_EQ(s.label(w, "N1"), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(s.label(w, "N2"), QStringLiteral("31/12/2026"));
    EXPECT_EQ(s.label(w, "n4"), QStringLiteral("ATIVO"));
    EXPECT_EQ(s.label(w, "N3"), QStringLiteral("BEM-VINDA"));
    EXPECT_TRUE(s.hasPhoto(w));
    EXPECT_TRUE(s.prompt.shown().isEmpty());
    EXPECT_EQ(s.rows(), QStringList{QStringLiteral("0001|ANA SOUZA|10/12/2026|14:05")});
    EXPECT_EQ(s.listed(w), QStringList{QStringLiteral("14:05|10/12/2026|ANA SOUZA")});

    // The same minute again, by leaving the box or by F1: still one row.
    s.enter(w, QStringLiteral("0001"));
    s.key(w, Qt::Key_F1);
    EXPECT_EQ(s.rows().size(), 1);

    // One minute later F1 alone adds a row: the member on screen is recorded again without a new
    // look-up.
    s.clock.set(QDateTime(QDate(2026, 12, 10), QTime(14, 6)));
    s.key(w, Qt::Key_F1);
    EXPECT_EQ(s.rows().size(), 2);

    // The next day at the same minute: a new row, listed first.
    s.clock.set(QDateTime(QDate(2026, 12, 11), QTime(14, 5)));
    s.enter(w, QStringLiteral("1"));
    // The newest day comes first, but within a day the earlier time does: on the 10th, 14:05
    // stands above 14:06.
    EXPECT_EQ(s.listed(w), (QStringList{QStringLiteral("14:05|11/12/2026|ANA SOUZA"),
                                        QStringLiteral("14:05|10/12/2026|ANA SOUZA"),
                                        QStringLiteral("14:06|10/12/2026|ANA SOUZA")}));
    // Every second line striped cyan.
    EXPECT_EQ(w->grid()->cellBackColor(2, 0), kStripeColor);
}

TEST(CheckIn, APhonePhotoIsScaledIntoTheFrameKeepingItsProportions)
{
    Desk s;
    // Far larger than the frame and with sides of 3 to 4, a ratio of 0.75. It takes the place of
    // the small photo that Desk saved, so ANA's row needs no change.
    QImage phone(3000, 4000, QImage::Format_RGB32);
    phone.fill(Qt::darkGreen);
    ASSERT_TRUE(phone.save(s.folder.file(QStringLiteral("fotos/0001.jpg")), "JPG"));
    CheckInWindow* w = s.open();
    // A large pixmap raises the size a label asks for and could push the window wider, so the size
    // before the look-up is kept to compare.
    const QSize opened = w->size();
    QTest::keyClicks(w->numberBox(), "1");
    QTest::keyClick(w->numberBox(), Qt::Key_Return);
    QTest::qWait(20);  // the window lays itself out again after the event
    EXPECT_EQ(w->size(), opened);
    const QLabel* img = w->findChild<QLabel*>(QStringLiteral("IMG1"));
    const QSize shown = img->pixmap().size();
    const QSize room = img->contentsRect().size();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.width() <= room.width() && shown.height() <= room.height());
    // At least one side must fill its room, or a picture shrunk far too much would pass the check
    // above.
    EXPECT_TRUE(shown.width() == room.width() || shown.height() == room.height());
    // Sides in whole pixels cannot keep the ratio exactly, hence the tolerance: 150 by 201 gives
    // 0.746.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 0.75, 0.02);
}

TEST(CheckIn, ARowUnderTheNameInOtherLettersCountsAsHers)
{
    Desk s;
    // Day and minute are those of the desk's clock, so only the letters of the name differ from
    // the row that the look-up would add.
    s.folder.exec(kAttendance, QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES ('0001', 'ana souza', "
                                              "'2026-12-10', '14:05')"));
    CheckInWindow* w = s.open();
    s.enter(w, QStringLiteral("1"));
    EXPECT_EQ(s.rows().size(), 1);
    // The list shows the name as the row has it, not as the members' file spells it.
    EXPECT_EQ(s.listed(w), QStringList{QStringLiteral("14:05|10/12/2026|ana souza")});
}

TEST(CheckIn, AMemberNotActiveIsRefusedUntilF1)
{
    // The two ways of not being active that Desk holds: a status other than the active word, and a
    // null one.
    struct Case {
        const char* typed;
        const char* shown;
        const char* name;
    } const cases[] = {{"2", "0002", "BRUNO LIMA"}, {"5", "0005", "ÉRICA MOTA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new desk for each case, so that no prompt or row of the case before is counted.
        Desk s;
        CheckInWindow* w = s.open();
        s.enter(w, QString::fromLatin1(c.typed));
        EXPECT_EQ(w->numberBox()->text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(s.label(w, "N1"), QString::fromUtf8(c.name));
        // The label that greets ANA carries the warning here, and the prompt says the same.
        EXPECT_EQ(s.label(w, "N3"), refusalWarning());
        EXPECT_EQ(s.prompt.texts(), QStringList{refusalWarning()});
        EXPECT_EQ(s.label(w, "N2"), QString());
        // BRUNO has a status in the file, yet it is not shown: a refusal shows the name and the
        // warning only.
        EXPECT_EQ(s.label(w, "n4"), QString());
        EXPECT_FALSE(s.hasPhoto(w));
        EXPECT_TRUE(s.rows().isEmpty());

        // F1 records the member on screen in spite of the refusal, with the same four fields as an
        // admitted one.
        s.key(w, Qt::Key_F1);
        EXPECT_EQ(s.rows(), QStringList{QString::fromLatin1(c.shown) + QLatin1Char('|') + QString::fromUtf8(c.name)
                                        + QStringLiteral("|10/12/2026|14:05")});
    }
}

// Only the stored word itself admits: another status, the word in other
// letters or with a blank beside it, or none at all is refused.
TEST(CheckIn, OnlyTheActiveWordAdmits)
{
    using Kind = CheckInLookup::Kind;
    // The optional keeps two cases apart that look alike: an empty word is stored as empty text,
    // and nullopt as null.
    const std::pair<std::optional<const char*>, Kind> cases[] = {
        {"ATIVO", Kind::Admitted},   {"DESISTENTE", Kind::Refused}, {"BLOQUEADO", Kind::Refused},
        {"EX-ALUNO", Kind::Refused}, {"OUTROS", Kind::Refused},     {"ativo", Kind::Refused},
        {"ATIVO ", Kind::Refused},   {"", Kind::Refused},           {std::nullopt, Kind::Refused},
    };
    for (const auto& [word, kind] : cases) {
        SCOPED_TRACE(word ? *word : "(none)");
        TestServices s;
        insertRow(s.folder.open(QStringLiteral("ALU.Mdb")), QStringLiteral("alu"), {{QStringLiteral("m1"), QStringLiteral("0009")},
                                            {QStringLiteral("m2"), QStringLiteral("CAIO")},
                                            {QStringLiteral("m13"), word ? QVariant(QString::fromLatin1(*word)) : QVariant()}});
        // Asks CheckIn directly, without a window, so only the rule itself is tested. The 9 must
        // be filled up here too, since the stored number is 0009.
        const CheckInLookup found = CheckIn(s.folder.data(), s.clock).checkAccess(QStringLiteral("9"));
        EXPECT_EQ(found.kind, kind);
        EXPECT_EQ(found.name, QStringLiteral("CAIO"));
        // The name is answered in both cases, but the status only for a member who is admitted.
        EXPECT_EQ(found.status, kind == Kind::Admitted ? QStringLiteral("ATIVO") : QString());
    }
}

TEST(CheckIn, NumbersOfNobodyAndOddTextShowNothingAndWriteNothing)
{
    struct Case {
        // A number that nobody has, one longer than four digits, letters, and nothing at all; none
        // of them is changed in the box.
        const char* typed;
        const char* shown;
    } const cases[] = {{"9999", "9999"}, {"12345", "12345"}, {"abc", "abc"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Desk s;
        CheckInWindow* w = s.open();
        // What ANA left on screen goes at the next look-up.
        s.enter(w, QStringLiteral("1"));
        // ANA's look-up has written her presence. It is deleted so that the rows found later can
        // come only from the second look-up.
        s.folder.exec(kAttendance, QStringLiteral("DELETE FROM freque"));
        s.enter(w, QString::fromLatin1(c.typed));
        EXPECT_EQ(w->numberBox()->text(), QString::fromLatin1(c.shown));
        EXPECT_TRUE(s.prompt.shown().isEmpty());
        EXPECT_TRUE(s.rows().isEmpty());
        // An empty box starts no look-up, so ANA stays on screen; the other texts do start one,
        // which clears labels, photo and list even though it finds nobody.
        if (*c.typed) {
            for (const char* l : {"N1", "N2", "N3", "n4"}) EXPECT_EQ(s.label(w, l), QString()) << l;
            EXPECT_FALSE(s.hasPhoto(w));
            EXPECT_EQ(w->grid()->rows(), 1);
        } else {
            EXPECT_EQ(s.label(w, "N1"), QStringLiteral("ANA SOUZA"));
        }
    }
}

TEST(CheckIn, APresenceThatCannotBeWrittenIsSaidAndTheMemberStaysShown)
{
    Desk s;
    // The file is replaced before the window opens, so both reading the list and writing the
    // presence meet a file that is no database.
    QFile::remove(s.folder.file(kAttendance));
    s.folder.writeText(kAttendance, "this is no database");
    CheckInWindow* w = s.open();
    s.enter(w, QStringLiteral("1"));
    EXPECT_EQ(s.label(w, "N1"), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(s.label(w, "n4"), QStringLiteral("ATIVO"));
    // One prompt in all, from the opening to the look-up: a list that cannot be read adds none of
    // its own.
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_TRUE(s.prompt.lastText().startsWith(QStringLiteral("A presença de ANA SOUZA não foi registrada.")))
        << s.prompt.lastText().toStdString();
    EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
}

// The member is refused on screen as for a status, but the box tells the
// file's fault, so that the desk does not send an active member away.
TEST(CheckIn, AMemberFileThatCannotBeReadRefusesAndSaysWhy)
{
    using kv::test::FileFault;
    const struct {
        std::optional<FileFault> fault;  // nothing: the file is missing
        const char* told;
    } cases[] = {{std::nullopt, "O arquivo de dados ALU.Mdb não foi encontrado"},
                 {FileFault::Damaged, "O arquivo ALU.Mdb está danificado"},
                 {FileFault::Locked, "O arquivo ALU.Mdb está em uso"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        Desk s;
        CheckInWindow* w = s.open();
        // ANA is looked up while the file is whole, which gives the later checks a list and a
        // stored row that must stay as they are.
        s.enter(w, QStringLiteral("1"));
        const QStringList listed = s.listed(w);
        ASSERT_EQ(listed.size(), 1);
        s.prompt.clear();
        const QByteArray members = kv::test::bytesOf(s.folder.file(QStringLiteral("ALU.Mdb")));
        // The optional leaves the missing-file case without a fault object and lets the others end
        // theirs at a chosen point.
        std::optional<kv::test::FaultOnFile> fault;
        if (c.fault) fault.emplace(s.folder, QStringLiteral("ALU.Mdb"), *c.fault);
        else QFile::remove(s.folder.file(QStringLiteral("ALU.Mdb")));
        s.enter(w, QStringLiteral("2"));
        // Unlike a refusal for the status, no name is shown, since the file that holds it cannot
        // be read.
        EXPECT_EQ(s.label(w, "N1"), QString());
        EXPECT_EQ(s.label(w, "N3"), refusalWarning());
        ASSERT_EQ(s.prompt.shown().size(), 1);
        EXPECT_TRUE(s.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << s.prompt.lastText().toStdString();
        EXPECT_EQ(s.prompt.shown()[0].icon, PromptIcon::Critical);
        // The number is filled up to 0002 all the same, so that step does not depend on finding
        // the member.
        EXPECT_EQ(w->numberBox()->text(), QStringLiteral("0002"));
        EXPECT_EQ(s.listed(w), listed);
        EXPECT_EQ(s.rows().size(), 1);
        // The fault must end before the bytes are read for the comparison; a locked file, for one,
        // might not be readable until then.
        fault.reset();
        if (c.fault) {
            EXPECT_EQ(kv::test::bytesOf(s.folder.file(QStringLiteral("ALU.Mdb"))), members);
        }
    }
}

TEST(CheckIn, F12ClearsAndEscClosesWhereverTheFocusIs)
{
    Desk s;
    CheckInWindow* w = s.open();
    s.enter(w, QStringLiteral("1"));
    auto* search = w->findChild<QPushButton*>(QStringLiteral("Command3"));
    // Moves the focus away from the number box, so that F12 must work from another control and
    // bring the focus back itself.
    search->setFocus();
    QApplication::processEvents();
    s.key(w, Qt::Key_F12);
    EXPECT_EQ(w->numberBox()->text(), QString());
    for (const char* l : {"N1", "N2", "N3", "n4"}) EXPECT_EQ(s.label(w, l), QString()) << l;
    EXPECT_FALSE(s.hasPhoto(w));
    EXPECT_EQ(w->grid()->rows(), 1);
    EXPECT_EQ(QApplication::focusWidget(), w->numberBox());
    // Leaving the emptied box looks nothing up.
    EXPECT_EQ(s.rows().size(), 1);

    search->setFocus();
    QApplication::processEvents();
    s.key(w, Qt::Key_Escape);
    // Qt holds a deleteLater back until an event loop takes it up. Sending these events by hand
    // carries out the deletion that the closing asked for before find looks for the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(s.windows.find(QStringLiteral("ACESSO")));
}

TEST(CheckIn, ThePickByNameHandsTheCodeBackAndTheLookUpWaitsForLeaving)
{
    Desk s;
    CheckInWindow* w = s.open();
    w->findChild<QPushButton*>(QStringLiteral("Command3"))->click();
    // The click returns while the pick is still open, although it is modal, so the test can go on
    // and work in it.
    QWidget* pick = s.windows.find(QStringLiteral("busnome"));
    ASSERT_TRUE(pick);
    EXPECT_TRUE(pick->isModal());
    // Two small letters are enough: they leave ANA SOUZA alone among the three members, as letter
    // case does not count.
    pick->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("an"));
    auto* grid = pick->findChild<BoundGrid*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(grid->rowCount(), 1);
    // Emitting the signal stands for a double click on the only row, without needing its place on
    // the screen.
    emit grid->rowDoubleClicked(0);
    QApplication::setActiveWindow(w);
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_EQ(w->numberBox()->text(), QStringLiteral("0001"));
    EXPECT_EQ(w->focusWidget(), w->numberBox());
    // The code is in the box but nothing is recorded yet; the row comes only when Return leaves
    // the box below.
    EXPECT_TRUE(s.rows().isEmpty());
    w->numberBox()->setFocus();
    QTest::keyClick(w->numberBox(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s.rows().size(), 1);
}

TEST(CheckIn, OpensOnceWithoutBlockingItsOpener)
{
    Desk s;
    QWidget* first = s.windows.open(QStringLiteral("ACESSO"), OpenMode::Modeless);
    QWidget* again = s.windows.open(QStringLiteral("ACESSO"), OpenMode::Modeless);
    EXPECT_EQ(first, again);
    EXPECT_FALSE(first->isModal());
}

TEST(CheckIn, TheHiddenRebuildRefillsTheTurnstileListOrSaysWhyNot)
{
    Desk s;
    CheckInWindow* w = s.open();
    w->rebuildAccessList();
    EXPECT_EQ(s.prompt.texts(), QStringList{QStringLiteral("Arquivo para catraca atualizado com sucesso.")});
    // ANA is in; BRUNO is blocked and ÉRICA has no status.
    EXPECT_EQ(s.folder.value(QStringLiteral("catraca.MDB"), QStringLiteral("SELECT group_concat(nome || '=' || matricula) "
                                                                           "FROM listaacesso")),
              QStringLiteral("ANA SOUZA=00000000000000000001"));

    s.prompt.clear();
    // Without its file the list cannot be refilled. The test asks for exactly one prompt that is
    // not the success message and leaves its wording open.
    QFile::remove(s.folder.file(QStringLiteral("catraca.MDB")));
    w->rebuildAccessList();
    ASSERT_EQ(s.prompt.shown().size(), 1);
    EXPECT_NE(s.prompt.lastText(), QStringLiteral("Arquivo para catraca atualizado com sucesso."));
}

// Desk with four presences, stored in neither the order of names nor that of days, and one of them
// in small letters. The sorted list thus differs from the file, and a deletion by exact name
// differs from one that ignores case.
struct Browser : Desk {
    Browser()
    {
        folder.exec(kAttendance,
                    QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES "
                                   "('0002', 'BRUNO LIMA', '2026-12-09', '08:00'), "
                                   "('0001', 'ANA SOUZA', '2026-12-10', '14:05'), "
                                   "('0001', 'ANA SOUZA', '2026-12-09', '07:30'), "
                                   "('0001', 'ana souza', '2026-12-08', '10:00')"));
    }
    // Hides Desk::open, and does not wait for an active window: these tests set texts and click
    // buttons by code, which needs no focus.
    AttendanceWindow* open()
    {
        return qobject_cast<AttendanceWindow*>(windows.open(QStringLiteral("prese"), OpenMode::Modal));
    }
    QStringList names() const
    {
        QStringList out;
        // The order of writing shows which rows a deletion left, whatever order the window lists
        // them in.
        Rows r = folder.open(kAttendance).query(QStringLiteral("SELECT a2 FROM freque ORDER BY rowid"));
        while (r.next()) out << r.text(0);
        return out;
    }
    bool isOpen() const
    {
        // A closed window may still wait for its deletion, and find could then answer it; the
        // waiting deletions are carried out first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return windows.find(QStringLiteral("prese"));
    }
};

TEST(AttendanceBrowser, ListsByNameThenDay)
{
    Browser s;
    AttendanceWindow* w = s.open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pesquisa"));
    QStringList lines;
    for (int r = 0; r < w->grid()->rowCount(); ++r)
        lines << QStringList{w->grid()->text(r, 0), w->grid()->text(r, 1), w->grid()->text(r, 2), w->grid()->text(r, 3)}
                     .join(QLatin1Char('|'));
    // Both spellings count as one name, so the day decides among ANA's three rows: the 8th, the
    // 9th, the 10th. BRUNO follows, although his 9th is earlier than her last day.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("0001|ana souza|08/12/2026|10:00"),
                                  QStringLiteral("0001|ANA SOUZA|09/12/2026|07:30"),
                                  QStringLiteral("0001|ANA SOUZA|10/12/2026|14:05"),
                                  QStringLiteral("0002|BRUNO LIMA|09/12/2026|08:00")}));
    // The corner picture closes it.
    w->findChild<QToolButton*>(QStringLiteral("Image1"))->click();
    EXPECT_FALSE(s.isOpen());
}

TEST(AttendanceBrowser, ListsNamesakesMissingNamesAndDaysAndTheEndsOfPeriodsInOrder)
{
    // With pages this small the fifteen rows come in several fetches, so the order must also hold
    // from one page to the next. The object has a name because a temporary would be gone before
    // the window opens.
    const kv::test::SmallPages pages(2);
    Desk s;
    s.folder.exec(kAttendance,
                  QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES "
                                 "('0001', 'ANA', '2026-03-10', '18:00'), ('0001', 'ANA', '2026-03-10', '08:00'), "
                                 "('0002', 'ana', '2026-03-10', '09:00'), ('0001', 'ANA', '2025-12-31', '07:00'), "
                                 "('0001', 'ANA', '2026-01-01', '07:00'), ('0003', 'ANA PAULA', '2026-02-28', '10:00'), "
                                 "('0004', 'ÁGATA', '2026-03-01', '10:00'), ('0005', 'AGATA', '2026-03-10', '11:00'), "
                                 "('0006', '', '2026-03-10', '12:00'), ('0007', NULL, '2026-03-09', '12:00'), "
                                 "('0008', 'A_B', '2026-03-09', '13:00'), ('0009', 'AXB', '2026-03-09', '13:00'), "
                                 "('0010', 'PEDRO', NULL, '14:00'), ('0002', 'Ana', '2026-03-10', '08:00'), "
                                 "('0010', 'PEDRO', '2026-02-28', '06:00')"));
    auto* w = qobject_cast<AttendanceWindow*>(s.windows.open(QStringLiteral("prese"), OpenMode::Modal));
    ASSERT_TRUE(w);
    // The grid has only the rows fetched so far; the loop draws in the rest, or the comparison
    // would see just the start of the list.
    QAbstractItemModel* m = w->grid()->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList lines;
    for (int r = 0; r < w->grid()->rowCount(); ++r)
        lines << QStringList{w->grid()->text(r, 0), w->grid()->text(r, 1), w->grid()->text(r, 2), w->grid()->text(r, 3)}
                     .join(QLatin1Char('|'));
    // Null and empty names count alike and come first, by day. AGATA stands before ÁGATA despite
    // her later day, so the accent decides before the day does. The time does not sort: on 10/03
    // ANA's 18:00 stays above her 08:00, as they were written. For PEDRO the missing day comes
    // before the dated one.
    const QStringList expected{"0007||09/03/2026|12:00",         "0006||10/03/2026|12:00",
                               "0008|A_B|09/03/2026|13:00",      "0005|AGATA|10/03/2026|11:00",
                               "0004|ÁGATA|01/03/2026|10:00",    "0001|ANA|31/12/2025|07:00",
                               "0001|ANA|01/01/2026|07:00",      "0001|ANA|10/03/2026|18:00",
                               "0001|ANA|10/03/2026|08:00",      "0002|ana|10/03/2026|09:00",
                               "0002|Ana|10/03/2026|08:00",      "0003|ANA PAULA|28/02/2026|10:00",
                               "0009|AXB|09/03/2026|13:00",      "0010|PEDRO||14:00",
                               "0010|PEDRO|28/02/2026|06:00"};
    // Joined into one text with a line for each row, so that a failure prints lines that can be
    // read side by side.
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    w->close();
}

TEST(AttendanceBrowser, DeletesTheRowsOfExactlyTheTypedNameAndCloses)
{
    // The name must match to the letter, unlike in the check-in: a blank at the end deletes
    // nothing, not even the row in small letters, and capitals delete the two rows in capitals
    // only. An empty name deletes nothing, not even everything.
    struct Case {
        const char* typed;
        QStringList left;
    } const cases[] = {
        {"ana souza ", {"BRUNO LIMA", "ANA SOUZA", "ANA SOUZA", "ana souza"}},
        {"ANA SOUZA", {"BRUNO LIMA", "ana souza"}},
        {"", {"BRUNO LIMA", "ANA SOUZA", "ANA SOUZA", "ana souza"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Browser s;
        AttendanceWindow* w = s.open();
        w->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::fromLatin1(c.typed));
        w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
        EXPECT_TRUE(s.prompt.shown().isEmpty());
        EXPECT_EQ(s.names(), c.left);
        // The window closes in all three cases, also when no row was deleted.
        EXPECT_FALSE(s.isOpen());
    }
}

TEST(AttendanceBrowser, DeletesEverythingOnlyAfterYes)
{
    Browser s;
    AttendanceWindow* w = s.open();
    // The answer is set before the click, because the question is asked and answered while the
    // click runs.
    s.prompt.answerNo();
    w->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(s.prompt.texts(),
              QStringList{QString::fromUtf8("Confirma exclusão de todos os dados registrados neste módulo?")});
    EXPECT_EQ(s.prompt.shown()[0].buttons, PromptButtons::YesNo);
    // After No the four rows and the window are still there, so the same window can be asked again
    // for the Yes.
    EXPECT_EQ(s.names().size(), 4);
    EXPECT_TRUE(s.isOpen());

    s.prompt.answerYes();
    w->findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    EXPECT_TRUE(s.names().isEmpty());
    EXPECT_FALSE(s.isOpen());
}

TEST(AttendanceBrowser, AFailedDeletionIsSaidAndTheWindowStays)
{
    Browser s;
    AttendanceWindow* w = s.open();
    // The file is replaced while the window is open, so the list was read without trouble and only
    // the deletion fails.
    QFile::remove(s.folder.file(kAttendance));
    s.folder.writeText(kAttendance, "this is no database");
    w->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("ANA SOUZA"));
    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    EXPECT_EQ(s.prompt.shown().size(), 1);
    // After a deletion that works the window closes, so its staying open marks the failure along
    // with the single prompt.
    EXPECT_TRUE(s.isOpen());
}

}  // namespace
