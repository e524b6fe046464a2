/*
 * Builds the plain grids that the fee windows list into, stripes them, and scrolls them back to
 * their left edge.
 */
#include "fees/FeeWindowGrids.h"

#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"

#include <QScrollBar>

namespace kv::fees {

FlexGrid* listGrid(QWidget* parent, const QString& name, const QString& format)
{
    auto* g = new FlexGrid(parent);
    g->setObjectName(name);
    g->setFormatString(format);
    g->setMinRowHeight(500);
    return g;
}

void stripe(FlexGrid* grid)
{
    stripeRows(grid);
    grid->horizontalScrollBar()->setValue(0);
}

}  // namespace kv::fees
