/*
 * Drives the register windows by mouse, keyboard, menu and focus, then checks the boxes, the list,
 * the messages and the stored rows. `Registers` supplies the services and opens a window by its
 * entry in `kWindows`, finding boxes by object name. Rows or damaged bytes are put in the files
 * before the window is opened, so that it starts from them. Messages are collected by the test
 * prompt and print requests by the test report service, where the tests read them back.
 */
#include "services/WindowService.h"
#include "widgets/FieldText.h"
#include "widgets/FlexGrid.h"
#include "services/QtPointer.h"
#include "registers/ClassesWindow.h"
#include "registers/RegisterWindow.h"
#include "registers/StaffWindow.h"
#include "registers/VisitorsWindow.h"
#include "registers/Windows.h"
#include "shell/StartupWindows.h"
#include "support/TestServices.h"
#include "support/PdfText.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace kv;
using namespace kv::registers;
using kv::test::TestServices;

namespace {

// What the four registers share, window by window.
struct Window {
    // The name the window is registered under, which is also the object name a top-level window is
    // searched by in the F2 test.
    const char* name;
    OpenMode mode;
    const char* field;       // a field typed into and dropped
    const char* backButton;
    const char* backMenu;    // the menu entry's object name
    const char* pointerBox;  // the box that puts the ordinary pointer back when entered
};

// The tests below refer to these entries by position, 0 for MODA to 3 for FORNE, so a new entry
// belongs at the end. For the first three, `pointerBox` is also the box that shows the code.
const Window kWindows[] = {
    {"MODA", OpenMode::Modeless, "M5", "SSCommand8", "xa4", "M1"},
    {"PRO", OpenMode::Modal, "P3", "SSCommand8", "gh", "P1"},
    {"VISI", OpenMode::Modeless, "P3", "SSCommand8", "gh", "P1"},
    {"FORNE", OpenMode::Modal, "A3", "Command7", "mnuVolta", "a2"},
};

// The base class is built first, so `services` is ready when the constructor registers the windows
// with it.
struct Registers : TestServices {
    Registers() { registerWindows(services); }
    QWidget* open(const Window& w)
    {
        QWidget* window = windows.open(QString::fromLatin1(w.name), w.mode);
        // Focus events reach a widget only while its window is active, and the tests rely on boxes
        // being entered and left. The wait is an EXPECT because an ASSERT cannot be used in a
        // function that returns a value.
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << w.name;
        return window;
    }
};

TEST(RegisterWindows, BackClosesWithoutAQuestionAndTheNextOpeningIsFresh)
{
    for (const Window& w : kWindows) {
        for (const bool byMenu : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (byMenu ? " menu" : " button"));
            Registers r;
            // A `QPointer` turns null when its window is destroyed, which lets the test tell a
            // deleted window from one that is merely hidden.
            QPointer<QWidget> window = r.open(w);
            kv::setTextOf(window->findChild<QWidget*>(QString::fromLatin1(w.field)), QStringLiteral("não gravado"));
            if (byMenu)
                window->findChild<QAction*>(QString::fromLatin1(w.backMenu))->trigger();
            else
                QTest::mouseClick(window->findChild<QToolButton*>(QString::fromLatin1(w.backButton)), Qt::LeftButton);
            // A deletion asked for with `deleteLater` waits for an event loop to take it up, and
            // none is running here, so the pending ones are carried out by hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window.isNull());
            // The field held unsaved text, yet closing must not have asked about it.
            EXPECT_TRUE(r.prompt.shown().isEmpty());

            QWidget* again = r.open(w);
            // The text typed before closing must not come back, which it would if the old window
            // or its contents were reused.
            EXPECT_EQ(kv::textOf(again->findChild<QWidget*>(QString::fromLatin1(w.field))), QString());
        }
    }
}

TEST(RegisterWindows, EnteringTheCodeOrNameBoxPutsTheOrdinaryPointerBack)
{
    for (const Window& w : kWindows) {
        SCOPED_TRACE(w.name);
        Registers r;
        QWidget* window = r.open(w);
        QWidget* box = window->findChild<QWidget*>(QString::fromLatin1(w.pointerBox));
        // The focus starts on another field, since a box that already has it would get no focus
        // event from `setFocus`.
        window->findChild<QWidget*>(QString::fromLatin1(w.field))->setFocus();
        // Lives to the end of the loop body, so an ordinary pointer at the check is the work of
        // the box and not of this object's destructor.
        const BusyPointer leftOn;
        box->setFocus();
        EXPECT_FALSE(isBusyPointer());
        // EXPECT carries on after a failure, so the pointer is put back here before the next
        // window is tried.
        setNormalPointer();
    }
}

