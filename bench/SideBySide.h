#pragma once
// The program's case beside its floor: the statements each side runs logged
// and compared (a floor that drifts from what the program does is told, not
// timed as if it were its floor), their runs taken in turns (so that a
// machine slowed by others for a while slows both alike) and each side's
// median kept; one line per case for bench/growth_tables.py.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <strings.h>
#include <tuple>
#include <vector>

namespace kv::bench {

// ---------------------------------------------------------------- the statement log

// Every statement run on a connection opened while the log records, in this
// process, program's or floor's alike: the file it ran on, its text with the
// values bound, and the rows it gave. Connections are opened per operation on
// both sides, so a log started before an operation sees all of it; tracing
// is off on connections opened while nobody records, so timed runs pay for
// none of it.
class StatementLog {
public:
    struct Statement {
        int part = 0;  // 0: started while the run was timed; 1: after it
        std::string file, sql;
        long rows = 0;
        bool operator<(const Statement& o) const
        {
            return std::tie(part, file, sql, rows) < std::tie(o.part, o.file, o.sql, o.rows);
        }
        bool operator==(const Statement& o) const
        {
            return part == o.part && file == o.file && sql == o.sql && rows == o.rows;
        }
    };

    static void install()
    {
        static const bool installed = [] {
            sqlite3_auto_extension(reinterpret_cast<void (*)()>(&StatementLog::onOpen));
            return true;
        }();
        (void)installed;
    }
    static void start()
    {
        install();
        std::lock_guard lock(state().mutex);
        state().done.clear();
        state().running.clear();
        state().part = 0;
        state().on = true;
    }
    // The statements started from now on belong to the part after the timed run.
    static void afterTheRun()
    {
        std::lock_guard lock(state().mutex);
        state().part = 1;
    }
    static std::vector<Statement> stop()
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.on = false;
        // A statement stepped but not yet reset (a page whose reader is kept) counts as it stands.
        for (auto& [stmt, open] : s.running) s.done.push_back(open);
        s.running.clear();
        return std::move(s.done);
    }

private:
    struct State {
        std::mutex mutex;
        std::atomic<bool> on = false;
        int part = 0;
        std::map<sqlite3_stmt*, Statement> running;
        std::vector<Statement> done;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static int onOpen(sqlite3* db, char**, const void*)
    {
        if (state().on) sqlite3_trace_v2(db, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW | SQLITE_TRACE_PROFILE, &StatementLog::onTrace, nullptr);
        return SQLITE_OK;
    }
    static int onTrace(unsigned what, void*, void* p, void* x)
    {
        State& s = state();
        if (!s.on) return 0;
        auto* stmt = static_cast<sqlite3_stmt*>(p);
        std::lock_guard lock(s.mutex);
        if (what == SQLITE_TRACE_STMT) {
            // A trigger's own statements come as comments: part of the statement that fired them.
            if (x && std::strncmp(static_cast<const char*>(x), "--", 2) == 0) return 0;
            if (auto open = s.running.find(stmt); open != s.running.end()) s.done.push_back(open->second);
            Statement st;
            st.part = s.part;
            const char* path = sqlite3_db_filename(sqlite3_db_handle(stmt), "main");
            st.file = path ? QFileInfo(QString::fromUtf8(path)).fileName().toStdString() : std::string();
            char* expanded = sqlite3_expanded_sql(stmt);
            st.sql = normalized(expanded ? expanded : sqlite3_sql(stmt));
            sqlite3_free(expanded);
            s.running[stmt] = std::move(st);
        } else if (what == SQLITE_TRACE_ROW) {
            if (auto open = s.running.find(stmt); open != s.running.end()) ++open->second.rows;
        } else if (what == SQLITE_TRACE_PROFILE) {
            if (auto open = s.running.find(stmt); open != s.running.end()) {
                s.done.push_back(std::move(open->second));
                s.running.erase(open);
            }
        }
        return 0;
    }
    // Blanks run together; a pragma's schema "main." dropped, as the floor's
    // single file needs none.
    static std::string normalized(const char* sql)
    {
        std::string out;
        bool blank = false;
        for (const char* c = sql; *c; ++c) {
            if (*c == ' ' || *c == '\n' || *c == '\t' || *c == '\r') {
                blank = !out.empty();
                continue;
            }
            if (blank) out += ' ';
            blank = false;
            out += *c;
        }
        if (out.rfind("PRAGMA main.", 0) == 0) out.erase(7, 5);
        return out;
    }
};

// The statements that make a side's work: what each reads and writes. The
// data layer's own doings on every connection (its journal settings, the
// catalogue read that proves a file a data file, the password record) and
// the transaction's brackets are the program's cost, not its work, and the
// floor need not repeat them.
inline bool isWork(const StatementLog::Statement& s)
{
    const std::string& q = s.sql;
    const auto starts = [&](const char* p) { return q.size() >= std::strlen(p) && strncasecmp(q.c_str(), p, std::strlen(p)) == 0; };
    for (const char* bracket : {"BEGIN", "COMMIT", "END", "ROLLBACK", "SAVEPOINT", "RELEASE", "ATTACH", "DETACH",
                                "PRAGMA journal_mode", "PRAGMA synchronous", "PRAGMA max_page_count", "PRAGMA busy_timeout"})
        if (starts(bracket)) return false;
    if (starts("PRAGMA ") && q.find(".journal_mode") != std::string::npos) return false;
    if (starts("PRAGMA ") && q.find(".synchronous") != std::string::npos) return false;
    if (q.find("sqlite_master WHERE type = 'table' AND name = 'kv_meta'") != std::string::npos) return false;
    if (q.find("kv_meta WHERE k = 'pwd'") != std::string::npos) return false;
    return true;
}

// Empty when both sides ran the same statements on the same files with the
// same rows, whatever their order (work aside runs on other threads);
// otherwise what each ran that the other did not.
inline std::string statementDifference(std::vector<StatementLog::Statement> program, std::vector<StatementLog::Statement> floor)
{
    const auto work = [](std::vector<StatementLog::Statement>& v) {
        v.erase(std::remove_if(v.begin(), v.end(), [](const auto& s) { return !isWork(s); }), v.end());
        std::sort(v.begin(), v.end());
    };
    work(program);
    work(floor);
    std::vector<StatementLog::Statement> onlyProgram, onlyFloor;
    std::set_difference(program.begin(), program.end(), floor.begin(), floor.end(), std::back_inserter(onlyProgram));
    std::set_difference(floor.begin(), floor.end(), program.begin(), program.end(), std::back_inserter(onlyFloor));
    if (onlyProgram.empty() && onlyFloor.empty()) return {};
    std::string out;
    const auto tell = [&out](const char* side, const std::vector<StatementLog::Statement>& v) {
        // A few tell what differs; a thousand lines would hide it.
        constexpr size_t kShown = 12;
        if (v.size() > kShown) out += std::string("  ") + side + " " + std::to_string(v.size()) + " statements, the first:\n";
        for (size_t i = 0; i < v.size() && i < kShown; ++i) {
            const auto& s = v[i];
            std::string sql = s.sql.size() > 400 ? s.sql.substr(0, 400) + " …" : s.sql;
            out += std::string("  ") + side + (s.part ? " (after the run) " : " ") + s.file + ", " + std::to_string(s.rows)
                   + " rows: " + sql + "\n";
        }
    };
    tell("program only:", onlyProgram);
    tell("floor only:  ", onlyFloor);
    return out;
}

// ---------------------------------------------------------------- the runs in turns

struct Side {
    std::function<void()> run;           // timed
    std::function<void()> before = {};   // untimed, before each run
    std::function<void()> after = {};    // untimed, after each run (work aside brought to its end)
};

inline double timeOnce(const Side& side)
{
    if (side.before) side.before();
    QElapsedTimer t;
    t.start();
    side.run();
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (side.after) side.after();
    return ms;
}

// A side's statements as a list, the same statement run again told once
// with how many times; the data layer's own doings left out.
inline std::string statementList(const char* side, std::vector<StatementLog::Statement> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& s) { return !isWork(s); }), v.end());
    std::sort(v.begin(), v.end());
    std::string out = std::string(side) + ":\n";
    for (size_t i = 0; i < v.size();) {
        size_t j = i;
        while (j < v.size() && v[j] == v[i]) ++j;
        const auto& s = v[i];
        out += "  " + s.file + (s.part ? ", after the run" : "") + ", " + std::to_string(s.rows) + " rows"
               + (j - i > 1 ? ", " + std::to_string(j - i) + " times" : "") + ": " + s.sql + "\n";
        i = j;
    }
    return out;
}

