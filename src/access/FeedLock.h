#pragma once
#include "base/Progress.h"
#include "data/DataFolder.h"

#include <QLockFile>
#include <QString>
#include <optional>

namespace kv::access {

// Who holds the feed folder's lock, as its file records it.
struct LockHolder {
    QString computer;  // the host name; empty in a file of an older kind
    qint64 process = 0;
    QString program;
    bool thisComputer = false;
};

// The lock that lets one export at a time write the turnstile's feed folder,
// whether the other export runs in this copy of the program, in another one
// of this computer, or on another computer that shares the data folder. Its
// file records the computer and the process that hold it. One of this
// computer whose process is gone is taken over as it stands; one of another
// computer never is without the person's word, since nothing here can tell a
// computer that is writing from one switched off midway.
class FeedLock {
public:
    explicit FeedLock(const DataFolder& folder);

    enum class State {
        Taken,
        HeldHere,       // by a running copy of this computer
        HeldElsewhere,  // by another computer
        Unwritable,     // the data folder takes no lock file
        GivenUp,        // the wait was stopped, or the person chose not to go on
    };

    // One try, at once.
    State tryTake();
    // Tries again every short while: a copy of this computer is waited for up
    // to hereMs, another computer up to elsewhereMs; Taken, the holder given
    // up on, Unwritable, or GivenUp when the switch is set. Meant to run off
    // the window's thread.
    State wait(const StopSwitch& stop, int hereMs, int elsewhereMs);
    // The holder seen by the last try that found the lock held.
    const std::optional<LockHolder>& holder() const { return holder_; }
    // Takes the lock from the holder named, once the person has said that its
    // computer is off: its file goes and this one's takes its place. False
    // when another holder has come meanwhile (holder() names it), or when the
    // file cannot be removed (holder() still names the one given).
    bool takeOver(const LockHolder& from);

private:
    std::optional<LockHolder> readHolder() const;

    QLockFile lock_;
    std::optional<LockHolder> holder_;
};

}  // namespace kv::access
