#pragma once

namespace kv {

// The hourglass while it lives (a window loading, work under way); pushed
// and popped as a pair, so a pointer set before it stays. The ordinary arrow
// may come back earlier: a failure message puts it back.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// The ordinary arrow again, whatever was left on.
void setNormalPointer();
bool isBusyPointer();

}  // namespace kv
