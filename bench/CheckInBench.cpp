// A reception check-in (member look-up by code, the duplicate test, the new
// presence row and the member's presence list) with 50,000 members and
// 1,000,000 presence rows: through the check-in's own rules and through the
// raw SQLite C API doing the same statements on the same files. Prints both
// and their ratios, wall and CPU.
//
//   korvanel-bench-checkin [--gym DIR] [--runs N](DIR: a folder korvanel-fill laid; else
//                                         50,000 members and 1,000,000 presences are laid)
// On a filled gym the check-ins go to its "ATIVO" members, on the days after
// its last presence, so that each run writes rows of its own, in a copy of
// the gym: the filled folder is never written.
#include "access/CheckIn.h"
#include "bench/BenchGym.h"
#include "common/DataSchema.h"
#include "data/Database.h"
#include "data/SqliteCollation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include "BenchMembers.h"
#include "bench/SideBySide.h"
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMembers = 50000;
constexpr int kPresences = 1000000;
std::unique_ptr<QTemporaryDir> gDir;  // the folder laid here, or the copy of the gym
QString gFolder;
// The codes checked in, in turn, and the first day of the check-ins.
std::vector<QString> gCodes;
QDate gFirstDay(2026, 12, 10);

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
    gFolder = gDir->path();
    for (int i = 1; i <= kMembers; ++i) gCodes.push_back(code(i));
    // A year of presences: twenty per member, spread over the days.
    const QByteArray path = (gFolder + QStringLiteral("/freque.Mdb")).toUtf8();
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

// A copy of a folder korvanel-fill laid: its admitted members, and the day after its last presence.
void useGym(const QString& dir)
{
    // The files a check-in reads or writes, and the small ones beside them;
    // the ledgers it never opens stay behind.
    const QDir gym(dir);
    QStringList files{QStringLiteral("ALU.Mdb"), QStringLiteral("freque.Mdb")};
    for (const QFileInfo& f : gym.entryInfoList(QDir::Files))
        if (f.size() < 1024 * 1024 && !files.contains(f.fileName())) files << f.fileName();
    gDir = kv::bench::copyOfGym(gym.absolutePath(), files);
    if (!gDir) qFatal("could not copy %s", qPrintable(dir));
    gFolder = gDir->path();
    sqlite3* db = nullptr;
    const QByteArray members = (gFolder + QStringLiteral("/ALU.Mdb")).toUtf8();
    if (sqlite3_open_v2(members.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("%s: %s", members.constData(), sqlite3_errmsg(db));
    kv::registerFoldedCollation(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT m1 FROM alu WHERE m13 = 'ATIVO' COLLATE BINARY ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        gCodes.push_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))));
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (gCodes.empty()) qFatal("no admitted member in %s", members.constData());

    const QByteArray attendance = (gFolder + QStringLiteral("/freque.Mdb")).toUtf8();
    sqlite3_open_v2(attendance.constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_prepare_v2(db, "SELECT max(data) FROM freque", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0)) {
        const QDate last = QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                                             Qt::ISODate);
        if (last.isValid()) gFirstDay = last.addDays(1);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Each check-in comes one minute after the one before, so every one writes.
QDateTime minute(qint64 n)
{
    return QDateTime(gFirstDay, QTime(0, 0)).addSecs(60 * n);
}

// The k-th member checked in: a stride through the file, as a desk meets
// members in no order.
const QString& memberCode(qint64 k)
{
    return gCodes[size_t((k * 7919) % qint64(gCodes.size()))];
}

// A check-in through the program's own rules: the member looked up by code,
// the presence written and the member's presences listed.
void checkIn(const QString& folder, qint64 n)
{
    kv::FixedClock clock(minute(n));
    const kv::access::CheckIn desk(kv::DataFolder(folder), clock);
    const auto found = desk.checkAccess(memberCode(n));
    if (found.kind != kv::access::CheckInLookup::Kind::Admitted) qFatal("member not admitted");
    const auto presence = desk.recordPresence(found.code, found.name);
    if (!presence.written || presence.presences.isEmpty()) qFatal("no presence written");
}