// "Novo" from the menu, which takes no focus, while a field with work of its
// own has it: that work must not undo the emptying.
TEST(RegisterWindows, NewFromTheMenuEmptiesWhateverFieldHadTheFocus)
{
    struct Case {
        int window;
        const char* focused;
        const char* value;
        const char* menu;
    };
    const Case cases[] = {
        {0, "M2", "JUDÔ", "xa2"},        // the modality box filters the list when left
        {1, "P7", "05061990", "ghdf"},   // a date box left empty shows today
        {1, "P2", "ANA", "ghdf"},        // the name box loads the person when left
        {2, "P2", "ANA", "ghdf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kWindows[c.window].name) + " " + c.focused);
        Registers r;
        // Two classes are stored here but one person in each of the other two files, which is
        // where the counts further down come from.
        r.folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES ('0001', 'JUDÔ'), ('0002', 'YOGA')"));
        r.folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p7) VALUES ('0001', 'ANA', '05/06/1990')"));
        r.folder.exec(QStringLiteral("VISI.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p3) VALUES ('0001', 'ANA', '3333')"));
        auto* window = qobject_cast<RegisterWindow*>(r.open(kWindows[c.window]));
        QWidget* field = window->findChild<QWidget*>(QString::fromLatin1(c.focused));
        // The field must have the focus before its text is set, so that the work it does on being
        // left is still to come when the menu entry runs.
        field->setFocus();
        kv::setTextOf(field, QString::fromUtf8(c.value));
        window->findChild<QAction*>(QString::fromLatin1(c.menu))->trigger();
        // Lets work that was queued by the change of focus run first, as it could fill the fields
        // again after they were emptied.
        QApplication::processEvents();
        for (const char* name : {c.focused, "P3", "P7"}) {
            // Not every window has both P3 and P7, so a missing one is skipped. They are looked at
            // because loading ANA would fill them: P3 with '3333' for the visitor, P7 with the
            // birth date for the staff.
            if (QWidget* f = window->findChild<QWidget*>(QString::fromLatin1(name))) {
                EXPECT_EQ(kv::textOf(f), QString()) << name;
            }
        }
        const int stored = c.window == 0 ? 2 : 1;
        // After "Novo" the code box shows the next free code in four digits: "0003" with two
        // classes stored, "0002" with one person.
        EXPECT_EQ(kv::textOf(window->findChild<QWidget*>(QString::fromLatin1(kWindows[c.window].pointerBox))),
                  QStringLiteral("%1").arg(stored + 1, 4, 10, QLatin1Char('0')));
        if (window->grid()) {
            // For the classes, a list still filtered by JUDÔ would show one row instead of two.
            EXPECT_EQ(window->grid()->dataRows(), stored);
        }
    }
}

// The list under the fields shows what the save has just stored, as a
// person expects, without a "Novo" first.
TEST(RegisterWindows, ASavedRecordJoinsTheListAtOnce)
{
    struct Case {
        int window;
        const char* required;  // the field the save needs
        const char* typed;
        int listed;            // the classes: cut down to the modality left
    };
    // Each file starts with one record, so both lists could hold two after the save. The staff
    // list shows both, but leaving the modality box filters the classes to YOGA, which leaves one.
    for (const Case& c : {Case{0, "M2", "YOGA", 1}, Case{1, "P2", "JOAO", 2}}) {
        SCOPED_TRACE(kWindows[c.window].name);
        Registers r;
        r.folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES ('0001', 'JUDÔ')"));
        r.folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2) VALUES ('0001', 'ANA')"));
        auto* window = qobject_cast<RegisterWindow*>(r.open(kWindows[c.window]));
        QWidget* field = window->findChild<QWidget*>(QString::fromLatin1(c.required));
        QTest::mouseClick(field, Qt::LeftButton);
        // The keys go to whichever widget has the focus after the click, which need not be `field`
        // itself but may be an editor inside it.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::mouseClick(window->button(0), Qt::LeftButton);
        // Stops here if the save was refused, since the list would then say nothing about it.
        ASSERT_EQ(r.prompt.lastText(), QStringLiteral("Operação confirmada."));
        QStringList listed;
        // Row 0 holds the headings, so the records start at 1. Columns 0 and 1 are joined as code
        // and name, for example "0002 YOGA".
        for (int row = 1; row < window->grid()->rows(); ++row)
            listed << window->grid()->textMatrix(row, 0) + QLatin1Char(' ') + window->grid()->textMatrix(row, 1);
        EXPECT_TRUE(listed.contains(QStringLiteral("0002 ") + QString::fromLatin1(c.typed))) << listed.join(QLatin1Char(',')).toStdString();
        EXPECT_EQ(listed.size(), c.listed);
    }
}

