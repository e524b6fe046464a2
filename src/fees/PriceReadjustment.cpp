#include "fees/PriceReadjustment.h"

#include "base/Money.h"
#include "common/ReceivablesLedger.h"
#include "data/Database.h"
#include "members/MemberReads.h"
#include "members/MemberStore.h"
#include "registers/ClassModalities.h"

namespace kv {

QStringList modalitiesPerClass(const DataFolder& folder)
{
    return registers::modalityOfEachClass(folder);
}

int readjustModality(const DataFolder& folder, const QString& modality, Money monthlyValue)
{
    UnitOfWork work(folder, QStringList{members::kEnrolmentsFile});
    const int changed = members::setMonthlyValueOfModality(work, modality, monthlyValue);
    work.commit();
    return changed;
}

void raiseEnrolmentsAndUnpaidEntries(const DataFolder& folder, qint64 percentHundredths, const StopSwitch* stop)
{
    stopIfAsked(stop);
    // The ledger is read whole but not mapped: every page of it would count
    // in the program's memory for as long as the write holds the file.
    UnitOfWork work(folder, QStringList{members::kEnrolmentsFile, ReceivablesLedger::fileName()}, FileReads::FewRows);
    if (!members::raiseMonthlyValues(work, percentHundredths)) throw DbError(raiseBeyondLimit());
    // A stop asked meanwhile throws out of the write, which rolls it back.
    stopIfAsked(stop);
    // A ledger without unpaid entries is raised all the same: nothing to change there.
    (void)ReceivablesLedger(work).raiseUnpaid(percentHundredths);
    stopIfAsked(stop);
    work.commit();
}

}  // namespace kv
