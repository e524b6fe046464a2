#include "sales/SalesWindowParts.h"

#include "base/Dates.h"
#include "base/Money.h"
#include "base/Twips.h"
#include "platform/Prompt.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/MaskEdBox.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

namespace kv::sales {

CommandBar addCommandBar(QWidget* window, QBoxLayout* layout, const QList<Command>& commands, int buttonSizeTwips)
{
    CommandBar bar;
    auto* menu = new QMenuBar(window);
    layout->setMenuBar(menu);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    const int size = tw(buttonSizeTwips);
    for (const Command& c : commands) {
        auto* b = new QToolButton(window);
        b->setObjectName(c.button);
        b->setIcon(QIcon(shell::buttonPicture(c.picture, 48)));
        b->setIconSize(QSize(size * 3 / 4, size * 3 / 4));
        b->setFixedSize(size, size);
        b->setToolTip(c.tip);
        b->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(b, &QToolButton::clicked, window, c.run);
        row->addWidget(b);
        bar.buttons << b;
        QAction* entry = menu->addAction(c.menuCaption);
        entry->setObjectName(c.menuName);
        QObject::connect(entry, &QAction::triggered, window, c.run);
        bar.entries << entry;
    }
    row->addStretch(1);
    layout->addLayout(row);
    bar.row = row;
    return bar;
}

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setPointSizeF(qMax(7.0, f.pointSizeF() - 1));
    l->setFont(f);
    // Room for the accents of capitals ("CÓDIGO").
    l->setMinimumHeight(QFontMetrics(f).height() + 4);
    return l;
}

QLabel* valueLabel(QWidget* parent, const QString& name, const QColor& colour, int minWidthTwips)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // White inside a frame drawn on all four sides, as the entry boxes
    // beside it: a sunken panel's light right and bottom edges vanish on
    // the light page, and the box looks cut off.
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::Window, Qt::white);
    l->setPalette(p);
    l->setAutoFillBackground(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (minWidthTwips > 0) l->setMinimumWidth(tw(minWidthTwips));
    return l;
}

void refillWhenEmpty(QWidget* field, const QString& text)
{
    onFocusLost(field, [field, text] {
        if (textOf(field).isEmpty()) setTextOf(field, text);
    });
}

void refuseBeyondLimit(QWidget* field, BoxNumber kind, Prompt& prompt, const QString& emptied)
{
    onFocusLost(field, [field, kind, &prompt, emptied] {
        const QString typed = textOf(field);
        const bool quantity = kind == BoxNumber::Quantity;
        if (!(quantity ? Quantity::isTooLarge(typed) : Money::isTooLarge(typed))) return;
        setTextOf(field, emptied);
        prompt.message(quantity ? Quantity::tooLargeMessage() : Money::tooLargeMessage());
        field->setFocus();
        // What the box holds again is replaced by the next thing typed, once
        // the key that left the box is done with it.
        if (auto* line = qobject_cast<QLineEdit*>(field))
            QTimer::singleShot(0, line, [line] {
                if (line->hasFocus()) line->selectAll();
            });
    });
}

QString textOf(const QWidget* field)
{
    if (auto* mask = qobject_cast<const MaskEdBox*>(field)) {
        if (mask->places() == 8) {
            const auto day = dates::parse(mask->value());
            return day ? dates::show(*day) : QString();
        }
        return mask->value();
    }
    if (auto* line = qobject_cast<const QLineEdit*>(field)) return line->text();
    if (auto* box = qobject_cast<const QComboBox*>(field)) return box->currentText();
    if (auto* notes = qobject_cast<const QPlainTextEdit*>(field)) return notes->toPlainText();
    return {};
}

void setTextOf(QWidget* field, const QString& text)
{
    if (auto* mask = qobject_cast<MaskEdBox*>(field)) {
        mask->setValue(mask->places() == 8 ? QString(text).remove(QLatin1Char('/')) : text);
    } else if (auto* line = qobject_cast<QLineEdit*>(field)) {
        line->setText(text);
    } else if (auto* box = qobject_cast<QComboBox*>(field)) {
        box->setEditText(text);
    } else if (auto* notes = qobject_cast<QPlainTextEdit*>(field)) {
        notes->setPlainText(text);
    }
}

}  // namespace kv::sales
