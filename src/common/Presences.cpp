#include "common/Presences.h"

#include "base/TextFold.h"
#include "data/Database.h"

namespace kv::presences {

namespace {

// columns: the attendance file's
const QString kTable = QStringLiteral("freque");
const QString kName = QStringLiteral("a2");
const QString kDay = QStringLiteral("data");
const QStringList kListed{QStringLiteral("a1"), kName, kDay, QStringLiteral("a3")};
const QString kDeleteNamed = QStringLiteral("DELETE FROM freque WHERE a2 = ? AND %1 = ?");
const QString kDeleteAll = QStringLiteral("DELETE FROM freque");
const QString kNamesOnDay = QStringLiteral("SELECT count(*) FROM (SELECT a2 FROM freque WHERE data = ? GROUP BY a2)");
// end columns

KeyedPages::Listing listing(const QString& where, const QVariantList& params, const QList<KeyedPages::Key>& order)
{
    return {kFile, kTable, QStringLiteral("rowid AS kv_rowid, ") + kListed.join(QStringLiteral(", ")), where, params, order, {}};
}

}  // namespace

int deleteNamed(const DataFolder& folder, const QString& name)
{
    UnitOfWork work(folder, QStringList{kFile});
    // The file's own comparison finds the name through its index, letter
    // case aside; the exact one then keeps the other spellings.
    const int gone = work.db().exec(kDeleteNamed.arg(caseExact(kName)), {name, name});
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
    const int gone = work.db().exec(kDeleteAll);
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
    return listing(kName + QStringLiteral(" LIKE ? ESCAPE '\\'"), {prefixPattern(text)}, byName);
}

KeyedPages::Listing listingNewestFirst()
{
    return listing({}, {}, {{kDay, true}, {QStringLiteral("rowid"), true}});
}

int presentOn(const DataFolder& folder, const QDate& day)
{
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
