/*
 * Holds the statements on the attendance table: recording, deleting, counting, and describing its
 * lists and its printout. The deletions run in a unit of work of their own and commit before they
 * answer. The listing functions read nothing themselves: they return a condition, its parameters
 * and an order for a page reader to carry out. Their orders end with the row id, so rows equal in
 * the other keys still have one fixed place.
 */
#include "common/Presences.h"

#include "base/TextFold.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <optional>

namespace kv::presences {

namespace {

// columns: a presence of the attendance file, and its listings
const FieldColumn<Presence> kPresenceColumns[] = {
    {"a1", &Presence::code}, {"a2", &Presence::name}, {"data", &Presence::day}, {"a3", &Presence::time},
};
const RecordTable<Presence> kPresences("freque.Mdb", "freque", kPresenceColumns, {});
const QString kTable = kPresences.table();
const QString kName = kPresences.column(&Presence::name);
const QString kDay = kPresences.column(&Presence::day);
const QStringList kListed = kPresences.columnNames();
const QString kNamesOnDay = QStringLiteral("SELECT count(*) FROM (SELECT a2 FROM freque WHERE data = ? GROUP BY a2)");
const QString kAtMinute = QStringLiteral("WHERE a2 = ? AND data = ? AND a3 = ? LIMIT 1");
const QString kOfName = QStringLiteral("WHERE a2 = ? ORDER BY data DESC, rowid");
const QString kByMeaning = QStringLiteral("a1 AS code, a2 AS name, data AS day, a3 AS time");
// end columns

KeyedPages::Listing listing(const QString& where, const QVariantList& params, const QList<KeyedPages::Key>& order)
{
    // The row id leads, under kv_rowid, ahead of the columns of kListed; a deletion from the list
    // needs it to find the row again.
    return {kFile, kTable, QStringLiteral("rowid AS kv_rowid, ") + kListed.join(QStringLiteral(", ")), where, params, order, {}};
}

}  // namespace

int deleteNamed(const DataFolder& folder, const QString& name)
{
    UnitOfWork work(folder, QStringList{kFile});
    const int gone = kPresences.removeExactly(work.db(), &Presence::name, name);
    work.commit();
    return gone;
}

int deleteRows(const DataFolder& folder, const QList<ListedRow>& rows)
{
    UnitOfWork work(folder, QStringList{kFile});
    int gone = 0;
    // A row changed or deleted since it was listed, its id perhaps another presence's now, stays.
    for (const ListedRow& row : rows)
        if (LoadedRow::listed(kTable, QStringLiteral("rowid"), row.rowId, row.shown).remove(work.db()) == SaveOutcome::Saved) ++gone;
    work.commit();
    return gone;
}

int deleteAll(const DataFolder& folder)
{
    UnitOfWork work(folder, QStringList{kFile});
    const int gone = kPresences.removeAll(work.db());
    work.commit();
    return gone;
}

const QStringList& listedColumns()
{
    return kListed;
}

KeyedPages::Listing listingOf(const QString& name)
{
    return listing(kName + QStringLiteral(" = ?"), {name}, {{kDay}, {QStringLiteral("rowid")}});
}

KeyedPages::Listing listingOn(const QDate& day)
{
    return listing(kDay + QStringLiteral(" = ?"), {day}, {{kName}, {QStringLiteral("rowid")}});
}

KeyedPages::Listing listingBeginningWith(const QString& text)
{
    const QList<KeyedPages::Key> byName{{kName}, {QStringLiteral("rowid")}};
    // The range of the name index narrows what the LIKE decides.
    if (const auto end = prefixRangeEnd(text))
        return listing(QStringLiteral("%1 >= ? AND %1 < ? AND %1 LIKE ? ESCAPE '\\'").arg(kName),
                       {text, *end, prefixPattern(text)}, byName);
    // No end of range could be worked out for this text, so the pattern alone selects.
    return listing(kName + QStringLiteral(" LIKE ? ESCAPE '\\'"), {prefixPattern(text)}, byName);
}

KeyedPages::Listing listingNewestFirst()
{
    return listing({}, {}, {{kDay, true}, {QStringLiteral("rowid"), true}});
}

Recorded record(const DataFolder& folder, const Presence& presence)
{
    Recorded out;
    // Declared outside the first try so that the listing in the second one reuses the same
    // opening.
    std::optional<Connection> db;
    try {
        db = Connection::open(folder, kFile, {}, FileReads::FewRows);
        // Name, day and minute together make a duplicate: a second pass within the same minute
        // writes nothing, and written stays false.
        if (kPresences.listed(*db, kAtMinute, {presence.name, presence.day, presence.time}).isEmpty()) {
            kPresences.insert(*db, presence);
            out.written = true;
        }
    } catch (const DbError& e) {
        out.error = QStringLiteral("A presença de %1 não foi registrada.\n%2").arg(presence.name, e.message());
        return out;
    }
    try {
        out.presences = kPresences.listed(*db, kOfName, {presence.name});
    } catch (const DbError& e) {
        // The row may already be stored at this point: written then stays true while error tells
        // that the list could not be read.
        out.error = QStringLiteral("As presenças de %1 não puderam ser lidas.\n%2").arg(presence.name, e.message());
    }
    return out;
}

KeyedPages::Listing listingByNameThenDay()
{
    return {kFile, kTable, kByMeaning, {}, {}, {{kName}, {kDay}, {QStringLiteral("rowid")}}, {}};
}

int presentOn(const DataFolder& folder, const QDate& day)
{
    // Counts names, not rows: three presences on the day, two of them under one name, give 2.
    return Connection::open(folder, kFile).scalar(kNamesOnDay, {day}).toInt();
}

ReportRequest printoutOf(const QString& name)
{
    ReportRequest request;
    request.templateName = QStringLiteral("prese.rpt");
    request.dataFile = kFile;
    request.filters = {{kName, ReportFilter::Op::Equal, name, {}}};
    request.destination = ReportDestination::Preview;
    return request;
}

}  // namespace kv::presences
