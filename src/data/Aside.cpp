#include "data/Aside.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>

namespace kv::detail {

namespace {

QMutex runningLock;
QSet<QThread*> running;

// At the end of the program no work aside may still be reading a file.
void waitForWorkAside()
{
    QSet<QThread*> left;
    {
        QMutexLocker lock(&runningLock);
        left = running;
    }
    for (QThread* t : left) t->wait();
}

}  // namespace

void keepAside(QThread* thread)
{
    static const bool waitsAtExit = [] {
        qAddPostRoutine(waitForWorkAside);
        return true;
    }();
    Q_UNUSED(waitsAtExit);
    {
        QMutexLocker lock(&runningLock);
        running.insert(thread);
    }
    QObject::connect(thread, &QObject::destroyed, [thread] {
        QMutexLocker lock(&runningLock);
        running.remove(thread);
    });
}

}  // namespace kv::detail
