// Look-ups in a members file of 50,000 rows: through the data layer (open,
// query, close, as every operation of the program does) and through the raw
// SQLite C API on the same file. Prints both and their ratio.
#include "common/DataSchema.h"
#include "data/Database.h"
#include "data/SqliteCollation.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include "BenchMembers.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kMembers = 50000;
std::unique_ptr<QTemporaryDir> gDir;

QString code(int i) { return benchCode(i); }
QString name(int i) { return benchName(i); }

void buildMembers()
{
    gDir = layBenchMembers(kMembers);
}

void layerLookup(benchmark::State& state, const char* column, bool byName)
{
    const kv::DataFolder folder(gDir->path());
    int i = 1;
    for (auto _ : state) {
        const QString key = byName ? name(i).toLower() : code(i);
        const kv::Connection db = kv::Connection::open(folder, QStringLiteral("ALU.Mdb"));
        kv::Rows rows = db.query(QStringLiteral("SELECT * FROM alu WHERE %1 = ?").arg(QLatin1String(column)), {key});
        if (!rows.next()) state.SkipWithError("not found");
        benchmark::DoNotOptimize(rows.text(QStringLiteral("m2")));
        i = i % kMembers + 1;
    }
}

void rawLookup(benchmark::State& state, const char* column, bool byName)
{
    const QByteArray path = (gDir->path() + QStringLiteral("/ALU.Mdb")).toUtf8();
    const QByteArray sql = QByteArray("SELECT * FROM alu WHERE ") + column + " = ?";
    int i = 1;
    for (auto _ : state) {
        const QByteArray key = (byName ? name(i).toLower() : code(i)).toUtf8();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        kv::registerFoldedCollation(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.constData(), key.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("not found");
        benchmark::DoNotOptimize(sqlite3_column_text(st, 1));
        sqlite3_finalize(st);
        sqlite3_close(db);
        i = i % kMembers + 1;
    }
}

void BM_LayerByCode(benchmark::State& s) { layerLookup(s, "m1", false); }
void BM_RawByCode(benchmark::State& s) { rawLookup(s, "m1", false); }
void BM_LayerByName(benchmark::State& s) { layerLookup(s, "m2", true); }
void BM_RawByName(benchmark::State& s) { rawLookup(s, "m2", true); }
BENCHMARK(BM_LayerByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawByCode)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LayerByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawByName)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    buildMembers();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* what : {"Code", "Name"}) {
        const double layer = reporter.times[std::string("BM_Layer") + "By" + what];
        const double raw = reporter.times[std::string("BM_Raw") + "By" + what];
        if (raw > 0) std::printf("look-up by %s: data layer / raw sqlite3 = %.2f\n", what, layer / raw);
    }
    gDir.reset();
    return 0;
}
