#pragma once
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <stdexcept>

namespace kv {

// How far a long piece of work has gone: done of total steps, told by the
// rule doing it to whoever shows it; a total of 0 means no end is known.
using Progress = std::function<void(qint64 done, qint64 total)>;

inline void tell(const Progress& progress, qint64 done, qint64 total)
{
    if (progress) progress(done, total);
}

// A person's request that work running on another thread stop: set from the
// window's thread, looked at by the rule between its steps.
class StopSwitch {
public:
    void stop() { stopped_.store(true, std::memory_order_relaxed); }
    bool stopped() const { return stopped_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> stopped_{false};
};

// Thrown by a rule that stopped at a StopSwitch before it wrote anything.
class WorkStopped : public std::runtime_error {
public:
    WorkStopped() : std::runtime_error("work stopped") {}
};

// Runs work that talks to something outside the program (a server, the
// print queue) and looks at the switch to stop: on the caller's thread when
// empty; a window hands one that runs it off its own thread while it keeps
// answering, with a way for the person to stop it. Answers whether the work
// ran: false when the window was still busy with other work and started none.
using StoppableRun = std::function<bool(const std::function<void(const StopSwitch& stop)>& work)>;

[[nodiscard]] inline bool runStoppable(const StoppableRun& run,
                                       const std::function<void(const StopSwitch& stop)>& work)
{
    if (run) return run(work);
    const StopSwitch never;
    work(never);
    return true;
}

// Throws WorkStopped when the switch (if any) was set.
inline void stopIfAsked(const StopSwitch* stop)
{
    if (stop && stop->stopped()) throw WorkStopped();
}

}  // namespace kv
