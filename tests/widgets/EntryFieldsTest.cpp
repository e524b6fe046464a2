/*
 * Exercises the behaviour that the helpers give to entry fields: Enter moving on, the colour of
 * the focused field, key filters, completion, and look-ups on leaving a box; it ends with window
 * centring and grid stripes. The focus tests need a window that is shown and active, which Form
 * builds, and send keys through type() and press() to whatever has the focus at that moment. Some
 * effects are queued rather than immediate, so processEvents() stands between an action and the
 * check of its result. Callbacks count or log their calls, which tells a missing call from a
 * repeated one.
 */
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "support/Clicks.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QSignalSpy>
#include <QPushButton>
#include <QToolButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

using namespace kv;

namespace {

// The literals hold accented letters as UTF-8 bytes; decoding them as Latin-1 would turn each such
// letter into two characters.
QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Reads the background from the palette, where the focus colours are set, so no painting is needed
// to tell yellow from white.
QColor base(QWidget* w)
{
    return w->palette().color(QPalette::Base);
}

// Types one character into whatever has the focus, as the keyboard would.
void type(QChar c)
{
    // Without a focus widget the assertion returns from this function alone; the calling test goes
    // on, already marked as failed.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    // The key code counts from A: for 'n' it is Key_A + 13, Key_N. That holds for ASCII letters,
    // so the next line falls back to Key_unknown for others, such as 'Ç', and the text of the
    // event carries the character.
    const auto key = c.isLetter() ? Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A')) : Qt::Key_unknown;
    QTest::sendKeyEvent(QTest::Click, target, c.unicode() < 128 && c.isLetter() ? key : Qt::Key_unknown, QString(c),
                        Qt::NoModifier);
}

// Looks the target up anew on each call, so a series of presses follows the focus from field to
// field.
void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(QApplication::focusWidget(), key, mods);
}

// A window of entry fields in tab order, shown and active.
struct Form {
    // Declared first because button and rows take its address as their parent. It is also
    // destroyed last, and as parent it deletes the widgets, so nothing here is deleted by hand.
    QWidget window;
    QLineEdit* first = new QLineEdit;
    QLineEdit* second = new QLineEdit;
    QComboBox* list = new QComboBox;
    MaskEdBox* date = new MaskEdBox(QStringLiteral("##/##/####"));
    QPlainTextEdit* notes = new QPlainTextEdit;
    QLineEdit* last = new QLineEdit;
    // Not in the window's layout unless a test puts them there.
    QToolButton* button = new QToolButton(&window);
    FlexGrid* rows = new FlexGrid(&window);

    Form()
    {
        auto* l = new QVBoxLayout(&window);
        list->setEditable(true);
        // Adding a field to the layout makes it a child of the window; until then it has no
        // parent. The order of this list is the order in which Enter and Tab visit the fields.
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, list, date, notes, last}) l->addWidget(w);
        prepareWindow(&window);
        window.show();
        window.activateWindow();
        // EXPECT, since ASSERT returns from the function and cannot be used in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void focus(QWidget* w)
    {
        // Setting the focus on a widget that already has it sends no event, so the focus goes
        // elsewhere first: to last, or to first when w is last itself. A test that counts
        // departures sees that detour too.
        if (w->hasFocus()) (w == last ? first : last)->setFocus(Qt::TabFocusReason);
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
};

TEST(enterActsAsTab, EnterMovesToTheNextFieldAndTypesNothing)
{
    Form f;
    f.first->setText(QStringLiteral("abc"));
    f.second->setText(QStringLiteral("segundo"));
    f.focus(f.first);
    EXPECT_EQ(base(f.first), kFocusColor);
    EXPECT_EQ(f.first->selectedText(), QStringLiteral("abc"));

    // The move is queued, so the focus is still on the first field right after the key, and it
    // takes processEvents() to carry the move out.
    press(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), f.first) << "the move waits until the key press is over";
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.second);
    EXPECT_EQ(f.first->text(), QStringLiteral("abc"));
    EXPECT_EQ(base(f.first), kFieldColor);
    // Written as a number here, while the check above uses kFocusColor; together they pin the
    // value of the constant.
    EXPECT_EQ(base(f.second), vbColor(0x00C0FFFF));
    EXPECT_EQ(f.second->selectedText(), QStringLiteral("segundo"));

    // Shift+Enter and the keypad's Enter move too; Ctrl+Enter does not.
    press(Qt::Key_Return, Qt::ShiftModifier);
    QApplication::processEvents();
    // Shift does not turn the direction round: from the second field the focus goes forward to the
    // list.
    EXPECT_EQ(QApplication::focusWidget(), f.list);
    press(Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.date);
    press(Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.date);
}

