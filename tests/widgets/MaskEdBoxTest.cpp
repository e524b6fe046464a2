/*
 * Drives a masked edit box by key presses, by values set from code and by focus changes, and
 * compares the text it shows with the value it reads back. The text carries the mask's signs and
 * blanks; the value holds only what was entered. A second field in the same window gives the focus
 * somewhere to go, because the selection on entry and the display format depend on whether the box
 * is in use. The last test covers reading a date with a fallback day.
 */
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using kv::MaskEdBox;

namespace {

struct Shown {
    QWidget window;
    // Both fields are children of window, which is declared before them so that it exists when
    // they are built, and which deletes them.
    MaskEdBox* box = new MaskEdBox(&window);
    QLineEdit* other = new QLineEdit(&window);
    Shown()
    {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(box);
        l->addWidget(other);
        kv::prepareWindow(&window);
        window.show();
        window.activateWindow();
        // The focus takes effect only in an active window. EXPECT is used because ASSERT returns
        // from the function, which a constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        other->setFocus();
    }
    void enter()
    {
        // A plain QLineEdit selects its text when the focus comes by Tab, not on a bare
        // setFocus(), so the checks on the selection need this reason.
        box->setFocus(Qt::TabFocusReason);
    }
    void leave() { other->setFocus(Qt::TabFocusReason); }
};

TEST(MaskEdBox, ADateReadsAsItsDigitsAndShowsItsSlashes)
{
    Shown s;
    s.box->setEditMask(QStringLiteral("##/##/####"));
    EXPECT_EQ(s.box->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(s.box->value(), QString());
    s.enter();
    // The letter and the hyphen are dropped, and the caret passes the slash by itself: 12 fills
    // the first group, 03 the second.
    QTest::keyClicks(s.box, QStringLiteral("12a-03"));
    EXPECT_EQ(s.box->text(), QStringLiteral("12/03/    "));
    EXPECT_EQ(s.box->value(), QStringLiteral("1203"));
    // Five digits for four free places: 2020 fills the mask and the 9 is dropped.
    QTest::keyClicks(s.box, QStringLiteral("20209"));
    EXPECT_EQ(s.box->text(), QStringLiteral("12/03/2020"));
    EXPECT_EQ(s.box->value(), QStringLiteral("12032020"));

    // Backspace takes the digit before the caret, over a slash.
    s.box->setCursorPosition(6);
    // Position 6 is just behind the second slash of 12/03/2020, so the 3 goes and the digits after
    // it move up: 12032020 becomes 1202020.
    QTest::keyClick(s.box, Qt::Key_Backspace);
    EXPECT_EQ(s.box->value(), QStringLiteral("1202020"));
    // The caret now stands before the fourth digit, a 2, and Delete takes that one: 1202020
    // becomes 120020.
    QTest::keyClick(s.box, Qt::Key_Delete);
    EXPECT_EQ(s.box->value(), QStringLiteral("120020"));

    // Typing over the whole selection starts again.
    s.box->selectAll();
    QTest::keyClicks(s.box, QStringLiteral("3"));
    EXPECT_EQ(s.box->text(), QStringLiteral("3 /  /    "));

    // A stored date, or digits, set from outside.
    s.box->setValue(QStringLiteral("25/12/2026"));
    EXPECT_EQ(s.box->value(), QStringLiteral("25122026"));
    s.box->setText(QStringLiteral("01022026"));
    EXPECT_EQ(s.box->text(), QStringLiteral("01/02/2026"));
    // QLineEdit::setText is not virtual, so a call through the base pointer reaches no setText of
    // the box's own; the slashes must be told from the digits on this path too.
    static_cast<QLineEdit*>(s.box)->setText(QStringLiteral("05/06/2027"));
    EXPECT_EQ(s.box->value(), QStringLiteral("05062027"));
    s.box->clear();
    EXPECT_EQ(s.box->text(), QStringLiteral("  /  /    "));
    EXPECT_EQ(s.box->value(), QString());
}

TEST(MaskEdBox, TheMaskChangesAtRunTimeAndKeepsTheDigits)
{
    Shown s;
    s.box->setEditMask(QStringLiteral("###.###.###-##"));
    s.box->setValue(QStringLiteral("11144477735"));
    EXPECT_EQ(s.box->text(), QStringLiteral("111.444.777-35"));
    s.box->setEditMask(QStringLiteral("##############"));
    EXPECT_EQ(s.box->text(), QStringLiteral("11144477735   "));
    EXPECT_EQ(s.box->value(), QStringLiteral("11144477735"));
    s.box->setEditMask(QStringLiteral("#########-##"));
    EXPECT_EQ(s.box->text(), QStringLiteral("111444777-35"));

    // A company number set under a person's mask shows whole under its own.
    s.box->setValue(QStringLiteral("11222333000181"));
    // The mask before this one has eleven places for these fourteen digits. The three that do not
    // fit must be kept, or they would be missing here.
    s.box->setEditMask(QStringLiteral("##.###.###/####-##"));
    EXPECT_EQ(s.box->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(s.box->value(), QStringLiteral("11222333000181"));

    // A mask changed on entry keeps the whole text selected.
    kv::onFocusGained(s.box, [&] { s.box->setEditMask(QStringLiteral("##############")); });
    s.enter();
    // The handler rewrites the text in the middle of the focus change, and setting a line edit's
    // text normally drops its selection.
    EXPECT_EQ(s.box->selectedText(), QStringLiteral("11222333000181"));
    EXPECT_EQ(s.box->palette().color(QPalette::Base), kv::kFocusColor);

    s.box->setEditMask(QStringLiteral("##/##"));
    s.box->setValue(QString());
    QTest::keyClicks(s.box, QStringLiteral("31129"));
    EXPECT_EQ(s.box->text(), QStringLiteral("31/12"));
}

TEST(MaskEdBox, AnAmountShowsItsDisplayFormatWhileNotInUse)
{
    Shown s;
    s.box->setDisplayFormat(QStringLiteral("#,##0.00"));
    s.box->setValue(QStringLiteral("1234,5"));
    // The pattern is written with a comma for thousands and a point for decimals, but the text
    // shows them the other way round, with the decimals filled up to two. The value stays as it
    // was set.
    EXPECT_EQ(s.box->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(s.box->value(), QStringLiteral("1234,5"));

    kv::decimalKeysOnly(s.box);
    s.enter();
    EXPECT_EQ(s.box->text(), QStringLiteral("1234,5"));
    EXPECT_EQ(s.box->selectedText(), QStringLiteral("1234,5"));
    // Typing replaces the selected amount. The point goes in as a comma, the comma after it is
    // refused as a second one, and so is the letter: 7.5,x leaves 7,5.
    QTest::keyClicks(s.box, QStringLiteral("7.5,x"));
    EXPECT_EQ(s.box->value(), QStringLiteral("7,5"));
    s.leave();
    EXPECT_EQ(s.box->text(), QStringLiteral("7,50"));
    EXPECT_EQ(s.box->value(), QStringLiteral("7,5"));
}

// The date a person typed, or today where the box holds no date; only the
// setting reading puts today into the box, and a good date is left as typed.
TEST(MaskEdBox, ABadDateBecomesToday)
{
    // A fixed day is passed in, so the results do not depend on the clock.
    const QDate today(2026, 12, 10);
    struct Case {
        const char* typed;
        QDate read;
        const char* shownAfterSetting;
    };
    const Case cases[] = {
        {"12032026", QDate(2026, 3, 12), "12/03/2026"},
        {"31022026", today, "10/12/2026"},  // a day that does not exist
        {"1203", today, "10/12/2026"},      // half typed
        {"", today, "10/12/2026"},
    };
    for (const Case& c : cases) {
        Shown s;
        s.box->setEditMask(QStringLiteral("##/##/####"));
        s.enter();
        QTest::keyClicks(s.box, QString::fromLatin1(c.typed));
        s.leave();
        const QString typed = s.box->text();
        // The reading that changes nothing has to come first: after setTodayIfNoDate the box holds
        // a good date in every case, and the fallback would no longer be tested.
        EXPECT_EQ(s.box->dateOrToday(today), c.read) << c.typed;
        EXPECT_EQ(s.box->text(), typed) << c.typed;
        EXPECT_EQ(s.box->setTodayIfNoDate(today), c.read) << c.typed;
        EXPECT_EQ(s.box->text(), QString::fromLatin1(c.shownAfterSetting)) << c.typed;
    }
}

}  // namespace
