#include "data/RecordTable.h"

namespace kv {

namespace {

// Filled while the program's statics are made; read only after.
QList<const RecordTableEntry*>& registry()
{
    static QList<const RecordTableEntry*> entries;
    return entries;
}

}  // namespace

const QList<const RecordTableEntry*>& recordTables()
{
    return registry();
}

void registerRecordTable(const RecordTableEntry* entry)
{
    registry() << entry;
}

}  // namespace kv
