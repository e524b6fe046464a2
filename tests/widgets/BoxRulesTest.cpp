#include "widgets/BoxRules.h"

#include "base/OneLine.h"
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMimeData>
#include <QDropEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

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
