#pragma once
#include "data/TypedColumns.h"

#include <QString>
#include <QStringList>
#include <array>
#include <utility>

namespace kv::training {

// The columns of a list of texts kept one column each (the forty measures,
// the ten measure names): item M of the record's list, an item missing
// written empty. Read in the columns' order, the list is filled up to M.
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

template <class R, QStringList R::*List, int N>
constexpr std::array<StoredWords<R>, N> textsAt()
{
    return []<int... M>(std::integer_sequence<int, M...>) {
        return std::array<StoredWords<R>, N>{textAt<R, List, M>()...};
    }(std::make_integer_sequence<int, N>());
}

}  // namespace kv::training
