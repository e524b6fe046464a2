// The program's start at the scale of a large gym (50,000 members, over a
// million receivables): from the start to the main window, the notices of the
// day, and both together, each beside the raw SQLite C API reading the same
// files with the same statements in the same run, with the ratio and the goal.
//
//   korvanel-startup-bench [--gym DIR] [--runs N]   (DIR: a folder korvanel-fill laid; else one is filled)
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
#include "bench/SideBySide.h"
#include "common/DataSchema.h"
#include "shell/StartupWindows.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QToolButton>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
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
// record, the columns it needs of the member file and the ledger, and the
// blocking of the members overdue by the gym's days of tolerance.
bool rawStart()
{
    bool ok = Raw("lay.Mdb").rows("SELECT lay FROM lay WHERE 1 ORDER BY rowid LIMIT 1") == 1;
    ok = Raw("CDSE.Mdb").rows("SELECT CODIGO, A1, A2, A3, A4, A5, A6, A7, A8, A9, A10, A11, A19, A20, A21 FROM CDSEN "
                              "WHERE CODIGO = '1' ORDER BY rowid LIMIT 1")
             == 1
        && ok;
    for (const auto& [file, table] : {std::pair{"NOME.Mdb", "NOME"}, std::pair{"CAIXA1.Mdb", "CADA"}, std::pair{"ALU.Mdb", "alu"}}) {
        Raw f(file);
        f.rows((std::string("PRAGMA table_info(") + table + ")").c_str());
        ok = f.count((std::string("SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND lower(name) = lower('") + table
                      + "')")
                         .c_str())
                == 1
            && ok;
    }
    ok = Raw("NOME.Mdb").rows("SELECT rowid AS kv_row, N1, N2, N3, N4, N5, x10 FROM NOME ORDER BY N1, rowid LIMIT 1") == 1 && ok;
    // The blocking at the start reads few rows of these files: the program
    // opens them unmapped. The owing names once each, then one read that finds
    // the first members to block and one update that writes them.
    Raw alu("ALU.Mdb", Raw::Reads::Unmapped);
    alu.exec("BEGIN IMMEDIATE");
    std::vector<std::string> names;
    {
        Raw ledger("CAIXA1.Mdb", Raw::Reads::Unmapped);
        names = rawOwingNames(ledger.db, "2000-01-01", iso(kToday.addDays(-5)));
    }
    rawBlockFirstOfNames(alu.db, names);
    alu.exec("COMMIT");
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
    n += Raw("AGENDA.Mdb").count("SELECT count(*) FROM AGENDA WHERE A1 = ?", {today});
    n += Raw("Pagar.mdb").count("SELECT count(*) FROM CADA WHERE C2 BETWEEN ? AND ?", {today, today});
    n += Raw("CAIXA1.Mdb").count("SELECT count(*) FROM CADA WHERE A1 BETWEEN ? AND ?", {today, today});
    n += Raw("PRODU.MDB").rows("SELECT A6, A9 FROM Cliente ORDER BY A1");
    n += Raw("lembra.mdb").count("SELECT count(*) FROM lembra WHERE A4 = ?", {today});
    n += Raw("VISI.Mdb").count("SELECT count(*) FROM PRO WHERE data BETWEEN ? AND ?", {iso(kToday.addDays(-2)), today});
    return n >= 0;
}

// ---------------------------------------------------------------- a new process per run

