#pragma once
#include "data/ColumnMap.h"
#include "data/Database.h"

#include <span>

namespace kv {

// The record of the row under the cursor, each mapped column read as its
// stored text (the statement must select every mapped column).
template <class R>
R recordOfRow(std::span<const ColumnOf<R>> map, const Rows& rows)
{
    R r{};
    for (const ColumnOf<R>& c : map) c.read(r, rows.text(QString::fromLatin1(c.name)));
    return r;
}

// The record's fields as a write's values, in the map's order.
template <class R>
Fields fieldsOfRecord(std::span<const ColumnOf<R>> map, const R& r)
{
    Fields fields;
    for (const ColumnOf<R>& c : map) fields.append({QString::fromLatin1(c.name), c.write(r)});
    return fields;
}

}  // namespace kv
