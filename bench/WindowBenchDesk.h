// What the window bench drives a window with: the person at the desk (a
// prompt that answers yes), the waits for lists, counts and sums aside,
// the paint log, the stall watch, and the raw floors the cases run beside
// the windows. Included by the window bench alone.
#pragma once
#include "bench/BenchGym.h"
#include "bench/BenchProgram.h"
#include "bench/GenerationFloor.h"
#include "bench/RatioReporter.h"
#include "bench/RawFile.h"
#include "bench/SideBySide.h"
#include "fees/FeeGeneration.h"
#include "services/Prompt.h"
#include "widgets/BoundGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <malloc.h>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>


namespace {

const QDate kToday(2026, 12, 12);
QString gFolder;          // the gym the windows read
QString gBlockingFolder;  // a smaller gym whose overdue members the blocking case blocks, copied for each run
int gRuns = 5;
bool gRows = false;       // each case also told as a tab-separated line, for a script
bool gCold = false;       // the first runs read the gym's files from the disk, not the page cache
std::string gNote;        // what a case tells beside its time (the rows it showed)
// The longest the window's thread went without running a timer's tick during
// the timed runs of a case that watches it (the generation); -1 elsewhere.
double gLongestStallMs = -1;
// Whether the last run of a list shown before its count had the count in
// before it ended: the floor's next run then reads the page that follows it
// within its run too.
bool gCountedInRun = false;

// ---------------------------------------------------------------- the person at the desk

// Answers every question with yes and every message with OK, and keeps the
// last message: a benchmark has nobody to click.
class DeskPrompt : public kv::Prompt {
public:
    kv::PromptAnswer ask(const QString& text, const QString&, kv::PromptButtons buttons, kv::PromptIcon icon) override
    {
        last = text;
        if (icon == kv::PromptIcon::Critical) std::fprintf(stderr, "message: %s\n", qPrintable(text));
        return buttons == kv::PromptButtons::YesNo || buttons == kv::PromptButtons::YesNoCancel ? kv::PromptAnswer::Yes
                                                                                                : kv::PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString& proposed) override { return proposed; }
    QString last;
};

using kv::bench::peakMegabytes;
using kv::bench::restartPeak;

// Runs the events until the condition holds (a list filled after a pause in
// typing, a model that fetched its first rows); false after 60 s.
bool settle(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    QCoreApplication::processEvents();
    while (!done()) {
        if (t.elapsed() > 60000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

// The paints of every widget and the changes of the lists' rows, in one
// order: a list painted since its rows last changed shows them already.
class PaintLog : public QObject {
public:
    static PaintLog& get()
    {
        static PaintLog* log = [] {
            auto* l = new PaintLog;
            qApp->installEventFilter(l);
            return l;
        }();
        return *log;
    }
    // Whether the view was painted after its rows last changed; a model not
    // watched before is watched from now on, and its view counted unpainted.
    bool shownAsItIs(QAbstractItemView* view)
    {
        QAbstractItemModel* m = view->model();
        if (!m) return false;
        if (watched_.insert(m).second) {
            QObject::connect(m, &QAbstractItemModel::modelReset, this, [this, m] { changed_[m] = ++order_; });
            QObject::connect(m, &QAbstractItemModel::layoutChanged, this, [this, m] { changed_[m] = ++order_; });
            QObject::connect(m, &QAbstractItemModel::rowsInserted, this, [this, m] { changed_[m] = ++order_; });
            QObject::connect(m, &QAbstractItemModel::rowsRemoved, this, [this, m] { changed_[m] = ++order_; });
            QObject::connect(m, &QAbstractItemModel::dataChanged, this, [this, m] { changed_[m] = ++order_; });
            QObject::connect(m, &QObject::destroyed, this, [this, m] {
                watched_.erase(m);
                changed_.erase(m);
            });
            return false;
        }
        const auto painted = painted_.find(view->viewport());
        const auto changed = changed_.find(m);
        return painted != painted_.end() && (changed == changed_.end() || painted->second > changed->second);
    }

private:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) painted_[o] = ++order_;
        else if (e->type() == QEvent::Destroy) painted_.erase(o);
        return false;
    }
    quint64 order_ = 0;
    std::map<QObject*, quint64> painted_;
    std::set<QAbstractItemModel*> watched_;
    std::map<QAbstractItemModel*, quint64> changed_;
};

// The rows of the window's lists painted as the screen would show them: the
// lists the events already painted since their rows changed are not painted
// twice, as the desk's screen never is.
void paintLists(QWidget* window)
{
    for (auto* view : window->findChildren<QAbstractItemView*>())
        if (view->isVisible() && !PaintLog::get().shownAsItIs(view)) view->viewport()->repaint();
}

int rowsShown(QWidget* window, const char* list)
{
    auto* view = window->findChild<QAbstractItemView*>(QLatin1String(list));
    return view && view->model() ? view->model()->rowCount() : 0;
}

template <typename T>
T* control(QWidget* window, const char* name)
{
    T* c = window->findChild<T*>(QLatin1String(name));
    if (!c) std::fprintf(stderr, "the window %s has no control %s\n", qPrintable(window->objectName()), name);
    return c;
}

void click(QWidget* window, const char* name)
{
    if (auto* b = control<QAbstractButton>(window, name)) b->click();
}

void closeWindow(QWidget* window)
{
    if (!window) return;
    window->close();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The totals a window sums aside are shown (none pending).
bool totalsShown(QWidget* window) { return window && !window->property("kvTotalsPending").toBool(); }

// The lists a window counts aside by themselves (no total beside them) have their counts.
bool countsShown(QWidget* window)
{
    for (const kv::BoundGrid* g : window->findChildren<kv::BoundGrid*>())
        if (g->counting()) return false;
    return true;
}

// Every sum and count still running aside comes to its end before the next
// timed run (or the floor), which it would otherwise share the machine with;
// the lists then show the rows their counts bring.
void awaitAside()
{
    std::vector<QPointer<QWidget>> counting;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!countsShown(w)) counting.emplace_back(w);
    settle([] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!totalsShown(w) || !countsShown(w)) return false;
        return true;
    });
    for (const QPointer<QWidget>& w : counting)
        if (w && w->isVisible()) paintLists(w);
}