// Runs this program again in the given mode on the gym folder and waits for it.
void runChild(const char* mode, const QString& dataFolder = gFolder)
{
    const std::string folder = dataFolder.toStdString();
    std::vector<char*> argv{const_cast<char*>(gSelf.c_str()), const_cast<char*>(mode), const_cast<char*>(folder.c_str()),
                            nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, gSelf.c_str(), nullptr, nullptr, argv.data(), environ) != 0) qFatal("the program could not start");
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) qFatal("the program failed in %s", mode);
}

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
    const int runs = kv::bench::runsOption(argc, argv, 10);
    using kv::bench::Side;
    // The program made, and torn down, outside the timed part where the case does not time them.
    std::unique_ptr<Program> program;
    const auto make = [&program] { program = std::make_unique<Program>(); };
    const auto makeAndStart = [&program] {
        program = std::make_unique<Program>();
        program->start();
    };
    const auto tearDown = [&program] { program.reset(); };
    const auto must = [](bool ok, const char* what) {
        if (!ok) qFatal("%s", what);
    };
    struct StartCase {
        const char* key;
        const char* what;
        double goalMs;
        Side program, floor;
        int rounds;
        bool checked;  // a new process runs the code the in-process cases check
    };
    const std::vector<StartCase> all = {
        {"start", "start to the main window (in process)", 300,
         Side{[&] { must(program->start(), "the main window did not show"); }, make, tearDown},
         Side{[&] { must(rawStart(), "the start's files did not read"); }}, runs, true},
        {"start-process", "start to the main window (new process)", 300, Side{[] { runChild("--start-once"); }},
         Side{[] { runChild("--start-once-raw"); }}, runs / 2 + 1, false},
        {"start-process-empty", "the same on an empty folder", 300,
         Side{[] { runChild("--start-once", gEmpty->path()); }}, Side{[] { runChild("--start-once-raw"); }}, runs / 2 + 1, false},
        {"notices", "notices of the day", 200, Side{[&] { must(program->openNotices(), "the notices did not show"); }, makeAndStart, tearDown},
         Side{[&] { must(rawNotices(), "the notices' files did not read"); }}, runs, true},
        {"start-notices", "start and notices (in process)", 300,
         Side{[&] { must(program->start() && program->openNotices(), "a window did not show"); }, make, tearDown},
         Side{[&] { must(rawStart() && rawNotices(), "the files did not read"); }}, runs, true},
        {"start-notices-process", "start and notices (new process)", 300, Side{[] { runChild("--start-notices-once"); }},
         Side{[] { runChild("--start-notices-once-raw"); }}, runs / 2 + 1, false},
        {"process-libraries", "a process that loads the libraries only", 300, Side{[] { runChild("--start-libraries-once"); }},
         Side{}, runs / 2 + 1, false},
        {"process-application", "  and makes the application object", 300, Side{[] { runChild("--start-application-once"); }},
         Side{}, runs / 2 + 1, false},
    };
    std::printf("\n");
    kv::bench::printHeader();
    bool allMet = true;
    std::map<std::string, std::pair<double, double>> medians;
    for (const StartCase& c : all) {
        kv::bench::CaseResult r;
        r.key = c.key;
        r.what = c.what;
        r.goalMs = c.goalMs;
        r.first = kv::bench::timeOnce(c.program);
        if (c.floor.run) kv::bench::timeOnce(c.floor);
        if (c.checked) {
            r.difference = kv::bench::checkSameWork(c.program, c.floor);
            r.checked = true;
        }
        const kv::bench::TurnTimes turns = kv::bench::takeTurns(c.rounds, c.program, c.floor);
        r.take(turns);
        medians[c.key] = {r.warm, r.floor};
        allMet = allMet && r.met();
        kv::bench::printCase(r);
    }
    // Each side less its process's own start: the program's less loading the
    // libraries and making the application object, the floor's less loading them.
    const double libraries = medians["process-libraries"].first, application = medians["process-application"].first;
    std::printf("\nless the process's own start (libraries %.1fms, and the application object %.1fms):\n", libraries,
                application);
    for (const auto& [what, key] : {std::pair{"start to the main window (new process)", "start-process"},
                                    std::pair{"start and notices (new process)", "start-notices-process"}}) {
        const double programLess = medians[key].first - application, floorLess = medians[key].second - libraries;
        std::printf("%-40s %8.1fms %8.1fms %7.2f\n", what, programLess, floorLess, floorLess > 0 ? programLess / floorLess : 0.0);
        std::printf("ROW\t%s-less\t%s, less the process's own start\t0\t%.2f\t%.2f\t0\t\t-\t-\n", key, what, programLess,
                    floorLess);
    }
    std::printf("\n(first: the first run of the process; warm and floor: the medians of the later runs, each side's "
                "taking turns with the other's; the new processes run the statements the in-process cases compare)\n");
    return allMet ? 0 : 1;
}
