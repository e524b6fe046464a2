#include "data/BusyBudget.h"
#include "data/ConnectionInternals.h"
#include "data/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <chrono>
#include <thread>

namespace kv {

namespace {

int busyWaitMs = 5000;

}  // namespace

void setBusyWait(int milliseconds)
{
    busyWaitMs = qMax(0, milliseconds);
}

int busyWait()
{
    return busyWaitMs;
}

namespace {

// When this thread's busy budget ends, in microseconds of the steady clock;
// 0: no budget.
thread_local qint64 budgetEndUs = 0;

// Microseconds rather than milliseconds: a wait counted in whole
// milliseconds at both ends may end up to one short of the busy wait.
qint64 steadyUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

namespace detail {

// The engine's busy handler of every connection: the busy wait from the
// first refusal of a lock, cut short by the thread's budget.
int waitWhileBusy(void* busySince, int tries)
{
    qint64& since = *static_cast<qint64*>(busySince);
    const qint64 now = steadyUs();
    if (tries == 0) since = now;
    qint64 end = since + qint64(busyWaitMs) * 1000;
    if (budgetEndUs != 0) end = std::min(end, budgetEndUs);
    if (now >= end) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(std::min<qint64>(std::min(tries + 1, 10) * 1000, end - now)));
    return 1;
}


}  // namespace detail

BusyBudget::BusyBudget(int milliseconds) : outer_(budgetEndUs)
{
    const qint64 end = steadyUs() + qint64(qMax(0, milliseconds)) * 1000;
    budgetEndUs = outer_ != 0 ? std::min(outer_, end) : end;
}

BusyBudget::~BusyBudget()
{
    budgetEndUs = outer_;
}

namespace {

// The most pages each limited file may hold, by its full path.
QHash<QString, qint64> pageLimits;

}  // namespace

void limitFileGrowth(const DataFolder& folder, int pages)
{
    pageLimits.clear();
    if (pages < 0) return;
    for (const QFileInfo& info : QDir(folder.path()).entryInfoList(QDir::Files)) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = file.read(100);
        if (head.size() < 100 || !head.startsWith("SQLite format 3")) continue;
        // The page size stands big-endian at offset 16; 1 means 65536.
        int pageSize = (quint8(head[16]) << 8) | quint8(head[17]);
        if (pageSize == 1) pageSize = 65536;
        if (pageSize > 0) pageLimits.insert(info.canonicalFilePath(), info.size() / pageSize + pages);
    }
}

namespace detail {

std::optional<qint64> pageLimitOf(const QString& path)
{
    const auto limit = pageLimits.constFind(QFileInfo(path).canonicalFilePath());
    if (limit == pageLimits.constEnd()) return std::nullopt;
    return *limit;
}

}  // namespace detail

}  // namespace kv
