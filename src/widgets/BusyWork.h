#pragma once
#include "base/Progress.h"
#include "services/QtPointer.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace kv {

// Work that may keep the desk waiting (blocking thousands of members, the
// monthly fees, emptying a ledger): the busy pointer from the start and, once
// the work has run past a second, a progress dialog over the window, moved on
// by the progress the rule tells. Lives as long as the work; the pointer and
// the dialog go with it. The dialog has no cancel: the work is one write.
class BusyWork {
public:
    // A short piece of work that tells no progress needs no caption: it only
    // has the busy pointer.
    explicit BusyWork(QWidget* window, QString caption = QString(), int dialogAfterMs = 1000);
    ~BusyWork();
    BusyWork(const BusyWork&) = delete;
    BusyWork& operator=(const BusyWork&) = delete;

    // What the rule is given to tell its progress.
    Progress progress();
    void step(qint64 done, qint64 total);

    // The dialog once it shows; null before.
    QProgressDialog* dialog() const;

private:
    QPointer<QWidget> window_;
    QString caption_;
    int dialogAfterMs_;
    BusyPointer pointer_;
    QElapsedTimer started_;
    qint64 lastShownMs_ = -1;
    QPointer<QProgressDialog> dialog_;
};

// Runs the work (a long read and write of many rows, a talk with a server)
// on a thread of its own while the window's thread keeps answering: the busy
// pointer, and at once a progress dialog over the window, moved on by the
// progress the work tells. Its "Cancelar" (or Esc, or the close box) sets the
// switch the work looks at; the dialog then says it is stopping and stays,
// holding every window, until the work is over. Returns when the work is
// over; what the work threw is thrown again here. The work opens its own
// connections: none crosses threads.
// One at a time: called while another one runs (from something its loop
// delivered), it starts nothing and answers false.
[[nodiscard]] bool runWhileAnswering(QWidget* window, const QString& caption,
                                     std::function<void(const Progress& progress, const StopSwitch& stop)> work);

// The way a window waits for a talk with something outside the program (a
// server, the print queue): the talk runs through runWhileAnswering over the
// window, its "Cancelar" the switch the talk looks at.
StoppableRun whileAnswering(QWidget* window, const QString& caption);

}  // namespace kv
