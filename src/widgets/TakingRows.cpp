#include "widgets/TakingRows.h"

#include "widgets/BoundGrid.h"
#include "widgets/FlexGrid.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <functional>

namespace kv {

namespace {

const char* const kFilterName = "kvEnterTakesRow";

class EnterTakesRow final : public QObject {
public:
    EnterTakesRow(QTableView* view, std::function<void(int modelRow)> take)
        : QObject(view), view_(view), take_(std::move(take))
    {
        setObjectName(QLatin1String(kFilterName));
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn) {
            highlightOnEntry(static_cast<QFocusEvent*>(e)->reason());
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier)) return false;
        // Only a row the person sees highlighted: the current cell alone,
        // set by the program, is no choice of theirs.
        const QModelIndex at = view_->currentIndex();
        if (!at.isValid() || !view_->selectionModel() || !view_->selectionModel()->isSelected(at)) return false;
        take_(at.row());
        return true;
    }

private:
    // A list reached by Tab shows the row Enter takes, else Enter there
    // would do nothing a person could see why. It is the row the person
    // sees: their own highlighted row while it is still wholly on screen,
    // else the first row wholly on screen. The current cell the program left
    // (the striping leaves it on the last row) shows nothing until the list
    // has the focus, so it is no choice of theirs. A click chooses its own row.
    void highlightOnEntry(Qt::FocusReason reason)
    {
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return;
        QItemSelectionModel* selection = view_->selectionModel();
        const QAbstractItemModel* model = view_->model();
        if (!selection || !model) return;
        const QModelIndex current = view_->currentIndex();
        if (current.isValid() && selection->isSelected(current) && wholeOnScreen(current.row())) return;
        const QModelIndex at = firstOnScreen();
        if (!at.isValid()) return;
        selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // A list too low to show a whole row shows as much of it as it can.
        view_->scrollTo(at);
    }

    bool wholeOnScreen(int row) const
    {
        const int top = view_->rowViewportPosition(row);
        return !view_->isRowHidden(row) && top >= 0 && top + view_->rowHeight(row) <= view_->viewport()->height();
    }

    // The first row on screen that can be chosen, in the column at the left
    // edge (the list stays scrolled sideways where it was); the first row
    // wholly shown if there is one.
    QModelIndex firstOnScreen() const
    {
        const QAbstractItemModel* model = view_->model();
        const int rows = model->rowCount(view_->rootIndex());
        const int columns = model->columnCount(view_->rootIndex());
        const int left = qMax(0, view_->columnAt(0));
        QModelIndex partly;
        for (int r = qMax(0, view_->rowAt(0)); r < rows && view_->rowViewportPosition(r) < view_->viewport()->height(); ++r) {
            if (view_->isRowHidden(r)) continue;
            for (int c = left; c < columns; ++c) {
                const QModelIndex i = model->index(r, c, view_->rootIndex());
                if (view_->isColumnHidden(c) || !(i.flags() & Qt::ItemIsSelectable)) continue;
                if (wholeOnScreen(r)) return i;
                if (!partly.isValid()) partly = i;
                break;
            }
        }
        if (partly.isValid()) return partly;
        // Nothing on screen can be chosen: the first row that can.
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns && !view_->isRowHidden(r); ++c)
                if (const QModelIndex i = model->index(r, c, view_->rootIndex());
                    !view_->isColumnHidden(c) && (i.flags() & Qt::ItemIsSelectable))
                    return i;
        return {};
    }

    QTableView* view_;
    std::function<void(int)> take_;
};

}  // namespace

void takeRowsByEnter(FlexGrid* grid)
{
    grid->installEventFilter(new EnterTakesRow(grid, [grid](int modelRow) {
        // The header is the grid's row 0, above the model's rows.
        if (modelRow + 1 >= grid->fixedRows()) emit grid->rowDoubleClicked(modelRow + 1);
    }));
}

void takeRowsByEnter(BoundGrid* grid)
{
    grid->installEventFilter(new EnterTakesRow(grid, [grid](int modelRow) { emit grid->rowDoubleClicked(modelRow); }));
}

bool takesRowsByEnter(const QAbstractItemView* list)
{
    return list && list->findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly);
}

}  // namespace kv
