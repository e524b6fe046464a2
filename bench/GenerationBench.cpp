// The monthly generation of a large gym's fees (for 50,000 members, about
// 60,000 enrolments and over a million receivables already in the ledger),
// beside the raw SQLite C API doing the same work on the same files in the
// same run.
//
//   korvanel-generation-bench [--gym DIR]   (DIR: a folder korvanel-fill laid
//   with --today 12/12/2026; else one of 50,000 members is filled)
//
// The fill's twenty months end in December 2026, so each run generates January
// 2027; that month's rows are deleted between runs, outside the timing. Both
// sides are timed warm, after one untimed run each, their runs taking turns. The
// runs write a copy of the gym's three files, never the filled folder.
#include "bench/BenchGym.h"
#include "bench/GenerationFloor.h"
#include "bench/RatioReporter.h"
#include "fees/FeeGeneration.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace kv::bench::generation;

const QDate kToday(2026, 12, 12);
QString gFolder;
std::unique_ptr<QTemporaryDir> gTemp;

// The bytes the process handed to the files (the ledger and its journal) so
// far: write_bytes would count what the disk got, later and from others too.
long long bytesWritten()
{
    std::FILE* io = std::fopen("/proc/self/io", "r");
    if (!io) return -1;
    char key[64];
    long long value = 0, out = -1;
    while (std::fscanf(io, "%63s %lld", key, &value) == 2)
        if (std::strcmp(key, "wchar:") == 0) out = value;
    std::fclose(io);
    return out;
}

// The last run's bytes per fee written, each side.
double gLayerBytesPerFee = 0, gRawBytesPerFee = 0;

size_t ledgerRows()
{
    Raw ledger(gFolder, "CAIXA1.Mdb");
    sqlite3_stmt* st = ledger.prepare("SELECT count(*) FROM CADA");
    sqlite3_step(st);
    const size_t n = size_t(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return n;
}

// Each side runs once untimed first, as at a desk already at work: the
// first run of a process also pays for its memory's first growth and the
// first reads of the copied files, and whichever side ran first paid it.
void BM_Generation_Layer(benchmark::State& state)
{
    static bool warmed = false;
    if (!warmed) {
        removeGeneratedMonth(gFolder);
        kv::FeeGeneration(kv::DataFolder(gFolder)).generate(kMonth, QByteArray(kYear).toInt());
        warmed = true;
    }
    for (auto _ : state) {
        state.PauseTiming();
        removeGeneratedMonth(gFolder);
        state.ResumeTiming();
        const long long before = bytesWritten();
        const kv::GenerationResult r = kv::FeeGeneration(kv::DataFolder(gFolder)).generate(kMonth, QByteArray(kYear).toInt());
        if (r.added.isEmpty()) state.SkipWithError("no fee added");
        else gLayerBytesPerFee = double(bytesWritten() - before) / double(r.added.size());
        state.counters["fees"] = double(r.added.size());
    }
}

void BM_Generation_Raw(benchmark::State& state)
{
    static bool warmed = false;
    if (!warmed) {
        removeGeneratedMonth(gFolder);
        rawGeneration(gFolder);
        warmed = true;
    }
    for (auto _ : state) {
        state.PauseTiming();
        removeGeneratedMonth(gFolder);
        state.ResumeTiming();
        const long long before = bytesWritten();
        const size_t added = rawGeneration(gFolder);
        if (added == 0) state.SkipWithError("no fee added");
        else gRawBytesPerFee = double(bytesWritten() - before) / double(added);
        state.counters["fees"] = double(added);
    }
}

// Five runs a side, taking turns; each side stands by its median.
BENCHMARK(BM_Generation_Layer)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_Generation_Raw)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    kv::bench::BenchGym gym = kv::bench::benchGym(args, kToday);
    gFolder = gym.folder;
    gTemp = std::move(gym.filledHere);
    if (!gTemp) {
        gTemp = kv::bench::copyOfGym(gym.folder, {QStringLiteral("ALU.Mdb"), QStringLiteral("MOALU.MDB"),
                                                  QStringLiteral("CAIXA1.Mdb")});
        if (!gTemp) return 1;
        gFolder = gTemp->path();
    }
    kv::bench::initializeWithoutGymOption(argc, argv, kv::bench::Turns::Interleaved);
    const int members = kv::bench::membersOf(gFolder);
    std::printf("gym %s: %s members, %zu ledger rows before the month\n", qPrintable(gym.folder),
                qPrintable(kv::bench::thousands(members)), ledgerRows());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    removeGeneratedMonth(gFolder);

    const double layer = reporter.wall("BM_Generation_Layer"), raw = reporter.wall("BM_Generation_Raw");
    if (layer > 0) {
        std::printf("\n%-34s %10s %10s %10s %10s %7s %8s\n", "operation", "program", "(cpu)", "raw", "(cpu)", "ratio",
                    "goal");
        const std::string what = ("monthly generation, " + kv::bench::thousands(members) + " members").toStdString();
        std::printf("%-34s %8.0fms %8.0fms %8.0fms %8.0fms %7.2f %6.0fms %s\n", what.c_str(), layer,
                    reporter.cpu("BM_Generation_Layer"), raw, reporter.cpu("BM_Generation_Raw"), raw > 0 ? layer / raw : 0.0,
                    3000.0, layer <= 3000.0 && (raw <= 0 || layer <= 1.3 * raw) ? "met" : "MISSED");
        std::printf("bytes written per fee: program %.0f, raw %.0f\n", gLayerBytesPerFee, gRawBytesPerFee);
    }
    return 0;
}
