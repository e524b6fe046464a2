// The desk at the scale of a large gym (50,000 members, over a million
// receivables, receipts, cash entries and presences), each operation beside the
// raw SQLite C API doing the same work on the same files, with the ratio and
// the goal it must meet.
//
//   korvanel-scale-bench [--gym DIR]   (DIR: a folder korvanel-fill laid; else one is filled)
#include "access/AccessList.h"
#include "access/TurnstileFeeds.h"
#include "access/TurnstileModel.h"
#include "base/TextFold.h"
#include "bench/BenchGym.h"
#include "bench/RatioReporter.h"
#include "bench/RawFile.h"
#include "fees/OverdueBlocking.h"
#include "members/Windows.h"
#include "services/Clock.h"
#include "services/QtPrompt.h"
#include "services/Services.h"
#include "data/SqliteCollation.h"
#include "services/WindowService.h"
#include "widgets/BoundGrid.h"
#include "widgets/FlexGrid.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QDate kToday(2026, 12, 12);
QString gFolder;
std::unique_ptr<QTemporaryDir> gTemp;
int gMembers = 0;

// ---------------------------------------------------------------- raw floor

struct Raw : RawFile {
    explicit Raw(const char* file, Reads reads = Reads::Mapped) : RawFile(gFolder, file, reads) {}
    void attach(const char* file, const char* alias)
    {
        const std::string path = (gFolder + QLatin1Char('/') + QLatin1String(file)).toStdString();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, (std::string("ATTACH ? AS ") + alias).c_str(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, path.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
};

// ---------------------------------------------------------------- the program's side

struct Desk {
    kv::FixedClock clock{QDateTime(kToday, QTime(9, 0))};
    kv::QtPrompt prompt;
    kv::WindowService windows;
    kv::Services services;
    Desk()
    {
        services.data = kv::DataFolder(gFolder);
        services.clock = &clock;
        services.prompt = &prompt;
        services.windows = &windows;
        kv::members::registerWindows(services);
    }
};
Desk* gDesk = nullptr;

// ---------------------------------------------------------------- start-up blocking

// How many of the overdue members are active again before each run, so that
// each run blocks them anew: all of them (the first start after they all fell
// due), a day's worth, or none (every later start).
enum class Unblocked { All, ADay, None };

void unblock(benchmark::State& state, Unblocked which)
{
    if (which == Unblocked::None) return;
    state.PauseTiming();
    Raw alu("ALU.Mdb");
    alu.exec(which == Unblocked::All
                 ? "UPDATE alu SET m13 = 'ATIVO' WHERE m13 = 'BLOQUEADO'"
                 : "UPDATE alu SET m13 = 'ATIVO' WHERE rowid IN (SELECT rowid FROM alu WHERE m13 = 'BLOQUEADO' LIMIT 200)");
    state.ResumeTiming();
}

void blockingLayer(benchmark::State& state, Unblocked which)
{
    for (auto _ : state) {
        unblock(state, which);
        kv::runStartupBlocking(kv::DataFolder(gFolder), kToday, QStringLiteral("5"));
    }
}

// The same statements on the same files through the C API: the member file
// opened unmapped as the layer opens it and its write lock taken; the owing
// names read on a connection of their own to the ledger, unmapped too, put in
// order once each; each name's members looked up; the first members to block
// written in one update; one commit.
void blockingRaw(benchmark::State& state, Unblocked which)
{
    const std::string first = kv::blockingPeriodStart().toString(Qt::ISODate).toStdString();
    const std::string cutoff = kToday.addDays(-5).toString(Qt::ISODate).toStdString();
    for (auto _ : state) {
        unblock(state, which);
        Raw alu("ALU.Mdb", Raw::Reads::Unmapped);
        alu.exec("BEGIN IMMEDIATE");
        std::vector<std::string> names;
        {
            Raw ledger("CAIXA1.Mdb", Raw::Reads::Unmapped);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(ledger.db, "SELECT NOME FROM CADA WHERE A4 = 'A' AND A1 BETWEEN ? AND ?", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, cutoff.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), sqlite3_column_bytes(st, 0));
            sqlite3_finalize(st);
        }
        rawBlockFirstOfEachName(alu.db, names);
        alu.exec("COMMIT");
    }
}

// The floor under the first case: only the rows written, their row numbers
// known beforehand. No blocking can do less when these members all change.
void BM_BlockingFresh_WriteOnly(benchmark::State& state)
{
    std::string ids;
    for (auto _ : state) {
        unblock(state, Unblocked::All);
        if (ids.empty()) {
            state.PauseTiming();
            kv::runStartupBlocking(kv::DataFolder(gFolder), kToday, QStringLiteral("5"));
            Raw alu("ALU.Mdb");
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(alu.db, "SELECT group_concat(rowid) FROM alu WHERE m13 = 'BLOQUEADO'", -1, &st, nullptr);
            if (sqlite3_step(st) == SQLITE_ROW) ids = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            sqlite3_finalize(st);
            alu.exec("UPDATE alu SET m13 = 'ATIVO' WHERE m13 = 'BLOQUEADO'");
            state.ResumeTiming();
        }
        Raw alu("ALU.Mdb", Raw::Reads::Unmapped);
        alu.exec(("UPDATE alu SET m13 = 'BLOQUEADO' WHERE rowid IN (" + ids + ")").c_str());
    }
}

void BM_BlockingFresh_Layer(benchmark::State& s) { blockingLayer(s, Unblocked::All); }
void BM_BlockingFresh_Raw(benchmark::State& s) { blockingRaw(s, Unblocked::All); }
void BM_BlockingADay_Layer(benchmark::State& s) { blockingLayer(s, Unblocked::ADay); }
void BM_BlockingADay_Raw(benchmark::State& s) { blockingRaw(s, Unblocked::ADay); }
void BM_BlockingNextDay_Layer(benchmark::State& s) { blockingLayer(s, Unblocked::None); }
void BM_BlockingNextDay_Raw(benchmark::State& s) { blockingRaw(s, Unblocked::None); }

// The way the blocking ran before: the open entries read, then a look-up and an
// update per entry. Shown for the record, once.
void BM_StartupBlocking_EntryByEntry(benchmark::State& state)
{
    for (auto _ : state) {
        QStringList names;
        for (const auto& e : kv::selectOverdueMembers(kv::DataFolder(gFolder), kv::blockingPeriodStart(), kToday.addDays(-5)))
            names << e.memberName;
        kv::blockOverdueMembers(kv::DataFolder(gFolder), names);
    }
}

// ---------------------------------------------------------------- member list and pick by name

// A desk operation as it runs in a program already at work: once untimed, so
// that neither side pays the first growth of its memory in the timing.
// The untimed run is the first of the process and is reported beside the
// warm mean: a desk opens a list once after the start as often as again.
template <typename Once>
void timedAfterOneRun(benchmark::State& state, Once once)
{
    QElapsedTimer first;
    first.start();
    once();
    state.counters["first_ms"] = double(first.nsecsElapsed()) / 1e6;
    for (auto _ : state) once();
}

void BM_MemberList_Layer(benchmark::State& state)
{
    QWidget* w = gDesk->windows.open(QStringLiteral("ALUBUS"), kv::OpenMode::Modeless);
    auto* all = w->findChild<QToolButton*>(QStringLiteral("Command1"));
    auto* grid = w->findChild<kv::FlexGrid*>(QStringLiteral("Grid1"));
    timedAfterOneRun(state, [&] {
        all->click();
        grid->repaint();
        if (grid->dataRows() < gMembers) state.SkipWithError("not every member listed");
    });
    w->close();
    QCoreApplication::processEvents();
}

void BM_MemberList_Raw(benchmark::State& state)
{
    timedAfterOneRun(state, [&] {
        Raw alu("ALU.Mdb");
        benchmark::DoNotOptimize(alu.rows("SELECT m1, m2, m4, m19, m20, m23 FROM alu ORDER BY m2, rowid"));
    });
}

const char* const kLetters[] = {"M", "J", "A", "P", "L", "C"};

void BM_PickByName_Layer(benchmark::State& state)
{
    QWidget* w = gDesk->windows.open(QStringLiteral("busnome"), kv::OpenMode::Modeless);
    auto* text = w->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* grid = w->findChild<kv::BoundGrid*>(QStringLiteral("DBGrid1"));
    size_t i = 0;
    timedAfterOneRun(state, [&] {
        text->setText(QString::fromLatin1(kLetters[i++ % std::size(kLetters)]));
        grid->repaint();
        if (grid->rowCount() == 0) state.SkipWithError("nobody found");
    });
    w->close();
    QCoreApplication::processEvents();
}

// The same statements: the letter's range of the index of name and code
// counted, each name checked by the LIKE, and the first page of it read.
void BM_PickByName_Raw(benchmark::State& state)
{
    size_t i = 0;
    timedAfterOneRun(state, [&] {
        const std::string letter = kLetters[i++ % std::size(kLetters)];
        const std::string end = kv::prefixRangeEnd(QString::fromStdString(letter)).value_or(QString()).toStdString();
        const long shown = rawFirstScreen(gFolder, {"ALU.Mdb", "alu", "m1, m2", "m2 >= ? AND m2 < ? AND m2 LIKE ? ESCAPE '\\'",
                                                    {"m2", "rowid"}, {letter, end, letter + "%"}}, "ix_alu_m2_m1");
        if (shown <= 0) state.SkipWithError("nobody found");
    });
}

// ---------------------------------------------------------------- turnstile feeds

void turnstile(benchmark::State& state, kv::access::FeedOutcome (kv::access::TurnstileExport::*feed)() const)
{
    const kv::access::TurnstileExport feeds(kv::DataFolder(gFolder), kToday);
    timedAfterOneRun(state, [&] {
        const auto outcome = (feeds.*feed)();
        if (outcome.kind != kv::access::FeedOutcome::Kind::Written) state.SkipWithError(qPrintable(outcome.message));
    });
}
void BM_TurnstileMadis_Layer(benchmark::State& s) { turnstile(s, &kv::access::TurnstileExport::madis); }
void BM_TurnstileTopData_Layer(benchmark::State& s) { turnstile(s, &kv::access::TurnstileExport::topData); }
void BM_TurnstileAccessControls_Layer(benchmark::State& s) { turnstile(s, &kv::access::TurnstileExport::accessControls); }

// ---- the raw floors of the feeds: the same statements, lines and files
// through the C APIs of sqlite3, stdio and shapelib.

// A code's leading digits without their zeros, widened to the width; empty
// UTF-8 to Windows-1252 for the Latin letters, "?" for the rest.
std::string ansiRaw(const unsigned char* text)
{
    std::string out;
    for (const unsigned char* p = text; p && *p;) {
        if (*p < 0x80) out += char(*p++);
        else if ((*p & 0xE0) == 0xC0 && p[1]) {
            const unsigned c = (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
            out += c < 0x100 ? char(c) : '?';
            p += 2;
        } else {
            out += '?';
            ++p;
            while ((*p & 0xC0) == 0x80) ++p;
        }
    }
    return out;
}

std::string padRaw(std::string text, size_t width)
{
    text.resize(width, ' ');
    return text;
}

// Lines written to a new file in a new folder, then put in place.
struct RawFeedFile {
    std::string folder, path;
    FILE* out = nullptr;
    explicit RawFeedFile(const char* name)
    {
        folder = (gFolder + QStringLiteral("/raw-feed")).toStdString();
        QDir(QString::fromStdString(folder)).removeRecursively();
        QDir().mkpath(QString::fromStdString(folder) + QStringLiteral(".new"));
        path = folder + ".new/" + name;
        out = std::fopen(path.c_str(), "wb");
    }
    void line(const std::string& text)
    {
        std::fwrite(text.data(), 1, text.size(), out);
        std::fwrite("\r\n", 1, 2, out);
    }
    ~RawFeedFile()
    {
        std::fclose(out);
        std::rename((folder + ".new").c_str(), folder.c_str());
    }
};

// Every member in code order (m1, m2, m13, m21, m28), with whether the status is exactly "ATIVO".
template <typename Each>
void eachFeedMember(sqlite3* db, const char* table, Each each)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, (std::string("SELECT m1, m2, m13, m21, m28 FROM ") + table + " ORDER BY m1").c_str(), -1, &st,
                       nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const auto* status = sqlite3_column_text(st, 2);
        each(st, status && std::string(reinterpret_cast<const char*>(status)) == "ATIVO");
    }
    sqlite3_finalize(st);
}

