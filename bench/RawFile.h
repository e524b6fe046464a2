#pragma once
// A data file opened straight through the SQLite C API: the raw floor the
// benchmarks set beside the program. It compares text and reads the file as
// the data layer does (the folded collation and LIKE, the file mapped or not).
#include "data/SqliteCollation.h"

#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

struct RawFile {
    sqlite3* db = nullptr;
    enum class Reads { Mapped, Unmapped };
    RawFile(const QString& folder, const char* file, Reads reads = Reads::Mapped)
    {
        const QByteArray path = (folder + QLatin1Char('/') + QLatin1String(file)).toUtf8();
        sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        kv::registerFoldedCollation(db);
        kv::registerFoldedLike(db);
        kv::registerMoneyFunctions(db);
        if (reads == Reads::Mapped) exec("PRAGMA mmap_size=268435456");
    }
    ~RawFile() { sqlite3_close(db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    void exec(const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    // Runs a query and keeps every row's texts, as a window's list would;
    // answers the number of rows, or -1 when the statement is refused.
    long rows(const char* sql, const std::vector<std::string>& params = {})
    {
        sqlite3_stmt* st = prepared(sql, params);
        if (!st) return -1;
        std::vector<std::vector<std::string>> out;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            std::vector<std::string> row;
            for (int c = 0; c < n; ++c) {
                const auto* t = sqlite3_column_text(st, c);
                row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        return long(out.size());
    }

    // The first column of the first row as a number; -1 when the statement is refused.
    int count(const char* sql, const std::vector<std::string>& params = {})
    {
        sqlite3_stmt* st = prepared(sql, params);
        if (!st) return -1;
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3_stmt* prepared(const char* sql, const std::vector<std::string>& params)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) return nullptr;
        for (size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(st, int(i + 1), params[i].c_str(), -1, SQLITE_TRANSIENT);
        return st;
    }
};

// The first screen of a list read a page at a time, as the program reads it:
// the rows counted, then the first page in the keys' order, each on a
// connection of its own without the mapping. Answers the rows of the page.
struct RawListing {
    std::string file, table, columns, where;
    std::vector<std::string> keys;  // each read back as kv_key0, kv_key1 …; "X DESC" turned round
    std::vector<std::string> params;
    // The parts of the table the pages read from, each by its own index, as
    // the program reads the ledger by name; the rows counted from them only
    // under a filter, as the program counts.
    std::string parts = {};
};

// The ledger's entries by name: the open ones and the others, each from its index.
inline const std::string kLedgerByName = "(SELECT * FROM CADA INDEXED BY ix_cada_nome_a4_open WHERE A4 = 'A' UNION ALL "
                                         "SELECT * FROM CADA INDEXED BY ix_cada_nome_a4_settled WHERE A4 IS NOT 'A')";
inline const std::string kLedgerSettledByName = "(SELECT * FROM CADA INDEXED BY ix_cada_nome_a4_settled WHERE A4 IS NOT 'A')";

// index: the index read by, named where the program names it.
inline long rawFirstScreen(const QString& folder, const RawListing& l, const std::string& index = {}, int page = 100)
{
    const std::string from = " FROM " + (l.parts.empty() ? l.table : l.parts) + (index.empty() ? "" : " INDEXED BY " + index);
    const std::string where = l.where.empty() ? "" : " WHERE " + l.where;
    {
        RawFile counted(folder, l.file.c_str(), RawFile::Reads::Unmapped);
        const std::string countFrom = l.where.empty() ? " FROM " + l.table : from;
        if (counted.count(("SELECT count(*)" + countFrom + where).c_str(), l.params) < 0) return -1;
    }
    std::string keys, order;
    for (size_t i = 0; i < l.keys.size(); ++i) {
        const std::string& k = l.keys[i];
        const bool descending = k.size() > 5 && k.compare(k.size() - 5, 5, " DESC") == 0;
        keys += ", " + (descending ? k.substr(0, k.size() - 5) : k) + " AS kv_key" + std::to_string(i);
        if (i) order += ", ";
        order += l.keys[i];
    }
    const std::string sql = "SELECT " + l.columns + keys + from + (l.where.empty() ? "" : " WHERE (" + l.where + ")")
                            + " ORDER BY " + order + " LIMIT " + std::to_string(page);
    RawFile read(folder, l.file.c_str(), RawFile::Reads::Unmapped);
    return read.rows(sql.c_str(), l.params);
}

// A member's code as the turnstile list keeps it: widened with zeros, empty
// when they do not fit.
inline std::string widenRaw(const unsigned char* code, size_t width)
{
    std::string digits;
    const char* c = code ? reinterpret_cast<const char*>(code) : "";
    while (*c == ' ') ++c;
    while (*c == '0') ++c;
    while (*c >= '0' && *c <= '9') digits += *c++;
    if (digits.size() > width) return {};
    return std::string(width - digits.size(), '0') + digits;
}

// The generic turnstile list rebuilt from every member not blocked, in name
// order, into the list file attached under the schema; the caller holds the
// write and commits it.
inline void rawRebuildAccessList(sqlite3* db, const std::string& listSchema)
{
    struct Admitted {
        std::string name, code;
    };
    std::vector<Admitted> admitted;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(db, "SELECT m1, m2, m13 FROM main.alu ORDER BY m2, rowid", -1, &read, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        const auto* status = sqlite3_column_text(read, 2);
        if (!status || std::string(reinterpret_cast<const char*>(status)) == "BLOQUEADO") continue;
        const auto* name = sqlite3_column_text(read, 1);
        admitted.push_back({name ? reinterpret_cast<const char*>(name) : "", widenRaw(sqlite3_column_text(read, 0), 20)});
    }
    sqlite3_finalize(read);
    sqlite3_exec(db, ("DELETE FROM " + listSchema + ".listaacesso").c_str(), nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       ("INSERT INTO " + listSchema
                        + ".listaacesso (nome, matricula, codhorario, codempresa) VALUES (?, ?, '1', '0')")
                           .c_str(),
                       -1, &st, nullptr);
    for (const Admitted& a : admitted) {
        sqlite3_bind_text(st, 1, a.name.c_str(), -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, a.code.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// Texts as one JSON array, for a statement that reads them with json_each.
inline std::string rawJsonArray(const std::vector<std::string>& texts)
{
    std::string out = "[";
    for (const std::string& t : texts) {
        if (out.size() > 1) out += ',';
        out += '"';
        for (const char c : t) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        out += '"';
    }
    return out + ']';
}

// The blocking of the first member of each name, as the program's statements
// do it inside an open transaction on the member file ("main"): each name
// once and in order, its members looked up, the first ones to block written
// in one update. Answers, per name given, whether a member has that name.
inline std::vector<bool> rawBlockFirstOfEachName(sqlite3* db, const std::vector<std::string>& names)
{
    std::vector<std::string> distinct = names;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    const std::string json = rawJsonArray(distinct);
    std::vector<std::pair<sqlite3_int64, bool>> first(distinct.size(), {-1, false});
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT j.key, a.rowid, a.m13 FROM json_each(?) j CROSS JOIN main.alu a ON a.m2 = j.value", -1,
                       &st, nullptr);
    sqlite3_bind_text(st, 1, json.c_str(), -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto& f = first[size_t(sqlite3_column_int64(st, 0))];
        const sqlite3_int64 row = sqlite3_column_int64(st, 1);
        if (f.first >= 0 && f.first < row) continue;
        const auto* status = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        f = {row, status && std::strcmp(status, "DESISTENTE") != 0 && std::strcmp(status, "BLOQUEADO") != 0};
    }
    sqlite3_finalize(st);
    std::string rows = "[";
    for (const auto& [row, blocks] : first)
        if (blocks) {
            if (rows.size() > 1) rows += ',';
            rows += std::to_string(row);
        }
    rows += ']';
    if (rows.size() > 2) {
        sqlite3_prepare_v2(db, "UPDATE main.alu SET m13 = 'BLOQUEADO' WHERE rowid IN (SELECT value FROM json_each(?))", -1,
                           &st, nullptr);
        sqlite3_bind_text(st, 1, rows.c_str(), -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_finalize(st);
    }
    std::vector<bool> found;
    found.reserve(names.size());
    for (const std::string& name : names)
        found.push_back(first[size_t(std::lower_bound(distinct.begin(), distinct.end(), name) - distinct.begin())].first >= 0);
    return found;
}
