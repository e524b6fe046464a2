#include "widgets/StepBox.h"

#include <QKeyEvent>

namespace kv {

StepBox::StepBox(QWidget* parent) : QLineEdit(parent) {}

void StepBox::keyPressEvent(QKeyEvent* event)
{
    const bool down = event->key() == Qt::Key_Down;
    if ((down || event->key() == Qt::Key_Up) && !items_.isEmpty()) {
        // From a typed text that is not in the list, Down starts at the first entry.
        const int at = items_.indexOf(text());
        const int next = at < 0 ? (down ? 0 : int(items_.size()) - 1) : qBound(0, at + (down ? 1 : -1), int(items_.size()) - 1);
        setText(items_[next]);
        selectAll();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace kv
