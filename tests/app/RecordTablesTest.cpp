// Every record table against the data definition and against its file: a
// column the definition lays that no record table maps (a map line left
// out), or one a map names that the definition does not lay, fails here; and
// every mapped field, each given a value of its own by walking the map,
// comes back from its column as written.

#include "app/EveryWindow.h"
#include "common/DataSchema.h"
#include "data/RecordTable.h"
#include "support/TestServices.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestServices;

namespace {

QString placeOf(const QString& file, const QString& table)
{
    return file.toLower() + QLatin1Char('/') + table.toLower();
}

QSet<QString> lowered(const QStringList& names)
{
    QSet<QString> out;
    for (const QString& n : names) out << n.toLower();
    return out;
}

std::string sorted(const QSet<QString>& names)
{
    QStringList out(names.begin(), names.end());
    out.sort();
    return out.join(QLatin1Char(' ')).toStdString();
}

const QList<const RecordTableEntry*>& everyRecordTable(TestServices& t)
{
    // Every subsystem linked in, and with it every record table it declares.
    registerEveryWindow(t.services);
    return recordTables();
}

qsizetype indexOfColumn(const RecordTableEntry& e, const QString& column)
{
    for (qsizetype i = 0; i < e.columns.size(); ++i)
        if (e.columns[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

}  // namespace

TEST(RecordTables, MapEveryColumnTheDataDefinitionLaysAndNoOther)
{
    TestServices t;
    QMap<QString, QSet<QString>> mapped;
    for (const RecordTableEntry* e : everyRecordTable(t)) mapped[placeOf(e->file, e->table)] |= lowered(e->columns);

    QSet<QString> defined;
    for (const schema::DataFile& f : schema::dataFiles())
        for (const schema::Table& table : f.tables) {
            const QString place = placeOf(f.name, table.name);
            defined << place;
            SCOPED_TRACE(place.toStdString());
            QSet<QString> laid;
            for (const schema::Column& c : table.columns) laid << c.name.toLower();
            ASSERT_TRUE(mapped.contains(place)) << "no record table";
            EXPECT_EQ(sorted(laid - mapped[place]), "") << "laid, mapped by no record table";
            EXPECT_EQ(sorted(mapped[place] - laid), "") << "mapped, not laid";
        }
    for (const QString& place : mapped.keys()) EXPECT_TRUE(defined.contains(place)) << place.toStdString() << ": not laid";
}

// A day or an amount goes to the file as its column's kind holds it: a day
// kept as typed needs a date column, one kept as shown a text column.
TEST(RecordTables, KeepEachFieldInAColumnOfItsKind)
{
    TestServices t;
    for (const RecordTableEntry* e : everyRecordTable(t)) {
        const schema::DataFile* file = schema::findDataFile(e->file);
        ASSERT_TRUE(file) << e->file.toStdString();
        for (const schema::Table& table : file->tables) {
            if (table.name.compare(e->table, Qt::CaseInsensitive) != 0) continue;
            for (const schema::Column& c : table.columns) {
                const qsizetype at = indexOfColumn(*e, c.name);
                if (at < 0 || !e->kinds[at]) continue;
                EXPECT_EQ(int(c.kind), int(*e->kinds[at]))
                    << (e->file + QLatin1Char('/') + e->table + QLatin1Char('.') + c.name).toStdString();
            }
        }
    }
}

TEST(RecordTables, GiveBackEveryMappedFieldAsWritten)
{
    TestServices t;
    const QList<const RecordTableEntry*>& tables = everyRecordTable(t);
    ASSERT_FALSE(tables.isEmpty());
    for (const RecordTableEntry* e : tables) {
        SCOPED_TRACE((e->file + QLatin1Char('/') + e->table).toStdString());
        const Connection db = t.folder.open(e->file);
        try {
            EXPECT_EQ(e->roundTrip(db).join(QLatin1Char(' ')).toStdString(), "") << "lost on the way";
        } catch (const DbError& error) {
            ADD_FAILURE() << error.message().toStdString();
        }
    }
}
