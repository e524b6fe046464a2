/*
 * Does the file work a register needs whatever its record type, finding table and columns through
 * place_. Most calls open a connection of their own, but codeFor works on the caller's, so that
 * the code is settled in the same unit of work as the write that follows. RegisterStore::save
 * calls it first and writes only if the outcome allows.
 */
#include "registers/RegisterStore.h"

#include "data/Database.h"

namespace kv::registers {

QString formatCode(const QString& typed, int width)
{
    if (typed.isEmpty()) return typed;
    bool ok = false;
    const qlonglong n = typed.trimmed().toLongLong(&ok);
    // The width is a minimum: at width 4, " 12 " becomes "0012" and "12345" keeps its five digits.
    // A negative number, or one too large for qlonglong, stays as typed.
    if (!ok || n < 0) return typed;
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

RegisterFile::RegisterFile(DataFolder folder, Place place) : folder_(std::move(folder)), place_(std::move(place)) {}

QString RegisterFile::nextCode() const
{
    return Connection::open(folder_, place_.file).nextCode(place_.table, place_.codeColumn, place_.codeWidth);
}

Namesakes RegisterFile::namesakes(const QString& name, const QString& shownCode) const
{
    if (!hasNames() || name.isEmpty()) return {};
    return kv::namesakes(Connection::open(folder_, place_.file), place_.table, place_.codeColumn, place_.nameColumn, name,
                         shownCode);
}

SavedRecord RegisterFile::codeFor(const Connection& db, const QString& shown, const LoadedRow& loaded) const
{
    // A loaded record keeps its code; the recheck only decides whether the save may go on.
    if (loaded.isLoaded()) {
        SavedRecord saved{shown, {}, false};
        saved.outcome = loaded.recheck(db);
        return saved;
    }
    // A code box emptied by hand proposes no code: the record is kept under
    // the empty code, where the look-up by code finds it again.
    if (shown.isEmpty()) return {shown, {}, false};
    return db.takeCode(place_.table, place_.codeColumn, shown, place_.codeWidth);
}

SaveOutcome RegisterFile::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, place_.file, loaded);
}

std::optional<QString> RegisterFile::browse(Browse step, const QString& code) const
{
    if ((step == Browse::Previous || step == Browse::Next) && code.isEmpty()) return std::nullopt;
    QStringList codes;
    {
        const Connection db = Connection::open(folder_, place_.file);
        // Codes are numbers: "1000000" comes after "999999".
        Rows rows = db.query(QStringLiteral("SELECT %2 FROM %1 ORDER BY CAST(%2 AS INTEGER), %2, rowid")
                                 .arg(sqlName(place_.table), sqlName(place_.codeColumn)));
        // Equal numbers fall back to the text, so "0007" comes before "7".
        const int codeAt = rows.columnIndex(place_.codeColumn);
        while (rows.next()) codes << rows.text(codeAt);
    }
    if (codes.isEmpty()) return std::nullopt;
    // The code on screen is matched character for character.
    const qsizetype at = codes.indexOf(code);
    switch (step) {
    case Browse::First: return codes.first();
    case Browse::Last: return codes.last();
    case Browse::Previous:
        // Covers both the first record (0) and a code not in the list (-1). With 0001 and 0003
        // stored, going back from 0002 stays, while going forward gives 0001.
        if (at <= 0) return std::nullopt;
        return codes.at(at - 1);
    case Browse::Next:
        if (at < 0) return codes.first();
        if (at + 1 >= codes.size()) return std::nullopt;
        return codes.at(at + 1);
    }
    return std::nullopt;
}

}  // namespace kv::registers
