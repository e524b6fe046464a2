#include "widgets/TakingRows.h"

#include "widgets/BoundGrid.h"
#include "widgets/FlexGrid.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <functional>

namespace kv {

namespace {

class EnterTakesRow final : public QObject {
public:
    EnterTakesRow(QAbstractItemView* view, std::function<void(int modelRow)> take)
        : QObject(view), view_(view), take_(std::move(take))
    {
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
    // A list reached by Tab shows a row highlighted, else Enter there would
    // do nothing a person could see why; a click chooses its own row.
    void highlightOnEntry(Qt::FocusReason reason)
    {
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return;
        QItemSelectionModel* selection = view_->selectionModel();
        const QAbstractItemModel* model = view_->model();
        if (!selection || !model || selection->hasSelection()) return;
        QModelIndex at = view_->currentIndex();
        for (int r = 0; !at.isValid() && r < model->rowCount(); ++r)
            if (const QModelIndex i = model->index(r, 0); i.flags() & Qt::ItemIsSelectable) at = i;
        if (at.isValid()) selection->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QAbstractItemView* view_;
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

}  // namespace kv
