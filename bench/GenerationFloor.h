#pragma once
// The monthly generation through the raw SQLite C API, the floor beside the
// program's generation in the generation and window benchmarks: the same
// reads, checks and inserts on the same files, opened as the data layer
// opens them. The fill's twenty months end in December 2026, so each run
// generates January 2027; removeGeneratedMonth takes that month out again.
#include "base/TextFold.h"
#include "data/Database.h"
#include "data/SqliteCollation.h"

#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace kv::bench::generation {

constexpr int kMonth = 1;
inline const char* const kYear = "2027";
inline const char* const kMonthName = "JANEIRO";

inline void check(int rc, sqlite3* db, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
        std::exit(1);
    }
}

struct Raw {
    sqlite3* db = nullptr;
    enum class Reads { Mapped, Unmapped };
    Raw(const QString& folder, const char* file, Reads reads = Reads::Mapped)
    {
        const QByteArray path = (folder + QLatin1Char('/') + QLatin1String(file)).toUtf8();
        check(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db, file);
        kv::registerFoldedCollation(db);
        // As the data layer opens every file.
        exec("PRAGMA journal_mode=DELETE");
        exec("PRAGMA synchronous=FULL");
        if (reads == Reads::Mapped) exec("PRAGMA mmap_size=268435456");
    }
    ~Raw() { sqlite3_close(db); }
    Raw(const Raw&) = delete;
    Raw& operator=(const Raw&) = delete;
    void exec(const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db, sql);
        return st;
    }
};

// Deletes the generated month, so that every run adds all its fees again.
inline void removeGeneratedMonth(const QString& folder)
{
    Raw ledger(folder, "CAIXA1.Mdb");
    ledger.exec("DELETE FROM CADA WHERE A1 BETWEEN '2027-01-01' AND '2027-01-31'");
}

inline std::string column(sqlite3_stmt* st, int c)
{
    const auto* t = sqlite3_column_text(st, c);
    return t ? reinterpret_cast<const char*>(t) : std::string();
}

// "1.250,00" as cents; -1 when it is no amount.
inline long long cents(const std::string& text)
{
    long long whole = 0;
    int decimals = -1;
    bool digit = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (decimals >= 2) return -1;
            whole = whole * 10 + (c - '0');
            digit = true;
            if (decimals >= 0) ++decimals;
        } else if (c == ',' && decimals < 0) {
            decimals = 0;
        } else if (c != '.') {
            return -1;
        }
    }
    if (!digit) return -1;
    for (int d = decimals < 0 ? 0 : decimals; d < 2; ++d) whole *= 10;
    return whole;
}

struct Line {
    std::string name, status, modality, classCode, dueDay, value, plan;
    bool months[12] = {};
};

// Every enrolment with its member in name order, or the first that many, by
// the program's own statement.
inline std::vector<Line> readLines(const QString& folder, int firstLines)
{
    const std::string members = (folder + QStringLiteral("/ALU.Mdb")).toStdString();
    std::vector<Line> lines;
    Raw moalu(folder, "MOALU.MDB");
    sqlite3_stmt* at = moalu.prepare("ATTACH ? AS members");
    sqlite3_bind_text(at, 1, members.c_str(), -1, SQLITE_TRANSIENT);
    check(sqlite3_step(at), moalu.db, "attach");
    sqlite3_finalize(at);
    moalu.exec("PRAGMA members.mmap_size=268435456");
    std::string oneLetter, allFlags;
    for (int m = 1; m <= 12; ++m) {
        const std::string flag = "MOALU.mm" + std::to_string(m);
        oneLetter += (m > 1 ? " AND length(" : "length(") + flag + ") = 1";
        allFlags += (m > 1 ? " || " : "") + flag;
    }
    std::string sql = "SELECT a.m2, a.m13, MOALU.P1, MOALU.P2, MOALU.P3, MOALU.P5, MOALU.PL";
    for (int m = 1; m <= 12; ++m) sql += ", MOALU.mm" + std::to_string(m);
    sql += ", MOALU.NUMERO, CASE WHEN " + oneLetter + " THEN " + allFlags
           + " END AS kv_flags FROM MOALU INNER JOIN members.alu a ON MOALU.NUMERO = a.m1 ORDER BY a.m2, MOALU.rowid";
    if (firstLines > 0) sql += " LIMIT ?";
    sqlite3_stmt* st = moalu.prepare(sql.c_str());
    if (firstLines > 0) sqlite3_bind_int(st, 1, firstLines);
    while (sqlite3_step(st) == SQLITE_ROW) {
        Line l{column(st, 0), column(st, 1), column(st, 2), column(st, 3), column(st, 4), column(st, 5), column(st, 6)};
        for (int m = 0; m < 12; ++m) l.months[m] = column(st, 7 + m) == "1";
        lines.push_back(std::move(l));
    }
    sqlite3_finalize(st);
    return lines;
}

struct Fee {
    const Line* line;
    long long cents;
    char due[24];
    char key[24];
};