TEST(enterActsAsTab, NotesTakeEnterAsANewLineAndFieldsCanOptOut)
{
    Form f;
    f.focus(f.notes);
    EXPECT_EQ(base(f.notes), kFocusColor);
    // Enter goes between two letters so that the new line is seen at the caret, with typing
    // carrying on after it.
    type(QLatin1Char('a'));
    press(Qt::Key_Return);
    type(QLatin1Char('b'));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.notes);
    EXPECT_EQ(f.notes->toPlainText(), QStringLiteral("a\nb"));

    // With the second argument false the key reaches the line edit itself, which answers with
    // returnPressed. Events are processed before the check, so a queued move would have shown.
    enterActsAsTab(f.last, false);
    QSignalSpy returned(f.last, &QLineEdit::returnPressed);
    f.focus(f.last);
    press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.last);
    EXPECT_EQ(returned.count(), 1);
}

TEST(enterActsAsTab, EnterOnAFocusedButtonPressesIt)
{
    QWidget window;
    auto* push = new QPushButton(QStringLiteral("OK"), &window);
    auto* tool = new QToolButton(&window);
    tool->setFocusPolicy(Qt::StrongFocus);
    int pushed = 0;
    int tooled = 0;
    QObject::connect(push, &QPushButton::clicked, [&pushed] { ++pushed; });
    QObject::connect(tool, &QToolButton::clicked, [&tooled] { ++tooled; });
    kv::prepareWindow(&window);
    // The keys are sent straight to the buttons, so this window need not be shown. The letter sent
    // last must not count as a press, which keeps tooled at 1.
    QTest::keyClick(push, Qt::Key_Return);
    QTest::keyClick(tool, Qt::Key_Enter);
    QTest::keyClick(tool, Qt::Key_A);
    EXPECT_EQ(pushed, 1);
    EXPECT_EQ(tooled, 1);
}

TEST(FocusColours, FocusWorkRunsWhenAnotherFieldOfTheWindowTakesTheFocus)
{
    Form f;
    QStringList log;
    // The callback logs the field's colour at the moment it runs, which turns the order of
    // callback and colouring into something that can be compared.
    onFocusGained(f.second, [&] { log << QStringLiteral("in:") + f.second->palette().color(QPalette::Base).name(); });
    onFocusLost(f.second, [&] { log << QStringLiteral("out:") + f.second->palette().color(QPalette::Base).name(); });
    f.focus(f.second);
    f.focus(f.last);
    // Gained before turning yellow, lost after turning white.
    EXPECT_EQ(log, (QStringList{QStringLiteral("in:#ffffff"), QStringLiteral("out:#ffffff")}));
    EXPECT_EQ(base(f.last), kFocusColor);
    EXPECT_EQ(base(f.second), kFieldColor);

    // A list box entered by the mouse turns yellow too.
    f.list->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(base(f.list), kFocusColor);
    // Focus moving between other fields adds nothing to the log of the second one.
    EXPECT_EQ(log.size(), 2);
}

