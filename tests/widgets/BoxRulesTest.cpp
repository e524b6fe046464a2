#include "widgets/BoxRules.h"

#include "base/OneLine.h"
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

bool oneLineText(const QString& text)
{
    return kv::oneLine(text) == text;
}

// Boxes the kit never prepared, made after the window was prepared, still
// keep a paste on one line; a box with the kit's key filter refuses it, a
// multi-line box keeps its lines.
TEST(BoxRules, EveryBoxKeepsAPasteOnOneLineWhereverItWasMade)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* early = new QLineEdit(&window);
    layout->addWidget(early);
    kv::prepareWindow(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    auto* late = new QLineEdit(&window);
    auto* list = new QComboBox(&window);
    list->setEditable(true);
    auto* spin = new QSpinBox(&window);
    auto* date = new QDateEdit(&window);
    auto* masked = new kv::MaskEdBox(&window);
    auto* amount = new QLineEdit(&window);
    kv::decimalKeysOnly(amount);
    auto* notes = new QPlainTextEdit(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{late, list, spin, date, masked, amount, notes}) {
        layout->addWidget(w);
        w->show();
    }

    const QString pasted = QString::fromUtf16(u"12\r\n3\u00004\u00015\t6", 11);
    const struct {
        const char* what;
        QWidget* field;
        std::function<QString()> text;
        const char* after;  // nullptr: anything on one line
    } cases[] = {
        {"line edit prepared", early, [&] { return early->text(); }, "12 345 6"},
        {"line edit made later", late, [&] { return late->text(); }, "12 345 6"},
        {"editable list box", list, [&] { return list->currentText(); }, "12 345 6"},
        {"masked box", masked, [&] { return masked->text(); }, "12 345 6"},
        {"spin box", spin, [&] { return spin->findChild<QLineEdit*>()->text(); }, nullptr},
        {"date box", date, [&] { return date->findChild<QLineEdit*>()->text(); }, nullptr},
        {"amount box", amount, [&] { return amount->text(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mouseClick(c.field, Qt::LeftButton);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(c.field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c.field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(oneLineText(c.text())) << c.text().toStdString();
        if (c.after) {
            EXPECT_EQ(c.text(), QString::fromUtf8(c.after));
        }
    }

    // A person's text put in by other ways than the paste keys (here the
    // drop of a text) ends on one line too; a window's own text stays as stored.
    late->clear();
    QMimeData dragged;
    dragged.setText(QStringLiteral("C\r\nD\x1b"));
    const QPoint at = late->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(late, &enter);
    QDropEvent drop(at, Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(late, &drop);
    EXPECT_EQ(late->text(), QStringLiteral("C D"));
    late->setText(QStringLiteral("CAMISETA\tG"));
    EXPECT_EQ(late->text(), QStringLiteral("CAMISETA\tG"));

    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    QApplication::clipboard()->setText(QStringLiteral("linha 1\nlinha 2"));
    QTest::keyClick(notes, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("linha 1\nlinha 2"));
}

}  // namespace

namespace {

// One box of each kind the rules reach, on a shown window, with what it
// shows; `anyText`: it takes letters and signs, not only digits.
struct AltBoxes {
    struct Kind {
        const char* what;
        QWidget* field;
        std::function<QString()> text;
        bool anyText;
    };

    AltBoxes()
    {
        auto* layout = new QVBoxLayout(&window);
        auto* line = new QLineEdit(&window);
        auto* list = new QComboBox(&window);
        list->setEditable(true);
        auto* spin = new QSpinBox(&window);
        spin->setRange(0, 99999);
        auto* masked = new kv::MaskEdBox(&window);
        auto* date = new kv::MaskEdBox(QStringLiteral("##/##/####"), &window);
        auto* plain = new QPlainTextEdit(&window);
        auto* rich = new QTextEdit(&window);
        rich->setAcceptRichText(false);
        for (QWidget* w : std::initializer_list<QWidget*>{line, list, spin, masked, date, plain, rich}) layout->addWidget(w);
        kinds = {
            {"line edit", line, [line] { return line->text(); }, true},
            {"editable list box", list, [list] { return list->currentText(); }, true},
            {"spin box", spin, [spin] { return spin->findChild<QLineEdit*>()->text(); }, false},
            {"masked box", masked, [masked] { return masked->text(); }, true},
            {"date box", date, [date] { return date->text(); }, false},
            {"plain text edit", plain, [plain] { return plain->toPlainText(); }, true},
            {"text edit", rich, [rich] { return rich->toPlainText(); }, true},
        };
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Clicked into, as a person enters it, and "12" typed.
    static void enter(const Kind& k)
    {
        QWidget* target = k.field;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(k.field)) target = area->viewport();
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClicks(k.field, QStringLiteral("12"));
    }

    QWidget window;
    std::vector<Kind> kinds;
};

void press(QWidget* field, Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QTest::sendKeyEvent(QTest::Click, field, key, text, modifiers);
}

// Qt on Linux hands Alt+letter the letter as its text; a box must not take
// it, as Alt+letter is only ever an access key, with or without Shift, and
// with a digit too.
TEST(BoxRules, AltWithALetterOrADigitNeverTypesIntoAnyKindOfBox)
{
    AltBoxes boxes;
    const struct {
        Qt::Key key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {Qt::Key_G, "g", Qt::AltModifier},
        {Qt::Key_G, "G", Qt::AltModifier | Qt::ShiftModifier},
        {Qt::Key_5, "5", Qt::AltModifier},
        {Qt::Key_Space, " ", Qt::AltModifier},
    };
    for (const auto& k : boxes.kinds) {
        SCOPED_TRACE(k.what);
        AltBoxes::enter(k);
        const QString before = k.text();
        ASSERT_TRUE(before.contains(QStringLiteral("12"))) << before.toStdString();
        for (const auto& key : keys) {
            SCOPED_TRACE(key.text);
            press(k.field, key.key, QString::fromLatin1(key.text), key.modifiers);
            EXPECT_EQ(k.text().toStdString(), before.toStdString());
        }
        // The same digit without Alt is typed: the rule takes Alt's keys only.
        press(k.field, Qt::Key_5, QStringLiteral("5"), Qt::NoModifier);
        EXPECT_NE(k.text().toStdString(), before.toStdString());
    }
}

// A list box without an editor chooses the entry a letter begins: with Alt
// held, the letter chooses nothing.
TEST(BoxRules, AltWithALetterChoosesNoEntryOfAListBox)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* months = new QComboBox(&window);
    months->addItems({QStringLiteral("ABRIL"), QStringLiteral("GOSTO"), QStringLiteral("MAIO")});
    layout->addWidget(months);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    months->setFocus(Qt::TabFocusReason);
    press(months, Qt::Key_G, QStringLiteral("g"), Qt::AltModifier);
    EXPECT_EQ(months->currentText(), QStringLiteral("ABRIL"));
    press(months, Qt::Key_G, QStringLiteral("g"), Qt::NoModifier);
    EXPECT_EQ(months->currentText(), QStringLiteral("GOSTO"));
}

// Ctrl+Alt is AltGr on some keyboards: the signs it gives are typed.
TEST(BoxRules, CtrlAltStillTypesWhatAltGrGives)
{
    AltBoxes boxes;
    for (const auto& k : boxes.kinds) {
        if (!k.anyText) continue;
        SCOPED_TRACE(k.what);
        AltBoxes::enter(k);
        press(k.field, Qt::Key_Q, QStringLiteral("@"), Qt::ControlModifier | Qt::AltModifier);
        press(k.field, Qt::Key_E, QString(QChar(0x20AC)), Qt::ControlModifier | Qt::AltModifier);
        EXPECT_EQ(k.text(), QStringLiteral("12@") + QChar(0x20AC)) << k.text().toStdString();
    }
}

// An access key still runs its command, a menu entry's or a button's, and
// the box that had the focus keeps its text.
TEST(BoxRules, AnAccessKeyRunsItsCommandAndLeavesTheBoxAsItWas)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* menus = new QMenuBar(&window);
    layout->setMenuBar(menus);
    QAction* save = menus->addAction(QStringLiteral("&Grava"));
    auto* fresh = new QPushButton(QStringLiteral("&Novo"), &window);
    auto* form = new QComboBox(&window);
    form->setEditable(true);
    auto* notes = new QPlainTextEdit(&window);
    for (QWidget* w : std::initializer_list<QWidget*>{fresh, form, notes}) layout->addWidget(w);
    int saved = 0;
    int cleared = 0;
    QObject::connect(save, &QAction::triggered, [&] { ++saved; });
    QObject::connect(fresh, &QPushButton::clicked, [&] { ++cleared; });
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QTest::mouseClick(form->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(form, QStringLiteral("DINHEIRO"));
    QTest::keyClick(form, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(form->currentText(), QStringLiteral("DINHEIRO"));

    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    QTest::keyClicks(notes, QStringLiteral("PAGO"));
    QTest::keyClick(notes, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return cleared == 1; }, 1000));
    EXPECT_EQ(notes->toPlainText(), QStringLiteral("PAGO"));
}

}  // namespace
