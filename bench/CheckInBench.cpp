// A reception check-in (member look-up by code, the duplicate test, the new
// presence row and the member's presence list) with 50,000 members and
// 1,000,000 presence rows: through the check-in's own rules and through the
// raw SQLite C API doing the same statements on the same files. Prints both
// and their ratio.
#include "access/CheckIn.h"
#include "common/DataSchema.h"
#include "platform/Database.h"
#include "platform/SqliteCollation.h"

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
constexpr int kPresences = 1000000;
std::unique_ptr<QTemporaryDir> gDir;

QString code(int i) { return benchCode(i); }
QString name(int i) { return benchName(i); }

void exec(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) qFatal("%s", error);
}

void buildFiles()
{
    gDir = layBenchMembers(kMembers);
    // A year of presences: twenty per member, spread over the days.
    const QByteArray path = (gDir->path() + QStringLiteral("/freque.Mdb")).toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    kv::registerFoldedCollation(db);
    exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO freque (a1, a2, data, a3) VALUES (?, ?, ?, ?)", -1, &st, nullptr);
    const QDate first(2025, 12, 1);
    for (int n = 0; n < kPresences; ++n) {
        const int member = n % kMembers + 1;
        const QByteArray c = code(member).toUtf8(), m = name(member).toUtf8();
        const QByteArray day = first.addDays(n / kMembers * 18).toString(Qt::ISODate).toUtf8();
        const QByteArray at = QStringLiteral("%1:%2").arg(6 + n % 16, 2, 10, QLatin1Char('0')).arg(n % 60, 2, 10, QLatin1Char('0')).toUtf8();
        sqlite3_bind_text(st, 1, c.constData(), c.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, m.constData(), m.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, day.constData(), day.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, at.constData(), at.size(), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Each check-in comes one minute after the one before, so every one writes.
QDateTime minute(qint64 n)
{
    return QDateTime(QDate(2026, 12, 10), QTime(0, 0)).addSecs(60 * n);
}

void BM_CheckIn(benchmark::State& state)
{
    kv::FixedClock clock(minute(0));
    const kv::access::CheckIn checkIn(kv::DataFolder(gDir->path()), clock);
    qint64 n = 0;
    for (auto _ : state) {
        clock.set(minute(++n));
        const auto found = checkIn.ConfereAcesso(QString::number(n % kMembers + 1));
        const auto presence = checkIn.RegistraPresenca(found.code, found.name);
        if (!presence.written || presence.presences.isEmpty()) state.SkipWithError("no presence written");
    }
}

void BM_RawCheckIn(benchmark::State& state)
{
    const QByteArray members = (gDir->path() + QStringLiteral("/ALU.Mdb")).toUtf8();
    const QByteArray attendance = (gDir->path() + QStringLiteral("/freque.Mdb")).toUtf8();
    qint64 n = 1000000;
    for (auto _ : state) {
        const QDateTime at = minute(++n);
        const QByteArray c = code(int(n % kMembers) + 1).toUtf8();
        const QByteArray day = at.date().toString(Qt::ISODate).toUtf8();
        const QByteArray hhmm = at.time().toString(QStringLiteral("HH:mm")).toUtf8();
        sqlite3* db = nullptr;
        sqlite3_open_v2(members.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        kv::registerFoldedCollation(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT m2, m13, m28, m29, m30 FROM alu WHERE m1 = ? ORDER BY rowid LIMIT 1", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, c.constData(), c.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW) state.SkipWithError("not found");
        const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);

        sqlite3_open_v2(attendance.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        kv::registerFoldedCollation(db);
        exec(db, "PRAGMA synchronous=FULL");
        sqlite3_prepare_v2(db, "SELECT 1 FROM freque WHERE a2 = ? AND data = ? AND a3 = ? LIMIT 1", -1, &st, nullptr);
        sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, day.constData(), day.size(), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, hhmm.constData(), hhmm.size(), SQLITE_TRANSIENT);
        const bool already = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
        if (!already) {
            sqlite3_prepare_v2(db, "INSERT INTO freque (a1, a2, data, a3) VALUES (?, ?, ?, ?)", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, c.constData(), c.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.constData(), name.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, day.constData(), day.size(), SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, hhmm.constData(), hhmm.size(), SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        sqlite3_prepare_v2(db, "SELECT a3, data, a2 FROM freque WHERE a2 = ? ORDER BY data DESC, rowid", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        int listed = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
            ++listed;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (listed == 0) state.SkipWithError("nothing listed");
    }
}

BENCHMARK(BM_CheckIn)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_RawCheckIn)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    buildFiles();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double layer = reporter.times["BM_CheckIn/iterations:300"];
    const double raw = reporter.times["BM_RawCheckIn/iterations:300"];
    if (raw > 0) std::printf("check-in: rules / raw sqlite3 = %.2f (goal: 2 ms or less a check-in)\n", layer / raw);
    gDir.reset();
    return 0;
}
