#pragma once
#include <QString>
#include <functional>

class QWidget;

namespace kv {

// Runs `act` once, when the widget is first shown (after its layout has
// sized it and its window's own code has placed every control), and never
// again. Asked twice under the same `name` before the first show, the
// widget keeps the first; a widget shown already is not waited for.
// Answers whether `act` was scheduled.
bool onFirstShow(QWidget* widget, const QString& name, std::function<void()> act);

}  // namespace kv
