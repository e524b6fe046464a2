#pragma once
#include <QtGlobal>

namespace kv {

// While it lives, every wait of this thread for a file that another program
// holds ends once the time given is spent, counted from its making: a run of
// statements over held files then waits that long in all, not the busy wait
// (see setBusyWait) once per statement. Budgets nest; the earlier end counts.
class BusyBudget {
public:
    explicit BusyBudget(int milliseconds);
    ~BusyBudget();
    BusyBudget(const BusyBudget&) = delete;
    BusyBudget& operator=(const BusyBudget&) = delete;

private:
    qint64 outer_;
};

}  // namespace kv