TEST(FocusColours, TheFirstFieldOfANewWindowIsEnteredButAReturnFromAnotherWindowIsNot)
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    auto* first = new QLineEdit(QStringLiteral("abc"));
    l->addWidget(first);
    l->addWidget(new QLineEdit);
    prepareWindow(&window);
    int entries = 0;
    int exits = 0;
    // Registered before the window is shown, because the first entry happens as the window becomes
    // active.
    onFocusGained(first, [&] { ++entries; });
    onFocusLost(first, [&] { ++exits; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(first->selectedText(), QStringLiteral("abc"));
    EXPECT_EQ(base(first), kFocusColor);

    // Activating another window takes the focus from the field and coming back returns it, yet
    // neither counts: one entry, no exit, and the field is still yellow.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(QApplication::focusWidget(), first);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(base(first), kFocusColor);
}

TEST(FocusColours, OpeningAListIsNotLeavingTheBox)
{
    for (const bool editable : {true, false}) {
        Form f;
        f.list->setEditable(editable);
        // Prepared a second time because setEditable(false) removes the line edit that was there
        // when Form prepared the window.
        prepareWindow(&f.window);
        // A combo box without entries opens no list, so the clicks below need these.
        f.list->addItems({QStringLiteral("JUDÔ"), QStringLiteral("NATAÇÃO")});
        int left = 0;
        onFocusLost(f.list, [&] { ++left; });
        // Puts the focus on another field, so that the first opening also has to enter the box;
        // the next two start from the box itself.
        f.focus(f.second);
        for (int i = 0; i < 3; ++i) {
            // A click on the arrow, the first time from another field.
            QStyleOptionComboBox opt;
            // The arrow's place depends on the style and on whether the box is editable, so it is
            // asked for rather than assumed.
            opt.initFrom(f.list);
            opt.editable = editable;
            const QRect arrow = f.list->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, f.list);
            QTest::mouseClick(f.list, Qt::LeftButton, {}, arrow.center());
            QApplication::processEvents();
            ASSERT_TRUE(f.list->view()->isVisible()) << editable << i;
            // An open list takes the focus from the box, but the person is still busy with it, so
            // work such as a look-up must not run yet.
            EXPECT_EQ(left, 0) << "editable " << editable << ", opening " << i;
            f.list->hidePopup();
            QApplication::processEvents();
            EXPECT_EQ(base(f.list), kFocusColor) << editable << i;
        }
        f.focus(f.last);
        // One departure after three openings: the real one, when another field takes over.
        EXPECT_EQ(left, 1) << editable;
        EXPECT_EQ(base(f.list), kFieldColor);
    }
}

TEST(FocusColours, OneFieldOfAWindowIsYellowAtATime)
{
    Form f;
    int left = 0;
    onFocusLost(f.first, [&] { ++left; });
    f.focus(f.first);
    // Clears the departure made by focus() itself: the first field already had the focus, so it
    // was sent to the last one and back.
    left = 0;
    // The window goes to the background; the focus moves inside it
    // without the field being told, as a click can do before the window
    // is active again.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    // In a window that is not active this records where the focus will go but sends no focus
    // events, so the first field is still yellow when the window returns.
    f.second->setFocus(Qt::MouseFocusReason);
    f.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window));
    EXPECT_EQ(QApplication::focusWidget(), f.second);
    EXPECT_EQ(base(f.first), kFieldColor);
    EXPECT_EQ(base(f.second), kFocusColor);
    EXPECT_EQ(left, 1) << "the field left in the background did its work";

    // Ends with the first field, so the field that was once left behind in the background is also
    // entered again.
    for (QWidget* w : std::initializer_list<QWidget*>{f.list, f.date, f.notes, f.last, f.first}) {
        f.focus(w);
        int yellow = 0;
        for (QWidget* field : std::initializer_list<QWidget*>{f.first, f.second, f.list, f.date, f.notes, f.last})
            if (base(field) == kFocusColor) ++yellow;
        EXPECT_EQ(yellow, 1);
        EXPECT_EQ(base(w), kFocusColor);
    }
}

TEST(FocusMark, AFocusedPictureButtonIsDrawnWithAMark)
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    auto* field = new QLineEdit;
    auto* picture = new QToolButton;
    picture->setIcon(QIcon(QPixmap(32, 32)));
    picture->setIconSize(QSize(32, 32));
    picture->setFixedSize(48, 48);
    // Takes the focus by Tab as well as by click, whatever the policy a tool button starts with.
    picture->setFocusPolicy(Qt::StrongFocus);
    auto* push = new QPushButton(QStringLiteral("Grava"));
    l->addWidget(field);
    l->addWidget(picture);
    l->addWidget(push);
    prepareWindow(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{picture, push}) {
        // The picture without focus is taken first, with the focus parked on the line edit.
        field->setFocus();
        QApplication::processEvents();
        const QImage plain = button->grab().toImage();
        button->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(button->hasFocus());
        const QImage focused = button->grab().toImage();
        // The loops read both pictures at the same coordinates, so they must be of one size.
        ASSERT_EQ(plain.size(), focused.size());
        // For the 48 by 48 picture button the count must exceed 96. A frame one pixel wide has 188
        // pixels and passes; a short line or a dot does not.
        int changed = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x)
                if (plain.pixel(x, y) != focused.pixel(x, y)) ++changed;
        // A mark around the button, not a stray pixel.
        EXPECT_GT(changed, plain.width() + plain.height()) << button->metaObject()->className();
    }
}

