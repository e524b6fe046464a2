/*
 * Opens the file and checks the columns in turn, stopping at the first one absent; any DbError on
 * the way answers false.
 */
#include "data/FileVersion.h"

#include "data/Database.h"

namespace kv {

bool lacksColumn(const DataFolder& folder, const QString& file, const QString& table, const QStringList& columns)
{
    try {
        const Connection db = Connection::open(folder, file);
        if (!db.hasTable(table)) return false;
        for (const QString& c : columns)
            if (!db.hasColumn(table, c)) return true;
    } catch (const DbError&) {
    }
    return false;
}

}  // namespace kv
