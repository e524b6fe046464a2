#include "widgets/LazyRows.h"

#include "platform/Database.h"
#include "support/TestFolder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;

namespace {

const QString kFile = QStringLiteral("freque.Mdb");

// Presences whose keys tie, differ only in letter case, or are missing.
struct Ledger {
    TestFolder folder;
    Ledger()
    {
        folder.exec(kFile, QStringLiteral("INSERT INTO freque (a1, a2, data, a3) VALUES "
                                          "('1', 'ANA', '2026-03-10', '18:00'), ('2', 'ana', '2026-03-10', '08:00'), "
                                          "('3', NULL, '2026-03-09', NULL), ('4', 'BIA', NULL, '07:00'), "
                                          "('5', 'ANA', '2025-12-31', '07:00'), ('6', '', '2026-03-10', '09:00'), "
                                          "('7', 'Ana', '2026-03-10', NULL), ('8', 'BIA', NULL, NULL), "
                                          "('9', NULL, NULL, '10:00'), ('10', 'ÁGUA', '2026-01-01', '10:00'), "
                                          "('11', 'AGUA', '2026-01-01', '10:00'), ('12', 'ANA', '2026-03-10', '18:00')"));
    }
    // The query read in one go, as the list must show it page after page.
    QStringList whole(const LazyRows::Query& q) const
    {
        QStringList order;
        for (const LazyRows::Key& k : q.order) order << k.expression + (k.descending ? QStringLiteral(" DESC") : QString());
        Rows rows = folder.open(kFile).query(QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                                                 .arg(q.columns, q.from,
                                                      q.where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + q.where,
                                                      order.join(QStringLiteral(", "))),
                                             q.params);
        QStringList out;
        while (rows.next()) out << rows.text(QStringLiteral("a1"));
        return out;
    }
};

QStringList readToTheEnd(LazyRows& rows)
{
    while (rows.canFetchMore({})) rows.fetchMore({});
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) out << rows.text(r, 0);
    return out;
}

LazyRows::Query presences(QList<LazyRows::Key> order, const QString& where = {}, const QVariantList& params = {})
{
    return {kFile, QStringLiteral("rowid AS kv_rowid, a1, a2, data, a3"), QStringLiteral("freque"), where, params, order};
}

}  // namespace

TEST(LazyRows, PageAfterPageShowsTheRowsOfTheWholeQueryInItsOrder)
{
    Ledger l;
    using K = LazyRows::Key;
    const LazyRows::Query queries[] = {
        presences({K{"a2"}, K{"data"}, K{"rowid"}}),
        presences({K{"data", true}, K{"rowid", true}}),
        presences({K{"a2", true}, K{"data"}, K{"rowid"}}),
        presences({K{"data"}, K{"a3", true}, K{"rowid"}}),
        presences({K{"a3", true}, K{"a2", true}, K{"rowid", true}}),
        presences({K{"a2"}, K{"rowid"}}, QStringLiteral("a2 >= ? AND a2 < ?"), {QStringLiteral("a"), QStringLiteral("b")}),
        presences({K{"data", true}, K{"rowid"}}, QStringLiteral("a2 = ?"), {QStringLiteral("ana")}),
        presences({K{"rowid"}}, QStringLiteral("a2 = ?"), {QStringLiteral("NINGUÉM")}),
    };
    for (const LazyRows::Query& q : queries) {
        const QStringList expected = l.whole(q);
        for (int size : {1, 2, 3, 5, 100}) {
            LazyRows rows;
            rows.setColumns({{QStringLiteral("Cód."), QStringLiteral("a1")}, {QStringLiteral("Nome"), QStringLiteral("a2")}});
            rows.setPageSize(size);
            rows.setQuery(l.folder.data(), q);
            EXPECT_EQ(rows.rowCount(), qMin<int>(size, int(expected.size())));
            EXPECT_EQ(readToTheEnd(rows).join(QLatin1Char(',')).toStdString(), expected.join(QLatin1Char(',')).toStdString())
                << q.order.first().expression.toStdString() << " page " << size;
            EXPECT_FALSE(rows.canFetchMore({}));
        }
    }
}

TEST(LazyRows, CellsRowIdsAndCaptionsAreTheProgramsTexts)
{
    Ledger l;
    LazyRows rows;
    rows.setColumns({{QStringLiteral("Nome"), QStringLiteral("a2")}, {QStringLiteral("Data"), QStringLiteral("data")}});
    rows.setQuery(l.folder.data(), presences({{QStringLiteral("rowid")}}));
    EXPECT_EQ(rows.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Data"));
    EXPECT_EQ(rows.data(rows.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(rows.text(2, QStringLiteral("A2")), QString());  // missing: an empty text
    EXPECT_EQ(rows.text(3, QStringLiteral("data")), QString());
    EXPECT_EQ(rows.rowId(4), 5);
    EXPECT_EQ(rows.rowId(99), -1);
}

TEST(LazyRows, AListLeftOpenHoldsNoWriterBack)
{
    Ledger l;
    LazyRows rows;
    rows.setColumns({{QStringLiteral("Cód."), QStringLiteral("a1")}});
    rows.setPageSize(2);
    rows.setQuery(l.folder.data(), presences({{QStringLiteral("rowid")}}));
    ASSERT_TRUE(rows.canFetchMore({}));
    setBusyWait(0);
    EXPECT_NO_THROW(l.folder.exec(kFile, QStringLiteral("DELETE FROM freque WHERE a1 = '3'")));
    setBusyWait(5000);
    // What the list reads next is what the file now holds.
    EXPECT_EQ(readToTheEnd(rows).join(QLatin1Char(',')), QStringLiteral("1,2,4,5,6,7,8,9,10,11,12"));
}

TEST(LazyRows, APageThatCannotBeReadIsToldAndEndsTheList)
{
    Ledger l;
    LazyRows rows;
    rows.setColumns({{QStringLiteral("Cód."), QStringLiteral("a1")}});
    rows.setPageSize(5);
    rows.setQuery(l.folder.data(), presences({{QStringLiteral("rowid")}}));
    QFile::remove(l.folder.file(kFile));
    l.folder.writeText(kFile, "this is no database");
    QSignalSpy told(&rows, &LazyRows::dataError);
    rows.fetchMore({});
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0][0].toString().contains(kFile));
    EXPECT_EQ(rows.rowCount(), 5);
    EXPECT_FALSE(rows.canFetchMore({}));

    // A first page that cannot be read leaves no rows, and the caller hears why.
    EXPECT_THROW(rows.reload(), DbError);
    EXPECT_EQ(rows.rowCount(), 0);
}