TEST(decimalKeysOnly, AnAmountFieldTakesDigitsAndOneComma)
{
    Form f;
    decimalKeysOnly(f.first);
    f.first->setText(QStringLiteral("12"));
    f.focus(f.first);
    // Entering the field selected "12"; end(false) drops the selection and puts the caret last,
    // otherwise the next key would replace the text.
    f.first->end(false);

    // A typed point is entered as a comma, so "12" becomes "12,".
    type(QLatin1Char('.'));
    EXPECT_EQ(f.first->text(), QStringLiteral("12,"));
    // With one comma in the text, both a comma and a point are refused, as are the minus sign, the
    // letter and the space.
    for (QChar c : {QLatin1Char(','), QLatin1Char('.'), QLatin1Char('-'), QLatin1Char('a'), QLatin1Char(' ')}) type(c);
    EXPECT_EQ(f.first->text(), QStringLiteral("12,"));
    type(QLatin1Char('5'));
    EXPECT_EQ(f.first->text(), QStringLiteral("12,5"));
    // Two deletions remove the 5 and the comma; a comma is then taken again, so the rule looks at
    // the present text, not at earlier keys.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(f.first->text(), QStringLiteral("12"));
    type(QLatin1Char(','));
    EXPECT_EQ(f.first->text(), QStringLiteral("12,"));

    // A selected comma still counts: the whole text selected refuses ",".
    f.first->setText(QStringLiteral("1,5"));
    f.first->selectAll();
    type(QLatin1Char(','));
    EXPECT_EQ(f.first->text(), QStringLiteral("1,5"));

    // Enter still moves on from an amount field.
    press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.second);

    digitKeysOnly(f.second);
    f.second->clear();
    // The focus has moved to the second field, where the filter lets through 1 and 2 and drops the
    // letter, the comma and the minus sign.
    for (QChar c : QStringLiteral("1a,2-")) type(c);
    EXPECT_EQ(f.second->text(), QStringLiteral("12"));
}

