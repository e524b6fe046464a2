#pragma once
// A data file opened straight through the SQLite C API: the raw floor the
// benchmarks set beside the program. It compares text and reads the file as
// the data layer does (the folded collation and LIKE, the file mapped or not).
#include "data/SqliteCollation.h"

#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>
#include <cstring>
#include <functional>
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

// A list read a page at a time, as the program's keyed pages read it: its
// rows counted, then pages in the keys' order, each page after the first
// sought from the last row read (the rows equal to it on the keys above a
// level and after it on that level, deepest level first), each statement
// stepped only as far as the page needs; every count and page on a
// connection of its own without the mapping.
struct RawListing {
    std::string file, table, columns, where;
    std::vector<std::string> keys;  // each read back as kv_key0, kv_key1 …; "X DESC" turned round
    std::vector<std::string> params;
    std::string index = {};         // the index read by, named where the program names it
    std::string countSql = {};      // the count as the window makes it, when not the plain one
    // The parts of the table the pages read from, each by its own index, as
    // the program reads the ledger by name; the rows counted from them only
    // under a filter, as the program counts.
    std::string parts = {};
};

// The ledger's entries by name: the open ones and the others, each from its index.
inline const std::string kLedgerByName = "(SELECT * FROM CADA INDEXED BY ix_cada_nome_a4_open WHERE A4 = 'A' UNION ALL "
                                         "SELECT * FROM CADA INDEXED BY ix_cada_nome_a4_settled WHERE A4 IS NOT 'A')";
inline const std::string kLedgerSettledByName = "(SELECT * FROM CADA INDEXED BY ix_cada_nome_a4_settled WHERE A4 IS NOT 'A')";

// A listing's pages read one at a time, each sought from the last row of the
// one before, as the program's keyed pages read them. Counted first, or not
// at all where the window shows its first page before its count arrives
// (then a short page is the end).
class RawPager {
public:
    RawPager(const QString& folder, RawListing l, bool counted = true, int page = 100)
        : folder_(folder), l_(std::move(l)), page_(page), counted_(counted)
    {
    }
    ~RawPager() { forget(); }
    RawPager(const RawPager&) = delete;
    RawPager& operator=(const RawPager&) = delete;

    // The next page's rows; 0 at the end, -1 when a statement is refused.
    long next()
    {
        if (ended_) return 0;
        if (counted_ && total_ < 0) {
            RawFile counted(folder_, l_.file.c_str(), RawFile::Reads::Unmapped);
            // A filter is counted from the parts, the whole table from itself.
            const std::string countFrom = l_.where.empty() ? " FROM " + l_.table : this->from();
            const std::string sql =
                !l_.countSql.empty() ? l_.countSql : "SELECT count(*)" + countFrom + (l_.where.empty() ? "" : " WHERE " + l_.where);
            total_ = counted.count(sql.c_str(), l_.params);
            if (total_ < 0) return end(-1);
        }
        if (counted_ && read_ >= total_) return end(0);
        const int count = counted_ ? int(std::min<long>(page_, total_ - read_)) : page_;
        keys();
        RawFile db(folder_, l_.file.c_str(), RawFile::Reads::Unmapped);
        // The seeks of this page: the first page has none.
        struct Seek {
            std::string where;
            std::vector<sqlite3_value*> values;
        };
        std::vector<Seek> seeks;
        if (last_.empty()) {
            seeks.push_back({});
        } else {
            for (size_t level = keys_.size(); level-- > 0;) {
                Seek s;
                for (size_t i = 0; i < level; ++i) {
                    if (sqlite3_value_type(last_[i]) == SQLITE_NULL) {
                        s.where += " AND " + keys_[i].expression + " IS NULL";
                    } else {
                        s.where += " AND " + keys_[i].expression + " = ?";
                        s.values.push_back(last_[i]);
                    }
                }
                const bool null = sqlite3_value_type(last_[level]) == SQLITE_NULL;
                const std::string& e = keys_[level].expression;
                if (!keys_[level].descending) {
                    Seek t = s;
                    if (null) t.where += " AND " + e + " IS NOT NULL";
                    else {
                        t.where += " AND " + e + " > ?";
                        t.values.push_back(last_[level]);
                    }
                    seeks.push_back(t);
                } else if (!null) {
                    Seek t = s;
                    t.where += " AND " + e + " < ?";
                    t.values.push_back(last_[level]);
                    seeks.push_back(t);
                    Seek u = s;
                    u.where += " AND " + e + " IS NULL";
                    seeks.push_back(u);
                }
            }
        }
        int got = 0;
        std::vector<sqlite3_value*> next;
        for (const Seek& seek : seeks) {
            std::string where = l_.where.empty() ? "" : "(" + l_.where + ")";
            std::string more = seek.where;
            if (where.empty() && !more.empty()) more = more.substr(5);
            where += more;
            const std::string sql = "SELECT " + l_.columns + keyColumns_ + this->from() + (where.empty() ? "" : " WHERE " + where)
                                    + " ORDER BY " + order_ + " LIMIT " + std::to_string(count);
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db.db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
                for (sqlite3_value* v : next) sqlite3_value_free(v);
                return end(-1);
            }
            int at = 1;
            for (const std::string& param : l_.params) sqlite3_bind_text(st, at++, param.c_str(), -1, SQLITE_TRANSIENT);
            for (sqlite3_value* v : seek.values) sqlite3_bind_value(st, at++, v);
            const int n = sqlite3_column_count(st);
            // Each row's texts kept, as a list keeps them.
            std::vector<std::vector<std::string>> rows;
            while (got < count && sqlite3_step(st) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int c = 0; c < n; ++c) {
                    const auto* t = sqlite3_column_text(st, c);
                    row.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
                }
                rows.push_back(std::move(row));
                for (sqlite3_value* v : next) sqlite3_value_free(v);
                next.clear();
                for (size_t k = 0; k < keys_.size(); ++k)
                    next.push_back(sqlite3_value_dup(sqlite3_column_value(st, n - int(keys_.size()) + int(k))));
                ++got;
            }
            sqlite3_finalize(st);
            if (got == count) break;
        }
        read_ += got;
        forget();
        last_ = std::move(next);
        if (got < count) ended_ = true;
        return got;
    }
    long read() const { return read_; }

