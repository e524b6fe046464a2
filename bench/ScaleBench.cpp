// The desk at the scale of a large gym (50,000 members, over a million
// receivables, receipts, cash entries and presences), each operation beside the
// raw SQLite C API doing the same work on the same files, with the ratio and
// the goal it must meet.
//
//   korvanel-scale-bench [--gym DIR] [--runs N] [--case KEY]   (DIR: a folder korvanel-fill laid; else one is filled)
#include "access/AccessList.h"
#include "access/TurnstileFeeds.h"
#include "access/TurnstileModel.h"
#include "base/TextFold.h"
#include "bench/BenchGym.h"
#include "bench/SideBySide.h"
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

void unblock(Unblocked which)
{
    if (which == Unblocked::None) return;
    Raw alu("ALU.Mdb");
    alu.exec(which == Unblocked::All
                 ? "UPDATE alu SET m13 = 'ATIVO' WHERE m13 = 'BLOQUEADO'"
                 : "UPDATE alu SET m13 = 'ATIVO' WHERE rowid IN (SELECT rowid FROM alu WHERE m13 = 'BLOQUEADO' LIMIT 200)");
}

void blockingLayer()
{
    kv::runStartupBlocking(kv::DataFolder(gFolder), kToday, QStringLiteral("5"));
}

// The same statements on the same files through the C API: the member file
// opened unmapped as the layer opens it and its write lock taken; the owing
// names read on a connection of their own to the ledger, unmapped too, put in
// order once each; one read finds the first members to block, one update
// writes them; one commit.
void blockingRaw()
{
    const std::string first = kv::blockingPeriodStart().toString(Qt::ISODate).toStdString();
    const std::string cutoff = kToday.addDays(-5).toString(Qt::ISODate).toStdString();
    {
        Raw alu("ALU.Mdb", Raw::Reads::Unmapped);
        alu.exec("BEGIN IMMEDIATE");
        std::vector<std::string> names;
        {
            Raw ledger("CAIXA1.Mdb", Raw::Reads::Unmapped);
            names = rawOwingNames(ledger.db, first, cutoff);
        }
        rawBlockFirstOfNames(alu.db, names);
        alu.exec("COMMIT");
    }
}

// The floor under the first case: only the rows written, their row numbers
// known beforehand. No blocking can do less when these members all change.
std::string gBlockedRows;
void blockedRowsOnly()
{
    if (gBlockedRows.empty()) {
        kv::runStartupBlocking(kv::DataFolder(gFolder), kToday, QStringLiteral("5"));
        Raw alu("ALU.Mdb");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(alu.db, "SELECT group_concat(rowid) FROM alu WHERE m13 = 'BLOQUEADO'", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW) gBlockedRows = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        alu.exec("UPDATE alu SET m13 = 'ATIVO' WHERE m13 = 'BLOQUEADO'");
    }
}
void writeOnly()
{
    Raw alu("ALU.Mdb", Raw::Reads::Unmapped);
    alu.exec(("UPDATE alu SET m13 = 'BLOQUEADO' WHERE rowid IN (" + gBlockedRows + ")").c_str());
}

// The way the blocking ran before: the open entries read, then a look-up and an
// update per entry. Shown for the record, once.
void entryByEntry()
{
    QStringList names;
    for (const auto& e : kv::selectOverdueMembers(kv::DataFolder(gFolder), kv::blockingPeriodStart(), kToday.addDays(-5)))
        names << e.memberName;
    kv::blockOverdueMembers(kv::DataFolder(gFolder), names);
}

// ---------------------------------------------------------------- member list and pick by name

QWidget* gMemberList = nullptr;
QWidget* gPick = nullptr;

void memberListLayer()
{
    if (!gMemberList) gMemberList = gDesk->windows.open(QStringLiteral("ALUBUS"), kv::OpenMode::Modeless);
    auto* all = gMemberList->findChild<QToolButton*>(QStringLiteral("Command1"));
    auto* grid = gMemberList->findChild<kv::FlexGrid*>(QStringLiteral("Grid1"));
    all->click();
    grid->repaint();
    if (grid->dataRows() < gMembers) qFatal("not every member listed");
}

