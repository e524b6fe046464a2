// The program's start at the scale of a large gym (50,000 members, over a
// million receivables): from the start to the main window, the notices of the
// day, and both together, each beside the raw SQLite C API reading the same
// files with the same statements in the same run, with the ratio and the goal.
//
//   korvanel-startup-bench [--gym DIR]   (DIR: a folder korvanel-fill laid; else one is filled)
//
// Two kinds of case: in the running process (the program's services made,
// every window registered, the start rule run and its window shown offscreen),
// and a whole new process started for each run (libraries loaded, the
// application object made) that ends once its main window is up. The raw
// floor's process is this same program, which loads the program's libraries
// (Qt's among them) before it starts: so the start of a process that only
// loads them, and of one that also makes the application object, are timed
// apart, and each new-process case is also shown less its process's own start.
#include "agenda/Notices.h"
#include "bench/BenchGym.h"
#include "bench/BenchProgram.h"
#include "bench/RawFile.h"
#include "bench/RatioReporter.h"
#include "common/DataSchema.h"
#include "shell/StartupWindows.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

extern char** environ;

namespace {

const QDate kToday(2026, 12, 12);
QString gFolder;
std::string gSelf;
std::unique_ptr<QTemporaryDir> gTemp;
std::unique_ptr<QTemporaryDir> gEmpty;  // a folder as the set-up tool lays it, for comparison

// ---------------------------------------------------------------- the program's side

// The program as src/app/main.cpp makes it, on the benchmark's folder.
struct Program : kv::bench::BenchProgram {
    Program() : BenchProgram(gFolder, kToday) {}

    // The start rule, its window shown and painted once.
    bool start()
    {
        const bool started = kv::shell::start(services);
        QCoreApplication::processEvents();
        QWidget* main = windows.find(QStringLiteral("INI"));
        return started && main && main->isVisible();
    }

