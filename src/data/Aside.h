#pragma once
#include "data/Database.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

// The one way work leaves the window's thread: the work runs on a thread of
// its own, and finished (when given) runs on the receiver's thread once it is
// over; nothing runs once the receiver is gone. The end of the program waits
// for the work: as long as it takes, or at most waitAtExitMs when that is
// given (a talk with a server nobody waits for must not hold the program
// open). The work opens its own connections: none crosses threads.
void startAside(std::function<void()> work, QObject* receiver = nullptr, std::function<void()> finished = {},
                int waitAtExitMs = -1);

// What work run aside came to: its answer, or the data failure that stopped it.
template <typename T>
struct AsideOutcome {
    std::optional<T> value;
    std::optional<DbError> failure;
};

// Runs the work (a long read: a sum over a whole ledger) aside, so that the
// window stays live meanwhile, and hands the outcome to done on the
// receiver's thread; nothing is handed over once the receiver is gone.
template <typename T>
void runAside(QObject* receiver, std::function<T()> work, std::function<void(const AsideOutcome<T>&)> done)
{
    auto outcome = std::make_shared<AsideOutcome<T>>();
    startAside(
        [outcome, work = std::move(work)] {
            try {
                outcome->value = work();
            } catch (const DbError& e) {
                outcome->failure = e;
            } catch (const std::exception& e) {
                outcome->failure = DbError(QString::fromLocal8Bit(e.what()));
            }
        },
        receiver, [outcome, done = std::move(done)] { done(*outcome); });
}

}  // namespace kv
