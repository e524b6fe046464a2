/*
 * Drives the card lookup window with key and mouse events and reads its labels and grid back. Each
 * test builds a Lookup, which lays two members, saves a card for the first and opens the window.
 * From there a typed password and Enter fill the window, and F1 on the grid empties it for the
 * next member.
 */
#include "services/WindowService.h"
#include "support/TestServices.h"
#include "training/CardLookupWindow.h"
#include "training/CardStore.h"
#include "training/Windows.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::training;
using kv::test::TestServices;

namespace {

struct Lookup : TestServices {
    Lookup() : TestServices(QDate(2025, 3, 10))
    {
        // The window is opened by name further down, so the training windows are registered first.
        registerWindows(services);
        member("0001", "ANA SOUZA", "ABC1", "31/12/2025");
        // This member covers three cases at once: an apostrophe in the password, a validity
        // already past on the fixture's day, 10/03/2025, and no card.
        member("0002", "BRUNO LIMA", "A'B", "01/01/2024");
        Card c;
        c.code = QStringLiteral("0001");
        // ROSCA has a weight but no series, so the grid must leave it out and show two of the
        // three rows.
        c.rows = {{QStringLiteral("LEG PRESS"), QStringLiteral("4x10"), QString(), QString()},
                  {QStringLiteral("ROSCA"), QString(), QStringLiteral("10"), QString()},
                  {QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"), QStringLiteral("1")}};
        EXPECT_EQ(CardStore(folder.data()).save(c), SaveOutcome::Saved);
        w = qobject_cast<CardLookupWindow*>(windows.open(QStringLiteral("FICHAver"), OpenMode::Modeless));
        // A widget has the focus only in the active window, so the focus checks and key events of
        // the tests depend on this wait.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        box = w->findChild<QLineEdit*>(QStringLiteral("M1"));
        name = w->findChild<QLabel*>(QStringLiteral("NOME"));
        validity = w->findChild<QLabel*>(QStringLiteral("Label1"));
    }
    void member(const char* code, const char* n, const char* password, const char* valid) const
    {
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m21, m30) VALUES (?, ?, ?, ?)"),
                    {QString::fromUtf8(code), QString::fromUtf8(n), QString::fromUtf8(password), QString::fromUtf8(valid)});
    }
    // The password typed and Enter pressed, as the member does.
    void type(const QString& password) const
    {
        // After a password is found the focus is on the grid, so the next member must click back
        // into the box. setText then replaces what was typed before, which lets calls follow one
        // another.
        if (!box->hasFocus()) QTest::mouseClick(box, Qt::LeftButton);
        box->setText(password);
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }
    QStringList rows() const
    {
        QStringList out;
        FlexGrid* g = w->grid();
        // Row 0 holds the headers, so a grid without exercises has one row and gives an empty
        // list. A missing weight leaves the last bar bare, as in "LEG PRESS|4x10|".
        for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, 0) + u'|' + g->textMatrix(r, 1) + u'|' + g->textMatrix(r, 2);
        return out;
    }

    CardLookupWindow* w = nullptr;
    QLineEdit* box = nullptr;
    QLabel* name = nullptr;
    QLabel* validity = nullptr;
};

TEST(CardLookupWindow, OpensEmptyWithThePasswordBoxFirst)
{
    Lookup l;
    EXPECT_EQ(l.w->windowTitle(), QString());
    EXPECT_FALSE(l.w->isModal());
    EXPECT_TRUE(l.box->hasFocus());
    EXPECT_EQ(l.box->echoMode(), QLineEdit::Password);
    QStringList headers;
    for (int c = 0; c < l.w->grid()->cols(); ++c) headers << l.w->grid()->textMatrix(0, c).trimmed();
    EXPECT_EQ(headers, (QStringList{QStringLiteral("EXERCÍCIO"), QStringLiteral("SÉRIE"), QStringLiteral("PESO KG")}));
    EXPECT_EQ(l.w->grid()->rows(), 1);
}

TEST(CardLookupWindow, ThePasswordShowsTheMembersPrescribedExercises)
{
    Lookup l;
    // The stored password is "ABC1": the lookup must not depend on the case typed.
    l.type(QStringLiteral("abc1"));
    EXPECT_EQ(l.name->text(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(l.validity->text(), QStringLiteral("31/12/2025"));
    EXPECT_EQ(l.rows(), (QStringList{QStringLiteral("LEG PRESS|4x10|"), QStringLiteral("SUPINO|3x12|40")}));
    // displayText() gives what the screen shows, so this also fixes the mask character, one
    // asterisk for each of the four characters.
    EXPECT_EQ(l.box->displayText(), QStringLiteral("****"));
    EXPECT_TRUE(l.w->grid()->hasFocus());
    EXPECT_TRUE(l.prompt.shown().isEmpty());

    // F1 on the grid clears the window for the next member.
    QTest::keyClick(l.w->grid(), Qt::Key_F1);
    EXPECT_TRUE(l.box->hasFocus());
    EXPECT_EQ(l.name->text(), QString());
    EXPECT_EQ(l.validity->text(), QString());
    EXPECT_EQ(l.box->text(), QString());
    EXPECT_EQ(l.w->grid()->rows(), 1);

    // A member without a card: name and validity, no rows; a blocked or
    // expired member sees the card all the same.
    l.type(QStringLiteral("a'b"));
    EXPECT_EQ(l.name->text(), QStringLiteral("BRUNO LIMA"));
    EXPECT_EQ(l.validity->text(), QStringLiteral("01/01/2024"));
    EXPECT_TRUE(l.rows().isEmpty());
}

TEST(CardLookupWindow, APasswordOfNobodyShowsNothing)
{
    Lookup l;
    // The second text would match every member if it were pasted into the SQL; taken as a value,
    // it matches nobody.
    for (const char* typed : {"ZZZ", "x' OR '1'='1"}) {
        l.type(QString::fromUtf8(typed));
        EXPECT_EQ(l.name->text(), QString()) << typed;
        EXPECT_EQ(l.validity->text(), QString()) << typed;
        EXPECT_TRUE(l.rows().isEmpty()) << typed;
    }
    EXPECT_TRUE(l.prompt.shown().isEmpty());

    // The empty box left changes nothing; F1 in the box changes nothing either.
    l.type(QStringLiteral("ABC1"));
    l.box->setFocus();
    l.box->clear();
    // The name is put back by hand while the box is empty, as a mark: if F1 or leaving the box
    // cleared the window or looked up the empty password, the name would change.
    l.name->setText(QStringLiteral("ANA SOUZA"));
    QTest::keyClick(l.box, Qt::Key_F1);
    EXPECT_EQ(l.name->text(), QStringLiteral("ANA SOUZA"));
    // Tab moves the focus out of the box, which is the other way, besides Enter, that a lookup
    // could start.
    QTest::keyClick(l.box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(l.name->text(), QStringLiteral("ANA SOUZA"));
}

}  // namespace