TEST(FocusColours, AClickIntoABoxSelectsItsWholeText)
{
    QWidget window;
    auto* l = new QVBoxLayout(&window);
    auto* plain = new QLineEdit(QStringLiteral("abc"));
    auto* list = new QComboBox;
    list->setEditable(true);
    list->addItems({QStringLiteral("JUDO"), QStringLiteral("BOXE")});
    auto* spin = new QSpinBox;
    spin->setValue(25);
    auto* date = new MaskEdBox(QStringLiteral("##/##/####"));
    date->setValue(QStringLiteral("10032025"));
    auto* amount = new MaskEdBox;
    amount->setDisplayFormat(QStringLiteral("#,##0.00"));
    amount->setAlignment(Qt::AlignRight);
    amount->setValue(QStringLiteral("0,00"));
    decimalKeysOnly(amount);
    auto* elsewhere = new QLineEdit;
    for (QWidget* w : std::initializer_list<QWidget*>{plain, list, spin, date, amount, elsewhere}) l->addWidget(w);
    prepareWindow(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // box is what gets the click and the focus; editor is where the text and selection live. They
    // differ for the list box and the spin box, which hold a line edit inside.
    const struct {
        const char* what;
        QWidget* box;
        QLineEdit* editor;  // what shows the text and its selection
        const char* whole;
        const char* typed;
        const char* after;
    } cases[] = {
        {"line edit", plain, plain, "abc", "7", "7"},
        {"editable list box", list, list->lineEdit(), "JUDO", "7", "7"},
        {"spin box", spin, spin->findChild<QLineEdit*>(), "25", "7", "7"},
        {"masked box", date, date, "10/03/2025", "7", "7 /  /    "},
        {"amount box", amount, amount, "0,00", "3,50", "3,50"},
    };
    for (const auto& c : cases) {
        // Each round starts from another field, since the text is selected on entering and not on
        // a click into a box already in use.
        elsewhere->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        kv::test::clickInto(c.box);
        QApplication::processEvents();
        ASSERT_TRUE(c.box->hasFocus()) << c.what;
        EXPECT_EQ(c.editor->selectedText(), QString::fromLatin1(c.whole)) << c.what;
        // A second click into the box that has the focus places the caret.
        kv::test::clickInto(c.box);
        EXPECT_FALSE(c.editor->hasSelectedText()) << c.what;

        // Entered again by a click, the typed text takes the place of the old.
        elsewhere->setFocus(Qt::TabFocusReason);
        kv::test::clickInto(c.box);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        EXPECT_EQ(c.editor->text(), QString::fromLatin1(c.after)) << c.what;
    }

    // A selection dragged by the user on entering is kept as dragged.
    plain->setText(QStringLiteral("12345678901234567890123456789012345678901234567890"));
    elsewhere->setFocus(Qt::TabFocusReason);
    // The drag runs from a quarter to half of the width, and the text of 50 digits is long enough
    // to lie under both points. The result must be a part of the text: neither nothing nor the
    // whole.
    const QPoint from(plain->width() / 4, plain->height() / 2);
    const QPoint to(plain->width() / 2, plain->height() / 2);
    QTest::mousePress(plain, Qt::LeftButton, {}, from);
    QTest::mouseMove(plain, to);
    QTest::mouseRelease(plain, Qt::LeftButton, {}, to);
    EXPECT_TRUE(plain->hasSelectedText());
    EXPECT_NE(plain->selectedText(), plain->text());
}

TEST(decimalKeysOnly, EditingKeysAndPastesWorkInAmountAndDigitBoxes)
{
    // Amount and Digits are plain line edits; AmountBox is a MaskEdBox with a display format,
    // which must obey the same key filter as Amount.
    enum Box { Amount, AmountBox, Digits };
    // Each row starts with text in the box and the caret at its end. "Left Left Left =9" on
    // "12,50" goes back to the place after the 2 and types, which gives "129,50". A paste is taken
    // or refused whole: "3.50" comes in as "3,50", but "1.234,56", with two separators, changes
    // nothing, and neither does a second "12,50" after the first.
    const struct {
        Box box;
        const char* text;
        const char* clipboard;
        const char* keys;  // key sequences, or characters to type after "="
        const char* after;
    } cases[] = {
        {Amount, "12,50", "", "Ctrl+A =3", "3"},
        {AmountBox, "12,50", "", "Ctrl+A =3", "3"},
        {Amount, "12,50", "", "Home Del", "2,50"},
        {Amount, "12,50", "", "Home End Backspace", "12,5"},
        {Amount, "12,50", "", "Ctrl+A Del", ""},
        {Amount, "12,50", "", "Left Left Left =9", "129,50"},
        {Amount, "7", "", "Ctrl+A =3 Ctrl+Z", "7"},
        {Digits, "4567", "", "Home Right Del", "467"},
        {Digits, "4567", "", "Ctrl+A Ctrl+X Ctrl+V Ctrl+V", "45674567"},
        {Digits, "4567", "", "Ctrl+A Ctrl+C End Ctrl+V", "45674567"},
        // Pasted text is taken as the keys would type it, or not at all.
        {Amount, "", "3.50", "Ctrl+V", "3,50"},
        {AmountBox, "", " 10,5 ", "Ctrl+V", "10,5"},
        {Amount, "12,50", "", "Ctrl+A Ctrl+C End Ctrl+V", "12,50"},
        {Amount, "1", "R$ 10", "Ctrl+V", "1"},
        {Amount, "1", "1.234,56", "Shift+Ins", "1"},
        {AmountBox, "1", "-5", "Ctrl+V", "1"},
        {Digits, "1", "2a", "Shift+Ins", "1"},
        {Digits, "1", "0042", "Ctrl+V", "10042"},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* l = new QVBoxLayout(&window);
        // Both kinds are handled as QLineEdit from here on; the cast on the next line holds
        // because it tests the same condition.
        QLineEdit* box = c.box == AmountBox ? new MaskEdBox : new QLineEdit;
        if (c.box == AmountBox) static_cast<MaskEdBox*>(box)->setDisplayFormat(QStringLiteral("#,##0.00"));
        l->addWidget(box);
        l->addWidget(new QLineEdit);
        prepareWindow(&window);
        if (c.box == Digits)
            digitKeysOnly(box);
        else
            decimalKeysOnly(box);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // The text is set by the program, not typed, and end(false) undoes any selection made on
        // entering, so the key sequences start from a known place.
        box->setText(QString::fromLatin1(c.text));
        box->setFocus(Qt::TabFocusReason);
        box->end(false);
        // An empty entry leaves the clipboard as it is; the rows that paste without one cut or
        // copy first.
        if (*c.clipboard) QApplication::clipboard()->setText(QString::fromLatin1(c.clipboard));
        // Steps are separated by spaces, so a step cannot itself type a space.
        for (const QString& step : QString::fromLatin1(c.keys).split(QLatin1Char(' '))) {
            if (step.startsWith(QLatin1Char('=')))
                QTest::keyClicks(box, step.mid(1));
            else
                QTest::keySequence(box, QKeySequence(step));
        }
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.text << " " << c.keys;
    }
}

TEST(decimalKeysOnly, ThePasteOfTheContextMenuIsFilteredToo)
{
    Form f;
    decimalKeysOnly(f.first);
    f.first->setText(QStringLiteral("5"));
    f.focus(f.first);
    f.first->end(false);
    // The second pair builds on the first: "abc" leaves the 5 in place, and ".25" is then added
    // after it as ",25".
    for (const auto& [clipboard, after] : {std::pair{"abc", "5"}, std::pair{".25", "5,25"}}) {
        QApplication::clipboard()->setText(QString::fromLatin1(clipboard));
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, f.first->rect().center(),
                                    f.first->mapToGlobal(f.first->rect().center()));
        QApplication::sendEvent(f.first, &menuEvent);
        // The line edit's menu opens without blocking, so it can be found and worked once
        // sendEvent() has returned.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QAction* paste = nullptr;
        // Matched by the beginning of the text, because Qt adds the shortcut after it, and through
        // tr(), so that a translated menu is found as well.
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLineEdit::tr("&Paste"))) paste = a;
        ASSERT_TRUE(paste);
        paste->trigger();
        menu->close();
        QApplication::processEvents();
        EXPECT_EQ(f.first->text(), QString::fromLatin1(after)) << clipboard;
    }
}

