#pragma once
// The folder a scale benchmark times: the one named with "--gym DIR", or a
// gym of 50,000 members filled here for the run.
#include "bench/GymFill.h"

#include <QDate>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace kv::bench {

struct BenchGym {
    QString folder;
    std::unique_ptr<QTemporaryDir> filledHere;  // empty when the folder was given
};

inline BenchGym benchGym(const QStringList& args, QDate today)
{
    BenchGym gym;
    const qsizetype at = args.indexOf(QStringLiteral("--gym"));
    if (at > 0 && at + 1 < args.size()) {
        gym.folder = QDir(args[at + 1]).absolutePath();
        return gym;
    }
    gym.filledHere = std::make_unique<QTemporaryDir>();
    gym.folder = gym.filledHere->path();
    std::printf("filling a gym of 50,000 members in %s ...\n", qPrintable(gym.folder));
    std::fflush(stdout);
    FillOptions options;
    options.today = today;
    fillGym(gym.folder, options);
    return gym;
}

// Google Benchmark started on the arguments without "--gym DIR", which it
// must not see.
inline void initializeWithoutGymOption(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gym") == 0) {
            ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
}

}  // namespace kv::bench
