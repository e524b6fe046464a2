// Look-ups of one member by code and by name: through the data layer (open,
// query, close, as every operation of the program does) and through the raw
// SQLite C API on the same file, the two taking turns in one run and their
// statements compared. Prints each side's median and their ratio.
//
//   korvanel-bench [--gym DIR | --members N] [--runs N]
//
// --gym: the members of a filled gym (only read); else a members file of N
// rows (50,000 by default) laid for the run.
#include "data/Database.h"
#include "data/SqliteCollation.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include "BenchMembers.h"
#include "SideBySide.h"

#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Key {
    QString code, name;
};

// Members spread over the whole file, read through the C API, untimed.
std::vector<Key> sampleKeys(const QString& folder, int wanted)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2((folder + QStringLiteral("/ALU.Mdb")).toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    kv::registerFoldedCollation(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT m1, m2 FROM alu WHERE m1 IS NOT NULL AND m2 IS NOT NULL AND rowid % ? = 0", -1, &st, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM alu", -1, &count, nullptr);
    sqlite3_step(count);
    const int members = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_bind_int(st, 1, std::max(1, members / wanted));
    std::vector<Key> keys;
    while (sqlite3_step(st) == SQLITE_ROW && int(keys.size()) < wanted)
        keys.push_back({QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)))});
    sqlite3_finalize(st);
    sqlite3_close(db);
    return keys;
}

// A name is looked up as the desk types it: letter case aside.
QString keyOf(const Key& k, bool byName) { return byName ? k.name.toLower() : k.code; }

void layerLookups(const QString& folder, const std::vector<Key>& keys, const char* column, bool byName)
{
    const kv::DataFolder data(folder);
    for (const Key& k : keys) {
        const kv::Connection db = kv::Connection::open(data, QStringLiteral("ALU.Mdb"));
        kv::Rows rows = db.query(QStringLiteral("SELECT * FROM alu WHERE %1 = ?").arg(QLatin1String(column)), {keyOf(k, byName)});
        if (!rows.next()) std::fprintf(stderr, "not found: %s\n", qPrintable(keyOf(k, byName)));
        (void)rows.text(QStringLiteral("m2"));
    }
}

void rawLookups(const QString& folder, const std::vector<Key>& keys, const char* column, bool byName)
{
    const QByteArray path = (folder + QStringLiteral("/ALU.Mdb")).toUtf8();
    const QByteArray sql = QByteArray("SELECT * FROM alu WHERE ") + column + " = ?";
    for (const Key& k : keys) {
        const QByteArray key = keyOf(k, byName).toUtf8();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        kv::registerFoldedCollation(db);
        kv::registerFoldedLike(db);
        kv::registerMoneyFunctions(db);
        // Opened as the data layer opens a file for its reads: mapped.
        sqlite3_exec(db, "PRAGMA mmap_size=268435456", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_ROW) std::fprintf(stderr, "not found: %s\n", key.constData());
        (void)sqlite3_column_text(st, 1);
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

QString option(const QStringList& args, const char* name)
{
    const qsizetype at = args.indexOf(QLatin1String(name));
    return at > 0 && at + 1 < args.size() ? args[at + 1] : QString();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = kv::bench::runsOption(argc, argv, 15);
    std::unique_ptr<QTemporaryDir> laid;
    QString folder = option(args, "--gym");
    if (folder.isEmpty()) {
        const int members = option(args, "--members").isEmpty() ? 50000 : option(args, "--members").toInt();
        laid = layBenchMembers(members);
        folder = laid->path();
    }
    folder = QDir(folder).absolutePath();
    const std::vector<Key> keys = sampleKeys(folder, 200);
    if (keys.empty()) {
        std::fprintf(stderr, "no members in %s\n", qPrintable(folder));
        return 2;
    }
    std::printf("%zu look-ups a run, %d runs a side, taking turns\n", keys.size(), runs);
    bool allMet = true;
    for (const bool byName : {false, true}) {
        const char* column = byName ? "m2" : "m1";
        const kv::bench::Side program{[&] { layerLookups(folder, keys, column, byName); }};
        const kv::bench::Side floor{[&] { rawLookups(folder, keys, column, byName); }};
        const std::string difference = kv::bench::checkSameWork(program, floor);
        const kv::bench::TurnTimes t = kv::bench::takeTurns(runs, program, floor);
        kv::bench::CaseResult r;
        r.key = byName ? "lookup-name" : "lookup-code";
        r.what = std::string("member look-up by ") + (byName ? "name" : "code") + ", " + std::to_string(keys.size()) + " in turn";
        r.warm = t.programMedian();
        r.floor = t.floorMedian();
        r.checked = true;
        r.difference = difference;
        kv::bench::printCase(r);
        allMet = allMet && r.met();
    }
    return allMet ? 0 : 1;
}