private:
    struct Key {
        std::string expression;
        bool descending;
    };
    std::string from() const
    {
        return " FROM " + (l_.parts.empty() ? l_.table : l_.parts) + (l_.index.empty() ? "" : " INDEXED BY " + l_.index);
    }
    void keys()
    {
        if (!keys_.empty() || l_.keys.empty()) return;
        for (size_t i = 0; i < l_.keys.size(); ++i) {
            const std::string& k = l_.keys[i];
            const bool descending = k.size() > 5 && k.compare(k.size() - 5, 5, " DESC") == 0;
            keys_.push_back({descending ? k.substr(0, k.size() - 5) : k, descending});
            keyColumns_ += ", " + keys_.back().expression + " AS kv_key" + std::to_string(i);
            if (i) order_ += ", ";
            order_ += k;
        }
    }
    long end(long answer)
    {
        ended_ = true;
        forget();
        return answer;
    }
    void forget()
    {
        for (sqlite3_value* v : last_) sqlite3_value_free(v);
        last_.clear();
    }
    QString folder_;
    RawListing l_;
    int page_;
    bool counted_;
    long total_ = -1;
    long read_ = 0;
    bool ended_ = false;
    std::vector<Key> keys_;
    std::string keyColumns_, order_;
    std::vector<sqlite3_value*> last_;  // the last row's keys
};

// A list's pages read as the program reads them: its rows counted, then as
// many pages as asked. afterFirstPage: what the window starts once its first
// page is read (a sum aside).
inline long rawPages(const QString& folder, const RawListing& l, int pages = 1, int page = 100,
                     const std::function<void()>& afterFirstPage = {})
{
    RawPager pager(folder, l, true, page);
    for (int p = 0; p < pages; ++p) {
        const long got = pager.next();
        if (got < 0) return -1;
        if (p == 0 && afterFirstPage) afterFirstPage();
        if (got < page) break;
    }
    return pager.read();
}

// The first screen of a list: its rows counted, then its first page.
inline long rawFirstScreen(const QString& folder, const RawListing& l, const std::string& index = {}, int page = 100)
{
    RawListing by = l;
    if (!index.empty()) by.index = index;
    return rawPages(folder, by, 1, page);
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
    // The list's columns, as the program reads them before its inserts.
    sqlite3_prepare_v2(db, ("PRAGMA " + listSchema + ".table_info(listaacesso)").c_str(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_finalize(st);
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
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(c));
                out += escaped;
            } else {
                out += c;
            }
        }
        out += '"';
    }
    return out + ']';
}

// The names owing open entries due between the two days, as the start-up
// blocking reads them from the ledger: each once, in the order of their bytes.
inline std::vector<std::string> rawOwingNames(sqlite3* ledger, const std::string& first, const std::string& last)
{
    std::unordered_set<std::string> seen;
    seen.reserve(4096);
    std::vector<std::string> names;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(ledger, "SELECT NOME FROM CADA WHERE A4 = 'A' AND A1 BETWEEN ? AND ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, first.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, last.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), size_t(sqlite3_column_bytes(st, 0)));
        if (seen.insert(name).second) names.push_back(std::move(name));
    }
    sqlite3_finalize(st);
    std::sort(names.begin(), names.end());
    return names;
}

// The start-up's blocking of the names given (each once, in order) inside an
// open transaction on the member file ("main"): one read finds the first
// member of each name where it is to be blocked, one update writes those.
// Answers the members written.
inline int rawBlockFirstOfNames(sqlite3* db, const std::vector<std::string>& names)
{
    if (names.empty()) return 0;
    const std::string json = rawJsonArray(names);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT kv_row FROM (SELECT min(a.rowid) AS kv_row, a.m13 AS kv_status FROM json_each(?) j "
                       "CROSS JOIN main.alu a ON a.m2 = j.value GROUP BY j.key) WHERE kv_status IS NOT NULL AND "
                       "kv_status COLLATE BINARY NOT IN (?, ?)",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, json.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "DESISTENTE", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 3, "BLOQUEADO", -1, SQLITE_STATIC);
    std::string rows = "[";
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (rows.size() > 1) rows += ',';
        rows += std::to_string(sqlite3_column_int64(st, 0));
    }
    sqlite3_finalize(st);
    if (rows.size() == 1) return 0;
    rows += ']';
    sqlite3_prepare_v2(db, "UPDATE main.alu SET m13 = ? WHERE rowid IN (SELECT value FROM json_each(?))", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, "BLOQUEADO", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, rows.c_str(), -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    return sqlite3_changes(db);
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
    sqlite3_prepare_v2(db, "SELECT j.key AS kv_place, a.rowid AS kv_row, a.m13 FROM json_each(?) j CROSS JOIN main.alu a ON a.m2 = j.value", -1,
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
