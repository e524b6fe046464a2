#pragma once
// The folder a scale benchmark times: the one named with "--gym DIR", or a
// gym of 50,000 members filled here for the run.
#include "bench/GymFill.h"
#include "bench/RawFile.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>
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

// A copy of a gym for a benchmark that writes: of the files named, or of
// every file; the filled folders stay as they were filled. Empty on failure.
inline std::unique_ptr<QTemporaryDir> copyOfGym(const QString& folder, const QStringList& files = {})
{
    auto copy = std::make_unique<QTemporaryDir>();
    const QStringList names = files.isEmpty() ? QDir(folder).entryList(QDir::Files) : files;
    for (const QString& name : names) {
        const QString to = copy->filePath(name);
        if (!QFile::copy(folder + QLatin1Char('/') + name, to)) {
            std::fprintf(stderr, "could not copy %s/%s\n", qPrintable(folder), qPrintable(name));
            return nullptr;
        }
        // A fill is kept read-only; its copy is written.
        QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        // On disk before the timing: else the first sync of a timed write
        // pays for the copy's pages.
        QFile written(to);
        if (written.open(QIODevice::ReadWrite)) ::fsync(written.handle());
    }
    return copy;
}

// The number of members of a gym, as the benchmarks print their size.
inline int membersOf(const QString& folder)
{
    RawFile alu(folder, "ALU.Mdb", RawFile::Reads::Unmapped);
    return alu.count("SELECT count(*) FROM alu");
}

// "50,000": a count as the benchmarks print it.
inline QString thousands(qint64 n)
{
    QString digits = QString::number(n);
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char(','));
    return digits;
}

// Side by side: the repetitions of the program's case and of its floor take
// turns, so that a machine slowed meanwhile slows both alike.
enum class Turns { OneAfterTheOther, Interleaved };

// Google Benchmark started on the arguments without "--gym DIR", which it
// must not see.
inline void initializeWithoutGymOption(int argc, char** argv, Turns turns = Turns::OneAfterTheOther)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gym") == 0) {
            ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    static char interleaved[] = "--benchmark_enable_random_interleaving=true";
    if (turns == Turns::Interleaved) rest.push_back(interleaved);
    int restCount = int(rest.size());
    benchmark::Initialize(&restCount, rest.data());
}

}  // namespace kv::bench
