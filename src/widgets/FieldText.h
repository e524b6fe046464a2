#pragma once
#include <QString>

class QWidget;

namespace kv {

class Prompt;

// The text of an entry field of any kind (a masked box: its value, a date
// box "dd/mm/yyyy" when complete, else ""), and the field set from a text.
QString textOf(const QWidget* field);
void setTextOf(QWidget* field, const QString& text);

// A quantity or an amount box refuses a number beyond the limits when it is
// left: the limit is told, the box takes the emptied text and the focus
// again. Set before the box's other leaving work, which then reads no such number.
enum class BoxNumber { Quantity, Amount };
void refuseBeyondLimit(QWidget* field, BoxNumber kind, Prompt& prompt, const QString& emptied);

}  // namespace kv
