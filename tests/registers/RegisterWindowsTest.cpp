#include "platform/WindowService.h"
#include "widgets/FlexGrid.h"
#include "platform/QtPointer.h"
#include "registers/RegisterWindow.h"
#include "registers/Windows.h"
#include "support/TestServices.h"

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::registers;
using kv::test::TestServices;

namespace {

// What the four registers share, window by window.
struct Window {
    const char* name;
    OpenMode mode;
    const char* field;       // a field typed into and dropped
    const char* backButton;
    const char* backMenu;    // the menu entry's object name
    const char* pointerBox;  // the box that puts the ordinary pointer back when entered
};

const Window kWindows[] = {
    {"MODA", OpenMode::Modeless, "M5", "SSCommand8", "xa4", "M1"},
    {"PRO", OpenMode::Modal, "P3", "SSCommand8", "gh", "P1"},
    {"VISI", OpenMode::Modeless, "P3", "SSCommand8", "gh", "P1"},
    {"FORNE", OpenMode::Modal, "A3", "Command7", "mnuVolta", "a2"},
};

struct Registers : TestServices {
    Registers() { registerWindows(services); }
    QWidget* open(const Window& w)
    {
        QWidget* window = windows.open(QString::fromLatin1(w.name), w.mode);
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
            QPointer<QWidget> window = r.open(w);
            setFieldText(window->findChild<QWidget*>(QString::fromLatin1(w.field)), QStringLiteral("não gravado"));
            if (byMenu)
                window->findChild<QAction*>(QString::fromLatin1(w.backMenu))->trigger();
            else
                QTest::mouseClick(window->findChild<QToolButton*>(QString::fromLatin1(w.backButton)), Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(window.isNull());
            EXPECT_TRUE(r.prompt.shown().isEmpty());

            QWidget* again = r.open(w);
            EXPECT_EQ(fieldText(again->findChild<QWidget*>(QString::fromLatin1(w.field))), QString());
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
        window->findChild<QWidget*>(QString::fromLatin1(w.field))->setFocus();
        setBusyPointer();
        box->setFocus();
        EXPECT_FALSE(isBusyPointer());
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
        r.folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES ('0001', 'JUDÔ'), ('0002', 'YOGA')"));
        r.folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p7) VALUES ('0001', 'ANA', '05/06/1990')"));
        r.folder.exec(QStringLiteral("VISI.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, p3) VALUES ('0001', 'ANA', '3333')"));
        auto* window = qobject_cast<RegisterWindow*>(r.open(kWindows[c.window]));
        QWidget* field = window->findChild<QWidget*>(QString::fromLatin1(c.focused));
        field->setFocus();
        setFieldText(field, QString::fromUtf8(c.value));
        window->findChild<QAction*>(QString::fromLatin1(c.menu))->trigger();
        QApplication::processEvents();
        for (const char* name : {c.focused, "P3", "P7"}) {
            if (QWidget* f = window->findChild<QWidget*>(QString::fromLatin1(name))) {
                EXPECT_EQ(fieldText(f), QString()) << name;
            }
        }
        const int stored = c.window == 0 ? 2 : 1;
        EXPECT_EQ(fieldText(window->findChild<QWidget*>(QString::fromLatin1(kWindows[c.window].pointerBox))),
                  QStringLiteral("%1").arg(stored + 1, 4, 10, QLatin1Char('0')));
        if (window->grid()) {
            EXPECT_EQ(window->grid()->dataRows(), stored);
        }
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
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text(), QString::fromLatin1(c.kept));
    }
}

}  // namespace
