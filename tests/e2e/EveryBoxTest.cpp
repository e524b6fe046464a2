// Every single-line box of every window the program knows, as a person
// pastes into it: what a text with a line break, a NUL and a control
// character leaves in the box.
#include "app/EveryWindow.h"
#include "base/OneLine.h"
#include "support/TestServices.h"
#include "widgets/BoxRules.h"
#include "widgets/EntryFields.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <iostream>

namespace {

using namespace kv;

// Whatever a window asks while it is swept is answered no, and nothing fails
// for it: the sweep looks at the boxes only.
class QuietPrompt final : public Prompt {
public:
    PromptAnswer ask(const QString&, const QString&, PromptButtons buttons, PromptIcon) override
    {
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok
            : buttons == PromptButtons::OkCancel ? PromptAnswer::Cancel : PromptAnswer::No;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text)
        if (isControlCharacter(c)) return true;
    return false;
}

// The text with its control characters shown as codes.
QString visible(const QString& text)
{
    QString out;
    for (const QChar c : text)
        out += isControlCharacter(c) ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')) : QString(c);
    return out;
}

// The control a person clicks and types into: a list box or a spin box for
// the line edit inside it.
QWidget* fieldOf(QLineEdit* box)
{
    QWidget* parent = box->parentWidget();
    if (qobject_cast<QComboBox*>(parent) || qobject_cast<QAbstractSpinBox*>(parent)) return parent;
    return box;
}

bool takesAnyText(QLineEdit* box)
{
    const auto* masked = qobject_cast<MaskEdBox*>(box);
    return !box->validator() && box->inputMask().isEmpty() && !(masked && !masked->editMask().isEmpty())
        && !hasKeyFilter(fieldOf(box)) && fieldOf(box) == box;
}

bool excepted(const QWidget* window, const QLineEdit* box)
{
    for (const OneLineException& x : kBoxesKeepingControlCharacters)
        if (window->objectName() == QLatin1String(x.window) && box->objectName() == QLatin1String(x.box)) return true;
    return false;
}

TEST(EveryBox, APasteKeepsToOneLineWithoutControlCharacters)
{
    kv::test::TestServices ts;
    QuietPrompt quiet;
    ts.services.prompt = &quiet;
    const QString pasted = QString::fromUtf16(u"AB\r\nC\u0000D\u0001E\tF", 11);
    const QString seen = QStringLiteral("AB CDE F");

    // The names come from a service of their own: each window is opened in a
    // fresh one, so what one window opens or ends never reaches the next.
    QStringList names;
    {
        WindowService all;
        Services s = ts.services;
        s.windows = &all;
        registerEveryWindow(s);
        names = all.names();
    }
    names.sort();
    ASSERT_GT(names.size(), 30);

    int swept = 0;
    int opened = 0;
    QStringList failures;
    for (const QString& name : names) {
        auto windows = std::make_unique<WindowService>();
        windows->setModalBlocking(false);
        Services s = ts.services;
        s.windows = windows.get();
        registerEveryWindow(s);
        QWidget* window = windows->open(name, OpenMode::Modeless);
        settle();
        if (window) {
            ++opened;
            window->activateWindow();
            QList<QPointer<QLineEdit>> boxes;
            for (QLineEdit* box : window->findChildren<QLineEdit*>()) boxes << box;
            for (const QPointer<QLineEdit>& box : boxes) {
                if (windows->find(name) != window) break;  // the window closed itself
                if (!box) continue;
                if (box->isReadOnly() || !box->isEnabled() || excepted(window, box)) continue;
                QWidget* field = fieldOf(box);
                const QString who = name + QLatin1Char('/') + (field->objectName().isEmpty() ? QStringLiteral("<sem nome>") : field->objectName());
                if (field->isVisible()) {
                    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
                    settle();
                }
                if (!box) continue;
                QApplication::clipboard()->setText(pasted);
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
                if (!box) continue;
                ++swept;
                const QString text = box->text();
                if (hasControlCharacter(text))
                    failures << who + QStringLiteral(": \"") + visible(text) + QLatin1Char('"');
                else if (takesAnyText(box) && box->maxLength() >= seen.size() && !text.contains(seen, Qt::CaseInsensitive))
                    failures << who + QStringLiteral(": \"") + text + QStringLiteral("\" (a colagem não ficou numa linha)");
            }
        }
        windows->endProgram();
        settle();
    }
    EXPECT_GT(swept, 100);
    EXPECT_GT(opened, names.size() * 3 / 4);
    std::cout << opened << " de " << names.size() << " janelas, " << swept << " caixas\n";
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " caixas:\n" << failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
