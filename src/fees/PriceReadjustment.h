#pragma once
#include "base/Money.h"
#include "base/Progress.h"
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>

namespace kv {

// The modality of every class (moda), once per class, in the order of the
// modality and the class code. Throws DbError.
QStringList modalitiesPerClass(const DataFolder& folder);

// Every enrolment whose modality is exactly the text (letter case counting)
// gets the monthly value; all or nothing. Answers how many changed. Throws
// DbError.
[[nodiscard]] int readjustModality(const DataFolder& folder, const QString& modality, Money monthlyValue);

// Raises by the percentage (in hundredths: 10,5% is 1050) the monthly value
// of every enrolment and the amount of every ledger entry not paid, each
// rounded to the cent; an empty or unreadable amount stays as it is. One unit
// of work over the enrolments and the ledger. A stop asked on the switch,
// from any thread, before the commit ends it with WorkStopped, nothing
// written. Throws DbError.
void raiseEnrolmentsAndUnpaidEntries(const DataFolder& folder, qint64 percentHundredths, const StopSwitch* stop = nullptr);

}  // namespace kv
