#pragma once

namespace kv {

// The hourglass while a window loads, and the ordinary arrow again.
void setBusyPointer();
void setNormalPointer();
bool isBusyPointer();

}  // namespace kv
