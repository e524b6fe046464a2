// The windows a receptionist opens every day, on a large gym's years of
// history: each window or action timed through the window's own code path
// (offscreen, as a person would drive it: the window opened by name, a button
// clicked, a letter typed), until its first rows are painted; beside the raw
// SQLite C API running the same statements on the same files; with the peak
// memory of the process that ran it.
//
//   korvanel-window-bench --gym DIR [--blocking-gym DIR] [--runs N] [--case NAME] [--cold] [--rows]
//
// --rows: each case also as a tab-separated line "ROW key what first warm
// floor peak goal met" (milliseconds, MB), for bench/growth.sh.
// --cold: each first run reads the gym's files from the disk (they are put
// out of the page cache first), as the first window of a day would.
//
// Each case runs in a process of its own, so that its peak memory is its own
// and its first run is the first of a process: the bench starts itself once
// per case with --case and prints one line per case.
#include "bench/BenchGym.h"
#include "bench/BenchProgram.h"
#include "bench/GenerationFloor.h"
#include "bench/RatioReporter.h"
#include "bench/RawFile.h"
#include "bench/SideBySide.h"
#include "fees/FeeGeneration.h"
#include "services/Prompt.h"
#include "widgets/BoundGrid.h"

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

#include "widgets/MaskEdBox.h"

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