inline std::vector<Fee> feesOf(const std::vector<Line>& lines)
{
    std::vector<Fee> fees;
    for (const Line& l : lines) {
        if (l.status != "ATIVO" || !l.months[kMonth - 1]) continue;
        Fee f{&l, cents(l.value), {}, {}};
        const int day = std::min(std::atoi(l.dueDay.c_str()), 31);  // January
        std::snprintf(f.due, sizeof f.due, "%s-%02d-%02d", kYear, kMonth, day);
        std::snprintf(f.key, sizeof f.key, "%02d%02d%s", day, kMonth, kYear);
        fees.push_back(f);
    }
    return fees;
}

// One transaction: the fees standing under the fees' due keys read once, and
// each fee added under the next code unless one with its due key, member and
// modality stands or was just added. Answers the fees added.
inline size_t writeFees(const QString& folder, const std::vector<Fee>& fees)
{
    // A fee's due key, member and modality, ordered as the data files compare texts.
    using FeeKey = std::array<std::string, 3>;
    struct FoldedLess {
        bool operator()(const FeeKey& a, const FeeKey& b) const
        {
            for (size_t i = 0; i < a.size(); ++i) {
                const int c = kv::compareFoldedUtf8(a[i].data(), int(a[i].size()), b[i].data(), int(b[i].size()));
                if (c != 0) return c < 0;
            }
            return false;
        }
    };
    if (fees.empty()) return 0;
    // The enrolments are read through a mapping, the ledger written without
    // one, as the program does.
    Raw ledger(folder, "CAIXA1.Mdb", Raw::Reads::Unmapped);
    ledger.exec("BEGIN IMMEDIATE");
    // The fees standing under the due keys, in the order they first come, 500 keys a statement.
    std::set<FeeKey, FoldedLess> standing;
    {
        std::vector<std::string> keys;
        std::set<std::string> seen;
        for (const Fee& f : fees)
            if (seen.insert(f.key).second) keys.push_back(f.key);
        constexpr size_t kChunk = 500;
        for (size_t from = 0; from < keys.size(); from += kChunk) {
            const size_t n = std::min(kChunk, keys.size() - from);
            std::string sql = "SELECT A2, NOME, A6 FROM main.CADA WHERE A2 IN (";
            for (size_t i = 0; i < n; ++i) sql += i ? ",?" : "?";
            sql += ") AND NOME IS NOT NULL AND A6 IS NOT NULL";
            sqlite3_stmt* st = ledger.prepare(sql.c_str());
            for (size_t i = 0; i < n; ++i) sqlite3_bind_text(st, int(i + 1), keys[from + i].c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) standing.insert({column(st, 0), column(st, 1), column(st, 2)});
            sqlite3_finalize(st);
        }
    }
    // The program's own statement for the highest code, which reads one entry of the numbering index.
    sqlite3_stmt* max = ledger.prepare(kv::numberingQuery(QStringLiteral("main.CADA"), QStringLiteral("CODIGO")).toUtf8().constData());
    sqlite3_step(max);
    long long next = sqlite3_column_int64(max, 0) + 1;
    sqlite3_finalize(max);
    // The columns' kinds, looked up once for the prepared insert.
    sqlite3_stmt* columns = ledger.prepare("PRAGMA table_info(CADA)");
    while (sqlite3_step(columns) == SQLITE_ROW) {
    }
    sqlite3_finalize(columns);
    ledger.exec(kv::largeWriteCacheStatement(QStringLiteral("main.CADA")).toUtf8().constData());
    sqlite3_stmt* insert =
        ledger.prepare("INSERT INTO main.CADA (CODIGO, A1, A2, A3, A4, A5, A6, NOME) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    size_t added = 0;
    for (const Fee& f : fees) {
        if (!standing.insert({f.key, f.line->name, f.line->modality}).second) continue;
        char code[24];
        std::snprintf(code, sizeof code, "%07lld", next++);
        sqlite3_bind_text(insert, 1, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, f.due, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, f.key, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, kMonthName, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 5, "A", -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 6, f.cents);
        sqlite3_bind_text(insert, 7, f.line->modality.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, f.line->name.c_str(), -1, SQLITE_STATIC);
        check(sqlite3_step(insert), ledger.db, "insert");
        sqlite3_reset(insert);
        ++added;
    }
    sqlite3_finalize(insert);
    ledger.exec("COMMIT");
    return added;
}

// The same work as the program: with a first screen, its enrolments read
// (the first that many in name order) and their fees written in a
// transaction of their own; then every enrolment with its member read in name
// order (the window lists the billed and the inactive), the billed checked,
// and their fees written in one transaction. Answers the fees added.
inline size_t rawGeneration(const QString& folder, int firstLines = 0)
{
    size_t added = 0;
    if (firstLines > 0) {
        const std::vector<Line> screen = readLines(folder, firstLines);
        added += writeFees(folder, feesOf(screen));
        // A gym whose enrolments fit in the first screen is generated.
        if (screen.size() < size_t(firstLines)) return added;
    }
    const std::vector<Line> lines = readLines(folder, 0);
    return added + writeFees(folder, feesOf(lines));
}

}  // namespace kv::bench::generation
