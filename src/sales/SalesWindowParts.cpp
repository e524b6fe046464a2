#include "sales/SalesWindowParts.h"

#include "base/Twips.h"
#include "registers/SupplierStore.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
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

QGridLayout* twelveColumnGrid(QWidget* page)
{
    auto* grid = new QGridLayout(page);
    grid->setVerticalSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int c = 0; c < 12; ++c) grid->setColumnStretch(c, 1);
    return grid;
}

void placeCaptioned(QGridLayout* grid, int row, int col, int span, const QString& text, QWidget* field)
{
    grid->addWidget(caption(grid->parentWidget(), text), row, col, 1, span);
    grid->addWidget(field, row + 1, col, 1, span);
}

void placeCaptioned(QGridLayout* grid, int row, int col, int span, const QString& text, QLayout* fields)
{
    grid->addWidget(caption(grid->parentWidget(), text), row, col, 1, span);
    grid->addLayout(fields, row + 1, col, 1, span);
}

void listSuppliers(QComboBox* box, const DataFolder& folder)
{
    QStringList suppliers;
    for (const registers::Supplier& s : registers::SupplierStore(folder).allByName()) suppliers << s.companyName;
    listWithNoneChosen(box, suppliers);
}

void refillWhenEmpty(QWidget* field, const QString& text)
{
    onFocusLost(field, [field, text] {
        if (textOf(field).isEmpty()) setTextOf(field, text);
    });
}

}  // namespace kv::sales