// A look-up on leaving a box runs for what the person put there, however
// she put it, and never for what the window put there, nor when the box is
// left by a click on a command or on a list row: those act on what the
// window shows.
TEST(lookUpOnLeaving, RunsForWhatThePersonChangedAndNeverBeforeACommandOrARow)
{
    // Both numbers are running totals for one box. With 0 and 1, the look-up was held back at a
    // command and made on the next departure by Tab. When a row gives one number, afterwards takes
    // the same value, so a second visit must add nothing.
    struct Case {
        const char* name;
        std::function<void(Form&)> before;  // with the focus in the box, which shows "ANA" set by the window
        std::function<void(Form&)> leave;
        int lookUps;
        // After the box is entered again and left by Tab: a change left
        // for a command is looked up then.
        int afterwards = lookUps;
    };
    // Tab acts at once, whereas Enter needs events processed; the loop processes them after
    // either.
    const auto tab = [](Form&) { press(Qt::Key_Tab); };
    const auto typed = [](Form& f) { kv::test::typeOver(f.list, q("BIA")); };
    // What counts is that the person changed the box, not whether the text differs: typing "ANA"
    // over "ANA" is looked up. Text that the window sets afterwards cancels the person's change,
    // and so does markShown(). markTyped() does the opposite and makes a text set by the window
    // count as the person's.
    const Case cases[] = {
        {"untouched, left by Tab", {}, tab, 0},
        {"typed, left by Tab", typed, tab, 1},
        {"typed, left by Enter", typed, [](Form&) { press(Qt::Key_Return); }, 1},
        {"typed, left by a click on another box", typed, [](Form& f) { kv::test::clickInto(f.last); }, 1},
        {"typed, left by a click on a button", typed, [](Form& f) { QTest::mouseClick(f.button, Qt::LeftButton); }, 0, 1},
        {"typed, left by a click on a list row",
         typed, [](Form& f) { QTest::mouseClick(f.rows->viewport(), Qt::LeftButton, {}, f.rows->cellRect(1, 0).center()); }, 0, 1},
        {"typed, Tab onto a button", typed, [](Form& f) { f.button->setFocus(Qt::TabFocusReason); }, 1},
        {"typed back as it was", [](Form& f) { kv::test::typeOver(f.list, q("ANA")); }, tab, 1},
        {"pasted", [](Form& f) { kv::test::pasteOver(f.list, q("BIA")); }, tab, 1},
        {"completed from the list", [](Form&) { press(Qt::Key_A, Qt::ControlModifier); type(q("c")[0]); }, tab, 1},
        {"chosen from the list by keys", [](Form& f) { kv::test::chooseEntry(f.list, 1); }, tab, 1},
        {"typed, then set by the window", [](Form& f) { kv::test::typeOver(f.list, q("BIA")); f.list->setEditText(q("CAIO")); }, tab, 0},
        {"typed, then emptied by the window", [](Form& f) { kv::test::typeOver(f.list, q("BIA")); f.list->clearEditText(); }, tab, 0},
        {"typed, then the window's own look-up took it", [](Form& f) { kv::test::typeOver(f.list, q("BIA")); markShown(f.list); }, tab, 0},
        {"set by the window as the person's choice", [](Form& f) { f.list->setEditText(q("CAIO")); markTyped(f.list); }, tab, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Form f;
        f.list->addItems({q("ANA"), q("BIA"), q("CAIO")});
        // The cast relies on Form having given its window a QVBoxLayout.
        auto* l = static_cast<QVBoxLayout*>(f.window.layout());
        // Laid out here because these cases click on the button and on a row, which need a place
        // of their own in the window.
        l->addWidget(f.button);
        l->addWidget(f.rows);
        f.rows->setFocusPolicy(Qt::StrongFocus);
        f.button->setFocusPolicy(Qt::StrongFocus);
        f.rows->setCols(1);
        // The new line becomes row 1, the row whose cell is clicked in the table above.
        f.rows->addItem(q("linha"));
        int ran = 0;
        lookUpOnLeaving(f.list, [&] { ++ran; });
        EXPECT_TRUE(looksUpOnLeaving(f.list));
        completeAsTyped(f.list);
        // Set after the look-up is registered, so the untouched case shows that a text from the
        // window does not count as a change.
        f.list->setEditText(q("ANA"));
        f.focus(f.list);
        // The untouched case has an empty function here, and calling an empty std::function
        // throws.
        if (c.before) c.before(f);
        c.leave(f);
        QApplication::processEvents();
        EXPECT_EQ(ran, c.lookUps);
        // Once looked up, the box looks nothing up again until changed again.
        f.focus(f.list);
        press(Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(ran, c.afterwards);
    }
}

// The digits typed into a masked box are the person's, though the box shows
// them through its own text.
TEST(lookUpOnLeaving, DigitsTypedIntoAMaskedBoxAreTheOnesLookedUp)
{
    Form f;
    int ran = 0;
    lookUpOnLeaving(f.date, [&] { ++ran; });
    // The window fills the box first; leaving it after that must look nothing up.
    f.date->setValue(q("01/02/2026"));
    f.focus(f.date);
    press(Qt::Key_Tab);
    EXPECT_EQ(ran, 0);
    f.focus(f.date);
    // Eight digits are typed without separators, and the mask puts in the slashes.
    kv::test::typeOver(f.date, q("03042026"));
    press(Qt::Key_Tab);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(f.date->text(), q("03/04/2026"));
}

TEST(completeAsTyped, TypingCompletesFromTheListAndCountsAsAChoice)
{
    Form f;
    f.list->addItems({q("MUSCULAÇÃO"), q("NATAÇÃO")});
    completeAsTyped(f.list);
    // Filling an empty combo box makes its first entry current, so the choice and the text are
    // cleared before any key is typed.
    f.list->setCurrentIndex(-1);
    f.list->clearEditText();
    QSignalSpy chosen(f.list, &QComboBox::activated);
    f.focus(f.list);
    QLineEdit* edit = f.list->lineEdit();

    // The match ignores case and the text takes the list's spelling. The caret stays behind the
    // typed letter with the rest selected, so that the next key replaces the proposal.
    type(QLatin1Char('n'));
    EXPECT_EQ(f.list->currentText(), q("NATAÇÃO"));
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_EQ(edit->selectedText(), q("ATAÇÃO"));
    EXPECT_EQ(f.list->currentIndex(), 1);
    // An assertion, because the next line reads the first recorded signal.
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen[0][0].toInt(), 1);

    type(QLatin1Char('a'));
    EXPECT_EQ(f.list->currentText(), q("NATAÇÃO"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_EQ(edit->selectedText(), q("TAÇÃO"));
    // The signal is sent again although the entry is the same as before, so each completing key
    // counts as a choice.
    EXPECT_EQ(chosen.count(), 2);

    // No entry begins with "nax", so the letter stays as typed, lower case, after the "NA" taken
    // from the list, and no choice is reported.
    type(QLatin1Char('x'));
    EXPECT_EQ(f.list->currentText(), QStringLiteral("NAx"));
    EXPECT_EQ(chosen.count(), 2);

    // Backspace is no search; Enter passes on to the next field.
    press(Qt::Key_Backspace);
    EXPECT_EQ(f.list->currentText(), QStringLiteral("NA"));
    press(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f.date);
    // On Enter, an editable combo box would by default add "NA" as a new entry.
    EXPECT_EQ(f.list->count(), 2) << "Enter adds nothing to the list";
}

TEST(completeAsTyped, AnEmptyListLetsTheKeyThrough)
{
    Form f;
    completeAsTyped(f.list);
    f.focus(f.list);
    type(QLatin1Char('n'));
    // With nothing to match, the letter stays in its own case and is not lost.
    EXPECT_EQ(f.list->currentText(), QStringLiteral("n"));
}

TEST(centreOnScreen, PlacesTheWindowInTheMiddleOfTheScreen)
{
    // Half of what is left over on each axis: (15360 - 8000) / 2 = 3680 and (11520 - 6000) / 2 =
    // 2760. A width of 8001 gives 3679.5, so nothing is rounded here. A window larger than the
    // screen gets a negative position and is not held at 0.
    EXPECT_EQ(centredPosition(QSizeF(15360, 11520), QSizeF(8000, 6000)), QPointF(3680, 2760));
    EXPECT_EQ(centredPosition(QSizeF(15360, 11520), QSizeF(8001, 6000)), QPointF(3679.5, 2760));
    EXPECT_EQ(centredPosition(QSizeF(15360, 11520), QSizeF(16000, 12000)), QPointF(-320, -240));

    // A window laid out by its layout is placed once it has its size.
    QWidget w;
    auto* l = new QVBoxLayout(&w);
    l->addWidget(new QPlainTextEdit);
    // Called before show(), when the layout has not yet settled the size, so the position has to
    // be worked out later from the final one.
    centreOnScreen(&w);
    w.show();
    const QRect screen = w.screen()->geometry();
    const QRect frame = w.frameGeometry();
    // Compares the margins on opposite sides. They may differ by one pixel, as an odd remainder
    // cannot be split evenly.
    EXPECT_LE(qAbs((frame.left() - screen.left()) - (screen.right() - frame.right())), 1);
    EXPECT_LE(qAbs((frame.top() - screen.top()) - (screen.bottom() - frame.bottom())), 1);
}

TEST(stripeRows, StripesEverySecondDataRow)
{
    FlexGrid grid;
    grid.setHeader({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Tabs separate the cells of a row; the header is row 0, so these are rows 1 to 4.
    for (int i = 1; i <= 4; ++i) grid.addItem(QStringLiteral("%1\tx\ty").arg(i));
    // The grid's ordinary colour, read beforehand, is what the rows between the stripes must show.
    const QColor own = grid.backColor();
    stripeRows(&grid, kStripeColor);
    EXPECT_EQ(kStripeColor, QColor(0, 255, 255));
    for (int r = 1; r <= 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(grid.cellBackColor(r, c), r % 2 == 0 ? kStripeColor : own) << r << c;
    // Striping leaves the grid's current cell on the last one, row 4 and column 2. A caller that
    // needs its own current cell has to set it afterwards.
    EXPECT_EQ(grid.row(), 4);
    EXPECT_EQ(grid.col(), 2);

    // Striping again after a removal puts the colours right.
    grid.removeItem(2);
    stripeRows(&grid, kStripeColor);
    EXPECT_EQ(grid.cellBackColor(2, 0), kStripeColor);
    EXPECT_EQ(grid.cellBackColor(3, 0), own);

    // Two fixed rows: rows 3 and 5 coloured; a fixed column left alone.
    FlexGrid two;
    two.setHeader({QStringLiteral("A"), QStringLiteral("B")});
    // Counting starts after the fixed rows: row 2 is the first data row and stays plain, row 3 is
    // the second and gets the stripe.
    two.setFixedRows(2);
    two.setFixedCols(1);
    for (int i = 0; i < 4; ++i) two.addItem(QStringLiteral("k\tv"));
    // Taken before striping, to show that the fixed column keeps its own shade even beside a
    // striped row.
    const QColor fixedShade = two.cellBackColor(2, 0);
    stripeRows(&two, kStripeColor);
    EXPECT_EQ(two.cellBackColor(2, 1), own);
    EXPECT_EQ(two.cellBackColor(3, 1), kStripeColor);
    EXPECT_EQ(two.cellBackColor(4, 1), own);
    EXPECT_EQ(two.cellBackColor(5, 1), kStripeColor);
    EXPECT_EQ(two.cellBackColor(3, 0), fixedShade);
    EXPECT_EQ(two.cellBackColor(1, 1), two.cellBackColor(1, 0)) << "the second fixed row is not striped";

    FlexGrid empty;
    empty.setHeader({QStringLiteral("A")});
    // With a header and no data rows there is nothing to colour, and no row may be added.
    stripeRows(&empty, kStripeColor);
    EXPECT_EQ(empty.rows(), 1);
}

}  // namespace
