#pragma once
#include "data/TypedColumns.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

namespace kv::training {

// columns: the forty measures and the ten measure names, named alike in the
// card file, the names' file and the assessment sheet
inline constexpr const char* kMeasureColumnNames[] = {
    "e1",  "e2",  "e3",  "e4",  "e5",  "e6",  "e7",  "e8",  "e9",  "e10", "e11", "e12", "e13", "e14",
    "e15", "e16", "e17", "e18", "e19", "e20", "e21", "e22", "e23", "e24", "e25", "e26", "e27", "e28",
    "e29", "e30", "e31", "e32", "e33", "e34", "e35", "e36", "e37", "e38", "e39", "e40"};
inline constexpr const char* kMeasureNameColumnNames[] = {"X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8", "X9", "X10"};
// end columns

// The columns of a list of texts kept one column each: item M of the
// record's list in the M-th column named, an item missing written empty.
// Read in the columns' order, the list is filled up to each item.
template <class R, QStringList R::*List, int M>
constexpr StoredWords<R> textAt()
{
    return {[](const R& r) { return (r.*List).value(M); },
            [](R& r, const QString& t) {
                QStringList& list = r.*List;
                while (list.size() <= M) list.append(QString());
                list[M] = t;
            }};
}

template <class R, QStringList R::*List, std::size_t N>
std::array<FieldColumn<R>, N> listColumns(const char* const (&names)[N])
{
    return [&names]<std::size_t... M>(std::index_sequence<M...>) {
        return std::array<FieldColumn<R>, N>{FieldColumn<R>{names[M], textAt<R, List, int(M)>()}...};
    }(std::make_index_sequence<N>());
}

// A record's columns from parts: its own, then those of its lists.
template <class R, std::size_t... N>
std::array<FieldColumn<R>, (N + ...)> joinedColumns(const std::array<FieldColumn<R>, N>&... parts)
{
    std::array<FieldColumn<R>, (N + ...)> out;
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), out.begin() + at), at += N), ...);
    return out;
}

}  // namespace kv::training