    // The main window's "Avisos" button, the notices window shown and painted.
    bool openNotices()
    {
        QWidget* main = windows.find(QStringLiteral("INI"));
        auto* button = main ? main->findChild<QToolButton*>(QStringLiteral("Command1")) : nullptr;
        if (!button) return false;
        button->click();
        QCoreApplication::processEvents();
        QWidget* notices = windows.find(QStringLiteral("veraviso"));
        return notices && notices->isVisible();
    }
};

// ---------------------------------------------------------------- raw floor

struct Raw : RawFile {
    explicit Raw(const char* file, Reads reads = Reads::Mapped) : RawFile(gFolder, file, reads) {}
};

std::string iso(const QDate& d) { return d.toString(Qt::ISODate).toStdString(); }

// What the start reads and writes: the layout, the password record, the gym
// record and the columns it needs, and the blocking.
bool rawStart()
{
    bool ok = Raw("lay.Mdb").rows("SELECT * FROM lay") == 1;
    ok = Raw("CDSE.Mdb").rows("SELECT * FROM CDSEN WHERE CODIGO = '1'") == 1 && ok;
    {
        Raw nome("NOME.Mdb");
        nome.rows("PRAGMA table_info(NOME)");
        ok = nome.rows("SELECT * FROM NOME ORDER BY N1") == 1 && ok;
    }
    Raw("CAIXA1.Mdb").rows("PRAGMA table_info(CADA)");
    // The blocking at the start reads few rows of these files: the program
    // opens them unmapped.
    Raw alu("ALU.Mdb", Raw::Reads::Unmapped);
    alu.rows("PRAGMA table_info(alu)");
    const std::string caixa = (gFolder + QStringLiteral("/CAIXA1.Mdb")).toStdString();
    alu.rows("ATTACH ? AS f1", {caixa});
    ok = alu.rows("UPDATE main.alu SET m13 = 'BLOQUEADO' WHERE rowid IN (SELECT a.rowid FROM (SELECT DISTINCT NOME AS "
                  "nome FROM f1.CADA WHERE A4 = 'A' AND +A1 BETWEEN ? AND ?) o JOIN main.alu a ON a.m2 = o.nome WHERE "
                  "a.m13 IS NOT NULL AND a.m13 COLLATE BINARY NOT IN ('DESISTENTE', 'BLOQUEADO') AND NOT EXISTS (SELECT "
                  "1 FROM main.alu b WHERE b.m2 = a.m2 AND b.rowid < a.rowid))",
                  {"2000-01-01", iso(kToday.addDays(-5))})
            == 0
        && ok;
    return ok;
}

// The seven counts of the notices, each file opened and closed in turn.
bool rawNotices()
{
    const std::string today = iso(kToday);
    const std::string dayMonth = kToday.toString(QStringLiteral("dd/MM")).toStdString();
    int n = Raw("ALU.Mdb").count("SELECT count(*) FROM alu WHERE substr(m3, 1, 2) || '/' || substr(m3, 4, 2) = ? "
                                 "AND unicode(substr(m3, 3, 1)) < 65536",
                                 {dayMonth});
    n += Raw("AGENDA.Mdb").count("SELECT count(*) FROM AGENDA WHERE A1 BETWEEN ? AND ?", {today, today});
    n += Raw("Pagar.mdb").count("SELECT count(*) FROM CADA WHERE C2 BETWEEN ? AND ?", {today, today});
    n += Raw("CAIXA1.Mdb").count("SELECT count(*) FROM CADA WHERE A1 BETWEEN ? AND ?", {today, today});
    n += Raw("PRODU.MDB").rows("SELECT A6, A9 FROM Cliente");
    n += Raw("lembra.mdb").count("SELECT count(*) FROM lembra WHERE A4 BETWEEN ? AND ?", {today, today});
    n += Raw("VISI.Mdb").count("SELECT count(*) FROM PRO WHERE data BETWEEN ? AND ?", {iso(kToday.addDays(-2)), today});
    return n >= 0;
}

// ---------------------------------------------------------------- in the running process

void BM_Start_Layer(benchmark::State& state)
{
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        if (!program->start()) state.SkipWithError("the main window did not show");
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void BM_Start_Raw(benchmark::State& state)
{
    for (auto _ : state)
        if (!rawStart()) state.SkipWithError("the start's files did not read");
}

void BM_Notices_Layer(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto program = std::make_unique<Program>();
        program->start();
        state.ResumeTiming();
        if (!program->openNotices()) state.SkipWithError("the notices did not show");
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void BM_Notices_Raw(benchmark::State& state)
{
    for (auto _ : state)
        if (!rawNotices()) state.SkipWithError("the notices' files did not read");
}

void BM_StartWithNotices_Layer(benchmark::State& state)
{
    for (auto _ : state) {
        auto program = std::make_unique<Program>();
        if (!program->start() || !program->openNotices()) state.SkipWithError("a window did not show");
        state.PauseTiming();
        program.reset();
        state.ResumeTiming();
    }
}

void BM_StartWithNotices_Raw(benchmark::State& state)
{
    for (auto _ : state)
        if (!rawStart() || !rawNotices()) state.SkipWithError("the files did not read");
}

// ---------------------------------------------------------------- a new process per run

// Runs this program again in the given mode on the gym folder and waits for
// it; the child's CPU time is added to the case's own.
void runChild(benchmark::State& state, const char* mode, const QString& dataFolder = gFolder)
{
    const std::string folder = dataFolder.toStdString();
    std::vector<char*> argv{const_cast<char*>(gSelf.c_str()), const_cast<char*>(mode), const_cast<char*>(folder.c_str()),
                            nullptr};
    double childCpu = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        getrusage(RUSAGE_CHILDREN, &before);
        pid_t pid = 0;
        if (posix_spawn(&pid, gSelf.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("the program could not start");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        getrusage(RUSAGE_CHILDREN, &after);
        auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        childCpu += ms(after.ru_utime) - ms(before.ru_utime) + ms(after.ru_stime) - ms(before.ru_stime);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the program failed");
    }
    state.counters["child_cpu_ms"] = benchmark::Counter(childCpu, benchmark::Counter::kAvgIterations);
}

void BM_StartProcess_Layer(benchmark::State& s) { runChild(s, "--start-once"); }
void BM_StartProcess_Raw(benchmark::State& s) { runChild(s, "--start-once-raw"); }
void BM_StartProcessEmptyFolder_Layer(benchmark::State& s) { runChild(s, "--start-once", gEmpty->path()); }
void BM_StartProcessWithNotices_Layer(benchmark::State& s) { runChild(s, "--start-notices-once"); }
void BM_StartProcessWithNotices_Raw(benchmark::State& s) { runChild(s, "--start-notices-once-raw"); }
void BM_StartProcessLibraries(benchmark::State& s) { runChild(s, "--start-libraries-once"); }
void BM_StartProcessApplication(benchmark::State& s) { runChild(s, "--start-application-once"); }

BENCHMARK(BM_Start_Layer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Start_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Notices_Layer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Notices_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartWithNotices_Layer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartWithNotices_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_StartProcess_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartProcess_Raw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartProcessEmptyFolder_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartProcessWithNotices_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartProcessWithNotices_Raw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartProcessLibraries)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartProcessApplication)->Unit(benchmark::kMillisecond)->Iterations(5);

// The child modes: the whole start in a new process, then out at once.
int once(int argc, char** argv, const std::string& mode)
{
    // The libraries are loaded before main: nothing else is done.
    if (mode == "--start-libraries-once") std::_Exit(0);
    gFolder = QString::fromLocal8Bit(argv[2]);
    const bool notices = mode.find("notices") != std::string::npos;
    if (mode.find("raw") != std::string::npos) {
        const bool ok = rawStart() && (!notices || rawNotices());
        std::_Exit(ok ? 0 : 1);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (mode == "--start-application-once") {
        QCoreApplication::processEvents();
        std::_Exit(0);
    }
    auto* program = new Program;  // never torn down: the process ends here
    const bool ok = program->start() && (!notices || program->openNotices());
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]).rfind("--start", 0) == 0) return once(argc, argv, argv[1]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gSelf = QCoreApplication::applicationFilePath().toStdString();
    QStringList args = app.arguments();
    kv::bench::BenchGym gym = kv::bench::benchGym(args, kToday);
    gFolder = gym.folder;
    gTemp = std::move(gym.filledHere);
    if (!gTemp) {
        // The cases write (the blocking, the turnstile lists): a copy, never the filled folder.
        gTemp = kv::bench::copyOfGym(gym.folder);
        if (!gTemp) return 1;
        gFolder = gTemp->path();
    }
    std::printf("gym %s: %s members\n", qPrintable(gym.folder), qPrintable(kv::bench::thousands(kv::bench::membersOf(gFolder))));
    gEmpty = std::make_unique<QTemporaryDir>();
    kv::schema::layDataFolder(gEmpty->path());
    kv::bench::initializeWithoutGymOption(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    printGoals(reporter, {
        {"start to the main window (in process)", "BM_Start_Layer", "BM_Start_Raw", 300},
        {"start to the main window (new process)", "BM_StartProcess_Layer", "BM_StartProcess_Raw", 300},
        {"the same on an empty folder", "BM_StartProcessEmptyFolder_Layer", "BM_StartProcess_Raw", 300},
        {"notices of the day", "BM_Notices_Layer", "BM_Notices_Raw", 200},
        {"start and notices (in process)", "BM_StartWithNotices_Layer", "BM_StartWithNotices_Raw", 300},
        {"start and notices (new process)", "BM_StartProcessWithNotices_Layer", "BM_StartProcessWithNotices_Raw", 300},
        {"a process that loads the libraries only", "BM_StartProcessLibraries", nullptr, 300},
        {"  and makes the application object", "BM_StartProcessApplication", nullptr, 300},
    });
    // Each side less its process's own start: the program's less loading the
    // libraries and making the application object, the floor's less loading them.
    const double libraries = reporter.wall("BM_StartProcessLibraries"), application = reporter.wall("BM_StartProcessApplication");
    std::printf("\nless the process's own start (libraries %.1fms, and the application object %.1fms):\n", libraries,
                application);
    for (const auto& [what, layer, raw] : {std::tuple{"start to the main window (new process)", "BM_StartProcess_Layer",
                                                      "BM_StartProcess_Raw"},
                                           std::tuple{"start and notices (new process)", "BM_StartProcessWithNotices_Layer",
                                                      "BM_StartProcessWithNotices_Raw"}}) {
        const double program = reporter.wall(layer) - application, floor = reporter.wall(raw) - libraries;
        std::printf("%-40s %8.1fms %8.1fms %7.2f\n", what, program, floor, floor > 0 ? program / floor : 0.0);
    }
    return 0;
}
