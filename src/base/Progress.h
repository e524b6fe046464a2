#pragma once
#include <QtGlobal>

#include <functional>

namespace kv {

// How far a long piece of work has gone: done of total steps, told by the
// rule doing it to whoever shows it; a total of 0 means no end is known.
using Progress = std::function<void(qint64 done, qint64 total)>;

inline void tell(const Progress& progress, qint64 done, qint64 total)
{
    if (progress) progress(done, total);
}

}  // namespace kv
