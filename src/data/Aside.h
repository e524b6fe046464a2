#pragma once
#include "data/Database.h"

#include <QList>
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

namespace detail {
// Whether the receiver of batches handed from another thread still lives,
// checked and acted on under one lock: an object being destroyed is never
// posted to after its end has begun.
class ReceiverWatch {
public:
    explicit ReceiverWatch(QObject* receiver);
    ~ReceiverWatch();
    ReceiverWatch(const ReceiverWatch&) = delete;
    ReceiverWatch& operator=(const ReceiverWatch&) = delete;
    // Runs post while the receiver lives; answers whether it did.
    bool whileAlive(const std::function<void(QObject*)>& post);

private:
    struct State;
    std::shared_ptr<State> state_;
    // Let go with the watch: a window streamed to often keeps no trace of each.
    QMetaObject::Connection gone_;
};
}  // namespace detail

// Runs a read of many rows aside, as runAside does, handing its rows over
// while it reads: the first firstBatch of them as soon as they are read, so
// that a list's first screen shows while the rest is read, then the others
// at the end. Each batch reaches batch on the receiver's thread in the order
// read; done follows the last one, with the failure that stopped the read,
// if any. Nothing is handed over once the receiver is gone.
template <typename T>
void streamAside(QObject* receiver, std::function<void(const std::function<void(T)>& row)> read,
                 std::function<void(QList<T>)> batch, std::function<void(const std::optional<DbError>&)> done,
                 int firstBatch = 200)
{
    auto watch = std::make_shared<detail::ReceiverWatch>(receiver);
    auto failure = std::make_shared<std::optional<DbError>>();
    startAside(
        [watch, failure, firstBatch, read = std::move(read), batch = std::move(batch)] {
            QList<T> held;
            bool firstHanded = false;
            const auto hand = [&] {
                watch->whileAlive([&](QObject* r) {
                    QMetaObject::invokeMethod(
                        r, [batch, rows = std::move(held)]() mutable { batch(std::move(rows)); }, Qt::QueuedConnection);
                });
                held = {};
            };
            try {
                read([&](T row) {
                    held.append(std::move(row));
                    if (!firstHanded && held.size() >= firstBatch) {
                        firstHanded = true;
                        hand();
                    }
                });
            } catch (const DbError& e) {
                *failure = e;
            } catch (const std::exception& e) {
                *failure = DbError(QString::fromLocal8Bit(e.what()));
            }
            if (!held.isEmpty()) hand();
        },
        receiver, [failure, done = std::move(done)] { done(*failure); });
}

}  // namespace kv
