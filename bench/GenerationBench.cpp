// The monthly generation of a large gym's fees (for 50,000 members, about
// 60,000 enrolments and over a million receivables already in the ledger),
// beside the raw SQLite C API doing the same work on the same files in the
// same run.
//
//   korvanel-generation-bench [--gym DIR] [--runs N](DIR: a folder korvanel-fill laid
//   with --today 12/12/2026; else one of 50,000 members is filled)
//
// The fill's twenty months end in December 2026, so each run generates January
// 2027; that month's rows are deleted between runs, outside the timing. Both
// sides are timed warm, after one untimed run each, their runs taking turns. The
// runs write a copy of the gym's three files, never the filled folder.
#include "bench/BenchGym.h"
#include "bench/GenerationFloor.h"
#include "bench/SideBySide.h"
#include "fees/FeeGeneration.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>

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

size_t generate()
{
    const long long before = bytesWritten();
    // As the fee window runs it: its first screen written first.
    const kv::FirstScreen first{kv::kFirstScreenLines, {}};
    const kv::GenerationResult r =
        kv::FeeGeneration(kv::DataFolder(gFolder)).generate(kMonth, QByteArray(kYear).toInt(), {}, nullptr, &first);
    if (r.added.isEmpty()) qFatal("no fee added");
    gLayerBytesPerFee = double(bytesWritten() - before) / double(r.added.size());
    return size_t(r.added.size());
}

void generateRaw()
{
    const long long before = bytesWritten();
    const size_t added = rawGeneration(gFolder, kv::kFirstScreenLines);
    if (added == 0) qFatal("the floor added no fee");
    gRawBytesPerFee = double(bytesWritten() - before) / double(added);
}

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
    const int members = kv::bench::membersOf(gFolder);
    std::printf("gym %s: %s members, %zu ledger rows before the month\n", qPrintable(gym.folder),
                qPrintable(kv::bench::thousands(members)), ledgerRows());
    const int rounds = kv::bench::runsOption(argc, argv, 5);
    // The month taken out again before each run, untimed.
    const auto fresh = [] { removeGeneratedMonth(gFolder); };
    const kv::bench::Side program{[] { generate(); }, fresh}, floor{generateRaw, fresh};
    kv::bench::CaseResult r;
    r.key = "generation-rule";
    r.what = ("monthly generation, " + kv::bench::thousands(members) + " members, the rule alone").toStdString();
    r.goalMs = 3000;
    r.floorRatio = members >= 50000 ? 1.3 : 0;
    // Each side once untimed, as at a desk already at work: the first run of
    // a process also pays for its memory's first growth and the first reads
    // of the copied files, and whichever side ran first paid it.
    r.first = kv::bench::timeOnce(program);
    kv::bench::timeOnce(floor);
    r.difference = kv::bench::checkSameWork(program, floor);
    r.checked = true;
    const kv::bench::TurnTimes turns = kv::bench::takeTurns(rounds, program, floor);
    removeGeneratedMonth(gFolder);
    r.take(turns);
    std::printf("\n");
    kv::bench::printHeader();
    kv::bench::printCase(r);
    std::printf("\n(warm and floor: the medians of %d runs a side, taking turns)\n", rounds);
    // Each run beside its turn's other, for a noisy machine's reader.
    for (size_t i = 0; i < turns.program.size() && i < turns.floor.size(); ++i)
        std::printf("round %zu: program %.0f ms, floor %.0f ms, %.2f×\n", i + 1, turns.program[i], turns.floor[i],
                    turns.program[i] / turns.floor[i]);
    std::printf("bytes written per fee (ledger and journal), the last run: program %.0f, floor %.0f\n", gLayerBytesPerFee,
                gRawBytesPerFee);
    return r.met() ? 0 : 1;
}