// The gym's files out of the page cache, so that a first run reads them from
// the disk as the first window of the day does. Pages being written are kept
// by the kernel; the filled folders are never written.
void evictFromCache(const QString& folder)
{
    for (const QString& f : QDir(folder).entryList(QDir::Files)) {
        const int fd = ::open(QFile::encodeName(folder + QLatin1Char('/') + f).constData(), O_RDONLY);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The longest time the window's thread went without running its events
// while a case ran, as a timer on that thread sees it; reported with the case.
class StallWatch {
public:
    StallWatch()
    {
        timer_.setInterval(5);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { worst_ = std::max(worst_, since_.restart()); });
    }
    void start()
    {
        worst_ = 0;
        since_.start();
        timer_.start();
    }
    void stop()
    {
        QCoreApplication::processEvents();
        worst_ = std::max(worst_, since_.elapsed());
        timer_.stop();
        gLongestStallMs = std::max(gLongestStallMs, double(worst_));
    }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 worst_ = 0;
};

// A list shown before it was counted whose count came in within the run:
// the list's answer to it (its rows grown, the page they show next) is part
// of the run, as the screen shows it at its end.
void countInRun(QWidget* w)
{
    gCountedInRun = totalsShown(w);
    if (gCountedInRun) QCoreApplication::processEvents();
}

// Runs the events until the window's list is read and shown.
void listRead(QWidget* w)
{
    settle([w] { return !w->property("kvListPending").toBool(); });
    paintLists(w);
}

// ---------------------------------------------------------------- the raw floor

struct Raw : RawFile {
    explicit Raw(const char* file, Reads reads = Reads::Mapped) : RawFile(gFolder, file, reads) {}
};

// The lists of whole ledgers read a page at a time, without mapping the file
// (a page touches few of its pages): their floors open the file so too.
struct RawPages : RawFile {
    explicit RawPages(const char* file) : RawFile(gFolder, file, Reads::Unmapped) {}
};

std::string iso(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }


// A floor whose window counts or sums aside: what its run does, and what it
// does after the run, untimed, as the window's work aside ends after its
// case's timed part.
struct SumAside {
    std::function<void()> run, after;
};

// A long list as the windows show it: its first page read at once, before
// any count; its count (with its sums) worked out aside from then on; the
// pages the view asks for meanwhile; and those it reads once the count has
// come, within the run where the case waits for the count, else after it.
struct UncountedList {
    RawListing listing;
    std::vector<std::string> aside;  // on the thread, in turn: the count last
    std::vector<std::string> asideParams;
    int pagesMeanwhile = 0;
    int pagesOnceCounted = 0;
    bool waited = false;
};
SumAside uncountedList(const UncountedList& f)
{
    struct State {
        std::unique_ptr<RawPager> pager;
        std::thread aside;
        std::atomic<bool> stepping = false;
    };
    auto state = std::make_shared<State>();
    const auto onceCounted = [f, state] {
        if (state->aside.joinable()) state->aside.join();
        if (!state->pager) return;
        for (int p = 0; p < f.pagesOnceCounted; ++p) state->pager->next();
        state->pager.reset();
    };
    const auto run = [f, state, onceCounted] {
        state->pager = std::make_unique<RawPager>(gFolder, f.listing, false);
        state->pager->next();
        state->stepping.store(false);
        state->aside = std::thread([f, state] {
            for (size_t i = 0; i < f.aside.size(); ++i) {
                RawFile db(gFolder, f.listing.file.c_str(), RawFile::Reads::Unmapped);
                // Told once the count runs.
                if (i + 1 == f.aside.size())
                    sqlite3_progress_handler(
                        db.db, 100, [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->store(true), 0; },
                        &state->stepping);
                db.rows(f.aside[i].c_str(), f.asideParams);
            }
            state->stepping.store(true);
        });
        for (int p = 0; p < f.pagesMeanwhile; ++p) state->pager->next();
        if (f.waited || gCountedInRun) {
            onceCounted();
            return;
        }
        // The window's count is under way before its run ends, whichever ends first: so is the floor's.
        while (!state->stepping.load()) std::this_thread::yield();
    };
    if (f.waited) return {run, {}};
    return {run, onceCounted};
}

// The fee window's listing of paid entries: its first page, then counted
// and summed aside in one statement; the next page once the count is in.
SumAside feeFloor(const std::string& where, const std::vector<std::string>& params, const std::vector<std::string>& keys,
                  const std::string& parts = kLedgerByName)
{
    return uncountedList({{"CAIXA1.Mdb", "CADA", "*", where, keys, params, {}, {}, parts},
                          // A filter is summed from the parts the pages read, the whole ledger from itself.
                          {"SELECT count(*) AS kv_count, kv_money_sum(A5) AS kv_total FROM "
                           + (where.empty() || parts.empty() ? std::string("CADA") : parts) + (where.empty() ? "" : " WHERE " + where)},
                          params,
                          0,
                          1,
                          false});
}

// The cash book's totals, summed aside while its first rows show.
const char* const kCashTotals =
    "SELECT count(*) AS kv_entries, kv_money_sum(CASE WHEN A2 COLLATE BINARY = ? THEN A5 END) AS kv_debits, "
    "kv_money_sum(CASE WHEN A2 COLLATE BINARY = ? THEN A5 END) AS kv_credits, max(kv_cents(A5)) AS kv_highest, "
    "min(kv_cents(A5)) AS kv_lowest FROM CADA";

// A name of the fill with a full history of paid fees, and a day on which fees were paid.
struct Sample {
    QString member;
    QDate paidDay;
};
// The period "VER POR ALUNO" asks for: every payment the sample member made.
const QDate kPeriodStart(2000, 1, 1);
Sample sample()
{
    // Read without mapping the ledger: the sample's pages are no part of any
    // case's peak memory.
    Raw caixa("CAIXA1.Mdb", RawFile::Reads::Unmapped);
    sqlite3_stmt* st = nullptr;
    Sample s;
    sqlite3_prepare_v2(caixa.db, "SELECT NOME, DP FROM CADA WHERE A4 = 'F' AND DP IS NOT NULL ORDER BY CONTROLE DESC LIMIT 1", -1,
                       &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) {
        s.member = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        s.paidDay = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).left(10),
                                      Qt::ISODate);
    }
    sqlite3_finalize(st);
    return s;
}