std::vector<Case> cases(const Sample& s)
{
    using P = kv::bench::BenchProgram;
    std::vector<Case> all;

    all.push_back({"member-open", "member window, open", 300,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "ALUNO");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("ALUNO"))); }};
                   },
                   {}});

    const SumAside byMember = feeFloor(
        "A4 <> ? AND A4 <> '' AND DP BETWEEN ? AND ? AND NOME = ? AND NOME COLLATE BINARY = ?",
        {"A", iso(kPeriodStart), iso(kToday), s.member.toStdString(), s.member.toStdString()}, {"DP", "CONTROLE"},
        kLedgerSettledByName);
    all.push_back({"fee-by-member", "fee window, \"Pago\" + \"VER POR ALUNO\", a member's payments", 100,
                   [s](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command2");
                                      paintLists(w);
                                      gNote = std::to_string(rowsShown(w, "Grid2")) + " rows";
                                      return w;
                                  },
                                  [&p, s] {
                                      QWidget* w = feeSearchPage(p);
                                      if (auto* m2 = control<QComboBox>(w, "M2")) m2->setEditText(s.member);
                                      setDate(w, "A2", kPeriodStart);
                                      setDate(w, "A3", kToday);
                                  }};
                   },
                   byMember.run, {}, byMember.after});

    const SumAside byDate = feeFloor("A4 <> ? AND A4 <> '' AND DP BETWEEN ? AND ?", {"A", iso(s.paidDay), iso(s.paidDay)},
                                     {"DP", "CONTROLE"}, {});
    all.push_back({"fee-by-date", "fee window, \"Pago\" + \"VER POR DATA\", one day", 100,
                   [s](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command10");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p, s] {
                                      QWidget* w = feeSearchPage(p);
                                      setDate(w, "A2", s.paidDay);
                                      setDate(w, "A3", s.paidDay);
                                  }};
                   },
                   byDate.run, {}, byDate.after});

    // Its first page, then the ledger counted and summed aside; the next page once the count is in.
    const auto everyFeeFloor = [](bool waited) {
        return uncountedList({{"CAIXA1.Mdb", "CADA", "*", "", {"NOME", "CONTROLE"}, {}, {}, {}, kLedgerByName},
                              {"SELECT count(*) AS kv_count, kv_money_sum(A5) AS kv_total FROM CADA"},
                              {},
                              0,
                              1,
                              waited});
    };
    const SumAside everyFee = everyFeeFloor(false);
    all.push_back({"fee-all", "fee window, \"Pago\" + \"VER TODOS\", first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command9");
                                      settle([w] { return rowsShown(w, "Grid2") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { feeSearchPage(p); }};
                   },
                   everyFee.run, {}, everyFee.after});

    all.push_back({"fee-total", "fee window, \"Pago\" + \"VER TODOS\", to the total shown", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                      click(w, "Command9");
                                      settle([w] { return rowsShown(w, "Grid2") > 0 && totalsShown(w); });
                                      countInRun(w);
                                      paintLists(w);
                                      if (auto* total = control<QLabel>(w, "T2")) total->repaint();
                                      return w;
                                  },
                                  [&p] { feeSearchPage(p); }};
                   },
                   // The window sums the ledger aside after its first rows are read.
                   everyFeeFloor(true).run});

    // The columns named and the first page read; the ledger counted aside
    // (its columns named again there); the next page once the count is in.
    const SumAside everyEntry = uncountedList({{"CAIXA1.Mdb", "CADA", "*", "", {"CONTROLE"}, {}},
                                               {"SELECT * FROM CADA LIMIT 0", "SELECT count(*) FROM CADA"},
                                               {},
                                               0,
                                               1,
                                               false});
    all.push_back({"todo-open", "browser of every ledger entry, first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "TODO");
                                      settle([w] { return rowsShown(w, "DBGrid1") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("TODO"))); }};
                   },
                   [run = everyEntry.run] {
                       RawPages("CAIXA1.Mdb").rows("SELECT * FROM CADA LIMIT 0");
                       run();
                   },
                   {}, everyEntry.after});

    // The same for the names under the letter.
    const std::string underM = "NOME >= ? AND NOME < ? AND NOME LIKE ? ESCAPE '\\'";
    const SumAside byLetter = uncountedList({{"CAIXA1.Mdb", "CADA", "*", underM, {"NOME", "CONTROLE"}, {"m", "n", "m%"}, {}, {}, kLedgerByName},
                                             // Each part counted from its own index.
                                             {"SELECT * FROM CADA LIMIT 0",
                                              "SELECT (SELECT count(*) FROM CADA INDEXED BY ix_cada_nome_a4_open WHERE A4 = 'A' AND ("
                                                  + underM + ")) + (SELECT count(*) FROM CADA INDEXED BY ix_cada_nome_a4_settled "
                                                  "WHERE A4 IS NOT 'A' AND (" + underM + "))"},
                                             {"m", "n", "m%", "m", "n", "m%"},
                                             0,
                                             1,
                                             false});
    all.push_back({"todo-letter", "browser of every ledger entry, a letter typed", 200,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("TODO"));
                                      auto* name = control<QLineEdit>(w, "nome");
                                      QTest::keyClick(name, Qt::Key_M);
                                      settle([w] {
                                          auto* view = w->findChild<QAbstractItemView*>(QStringLiteral("DBGrid1"));
                                          return view && view->model() && view->model()->rowCount() > 0
                                                 && w->property("kvFilterPending").toBool() == false;
                                      });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("TODO"));
                                      if (!w) {
                                          w = openWindow(p, "TODO");
                                          settle([w] { return rowsShown(w, "DBGrid1") > 0; });
                                      }
                                      if (auto* name = control<QLineEdit>(w, "nome")) name->clear();
                                      QCoreApplication::processEvents();
                                  }};
                   },
                   [run = byLetter.run] {
                       RawPages("CAIXA1.Mdb").rows("SELECT * FROM CADA LIMIT 0");
                       run();
                   },
                   {}, byLetter.after});

    // The window reads its first page and counts the book with its sums
    // aside; its next page comes once the count is in.
    const auto cashBookFloor = [](bool waited) {
        return uncountedList({kCashListing, {kCashTotals}, {"Débito", "Crédito"}, 0, 1, waited});
    };
    const SumAside cashBook = cashBookFloor(false);
    all.push_back({"cash-all", "cash book \"> VER TODOS\", first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CAIXA"));
                                      click(w, "Command4");
                                      settle([w] { return rowsShown(w, "Grid1") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] {
                                      if (!p.windows.find(QStringLiteral("CAIXA"))) openWindow(p, "CAIXA");
                                  }};
                   },
                   cashBook.run, {}, cashBook.after});

    all.push_back({"cash-total", "cash book \"> VER TODOS\", to the totals shown", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("CAIXA"));
                                      click(w, "Command4");
                                      settle([w] { return rowsShown(w, "Grid1") > 0 && totalsShown(w); });
                                      countInRun(w);
                                      paintLists(w);
                                      for (const char* total : {"A7", "A8", "A9"})
                                          if (auto* l = control<QLabel>(w, total)) l->repaint();
                                      return w;
                                  },
                                  [&p] {
                                      if (!p.windows.find(QStringLiteral("CAIXA"))) openWindow(p, "CAIXA");
                                  }};
                   },
                   // The book is summed aside while its first rows are read.
                   cashBookFloor(true).run});

    // The period's first page, then its receipts counted aside; the next page once the count is in.
    const std::vector<std::string> period{iso(QDate(2000, 1, 1)), iso(kToday)};
    const SumAside receipts = uncountedList({{"RECI.Mdb", "RECI", "*", "R6 BETWEEN ? AND ?", {"R6 DESC", "CODIGO DESC", "rowid DESC"}, period},
                                             {"SELECT count(*) FROM RECI WHERE R6 BETWEEN ? AND ?"},
                                             period,
                                             0,
                                             1,
                                             false});
    all.push_back({"receipt-search", "receipt search 2000 to today, first rows", 500,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("RECIBO"));
                                      click(w, "Command3");
                                      settle([w] { return rowsShown(w, "Grid2") > 0; });
                                      countInRun(w);
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("RECIBO"));
                                      if (!w) {
                                          w = openWindow(p, "RECIBO");
                                          if (auto* tabs = w->findChild<QTabWidget*>()) tabs->setCurrentIndex(1);
                                      }
                                      setDate(w, "D1", QDate(2000, 1, 1));
                                      setDate(w, "D2", kToday);
                                  }};
                   },
                   receipts.run, {}, receipts.after});

    all.push_back({"receipt-open", "receipt window, open", 100,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "RECIBO");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("RECIBO"))); }};
                   },
                   // What the window reads as it opens: its lists, the gym's
                   // record, the next receipt's number and the first page of names.
                   [] {
                       Raw("PRO.Mdb").rows("SELECT p2 FROM PRO ORDER BY p2, rowid");
                       Raw("CC1.Mdb").rows("SELECT A1 FROM A1 ORDER BY A1");
                       Raw("NOME.Mdb").rows("SELECT rowid AS kv_row, N1, N2, N3, N4, N5, x10 FROM NOME ORDER BY N1, rowid LIMIT 1");
                       Raw("MODA.Mdb").rows("SELECT m2 FROM moda WHERE m2 <> '' GROUP BY m2 ORDER BY m2");
                       Raw("RECI.Mdb").rows("SELECT max(CAST(CODIGO AS INTEGER) COLLATE BINARY) FROM RECI WHERE CODIGO <> '' "
                                            "AND CODIGO NOT GLOB '*[^0-9]*' AND length(CODIGO) <= 18");
                       RawPages("ALU.Mdb").rows("SELECT m2, min(rowid) FROM alu WHERE m2 <> '' GROUP BY m2 ORDER BY m2 LIMIT 100");
                       Raw("c1.mdb").rows("SELECT A1 FROM A1 GROUP BY A1 ORDER BY A1");
                   }});

    all.push_back({"member-attendance", "member window, the page \"05- Presença\"", 300,
                   [s](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("ALUNO"));
                                      auto* tabs = control<QTabWidget>(w, "SSTab1");
                                      QTabBar* bar = tabs->tabBar();
                                      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(4).center());
                                      settle([w] { return rowsShown(w, "DBGrid1") > 0; });
                                      paintLists(w);
                                      gNote = std::to_string(rowsShown(w, "DBGrid1")) + " rows";
                                      return w;
                                  },
                                  // The page is read once per member shown: a window of its own each run.
                                  [&p, s] {
                                      closeWindow(p.windows.find(QStringLiteral("ALUNO")));
                                      QWidget* w = openWindow(p, "ALUNO");
                                      if (auto* m2 = control<QComboBox>(w, "M2")) m2->setEditText(s.member);
                                      QCoreApplication::processEvents();
                                  }};
                   },
                   [s] {
                       // The first page, read before any count: a member's presences fit in it.
                       RawPager(gFolder,
                                RawListing{"freque.Mdb", "freque", "rowid AS kv_rowid, a1, a2, data, a3", "a2 = ?", {"data", "rowid"},
                                           {s.member.toStdString()}},
                                false)
                           .next();
                   }});

    // Its first screen: the first page read by the index of name and code,
    // then every name counted aside; the next page once the count is in.
    const SumAside pickList =
        uncountedList({{"ALU.Mdb", "alu", "m1, m2", "m2 LIKE ? ESCAPE '\\'", {"m2", "rowid"}, {"%"}, "ix_alu_m2_m1"},
                       {"SELECT count(*) FROM alu INDEXED BY ix_alu_m2_m1 WHERE m2 LIKE ? ESCAPE '\\'"},
                       {"%"},
                       0,
                       1,
                       false});
    all.push_back({"pick-open", "pick by name, open", 100,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "busnome");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("busnome"))); }};
                   },
                   [run = pickList.run] {
                       Raw("ALU.Mdb").rows("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_alu_m2_m1'");
                       run();
                   },
                   {},
                   pickList.after});

    {
        // January 2027 generated on a copy of the gym, from the fee window's
        // button to its lists of the billed and the inactive filled; the
        // month is taken out again before each run, untimed.
        auto copy = std::make_shared<FolderCopy>(gFolder);
        static const std::string what =
            "monthly generation, " + kv::bench::thousands(kv::bench::membersOf(gFolder)).toStdString() + " members";
        all.push_back({"generation", what.c_str(), 5000,
                       [copy](P& p, DeskPrompt&) {
                           return Run{[&p] {
                                          QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                          // A timer on the window's thread: a gap between its
                                          // ticks is a time the window did not answer.
                                          QElapsedTimer clock;
                                          qint64 lastTick = 0, longest = 0;
                                          QTimer ticks;
                                          ticks.setTimerType(Qt::PreciseTimer);
                                          QObject::connect(&ticks, &QTimer::timeout, [&] {
                                              longest = std::max(longest, clock.elapsed() - lastTick);
                                              lastTick = clock.elapsed();
                                          });
                                          clock.start();
                                          ticks.start(5);
                                          click(w, "Command4");
                                          paintLists(w);
                                          ticks.stop();
                                          longest = std::max(longest, clock.elapsed() - lastTick);
                                          gLongestStallMs = std::max(gLongestStallMs, double(longest));
                                          return w;
                                      },
                                      [&p, copy] {
                                          kv::bench::generation::removeGeneratedMonth(copy->path());
                                          if (!p.windows.find(QStringLiteral("CONTAS"))) {
                                              p.services.data = kv::DataFolder(copy->path());
                                              openWindow(p, "CONTAS");
                                          }
                                          QWidget* w = p.windows.find(QStringLiteral("CONTAS"));
                                          if (auto* month = control<QComboBox>(w, "MES")) month->setCurrentIndex(0);
                                          if (auto* year = control<QLineEdit>(w, "ANO")) year->setText(QString::fromLatin1(kv::bench::generation::kYear));
                                      }};
                       },
                       [copy] {
                           if (kv::bench::generation::rawGeneration(copy->path(), kv::kFirstScreenLines) == 0)
                               std::fprintf(stderr, "the floor added no fee\n");
                       },
                       [copy] { kv::bench::generation::removeGeneratedMonth(copy->path()); }});
    }

    // The blocking window lists the open fees overdue by three days as it
    // opens, and by the days typed at "< NOVA BUSCA" (one here): one read of
    // the open entries of the period in name order, each line's due day,
    // name and amount. Only read, so on the gym itself.
    const auto overdueFloor = [](int days) {
        return [days] {
            RawPages("CAIXA1.Mdb").rows(kOverdueLines, {iso(QDate(2000, 1, 1)), iso(kToday.addDays(-days))});
        };
    };
    auto stalls = std::make_shared<StallWatch>();
    all.push_back({"blocking-open", "blocking window, open (3 days overdue)", 0,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      stalls->start();
                                      QWidget* w = openWindow(p, "bloque");
                                      listRead(w);
                                      stalls->stop();
                                      static bool told = false;
                                      if (!told) std::fprintf(stderr, "blocking lines: %d\n", rowsShown(w, "Grid1"));
                                      told = true;
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("bloque"))); }};
                   },
                   overdueFloor(3)});
    all.push_back({"blocking-search", "blocking window, \"< NOVA BUSCA\" (1 day)", 0,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      QWidget* w = p.windows.find(QStringLiteral("bloque"));
                                      stalls->start();
                                      click(w, "Command3");
                                      listRead(w);
                                      stalls->stop();
                                      return w;
                                  },
                                  [&p] {
                                      QWidget* w = p.windows.find(QStringLiteral("bloque"));
                                      if (!w) {
                                          w = openWindow(p, "bloque");
                                          listRead(w);
                                      }
                                      if (auto* days = control<QLineEdit>(w, "DIA")) days->setText(QStringLiteral("1"));
                                  }};
                   },
                   overdueFloor(1)});
    // The financial statement's income: every enrolment of the active members
    // listed with its member's name, and their sum, read aside in one read
    // transaction; timed from the click to the rows and the total shown, the
    // window's thread watched meanwhile. The floor runs the same two
    // statements in one transaction and keeps every row's texts.
    all.push_back({"statement-income", "financial statement, \"> Ver\" to the rows and total shown", 1000,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      QWidget* w = p.windows.find(QStringLiteral("demo"));
                                      stalls->start();
                                      click(w, "Command7");
                                      listRead(w);
                                      stalls->stop();
                                      if (auto* total = control<QLabel>(w, "TT")) total->repaint();
                                      gNote = std::to_string(rowsShown(w, "Grid1")) + " rows";
                                      return w;
                                  },
                                  [&p] {
                                      if (!p.windows.find(QStringLiteral("demo"))) openWindow(p, "demo");
                                  }};
                   },
                   [] {
                       Raw moalu("MOALU.MDB");
                       const std::string alu = (gFolder + QStringLiteral("/ALU.Mdb")).toStdString();
                       sqlite3_stmt* st = nullptr;
                       sqlite3_prepare_v2(moalu.db, "ATTACH ? AS members", -1, &st, nullptr);
                       sqlite3_bind_text(st, 1, alu.c_str(), -1, SQLITE_TRANSIENT);
                       sqlite3_step(st);
                       sqlite3_finalize(st);
                       moalu.exec("PRAGMA members.mmap_size=268435456");
                       const std::string join =
                           "FROM MOALU INNER JOIN members.alu a ON MOALU.NUMERO = a.m1 AND MOALU.NUMERO COLLATE BINARY = a.m1 "
                           "WHERE a.m13 = 'ATIVO' AND a.m13 COLLATE BINARY = 'ATIVO'";
                       moalu.exec("BEGIN DEFERRED");
                       // The lines along the name index, the sum by the engine's choice.
                       std::string byName = join;
                       byName.replace(byName.find("members.alu a "), 14, "members.alu a INDEXED BY ix_alu_m2 ");
                       moalu.rows(("SELECT a.m1, a.m2, MOALU.P1, MOALU.P5 " + byName
                                   + " ORDER BY a.m2, a.m1, a.rowid, MOALU.rowid").c_str());
                       moalu.rows(("SELECT count(*) AS kv_count, kv_money_sum(trim(MOALU.P5)) AS kv_total " + join).c_str());
                       moalu.exec("COMMIT");
                   }});
    // The block-by-name window lists the fees overdue by two days beside its
    // name box; the card window has the name box and small lists.
    // Timed to the window shown with its name box; the overdue lines come in
    // later, their time told apart.
    // Timed to its overdue lines shown, as the desk needs them: the name box
    // shows first, the lines come in read aside.
    all.push_back({"block-by-name-open", "block-by-name window, open to its overdue lines", 100,
                   [stalls](P& p, DeskPrompt&) {
                       return Run{[&p, stalls] {
                                      stalls->start();
                                      QWidget* w = openWindow(p, "bloque1");
                                      listRead(w);
                                      stalls->stop();
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("bloque1"))); }};
                   },
                   [] {
                       RawPages("ALU.Mdb").rows("SELECT m2, min(rowid) FROM alu WHERE m2 <> '' GROUP BY m2 ORDER BY m2 LIMIT 100");
                       RawPages("CAIXA1.Mdb").rows(kOverdueLines, {iso(QDate(2000, 1, 1)), iso(kToday.addDays(-2))});
                   }});
    all.push_back({"card-open", "exercise card window, open", 100,
                   [](P& p, DeskPrompt&) {
                       return Run{[&p] {
                                      QWidget* w = openWindow(p, "FICHA");
                                      paintLists(w);
                                      return w;
                                  },
                                  [&p] { closeWindow(p.windows.find(QStringLiteral("FICHA"))); }};
                   },
                   // The names' first page, the card's lists and its layout record.
                   [] {
                       RawPages("ALU.Mdb").rows("SELECT m2, min(rowid) FROM alu WHERE m2 <> '' GROUP BY m2 ORDER BY m2 LIMIT 100");
                       Raw("P1.mdb").rows("SELECT A1 FROM A1 ORDER BY A1");
                       Raw("P1.mdb").rows("SELECT A1 FROM A1 ORDER BY rowid");
                       Raw("X1.mdb").rows("SELECT X1, X2, X3, X4, X5, X6, X7, X8, X9, X10 FROM X1 WHERE 1 ORDER BY rowid LIMIT 1");
                   }});

    if (!gBlockingFolder.isEmpty()) {
        // One day of tolerance lists every fee open by yesterday: 12,900 lines
        // on a fill of 20,000 members (0 and 2 days list the same). Each run
        // blocks them on a copy of the smaller gym whose written files are
        // copied afresh; the floor does the same on its own copy.
        auto copy = std::make_shared<FolderCopy>(gBlockingFolder);
        all.push_back({"blocking-confirm", "blocking window, confirm 1 day's lines", 1000,
                       [copy](P& p, DeskPrompt&) {
                           return Run{[&p] {
                                          QWidget* w = p.windows.find(QStringLiteral("bloque"));
                                          click(w, "Command1");
                                          QCoreApplication::processEvents();
                                          return w;
                                      },
                                      [&p, copy] {
                                          closeWindow(p.windows.find(QStringLiteral("bloque")));
                                          copy->refresh({"ALU.Mdb", "catraca.MDB"});
                                          p.services.data = kv::DataFolder(copy->path());
                                          QWidget* w = openWindow(p, "bloque");
                                          if (auto* days = control<QLineEdit>(w, "DIA")) days->setText(QStringLiteral("1"));
                                          click(w, "Command3");
                                          listRead(w);
                                          static bool told = false;
                                          if (!told) std::fprintf(stderr, "blocking lines: %d\n", rowsShown(w, "Grid1"));
                                          told = true;
                                      }};
                       },
                       [copy] { rawBlocking(copy->path(), copy->names); },
                       [copy] {
                           copy->refresh({"ALU.Mdb", "catraca.MDB"});
                           if (copy->names.isEmpty()) copy->names = overdueNames(copy->path(), kToday.addDays(-1));
                       }});
    }
    return all;
}