void memberListRaw()
{
    Raw alu("ALU.Mdb");
    alu.count("SELECT count(*) FROM alu");
    alu.rows("SELECT m1, m2, m4, m19, m20, m23 FROM alu ORDER BY m2, rowid");
}

const char* const kLetters[] = {"M", "J", "A", "P", "L", "C"};
size_t gLetterLayer = 0, gLetterRaw = 0;

void pickLayer()
{
    if (!gPick) gPick = gDesk->windows.open(QStringLiteral("busnome"), kv::OpenMode::Modeless);
    auto* text = gPick->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* grid = gPick->findChild<kv::BoundGrid*>(QStringLiteral("DBGrid1"));
    text->setText(QString::fromLatin1(kLetters[gLetterLayer++ % std::size(kLetters)]));
    grid->repaint();
    if (grid->rowCount() == 0) qFatal("nobody found");
}

// The same statements: the letter's range of the index of name and code
// counted, each name checked by the LIKE, and the first page of it read.
void pickRaw()
{
    const std::string letter = kLetters[gLetterRaw++ % std::size(kLetters)];
    const std::string end = kv::prefixRangeEnd(QString::fromStdString(letter)).value_or(QString()).toStdString();
    const long shown = rawFirstScreen(gFolder, {"ALU.Mdb", "alu", "m1, m2", "m2 >= ? AND m2 < ? AND m2 LIKE ? ESCAPE '\\'",
                                                {"m2", "rowid"}, {letter, end, letter + "%"}}, "ix_alu_m2_m1");
    if (shown <= 0) qFatal("nobody found");
}

// ---------------------------------------------------------------- turnstile feeds

void turnstile(kv::access::FeedOutcome (kv::access::TurnstileExport::*feed)() const)
{
    const kv::access::TurnstileExport feeds(kv::DataFolder(gFolder), kToday);
    const auto outcome = (feeds.*feed)();
    if (outcome.kind != kv::access::FeedOutcome::Kind::Written) qFatal("%s", qPrintable(outcome.message));
}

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

void madisRaw()
{
    {
        Raw alu("ALU.Mdb");
        RawFeedFile out("Cartoes.txt");
        eachFeedMember(alu.db, "alu", [&](sqlite3_stmt* st, bool active) {
            out.line(widenRaw(sqlite3_column_text(st, 0), 20) + ';' + padRaw(ansiRaw(sqlite3_column_text(st, 1)), 30) + ';'
                     + (active ? "0" : "1") + ";000;1;00;" + ansiRaw(sqlite3_column_text(st, 3)));
        });
    }
}

