#pragma once
#include "widgets/FieldText.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace kv::test {

// A left click on the middle of a box, received as the mouse would deliver
// it: by the widget that lies there (the line edit inside an editable list
// box or a spin box), not by the box itself.
inline void clickInto(QWidget* box)
{
    const QPoint at = box->rect().center();
    QWidget* target = box->childAt(at);
    if (!target) target = box;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(box, at));
}

// The characters typed as keys into the widget that takes them, each as a
// keyboard sends it (QTest::keyClicks takes no letter outside ASCII).
inline void typeKeys(QWidget* target, const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        Qt::Key key = Qt::Key_unknown;
        if (u >= u'a' && u <= u'z') key = Qt::Key(Qt::Key_A + (u - u'a'));
        else if (u >= u'A' && u <= u'Z') key = Qt::Key(Qt::Key_A + (u - u'A'));
        else if (u >= u'0' && u <= u'9') key = Qt::Key(Qt::Key_0 + (u - u'0'));
        else if (u == u' ') key = Qt::Key_Space;
        QTest::sendKeyEvent(QTest::Click, target, key, QString(c), Qt::NoModifier);
    }
}

// Types the text over the whole text of a box, as a person does after
// selecting it (the focus stays where it is): what the person types, not
// what the window sets, so a look-up on leaving the box runs. A box that
// takes no typing (a list box without an editor) is set instead.
inline void typeOver(QWidget* box, const QString& text)
{
    auto* list = qobject_cast<QComboBox*>(box);
    const bool editable = list ? list->isEditable() : (qobject_cast<QLineEdit*>(box) || qobject_cast<QAbstractSpinBox*>(box));
    if (!editable) {
        kv::setTextOf(box, text);
        return;
    }
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        typeKeys(box, text);
}

// An entry of a list box chosen as a person chooses it by keys: the arrows
// move the choice from the entry shown to the one wanted.
inline void chooseEntry(QComboBox* box, int index)
{
    const Qt::Key step = index > box->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
    for (int guard = 0; box->currentIndex() != index && guard <= box->count(); ++guard) QTest::keyClick(box, step);
    QApplication::processEvents();
}

// The text pasted over the whole text of a box (the focus stays where it
// is): one change of the person's, as the box's type-ahead never sees it.
inline void pasteOver(QWidget* box, const QString& text)
{
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace kv::test