// ---------------------------------------------------------------- one case, in its own process

int runCase(const QString& key)
{
    DeskPrompt prompt;
    const Sample s = sample();
    std::vector<Case> all = cases(s);
    auto it = std::find_if(all.begin(), all.end(), [&](const Case& c) { return key == QLatin1String(c.key); });
    if (it == all.end()) {
        std::fprintf(stderr, "unknown case %s\n", qPrintable(key));
        return 2;
    }
    const Case& c = *it;
    auto program = std::make_unique<kv::bench::BenchProgram>(gFolder, kToday, &prompt);
    Run run = c.program(*program, prompt);

    // The first run of the process, timed by itself.
    run.before();
    awaitAside();
    if (gCold) evictFromCache(gFolder);
    QElapsedTimer t;
    t.start();
    run.act();
    const double first = t.nsecsElapsed() / 1e6;
    awaitAside();
    double rawFirst = 0;
    if (c.raw) {
        if (c.rawBefore) c.rawBefore();
        if (gCold) evictFromCache(gFolder);
        QElapsedTimer r;
        r.start();
        c.raw();
        rawFirst = r.nsecsElapsed() / 1e6;
        if (c.rawAfter) c.rawAfter();
    }

    double peak = peakMegabytes();
    // Each program run is charged with its own memory only: the floor's freed first.
    const kv::bench::Side programSide{[&] { run.act(); },
                                      [&] {
                                          awaitAside();
                                          run.before();
                                          awaitAside();
                                          restartPeak();
                                      },
                                      [&] {
                                          // Work the action left aside (sums, a list's rows) ends within the run's turn.
                                          awaitAside();
                                          QCoreApplication::processEvents();
                                          peak = std::max(peak, peakMegabytes());
                                      }};
    kv::bench::Side floorSide;
    if (c.raw) floorSide = {c.raw, c.rawBefore, c.rawAfter};

    // Both sides once more, their statements logged and compared.
    std::string difference;
    if (c.raw) difference = kv::bench::checkSameWork(programSide, floorSide);
    if (!difference.empty())
        std::fprintf(stderr, "%s: THE FLOOR RAN OTHER STATEMENTS THAN THE WINDOW:\n%s", c.key, difference.c_str());

    const kv::bench::TurnTimes turns = kv::bench::takeTurns(gRuns, programSide, floorSide);
    std::string same = c.raw ? (difference.empty() ? "same" : "DIFFERS") : "-";
    std::printf("RESULT\t%s\t%.2f\t%.2f\t%.2f\t%.2f\t%.1f\t%s\t%s\n", c.key, first, turns.programMedian(), rawFirst,
                turns.floorMedian(), peak, same.c_str(), gNote.c_str());
    if (gLongestStallMs >= 0) std::printf("STALL\t%s\t%.1f\n", c.key, gLongestStallMs);
    std::fflush(stdout);
    return difference.empty() ? 0 : 3;
}

