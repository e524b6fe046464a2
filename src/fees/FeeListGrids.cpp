/*
 * Builds the fee windows' list grids and adds rows to them at the bottom; a grid belongs to the
 * parent widget given for it.
 */
#include "fees/FeeListGrids.h"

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

void appendCells(FlexGrid* grid, const QStringList& cells)
{
    const int row = grid->rows();
    grid->setRows(row + 1);
    // Cells beyond the last column are dropped.
    for (int c = 0; c < cells.size() && c < grid->cols(); ++c) grid->setTextMatrix(row, c, cells[c]);
}

void stripe(FlexGrid* grid)
{
    stripeRows(grid);
    grid->horizontalScrollBar()->setValue(0);
}

}  // namespace kv::fees
