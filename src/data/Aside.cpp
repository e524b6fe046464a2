/*
 * Runs work on threads of its own and keeps a locked table of them, which the end of the
 * application goes through to wait for each. A thread enters the table before it starts and leaves
 * it when its object is destroyed. ReceiverWatch separately guards posts to an object that may be
 * destroyed on another thread.
 */
#include "data/Aside.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QThread>

namespace kv {

namespace {

QMutex runningLock;
// Each thread still running aside, with how long the end may wait for it (-1: until it is over).
QHash<QThread*, int> running;

// At the end of the program no work aside may still be reading a file.
void waitForWorkAside()
{
    QHash<QThread*, int> left;
    {
        QMutexLocker lock(&runningLock);
        // Waiting on a copy leaves runningLock free, which startAside and the removal of destroyed
        // threads also take.
        left = running;
    }
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        it.key()->wait(it.value() < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(it.value()));
}

}  // namespace

void startAside(std::function<void()> work, QObject* receiver, std::function<void()> finished, int waitAtExitMs)
{
    // A static initialiser runs once, so the routine is registered by the first call only.
    static const bool waitsAtExit = [] {
        qAddPostRoutine(waitForWorkAside);
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    QThread* thread = QThread::create(std::move(work));
    if (receiver && finished) QObject::connect(thread, &QThread::finished, receiver, std::move(finished));
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    {
        QMutexLocker lock(&runningLock);
        running.insert(thread, waitAtExitMs);
    }
    QObject::connect(thread, &QObject::destroyed, [thread] {
        QMutexLocker lock(&runningLock);
        running.remove(thread);
    });
    thread->start();
}

namespace detail {

// Shared with the destroyed handler, so the lock outlives the watch if that handler is still
// running.
struct ReceiverWatch::State {
    QMutex lock;
    QObject* receiver = nullptr;
};

ReceiverWatch::ReceiverWatch(QObject* receiver) : state_(std::make_shared<State>())
{
    state_->receiver = receiver;
    gone_ = QObject::connect(receiver, &QObject::destroyed, [state = state_] {
        QMutexLocker lock(&state->lock);
        state->receiver = nullptr;
    });
}

ReceiverWatch::~ReceiverWatch()
{
    QObject::disconnect(gone_);
}

bool ReceiverWatch::whileAlive(const std::function<void(QObject*)>& post)
{
    QMutexLocker lock(&state_->lock);
    if (!state_->receiver) return false;
    // Called under the lock, so the receiver's destruction waits in its destroyed handler until
    // post returns; post must not destroy the receiver itself.
    post(state_->receiver);
    return true;
}

}  // namespace detail

}  // namespace kv
