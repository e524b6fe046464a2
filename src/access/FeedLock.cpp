#include "access/FeedLock.h"

#include <QElapsedTimer>
#include <QSysInfo>
#include <QThread>

namespace kv::access {

namespace {

// How often a held lock is tried again while it is waited for.
constexpr int kRetryMs = 50;

}  // namespace

FeedLock::FeedLock(const DataFolder& folder) : lock_(folder.path() + QStringLiteral("/.Catraca.lock"))
{
    // Age says nothing of a holder: an export of many members may take long,
    // and a computer switched off leaves a lock that never gets older than
    // the person's patience.
    lock_.setStaleLockTime(0);
}

std::optional<LockHolder> FeedLock::readHolder() const
{
    LockHolder h;
    if (!lock_.getLockInfo(&h.process, &h.computer, &h.program)) return std::nullopt;
    h.thisComputer = h.computer.isEmpty() || h.computer == QSysInfo::machineHostName();
    return h;
}

FeedLock::State FeedLock::tryTake()
{
    // A lock of this computer whose process is gone is taken over here.
    if (lock_.tryLock(0)) {
        holder_.reset();
        return State::Taken;
    }
    if (lock_.error() != QLockFile::LockFailedError) return State::Unwritable;
    holder_ = readHolder();
    // A holder that let go between the try and the reading: tried again next time.
    return holder_ && !holder_->thisComputer ? State::HeldElsewhere : State::HeldHere;
}

FeedLock::State FeedLock::wait(const StopSwitch& stop, int hereMs, int elsewhereMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const State state = tryTake();
        if (state == State::Taken || state == State::Unwritable) return state;
        if (state == State::HeldElsewhere && waited.elapsed() >= elsewhereMs) return state;
        if (state == State::HeldHere && waited.elapsed() >= hereMs) return state;
        if (stop.stopped()) return State::GivenUp;
        QThread::msleep(kRetryMs);
    }
}

bool FeedLock::takeOver(const LockHolder& from)
{
    if (tryTake() == State::Taken) return true;
    if (!holder_ || holder_->computer != from.computer || holder_->process != from.process) return false;
    // Refused while a process keeps the file locked (of this computer, or of
    // the other one through a network folder that shares such locks).
    return lock_.removeStaleLockFile() && tryTake() == State::Taken;
}

}  // namespace kv::access
