/*
 * Checks the two ways a window gets its commands: a menu bar with buttons put in a layout, and a
 * menu bar on top of a fixed-size window. Each test builds a bare window, passes in a list of
 * commands and inspects the returned bar. The first also runs the commands and reads the order of
 * effects from a shared string list.
 */
#include "widgets/WindowParts.h"

#include "base/Twips.h"
#include "widgets/EntryFields.h"

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using kv::shell::ButtonPicture;
using kv::shell::MenuCommand;

// Looks the action up by object name through all descendants of the window; the result is null
// when no action has that name.
QAction* entry(QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

// Button and menu entry run the same command; the click takes the focus
// first, so the field left does its work before the command.
TEST(WindowParts, ACommandRunsFromItsButtonAndItsMenuEntryAfterTheFieldLeft)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    QStringList done;
    kv::onFocusLost(field, [&] { done << QStringLiteral("left"); });
    const kv::shell::CommandBar bar = kv::shell::addMenuCommands(&window, layout, {
        {QStringLiteral("Command1"), QStringLiteral("mnuGrava"), QStringLiteral("&Grava"), ButtonPicture::Save, [&] { done << QStringLiteral("save"); }, QStringLiteral("Grava")},
        {QStringLiteral("Command2"), QStringLiteral("mnuVolta"), QStringLiteral("Volta"), ButtonPicture::Back, [&] { done << QStringLiteral("back"); }},
    }, 32);
    layout->addWidget(field);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // An assert, because the indexing below needs both buttons to exist.
    ASSERT_EQ(bar.buttons.size(), 2);
    EXPECT_EQ(bar.buttons[0]->objectName(), QStringLiteral("Command1"));
    EXPECT_EQ(bar.buttons[0]->toolTip(), QStringLiteral("Grava"));
    EXPECT_TRUE(bar.buttons[1]->toolTip().isEmpty());
    // Compares pointers, so the named actions must sit directly in the bar, in command order.
    EXPECT_EQ(bar.menu->actions(), (QList<QAction*>{entry(&window, "mnuGrava"), entry(&window, "mnuVolta")}));
    EXPECT_EQ(entry(&window, "mnuGrava")->text(), QStringLiteral("&Grava"));

    field->setFocus();
    QTest::mouseClick(bar.buttons[0], Qt::LeftButton);
    // The exact list also proves that each callback ran just once.
    EXPECT_EQ(done, (QStringList{QStringLiteral("left"), QStringLiteral("save")}));
    entry(&window, "mnuVolta")->trigger();
    EXPECT_EQ(done.last(), QStringLiteral("back"));
}

TEST(WindowParts, AMenuBarOnTopFixesTheWindowBelowItAndLeavesTheButtonsToPlace)
{
    QWidget window;
    const kv::shell::CommandBar bar = kv::shell::menuBarOnTop(&window, {
        {QStringLiteral("Command1"), QStringLiteral("mnuGrava"), QStringLiteral("Grava"), ButtonPicture::Save, [] {}},
    }, QSize(40, 30), 6000, 3000);
    const int top = bar.menu->height();
    EXPECT_GT(top, 0);
    // Equal limits mean the user cannot resize the window.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    // 400 twips come off the given 3000 before conversion, so 2600 remain, and the bar's real
    // height is added in pixels.
    EXPECT_EQ(window.height(), kv::tw(3000 - 400) + top);
    EXPECT_EQ(bar.buttons.value(0)->size(), QSize(40, 30));
}

}  // namespace