// One traced run of each side; empty when they agree, both in the timed run
// and in what each does after it, untimed. With KORVANEL_BENCH_TRACE set,
// both sides' statements are printed on the error output.
inline std::string checkSameWork(const Side& program, const Side& floor)
{
    if (program.before) program.before();
    StatementLog::start();
    program.run();
    StatementLog::afterTheRun();
    if (program.after) program.after();
    auto programRan = StatementLog::stop();
    if (floor.before) floor.before();
    StatementLog::start();
    floor.run();
    StatementLog::afterTheRun();
    if (floor.after) floor.after();
    auto floorRan = StatementLog::stop();
    if (std::getenv("KORVANEL_BENCH_TRACE"))
        std::fprintf(stderr, "%s%s", statementList("the program's statements", programRan).c_str(),
                     statementList("the floor's statements", floorRan).c_str());
    if (programRan.empty()) return "  the program ran no statement\n";
    return statementDifference(std::move(programRan), std::move(floorRan));
}

inline double median(std::vector<double> v)
{
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct TurnTimes {
    std::vector<double> program, floor;
    double programMedian() const { return median(program); }
    double floorMedian() const { return median(floor); }
};

// Rounds of one run each, the side that goes first changing every round
// (program, floor; floor, program; ...), so that neither side always runs on
// the caches the other warmed. A side with no run is left out.
inline TurnTimes takeTurns(int rounds, const Side& program, const Side& floor, const std::function<void()>& betweenRuns = {})
{
    TurnTimes t;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            const bool programNow = (r % 2 == 0) == (k == 0);
            const Side& side = programNow ? program : floor;
            if (!side.run) continue;
            if (betweenRuns) betweenRuns();
            (programNow ? t.program : t.floor).push_back(timeOnce(side));
        }
    }
    return t;
}

