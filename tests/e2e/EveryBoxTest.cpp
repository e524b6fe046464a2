// Every single-line box of every window the program knows, as a person
// pastes into it: what a text with a line break, a NUL and a control
// character leaves in the box.
#include "base/OneLine.h"
#include "support/EveryWindow.h"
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
using kv::test::fieldOf;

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
    // The code is padded to two hex digits: a line feed reads \x0a and U+0001 reads \x01, so a
    // failure message stays on one line.
    for (const QChar c : text)
        out += isControlCharacter(c) ? QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QLatin1Char('0')) : QString(c);
    return out;
}

// True only for a box with no validator, input mask, edit mask or key filter, and which is its own
// field rather than the inner line of another control. Only there can the exact pasted result be
// expected; a MaskEdBox with an empty edit mask still counts.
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
    kv::test::QuietPrompt quiet;
    ts.services.prompt = &quiet;
    // The explicit length of 11 is needed because the NUL in the middle would otherwise end the
    // string.
    const QString pasted = QString::fromUtf16(u"AB\r\nC\u0000D\u0001E\tF", 11);
    // CR LF becomes one space and so does the tab, while NUL and U+0001 vanish: 8 characters are
    // left.
    const QString seen = QStringLiteral("AB CDE F");

    int swept = 0;
    QStringList failures;
    const auto windows = kv::test::forEveryWindow(ts, [&](const QString& name, QWidget* window, WindowService& service) {
        // A click or a key can make the window destroy its boxes, so each is held by a QPointer
        // and tested again after events run.
        QList<QPointer<QLineEdit>> boxes;
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) boxes << box;
        for (const QPointer<QLineEdit>& box : boxes) {
            if (service.find(name) != window) break;  // the window closed itself
            if (!box) continue;
            if (box->isReadOnly() || !box->isEnabled() || excepted(window, box)) continue;
            QWidget* field = fieldOf(box);
            const QString who = kv::test::whoIs(name, field);
            // A field that isn't visible skips the click but still gets the keys.
            if (field->isVisible()) {
                QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
                kv::test::settle();
            }
            if (!box) continue;
            QApplication::clipboard()->setText(pasted);
            // Selecting everything first makes the paste replace the old text, which could
            // otherwise use up the maximum length.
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
    });
    const int opened = windows.opened;
    EXPECT_TRUE(kv::test::openedEveryWindow(windows));
    // Without this floor, a sweep that reached hardly any boxes would pass with no failures.
    EXPECT_GT(swept, 100);
    std::cout << opened << " de " << windows.known << " janelas, " << swept << " caixas\n";
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " caixas:\n" << failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
