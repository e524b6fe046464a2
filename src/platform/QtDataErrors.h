#pragma once
#include <functional>

namespace kv {

class Prompt;

// Runs a piece of work on the data files; a failure of the data layer is
// shown to the user (with the ordinary pointer back) and answered false,
// never thrown out of a window's handler.
bool runShowingDataErrors(Prompt& prompt, const std::function<void()>& work);

}  // namespace kv