void topDataRaw()
{
    {
        Raw alu("ALU.Mdb");
        RawFeedFile out("Catraca.txt");
        eachFeedMember(alu.db, "alu", [&](sqlite3_stmt* st, bool active) {
            if (active)
                out.line(widenRaw(sqlite3_column_text(st, 0), 16) + padRaw(ansiRaw(sqlite3_column_text(st, 1)), 40)
                         + "00100");
        });
        sqlite3_stmt* st = nullptr;
        Raw pro("PRO.Mdb");
        sqlite3_prepare_v2(pro.db, "SELECT p1, p2, p3, p4, p5, p6, p9, p10, p11, p7, p8, p12, p13, p14, p15, p16, p17 FROM PRO ORDER BY p2, rowid", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            out.line('1' + widenRaw(sqlite3_column_text(st, 0), 15) + padRaw(ansiRaw(sqlite3_column_text(st, 1)), 40)
                     + "00100");
        sqlite3_finalize(st);
    }
}

// The generic turnstile list of the blocking windows, rebuilt from every member.
void genericListRaw()
{
    Raw alu("ALU.Mdb");
    alu.attach("catraca.MDB", "f1");
    alu.exec("PRAGMA f1.mmap_size=268435456");
    alu.exec("BEGIN IMMEDIATE");
    rawRebuildAccessList(alu.db, "f1");
    alu.exec("COMMIT");
    alu.exec("DETACH f1");
}

struct ScaleCase {
    const char* key;
    const char* what;
    double goalMs, floorRatio;
    kv::bench::Side program, floor;
    int rounds;
    bool sameWork = true;  // the floor does the program's work (else it is a bound below it)
};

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
    if (!kv::access::saveTurnstileModel(kv::DataFolder(gFolder), QStringLiteral("MADIS"))) {
        std::fprintf(stderr, "the gym has no turnstile record\n");
        return 1;
    }
    Desk desk;
    gDesk = &desk;
    const int runs = kv::bench::runsOption(argc, argv, 10);
    using kv::bench::Side;
    const auto before = [](Unblocked which) { return [which] { unblock(which); }; };
    const std::vector<ScaleCase> all = {
        {"startup-blocking-next-day", "start-up blocking, the next day", 50, 0, Side{blockingLayer}, Side{blockingRaw}, 2 * runs},
        {"startup-blocking-a-day", "start-up blocking, 200 newly overdue", 50, 0, Side{blockingLayer, before(Unblocked::ADay)},
         Side{blockingRaw, before(Unblocked::ADay)}, 2 * runs},
        {"startup-blocking-all", "start-up blocking, 5,000 blocked at once", 0, 2, Side{blockingLayer, before(Unblocked::All)},
         Side{blockingRaw, before(Unblocked::All)}, runs},
        {"startup-blocking-all-writes", "  the same beside its rows' writes alone", 0, 2,
         Side{blockingLayer, before(Unblocked::All)},
         Side{writeOnly, [] {
                  blockedRowsOnly();
                  unblock(Unblocked::All);
              }},
         runs, false},
        {"member-list", "member list, every member in the grid", 1000, 0, Side{memberListLayer}, Side{memberListRaw}, runs},
        {"pick-by-name", "pick by name after a typed letter", 50, 0, Side{pickLayer}, Side{pickRaw}, 3 * runs},
        {"turnstile-cartoes", "turnstile file Cartoes.txt", 2000, 0,
         Side{[] { turnstile(&kv::access::TurnstileExport::madis); }}, Side{madisRaw}, runs},
        {"turnstile-catraca", "turnstile file Catraca.txt", 2000, 0,
         Side{[] { turnstile(&kv::access::TurnstileExport::topData); }}, Side{topDataRaw}, runs},
        // Its floor would need a dBase writer as quick as the program's own: the goal alone is kept.
        {"turnstile-lista-dbf", "turnstile list and lista.dbf (no floor)", 2000, 0,
         Side{[] { turnstile(&kv::access::TurnstileExport::accessControls); }}, Side{}, runs},
        {"turnstile-generic-list", "generic turnstile list rebuilt", 2000, 0,
         Side{[] { kv::access::rebuildAccessList(kv::DataFolder(gFolder)); }}, Side{genericListRaw}, runs},
    };
    const auto only = args.indexOf(QStringLiteral("--case"));
    std::printf("\n");
    kv::bench::printHeader();
    bool allMet = true;
    for (const ScaleCase& c : all) {
        if (only > 0 && only + 1 < args.size() && args[only + 1] != QLatin1String(c.key)) continue;
        kv::bench::CaseResult r;
        r.key = c.key;
        r.what = c.what;
        r.goalMs = c.goalMs;
        r.floorRatio = c.floorRatio;
        // As in a program already at work: the first run of each side
        // untimed by the medians (it pays for the memory's first growth);
        // the program's is told as the first.
        r.first = kv::bench::timeOnce(c.program);
        if (c.floor.run) kv::bench::timeOnce(c.floor);
        if (c.floor.run && c.sameWork) {
            r.difference = kv::bench::checkSameWork(c.program, c.floor);
            r.checked = true;
        }
        const kv::bench::TurnTimes turns = kv::bench::takeTurns(c.rounds, c.program, c.floor);
        r.take(turns);
        allMet = allMet && r.met();
        kv::bench::printCase(r);
    }
    if (only < 0) {
        const double was = kv::bench::timeOnce({entryByEntry, [] { unblock(Unblocked::All); }});
        std::printf("(for the record: the start-up blocking as it once ran, an update per entry, %.0f ms)\n", was);
    }
    std::printf("\n(first: the first run of the process; warm and floor: the medians of the later runs, each side's "
                "taking turns with the other's; peak: the whole bench process)\n");
    return allMet ? 0 : 1;
}