void rawCheckIn(const QString& folder, qint64 k)
{
    const QByteArray members = (folder + QStringLiteral("/ALU.Mdb")).toUtf8();
    const QByteArray attendance = (folder + QStringLiteral("/freque.Mdb")).toUtf8();
    {
        const QDateTime at = minute(k);
        const QByteArray c = memberCode(k).toUtf8();
        const QByteArray day = at.date().toString(Qt::ISODate).toUtf8();
        const QByteArray hhmm = at.time().toString(QStringLiteral("HH:mm")).toUtf8();
        sqlite3* db = nullptr;
        sqlite3_open_v2(members.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        kv::registerFoldedCollation(db);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT m2, m13, m28, m29, m30 FROM alu WHERE m1 = ? ORDER BY rowid LIMIT 1", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, c.constData(), c.size(), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW) qFatal("not found");
        const QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);

        sqlite3_open_v2(attendance.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        kv::registerFoldedCollation(db);
        exec(db, "PRAGMA synchronous=FULL");
        sqlite3_prepare_v2(db, "SELECT a1, a2, data, a3 FROM freque WHERE a2 = ? AND data = ? AND a3 = ? LIMIT 1", -1, &st, nullptr);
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
            sqlite3_prepare_v2(db, "SELECT last_insert_rowid()", -1, &st, nullptr);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        sqlite3_prepare_v2(db, "SELECT a1, a2, data, a3 FROM freque WHERE a2 = ? ORDER BY data DESC, rowid", -1, &st,
                           nullptr);
        sqlite3_bind_text(st, 1, name.constData(), name.size(), SQLITE_TRANSIENT);
        int listed = 0;
        while (sqlite3_step(st) == SQLITE_ROW) ++listed;
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (listed == 0) qFatal("nothing listed");
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype gymAt = args.indexOf(QStringLiteral("--gym"));
    if (gymAt > 0 && gymAt + 1 < args.size()) {
        useGym(args[gymAt + 1]);
        std::printf("check-ins on a copy of %s: %zu admitted members, from %s\n", qPrintable(args[gymAt + 1]), gCodes.size(),
                    qPrintable(gFirstDay.toString(Qt::ISODate)));
    } else {
        buildFiles();
    }
    const int rounds = kv::bench::runsOption(argc, argv, 300);
    kv::bench::CaseResult r;
    r.key = "check-in";
    r.what = "check-in, look-up and presence (on a copy)";
    r.goalMs = 2;
    {
        // The same member at the same minute on copies alike, each side's statements logged.
        const QStringList files{QStringLiteral("ALU.Mdb"), QStringLiteral("freque.Mdb")};
        auto mine = kv::bench::copyOfGym(gFolder, files), floors = kv::bench::copyOfGym(gFolder, files);
        if (!mine || !floors) return 1;
        r.difference = kv::bench::checkSameWork({[&] { checkIn(mine->path(), 1); }}, {[&] { rawCheckIn(floors->path(), 1); }});
        r.checked = true;
    }
    // Each check-in a minute after the one before, so that every one writes; the floor's at minutes of its own.
    qint64 n = 0, k = 1000000;
    r.first = kv::bench::timeOnce({[&] { checkIn(gFolder, ++n); }});
    const kv::bench::TurnTimes turns =
        kv::bench::takeTurns(rounds, {[&] { checkIn(gFolder, ++n); }}, {[&] { rawCheckIn(gFolder, ++k); }});
    r.take(turns);
    std::printf("\n");
    kv::bench::printHeader();
    kv::bench::printCase(r);
    std::printf("\n(warm and floor: the medians of %d check-ins a side, taking turns)\n", rounds);
    gDir.reset();
    return r.met() ? 0 : 1;
}
