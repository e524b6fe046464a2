#pragma once
#include "widgets/LazyRows.h"

namespace kv::test {

// Lists read in pages of a few rows while it lives, so that a small folder
// crosses page ends where its rows tie or miss a key.
struct SmallPages {
    explicit SmallPages(int rows = 2) { LazyRows::setPageOverride(rows); }
    ~SmallPages() { LazyRows::setPageOverride(0); }
    SmallPages(const SmallPages&) = delete;
    SmallPages& operator=(const SmallPages&) = delete;
};

}  // namespace kv::test
