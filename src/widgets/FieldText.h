#pragma once
#include <QString>

class QWidget;

namespace kv {

class Prompt;

// The text of an entry field of any kind, and the field set from a text: a
// masked box its digits, but a date box "dd/mm/yyyy" once its eight digits
// are typed (else ""); a tick box "1" or "0"; a list that takes no typing
// only an entry it offers; a notes box shows stored CR LF ends as line breaks.
QString textOf(const QWidget* field);
void setTextOf(QWidget* field, const QString& text);

// A quantity or an amount box refuses a number beyond the limits when it is
// left: the limit is told, the box takes the emptied text and the focus
// again. Set before the box's other leaving work, which then reads no such number.
enum class BoxNumber { Quantity, Amount };
void refuseBeyondLimit(QWidget* field, BoxNumber kind, Prompt& prompt, const QString& emptied);

}  // namespace kv