// Two desks add a record at once, both windows showing the same free code:
// the second save takes the next code and says so, and no record is lost.
TEST(RegisterWindows, TwoWindowsAddingAtOnceKeepBothRecords)
{
    struct Case {
        const char* name;
        // Builds the window directly instead of through the window service, so that two of the
        // same kind can be open side by side.
        std::function<RegisterWindow*(Services&)> make;
        const char* file;
        const char* table;
        const char* codeColumn;
        const char* nameColumn;
        const char* codeBox;
        const char* required;
        const char* told;          // after the second save
        bool showsSavedCode;       // the classes go on to the next code instead
    };
    const Case cases[] = {
        {"MODA", [](Services& s) { return new ClassesRegister(s); }, "MODA.Mdb", "moda", "m1", "m2", "M1", "M2",
         "Operação confirmada. O código 0001 já estava em uso: a turma foi gravada com o código 0002.", false},
        {"PRO", [](Services& s) { return new StaffRegister(s); }, "PRO.Mdb", "PRO", "p1", "p2", "P1", "P2",
         "Operação confirmada. O código 0001 já estava em uso: o cadastro foi gravado com o código 0002.", true},
        {"VISI", [](Services& s) { return new VisitorsRegister(s); }, "VISI.Mdb", "PRO", "p1", "p2", "P1", "P2",
         "Operação confirmada. O código 0001 já estava em uso: o visitante foi gravado com o código 0002.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Registers r;
        // Both windows are built before anything is saved, so both offer 0001. They are declared
        // after `r` and therefore destroyed before the services they use.
        std::unique_ptr<RegisterWindow> first(c.make(r.services));
        std::unique_ptr<RegisterWindow> second(c.make(r.services));
        // The two windows take turns, and the one about to be typed into or clicked must be the
        // active one.
        const auto activate = [](QWidget* w) {
            w->show();
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        };
        const auto code = [&](RegisterWindow* w) { return kv::textOf(w->findChild<QWidget*>(QString::fromLatin1(c.codeBox))); };
        const auto type = [&](RegisterWindow* w, const char* text) {
            activate(w);
            QTest::mouseClick(w->findChild<QWidget*>(QString::fromLatin1(c.required)), Qt::LeftButton);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
        };
        // Returns the last message shown, which is how the caller learns whether the code had to
        // change.
        const auto save = [&](RegisterWindow* w) {
            activate(w);
            QTest::mouseClick(w->button(0), Qt::LeftButton);
            return r.prompt.lastText();
        };
        type(first.get(), "ANA");
        type(second.get(), "BIA");
        EXPECT_EQ(code(first.get()), QStringLiteral("0001"));
        EXPECT_EQ(code(second.get()), QStringLiteral("0001"));

        EXPECT_EQ(save(first.get()), QStringLiteral("Operação confirmada."));
        EXPECT_EQ(save(second.get()), QString::fromUtf8(c.told));
        // The first save kept 0001 and the second took 0002. Staff and visitors go on showing
        // those codes, while the classes window moves on to the next free one: 0002 in the first
        // window and 0003 in the second.
        EXPECT_EQ(code(first.get()), c.showsSavedCode ? QStringLiteral("0001") : QStringLiteral("0002"));
        EXPECT_EQ(code(second.get()), c.showsSavedCode ? QStringLiteral("0002") : QStringLiteral("0003"));
        // The inner query sorts by code so that the joined text comes out in a fixed order, with a
        // lost or doubled record plain to see.
        const auto stored = [&] {
            return r.folder.value(QString::fromLatin1(c.file),
                                  QStringLiteral("SELECT group_concat(code || ' ' || name, ',') FROM "
                                                 "(SELECT %1 AS code, %2 AS name FROM %3 ORDER BY %1)")
                                      .arg(QLatin1String(c.codeColumn), QLatin1String(c.nameColumn), QLatin1String(c.table)));
        };
        EXPECT_EQ(stored(), QStringLiteral("0001 ANA,0002 BIA"));
        // The classes windows are already on a new, empty record, so there is no stored one on
        // screen to save again.
        if (!c.showsSavedCode) continue;
        // Each window now shows its stored record, and saves it in place.
        EXPECT_EQ(save(second.get()), QStringLiteral("Operação confirmada."));
        EXPECT_EQ(save(first.get()), QStringLiteral("Operação confirmada."));
        // Saving again has updated both rows in place: no third record, and neither name written
        // over the other.
        EXPECT_EQ(stored(), QStringLiteral("0001 ANA,0002 BIA"));
    }
}

// Code boxes, and the capacity of a class, take digits only; the
// four-digit registers take four at most.
TEST(RegisterWindows, DigitBoxes)
{
    struct Case {
        int window;  // index into kWindows
        const char* box;
        const char* typed;
        const char* kept;
    };
    // The letters, blanks and signs are dropped as they are typed, and then the length counts: "1a
    // 2-3.45" holds five digits, of which M1 keeps "1234". The supplier code A1 is longer and
    // keeps its seven digits.
    const Case cases[] = {
        {0, "M1", "1a 2-3.45", "1234"}, {0, "M6", "2x0 ", "20"},     {1, "P1", "9'9z", "99"},
        {2, "P1", "12345", "1234"},     {3, "A1", "1234567a", "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kWindows[c.window].name) + " " + c.box);
        Registers r;
        QWidget* window = r.open(kWindows[c.window]);
        auto* box = window->findChild<QLineEdit*>(QString::fromLatin1(c.box));
        box->setFocus();
        // The code boxes of the first three windows open with the next free code, whose four
        // digits would leave no room for the typing.
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
    }
}

TEST(RegisterWindows, PrintedListsKeepPhonesTimesAndDaysOnOneLine)
{
    Registers r;
    // The long name competes with the other columns for the width of the page, so that a column
    // too narrow for its text would show as a broken line.
    r.folder.exec(QStringLiteral("PRO.Mdb"),
                  QStringLiteral("INSERT INTO PRO (p1, p2, p3, p4, p14, p15, p16, p17) VALUES ('0001', "
                                 "'MARIA APARECIDA DOS SANTOS OLIVEIRA', '(11)90011-0000', '(11)3456-7890', "
                                 "'MUSCULAÇÃO', 'MANHÃ/TARDE', 'SEGUNDA, QUARTA E SEXTA', '07:00 ÀS 08:00')"));
    r.folder.exec(QStringLiteral("MODA.Mdb"),
                  QStringLiteral("INSERT INTO moda (m1, m2, m3, m4, m5, m6, P2) VALUES ('0001', 'HIDROGINÁSTICA', "
                                 "'MANHÃ/TARDE', 'SEGUNDA, QUARTA E SEXTA', '07:00 ÀS 08:00', '25', "
                                 "'MARIA APARECIDA DOS SANTOS OLIVEIRA')"));
    struct Case {
        const char* window;
        QStringList whole;
        QStringList headings;
    };
    const Case cases[] = {
        {"PRO", {QStringLiteral("(11)90011-0000"), QStringLiteral("(11)3456-7890"), QStringLiteral("07:00 ÀS 08:00")},
         {QStringLiteral("1º TELEFONE"), QStringLiteral("2º TELEFONE"), QStringLiteral("HORÁRIO")}},
        {"MODA", {QStringLiteral("SEGUNDA, QUARTA E SEXTA"), QStringLiteral("07:00 ÀS 08:00"), QStringLiteral("MANHÃ/TARDE")},
         {QStringLiteral("DIAS DA SEMANA"), QStringLiteral("QT.ALUNOS"), QStringLiteral("PROFESSOR")}},
    };
    for (const Case& c : cases) {
        // The entry is looked up for its open mode. `qstrcmp` compares the letters, where `==`
        // would compare the addresses of the two texts.
        const Window& w = *std::find_if(std::begin(kWindows), std::end(kWindows),
                                        [&](const Window& k) { return qstrcmp(k.name, c.window) == 0; });
        auto* reg = qobject_cast<RegisterWindow*>(r.windows.open(QString::fromLatin1(c.window), w.mode));
        ASSERT_TRUE(reg) << c.window;
        reg->print();
        ASSERT_FALSE(r.reports.requests.isEmpty());
        // Printing has so far only left a request with the test report service. It is taken out
        // and sent to a PDF file, so that the real engine below lays out the page.
        ReportRequest request = r.reports.requests.takeLast();
        request.destination = ReportDestination::Pdf;
        request.pdfPath = r.folder.file(QString::fromLatin1(c.window) + QStringLiteral(".pdf"));
        QtReportService engine(r.folder.data(), &r.clock, [d = r.folder.data()] { return gymName(d); });
        QString error;
        ASSERT_TRUE(engine.run(request, &error)) << error.toStdString();
        const QString text = kv::test::pdfText(request.pdfPath);
        for (const QString& s : c.whole + c.headings) {
            // Each on one line: some line of the page holds it whole.
            bool whole = false;
            // A value wrapped within its column is split over two lines of the extracted text, and
            // then no single line contains it.
            for (const QString& line : text.split(QLatin1Char('\n'))) whole = whole || line.contains(s);
            EXPECT_TRUE(whole) << c.window << ": " << s.toStdString() << "\n" << text.toStdString();
        }
        EXPECT_FALSE(text.contains(QStringLiteral("Celular"))) << c.window;
        // PRO is opened modal, so it is closed before the next pass opens MODA with the same
        // services.
        reg->close();
    }
}

TEST(RegisterWindows, ARegisterWhoseFileIsDamagedShowsWhyAndDoesNotOpen)
{
    const std::pair<const char*, const char*> files[] = {
        {"MODA", "MODA.Mdb"}, {"PRO", "PRO.Mdb"}, {"VISI", "VISI.Mdb"}, {"FORNE", "FORNEx.MDB"}};
    for (const auto& [window, file] : files) {
        Registers r;
        // The file exists and has a size, but its repeated byte makes no data file, so the opening
        // fails on the contents and not on a missing file.
        r.folder.writeText(QString::fromLatin1(file), QByteArray(4096, '\x5a'));
        const Window& w = *std::find_if(std::begin(kWindows), std::end(kWindows),
                                        [&](const Window& k) { return qstrcmp(k.name, window) == 0; });
        EXPECT_EQ(r.windows.open(QString::fromLatin1(window), w.mode), nullptr) << window;
        // The window that failed to open must not stay known to the service, where a later look-up
        // would find it.
        EXPECT_EQ(r.windows.find(QString::fromLatin1(window)), nullptr) << window;
        // Checked with ASSERT because the lines below read the last message, which has to be the
        // one about the damage.
        ASSERT_EQ(r.prompt.shown().size(), 1) << window << ": one message, not one per list";
        const QString text = r.prompt.lastText();
        // The message has to name the file, say that it is damaged and give the menu path for
        // maintenance, so the user knows where to go next.
        EXPECT_TRUE(text.contains(QString::fromLatin1(file))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("danificado"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("06-Operacional › 10-Manutenção"))) << text.toStdString();
        // The opening broke off part of the way through, and the busy pointer must not be left on
        // by it.
        EXPECT_FALSE(isBusyPointer()) << window;
    }
}

TEST(RegisterWindows, F2OverADamagedClassesFileShowsWhyAndOpensNothing)
{
    Registers r;
    // Adds the shell's own windows to the registers that the constructor has already registered,
    // as the main window is needed here.
    shell::registerWindows(r.services);
    r.folder.writeText(QStringLiteral("MODA.Mdb"), QByteArray(4096, '\x5a'));
    // The file is damaged before the start, and the program must still come up with its main
    // window.
    ASSERT_TRUE(shell::start(r.services));
    QWidget* main = r.windows.find(QStringLiteral("INI"));
    ASSERT_TRUE(main);
    QTest::keyClick(main, Qt::Key_F2);
    EXPECT_EQ(r.windows.find(QStringLiteral("MODA")), nullptr);
    ASSERT_EQ(r.prompt.shown().size(), 1);
    EXPECT_TRUE(r.prompt.lastText().startsWith(
        QStringLiteral("O arquivo MODA.Mdb está danificado ou não é um arquivo de dados do programa.")))
        << r.prompt.lastText().toStdString();
    // Goes through the real top-level widgets as well, since `find` answers only for windows the
    // service knows and a half-built one could still be on screen.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible() && w->objectName() == QLatin1String("MODA"));
}

}  // namespace
