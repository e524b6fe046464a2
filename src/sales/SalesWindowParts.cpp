/*
 * Builds the labels, grid and field behaviour that sales pages are assembled from. A page gets its
 * twelve-column grid first; captioned fields are then placed on it by row, column and span, each
 * caption being made here as a child of the grid's widget. The functions keep no state of their
 * own: widgets belong to their Qt parents, and the supplier list is read afresh on each call.
 */
#include "sales/SalesWindowParts.h"

#include "base/Twips.h"
#include "registers/SupplierStore.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"

#include <QGridLayout>
#include <QLabel>

namespace kv::sales {

QLabel* caption(QWidget* parent, const QString& text)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    // One point below the inherited size but never under 7: 9 gives 8, 7.5 gives 7.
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
    // A plain child label leaves its background unpainted, so without this the white set in the
    // palette would not show.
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
    // Equal stretch shares the width evenly, so a span of 3 takes about a quarter of the page.
    for (int c = 0; c < 12; ++c) grid->setColumnStretch(c, 1);
    return grid;
}

// Uses two grid rows, caption above field, so stacked fields need rows two apart: 0, 2, 4.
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

// The handler holds its own copy of the text, so the fallback stays as given here.
void refillWhenEmpty(QWidget* field, const QString& text)
{
    onFocusLost(field, [field, text] {
        if (textOf(field).isEmpty()) setTextOf(field, text);
    });
}

}  // namespace kv::sales