// ---------------------------------------------------------------- the blocking's floor

// The overdue lines of the blocking windows: the rows the index of open
// entries by day gives, read in file order, then sorted by name.
const char* const kOverdueLines =
    "SELECT CONTROLE, CODIGO, A1, NOME, A5 FROM CADA WHERE A4 = 'A' AND A1 BETWEEN ? AND ? ORDER BY NOME, A1, CONTROLE";

// A writable copy of a gym: every file once, and the files a case writes
// copied again before each run.
class FolderCopy {
public:
    explicit FolderCopy(const QString& source) : source_(source) {}
    QString path() { return ensure().path(); }
    void refresh(std::initializer_list<const char*> files)
    {
        ensure();
        for (const char* f : files) {
            const QString to = dir_->filePath(QLatin1String(f));
            QFile::remove(to);
            QFile::copy(source_ + QLatin1Char('/') + QLatin1String(f), to);
            QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QStringList names;  // the lines the blocking lists, for its floor

private:
    QTemporaryDir& ensure()
    {
        if (!dir_) {
            dir_ = std::make_unique<QTemporaryDir>();
            for (const QString& f : QDir(source_).entryList(QDir::Files)) {
                QFile::copy(source_ + QLatin1Char('/') + f, dir_->filePath(f));
                QFile(dir_->filePath(f)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            }
            // A copy still being written back to the disk would slow the first run.
            ::sync();
        }
        return *dir_;
    }
    QString source_;
    std::unique_ptr<QTemporaryDir> dir_;
};

// The names of the open fees due from the period's first day to the cut-off, in name order, as the window lists them.
QStringList overdueNames(const QString& folder, const QDate& cutoff)
{
    RawFile caixa(folder, "CAIXA1.Mdb");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(caixa.db, "SELECT NOME FROM CADA WHERE A4 = 'A' AND A1 BETWEEN ? AND ? ORDER BY NOME", -1, &st,
                       nullptr);
    const std::string first = iso(QDate(2000, 1, 1)), last = iso(cutoff);
    sqlite3_bind_text(st, 1, first.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, last.c_str(), -1, SQLITE_TRANSIENT);
    QStringList names;
    while (sqlite3_step(st) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return names;
}

// The confirmation's statements through the C API, as the program opens and
// writes the files: found per line, the first member of each name blocked,
// the turnstile list emptied and refilled from the members in name order,
// one transaction over both files.
void rawBlocking(const QString& folder, const QStringList& names)
{
    RawFile alu(folder, "ALU.Mdb");
    const std::string list = (folder + QStringLiteral("/catraca.MDB")).toStdString();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(alu.db, "ATTACH ? AS f1", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, list.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    for (const char* pragma : {"PRAGMA main.journal_mode=DELETE", "PRAGMA main.synchronous=FULL",
                               "PRAGMA f1.journal_mode=DELETE", "PRAGMA f1.synchronous=FULL",
                               "PRAGMA f1.mmap_size=268435456"})
        alu.exec(pragma);
    alu.exec("BEGIN IMMEDIATE");
    std::vector<std::string> lines;
    for (const QString& n : names) lines.push_back(n.toStdString());
    const std::vector<bool> found = rawBlockFirstOfEachName(alu.db, lines);
    rawRebuildAccessList(alu.db, "f1");
    alu.exec("COMMIT");
    if (std::count(found.begin(), found.end(), true) == 0) std::fprintf(stderr, "the floor found nobody\n");
}

// ---------------------------------------------------------------- the cases

struct Run {
    std::function<QWidget*()> act;  // the timed part; answers the window it worked in
    std::function<void()> before;   // untimed, before each run
};

struct Case {
    const char* key;
    const char* what;
    double goalMs;
    std::function<Run(kv::bench::BenchProgram&, DeskPrompt&)> program;
    std::function<void()> raw;  // the same statements through the C API; empty where no floor applies
    std::function<void()> rawBefore = {};  // untimed, before each run of the floor
    std::function<void()> rawAfter = {};   // untimed, after each run of the floor: what the window, too, does after its timed part
};

// The cases held to their floor: their warm time within the ratio of the
// floor's, on gyms of at least the members given. A case of no time goal
// (0 ms) is held to this alone.
struct RatioGoal {
    const char* key;
    double ratio;
    int fromMembers;
};
const RatioGoal kRatioGoals[] = {
    {"generation", 1.3, 50000},
    {"blocking-open", 1.5, 0},
    {"blocking-search", 1.5, 0},
};

QWidget* openWindow(kv::bench::BenchProgram& p, const char* name)
{
    QWidget* w = p.windows.open(QLatin1String(name), kv::OpenMode::Modeless);
    QCoreApplication::processEvents();
    return w;
}

QWidget* feeSearchPage(kv::bench::BenchProgram& p)
{
    QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
    if (!w) {
        w = openWindow(p, "CONTAS");
        if (auto* tabs = w->findChild<QTabWidget*>()) tabs->setCurrentIndex(1);
    }
    if (auto* paid = control<QRadioButton>(w, "Option1")) paid->setChecked(true);
    return w;
}

void setDate(QWidget* window, const char* box, const QDate& d)
{
    if (auto* b = control<kv::MaskEdBox>(window, box)) b->setValue(d.toString(QStringLiteral("dd/MM/yyyy")));
}

// The cash book's whole list, by day and code, each row with its id.
const RawListing kCashListing{"Caixa.Mdb", "CADA", "rowid AS kv_rowid, *", "", {"A1", "length(codigo)", "codigo", "rowid"}, {}};

}  // namespace
