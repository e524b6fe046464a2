#pragma once
#include "base/Money.h"
#include "base/Progress.h"
#include "data/DataFolder.h"
#include "members/MemberReads.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace kv {

// The month names of the fees, "JANEIRO" … "DEZEMBRO"; month n is entry n-1.
const QStringList& monthNames();

// One enrolment as the fee lists show it.
using EnrolmentLine = members::EnrolmentLine;

// Refusal of a generation before anything was written; the message names
// what to correct.
class GenerationRefused : public std::runtime_error {
public:
    explicit GenerationRefused(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

struct GenerationResult {
    QList<EnrolmentLine> billed;    // active members billed in the month, in name order
    QList<EnrolmentLine> inactive;  // enrolments of members who are not "ATIVO"
    Money total;                    // sum of the billed values
    QStringList added;              // codes of the fees added now
};

// A generation whose first lines are written and shown before the rest:
// the fees of the first lines (in name order) are stored in a write of their
// own, and written is told the billed among them and how many fees were
// added for them, on the generation's thread, as soon as they are durable.
struct FirstScreen {
    int lines = 0;
    std::function<void(const QList<EnrolmentLine>& billed, qsizetype added)> written;
};

// The enrolments whose fees the fee window writes and shows before the rest
// of the month: more than its list's first screen holds.
inline constexpr int kFirstScreenLines = 100;

// The monthly fees of the enrolments into the receivables ledger.
class FeeGeneration {
public:
    explicit FeeGeneration(DataFolder folder) : folder_(std::move(folder)) {}

    // The enrolments of "ATIVO" members, in member-code order, billing months aside.
    QList<EnrolmentLine> activeEnrolments() const;

    // Generates the fees of the month (1 to 12) and year: each active
    // enrolment billed in the month gets an open fee unless one with the same
    // due key, member and modality stands in the ledger. Refuses, writing
    // nothing, a year outside 1 to 9999 and a billed enrolment whose
    // value is no amount or whose due day is no day; all the fees are stored
    // together or none (DbError).
    // Tells its progress over the fees written, one step per fee. A stop
    // asked on the switch, from any thread, before the fees are committed
    // ends it with WorkStopped, nothing written.
    // With a first screen, its fees are stored first and stay when the rest
    // then fails, is refused or is stopped: as no fee is ever added twice,
    // generating the month again adds the rest.
    GenerationResult generate(int month, int year, const Progress& progress = {}, const StopSwitch* stop = nullptr,
                              const FirstScreen* first = nullptr) const;

    // The year typed as four digits (0001 to 9999); nothing for any other text.
    static std::optional<int> yearOf(const QString& typed);
    // What a person is told of a year that is none.
    static QString yearRefusal();

private:
    DataFolder folder_;
};

}  // namespace kv