// ---------------------------------------------------------------- the process's memory

// The high-water mark set back to what the process holds now, the memory
// freed before given back first.
inline void restartPeak()
{
    malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

inline double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// ---------------------------------------------------------------- one line per case

// What a case came to; a goal of 0 ms holds it to its floor's ratio alone.
struct CaseResult {
    std::string key, what;
    double first = 0, warm = 0, floor = 0, peak = 0;
    double goalMs = 0, floorRatio = 0;  // 0: no such goal
    bool firstHeldToGoal = false;       // the first run, too, within the goal in milliseconds
    double peakLimitMb = 0;             // 0: none
    std::string difference;             // the statements that differed; empty when the same
    bool checked = false;               // the statements were compared (a case with a floor)
    // Each side's median of the turns, and the process's peak since.
    void take(const TurnTimes& turns)
    {
        warm = turns.programMedian();
        floor = turns.floorMedian();
        peak = peakMegabytes();
    }
    bool met() const
    {
        if (!difference.empty()) return false;
        if (goalMs > 0 && (warm > goalMs || (firstHeldToGoal && first > goalMs))) return false;
        if (peakLimitMb > 0 && peak >= peakLimitMb) return false;
        if (floorRatio > 0 && (floor <= 0 || warm > floorRatio * floor)) return false;
        return true;
    }
    std::string goal() const
    {
        std::string g;
        char buf[64];
        if (goalMs > 0) {
            std::snprintf(buf, sizeof buf, "%.0f ms", goalMs);
            g = buf;
        }
        if (floorRatio > 0) {
            std::snprintf(buf, sizeof buf, "%s%.1f× the floor", g.empty() ? "" : ", ", floorRatio);
            g += buf;
        }
        return g;
    }
};

// The case as a person reads it, and as "ROW key what first warm floor peak
// goal met same" for the tables' script; a floor that ran other statements
// is told in full and its case missed.
inline void printCase(const CaseResult& r)
{
    const std::string same = !r.checked ? "-" : r.difference.empty() ? "same" : "DIFFERS";
    const std::string ratio = r.floor > 0 ? std::to_string(r.warm / r.floor).substr(0, 4) : "-";
    std::printf("%-58s %9.1fms %9.1fms %9.1fms %6s %6.0fMB  %s: %s%s\n", r.what.c_str(), r.first, r.warm, r.floor,
                ratio.c_str(), r.peak, r.goal().c_str(), r.met() ? "met" : "MISSED",
                r.difference.empty() ? "" : "  (THE FLOOR RAN OTHER STATEMENTS)");
    if (!r.difference.empty()) std::fprintf(stderr, "%s: the floor's statements differ from the program's:\n%s", r.key.c_str(), r.difference.c_str());
    std::printf("ROW\t%s\t%s\t%.2f\t%.2f\t%.2f\t%.1f\t%s\t%s\t%s\n", r.key.c_str(), r.what.c_str(), r.first, r.warm, r.floor,
                r.peak, r.goal().c_str(), r.met() ? "met" : "MISSED", same.c_str());
    std::fflush(stdout);
}

inline void printHeader()
{
    std::printf("%-58s %11s %11s %11s %6s %8s  %s\n", "operation", "first", "warm", "floor", "ratio", "peak", "goal");
}

// The number of rounds asked with "--runs N", else the default.
inline int runsOption(int argc, char** argv, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) return std::max(1, std::atoi(argv[i + 1]));
    return fallback;
}

}  // namespace kv::bench
