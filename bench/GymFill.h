#pragma once
#include <QDate>
#include <QString>

namespace kv::bench {

// What a filled gym holds, for the benchmarks to aim at.
struct FillCounts {
    int members = 0;
    int enrolments = 0;
    qint64 receivables = 0;
    qint64 overdueMembers = 0;  // members with a fee open past the blocking tolerance
    qint64 receipts = 0;
    qint64 presences = 0;
};

struct FillOptions {
    int members = 50000;
    QDate today;                 // the last month of fees is this one
    int toleranceDays = 5;       // written to the gym record
    int presencesPerMember = 20;
    unsigned seed = 20261212;
};

// Lays the data folder with the set-up tool's schema and fills it as a gym of
// that size would be after twenty months: members, enrolments, monthly fees
// (paid ones with their receipt and cash credit), and presences. One
// transaction per file. Throws std::runtime_error on failure.
FillCounts fillGym(const QString& folder, const FillOptions& options);

}  // namespace kv::bench