// ---------------------------------------------------------------- every case, a process each

int runAll(const QStringList& args)
{
    const Sample s = sample();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::printf("gym %s: member %s, paid day %s\n", qPrintable(gFolder), qPrintable(s.member),
                qPrintable(s.paidDay.toString(QStringLiteral("dd/MM/yyyy"))));
    std::printf("\n");
    kv::bench::printHeader();
    bool allMet = true;
    const int members = kv::bench::membersOf(gFolder);
    const auto key = [](const char* k) { return std::string(k); };
    for (const Case& c : cases(s)) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), QStringList(args) << QStringLiteral("--case")
                                                                                << QLatin1String(c.key));
        child.waitForFinished(-1);
        QString line;
        double stall = -1;
        for (const QString& l : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            if (const qsizetype at = l.indexOf(QLatin1String("RESULT\t")); at >= 0) line = l.mid(at);
            if (const qsizetype at = l.indexOf(QLatin1String("STALL\t")); at >= 0) stall = l.mid(at).section(QLatin1Char('\t'), 2).toDouble();
        }
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.size() < 8) {
            std::printf("%-58s failed (exit %d)\n", c.what, child.exitCode());
            std::fflush(stdout);
            allMet = false;
            continue;
        }
        kv::bench::CaseResult r;
        r.key = c.key;
        r.first = f[2].toDouble();
        r.warm = f[3].toDouble();
        r.floor = f[5].toDouble();
        r.peak = f[6].toDouble();
        r.checked = f[7] != QLatin1String("-");
        // The child told the statements that differed; here only that they did.
        if (f[7] == QLatin1String("DIFFERS")) r.difference = "see above";
        r.what = f.size() > 8 && !f[8].isEmpty() ? std::string(c.what) + " (" + f[8].toStdString() + ")" : c.what;
        r.goalMs = c.goalMs;
        r.firstHeldToGoal = true;
        r.peakLimitMb = 400;
        const auto held = std::find_if(std::begin(kRatioGoals), std::end(kRatioGoals), [&](const RatioGoal& g) {
            return key(g.key) == key(c.key) && members >= g.fromMembers;
        });
        if (held != std::end(kRatioGoals)) r.floorRatio = held->ratio;
        allMet = allMet && r.met();
        kv::bench::printCase(r);
        if (stall >= 0) {
            // Nothing need stop the window meanwhile: its floor is no stall at all.
            kv::bench::CaseResult st;
            st.key = std::string(c.key) + "-stall";
            st.what = std::string(c.what) + ", the longest stall of the window's thread";
            st.warm = stall;
            st.goalMs = 300;
            allMet = allMet && st.met();
            kv::bench::printCase(st);
        }
    }
    std::printf("\n(first: the first run of a new process%s; warm: the median of the later runs, taking turns with "
                "the floor's; peak: the process's high-water mark in the program's runs, goal under 400 MB; a case whose "
                "floor ran other statements than the window is missed)\n",
                gCold ? ", the gym's files out of the page cache" : "");
    return allMet ? 0 : 1;
}

