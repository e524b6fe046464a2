// Values stored by an old file or another program that the program cannot
// read (a day "2026-02-31", an amount "abc", a flag "abc"): a save of the
// record as it was read writes each of them back as stored, for every record
// table the program declares.

#include "app/EveryWindow.h"
#include "common/DataSchema.h"
#include "data/RecordTable.h"
#include "support/TestServices.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestServices;

namespace {

// The record tables not swept, with the reason.
const struct {
    const char* file;
    const char* table;
    const char* reason;
} kNotSwept[] = {
    {"", "", ""},  // none so far
};

bool notSwept(const RecordTableEntry& e)
{
    for (const auto& n : kNotSwept)
        if (e.file.compare(QLatin1String(n.file), Qt::CaseInsensitive) == 0
            && e.table.compare(QLatin1String(n.table), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

TEST(UnreadValues, EveryRecordTableSavesWhatItCouldNotReadBackAsStored)
{
    TestServices t;
    // Every subsystem linked in, and with it every record table it declares.
    registerEveryWindow(t.services);
    const QList<const RecordTableEntry*>& tables = recordTables();
    ASSERT_FALSE(tables.isEmpty());

    // Each file of the data definition has its record tables here: none is missed for not being linked in.
    QSet<QString> declared;
    for (const RecordTableEntry* e : tables) declared << e->file.toLower();
    for (const schema::DataFile& f : schema::dataFiles()) EXPECT_TRUE(declared.contains(f.name.toLower())) << f.name.toStdString();

    int swept = 0;
    for (const RecordTableEntry* e : tables) {
        SCOPED_TRACE((e->file + QLatin1Char('/') + e->table).toStdString());
        // The unreadable values, and "1" in every text column, so that a key of text names the row.
        QStringList columns;
        QVariantList values;
        QStringList texts;
        for (int i = 0; i < e->columns.size(); ++i)
            if (!e->unreadable[i].isEmpty()) {
                columns << e->columns[i];
                values << e->unreadable[i];
            } else {
                texts << e->columns[i];
            }
        if (columns.isEmpty() || notSwept(*e)) continue;
        const int unreadable = int(columns.size());
        for (const QString& c : texts) {
            columns << c;
            values << QStringLiteral("1");
        }
        ++swept;
        const Connection db = t.folder.open(e->file);
        // The row must be the first, where a table of one record keeps it.
        db.exec(QStringLiteral("DELETE FROM %1").arg(e->table));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(e->table, columns.join(QStringLiteral(", ")),
                         QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                values);
        try {
            e->saveFirstRowAsRead(db);
        } catch (const DbError& error) {
            ADD_FAILURE() << error.message().toStdString();
            continue;
        }
        for (int i = 0; i < unreadable; ++i) {
            const QString stored = db.scalar(QStringLiteral("SELECT typeof(%1) || '|' || coalesce(%1, 'NULL') FROM %2 ORDER BY rowid LIMIT 1")
                                                 .arg(columns[i], e->table))
                                       .toString();
            EXPECT_EQ(stored, QStringLiteral("text|") + values[i].toString()) << columns[i].toStdString();
        }
    }
    EXPECT_GT(swept, 0);
}
