#pragma once
#include <functional>

class QWidget;

namespace kv {

// Work done once, when the window is next shown, once its layout has sized
// it and its own code has placed every control. Asked again under the same
// name before then, it is still done once.
void onceWhenShown(QWidget* window, const char* name, std::function<void(QWidget*)> work);

}  // namespace kv