void BM_TurnstileMadis_Raw(benchmark::State& state)
{
    timedAfterOneRun(state, [&] {
        Raw alu("ALU.Mdb");
        RawFeedFile out("Cartoes.txt");
        eachFeedMember(alu.db, "alu", [&](sqlite3_stmt* st, bool active) {
            out.line(widenRaw(sqlite3_column_text(st, 0), 20) + ';' + padRaw(ansiRaw(sqlite3_column_text(st, 1)), 30) + ';'
                     + (active ? "0" : "1") + ";000;1;00;" + ansiRaw(sqlite3_column_text(st, 3)));
        });
    });
}

void BM_TurnstileTopData_Raw(benchmark::State& state)
{
    timedAfterOneRun(state, [&] {
        Raw alu("ALU.Mdb");
        RawFeedFile out("Catraca.txt");
        eachFeedMember(alu.db, "alu", [&](sqlite3_stmt* st, bool active) {
            if (active)
                out.line(widenRaw(sqlite3_column_text(st, 0), 16) + padRaw(ansiRaw(sqlite3_column_text(st, 1)), 40)
                         + "00100");
        });
        sqlite3_stmt* st = nullptr;
        Raw pro("PRO.Mdb");
        sqlite3_prepare_v2(pro.db, "SELECT p1, p2 FROM PRO ORDER BY p2", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.line('1' + widenRaw(sqlite3_column_text(st, 0), 15) + padRaw(ansiRaw(sqlite3_column_text(st, 1)), 40)
                     + "00100");
        sqlite3_finalize(st);
    });
}

// The generic turnstile list of the blocking windows, rebuilt from every member.
void BM_TurnstileGenericList_Layer(benchmark::State& state)
{
    timedAfterOneRun(state, [] { kv::access::rebuildAccessList(kv::DataFolder(gFolder)); });
}

void BM_TurnstileGenericList_Raw(benchmark::State& state)
{
    timedAfterOneRun(state, [&] {
        Raw alu("ALU.Mdb");
        alu.attach("catraca.MDB", "c");
        alu.exec("BEGIN IMMEDIATE");
        rawRebuildAccessList(alu.db, "c");
        alu.exec("COMMIT");
        alu.exec("DETACH c");
    });
}

BENCHMARK(BM_BlockingFresh_Layer)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BlockingFresh_Raw)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BlockingFresh_WriteOnly)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BlockingADay_Layer)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BlockingADay_Raw)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BlockingNextDay_Layer)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BlockingNextDay_Raw)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_StartupBlocking_EntryByEntry)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemberList_Layer)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MemberList_Raw)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PickByName_Layer)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PickByName_Raw)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_TurnstileMadis_Layer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurnstileTopData_Layer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurnstileAccessControls_Layer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurnstileMadis_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurnstileTopData_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurnstileGenericList_Layer)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TurnstileGenericList_Raw)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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
    gMembers = kv::bench::membersOf(gFolder);
    std::printf("gym %s: %s members\n", qPrintable(gym.folder), qPrintable(kv::bench::thousands(gMembers)));
    kv::bench::initializeWithoutGymOption(argc, argv);
    if (!kv::access::saveTurnstileModel(kv::DataFolder(gFolder), QStringLiteral("MADIS"))) {
        std::fprintf(stderr, "the gym has no turnstile record\n");
        return 1;
    }
    Desk desk;
    gDesk = &desk;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    printGoals(reporter, {
        {"start-up blocking, the next day", "BM_BlockingNextDay_Layer", "BM_BlockingNextDay_Raw", 50},
        {"start-up blocking, 200 newly overdue", "BM_BlockingADay_Layer", "BM_BlockingADay_Raw", 50},
        {"start-up blocking, 5,000 blocked at once", "BM_BlockingFresh_Layer", "BM_BlockingFresh_Raw", 0},
        {"  the same beside its rows' writes alone", "BM_BlockingFresh_Layer", "BM_BlockingFresh_WriteOnly", 0},
        {"member list, every member in the grid", "BM_MemberList_Layer", "BM_MemberList_Raw", 1000},
        {"pick by name after a typed letter", "BM_PickByName_Layer", "BM_PickByName_Raw", 50},
        {"turnstile file Cartoes.txt", "BM_TurnstileMadis_Layer", "BM_TurnstileMadis_Raw", 2000},
        {"turnstile file Catraca.txt", "BM_TurnstileTopData_Layer", "BM_TurnstileTopData_Raw", 2000},
        // Its floor would need a dBase writer as quick as the program's own: the goal alone is kept.
        {"turnstile list and lista.dbf (no floor)", "BM_TurnstileAccessControls_Layer", nullptr, 2000},
        {"generic turnstile list rebuilt", "BM_TurnstileGenericList_Layer", "BM_TurnstileGenericList_Raw", 2000},
    });
    return 0;
}
