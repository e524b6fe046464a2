#pragma once
#include "widgets/LazyRows.h"
#include "widgets/PagedList.h"

namespace kv::test {

// Lists read in pages (and long list boxes in blocks) of a few rows while it
// lives, so that a small folder crosses page ends where its rows tie or miss
// a key.
struct SmallPages {
    explicit SmallPages(int rows = 2)
    {
        LazyRows::setDefaultPageSize(rows);
        PagedList::setDefaultBlockSize(rows);
    }
    ~SmallPages()
    {
        LazyRows::setDefaultPageSize(256);
        PagedList::setDefaultBlockSize(256);
    }
    SmallPages(const SmallPages&) = delete;
    SmallPages& operator=(const SmallPages&) = delete;
};

}  // namespace kv::test
