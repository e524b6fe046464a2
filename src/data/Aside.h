#pragma once
#include "data/Database.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

// What work run aside came to: its answer, or the data failure that stopped it.
template <typename T>
struct AsideOutcome {
    std::optional<T> value;
    std::optional<DbError> failure;
};

namespace detail {
// Notes a thread that runs aside, so that the program waits for it before
// its data layer goes away at the end.
void keepAside(QThread* thread);
}

// Runs the work (a long read: a sum over a whole ledger) on a thread of its
// own, so that the window stays live meanwhile, and hands the outcome to
// done on the receiver's thread; nothing is handed over once the receiver
// is gone. The work opens its own connections: none crosses threads.
template <typename T>
void runAside(QObject* receiver, std::function<T()> work, std::function<void(const AsideOutcome<T>&)> done)
{
    auto outcome = std::make_shared<AsideOutcome<T>>();
    QThread* thread = QThread::create([outcome, work = std::move(work)] {
        try {
            outcome->value = work();
        } catch (const DbError& e) {
            outcome->failure = e;
        } catch (const std::exception& e) {
            outcome->failure = DbError(QString::fromLocal8Bit(e.what()));
        }
    });
    QObject::connect(thread, &QThread::finished, receiver, [outcome, done = std::move(done)] { done(*outcome); });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    detail::keepAside(thread);
    thread->start();
}

}  // namespace kv