QString option(const QStringList& args, const char* name)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    gFolder = option(args, "--gym");
    if (gFolder.isEmpty() || !QDir(gFolder).exists()) {
        std::fprintf(stderr, "uso: korvanel-window-bench --gym PASTA [--blocking-gym PASTA] [--runs N] [--case NOME] [--cold] [--rows]\n");
        return 2;
    }
    gFolder = QDir(gFolder).absolutePath();
    if (const QString b = option(args, "--blocking-gym"); !b.isEmpty()) gBlockingFolder = QDir(b).absolutePath();
    if (const QString r = option(args, "--runs"); !r.isEmpty()) gRuns = std::max(1, r.toInt());
    gCold = args.contains(QStringLiteral("--cold"));
    gRows = args.contains(QStringLiteral("--rows"));
    const QString key = option(args, "--case");
    if (!key.isEmpty()) {
        // Google Benchmark sees none of the bench's own options.
        return runCase(key);
    }
    QStringList childArgs{QStringLiteral("--gym"), gFolder, QStringLiteral("--runs"), QString::number(gRuns)};
    if (!gBlockingFolder.isEmpty()) childArgs << QStringLiteral("--blocking-gym") << gBlockingFolder;
    if (gCold) childArgs << QStringLiteral("--cold");
    return runAll(childArgs);
}
