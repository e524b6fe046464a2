/*
 * Turns a typed number into a look-up result and writes presences, without any window. checkAccess
 * only reads; the caller takes the code and name to recordPresence as a separate step. The object
 * keeps a reference to the clock, which must outlive it.
 */
#include "access/CheckIn.h"

#include "members/MemberReads.h"
#include "registers/RegisterStore.h"

namespace kv::access {

QString refusalWarning()
{
    return QStringLiteral("ATENÇÃO FAVOR ENTRAR EM CONTATO COM A ADMINISTRAÇÃO");
}

CheckIn::CheckIn(DataFolder folder, const Clock& clock) : folder_(std::move(folder)), clock_(clock) {}

QString CheckIn::codeOf(const QString& typed)
{
    return registers::formatCode(typed, 4);
}

CheckInLookup CheckIn::checkAccess(const QString& typed) const
{
    CheckInLookup found;
    if (typed.isEmpty()) return found;
    found.code = codeOf(typed);
    const auto member = members::memberAtReception(folder_, found.code);
    if (!member) {
        found.kind = CheckInLookup::Kind::NotFound;
        return found;
    }
    // Set before the status is tested, so a refused member's name can still be shown.
    found.name = member->name;
    // A status without a value is no admission either.
    if (member->status != MemberStatus::Active) {
        found.kind = CheckInLookup::Kind::Refused;
        return found;
    }
    found.kind = CheckInLookup::Kind::Admitted;
    found.status = memberStatusWord(member->status);
    found.validity = member->validity;
    found.message = member->message;
    found.photo = member->photo;
    return found;
}

PresenceOutcome CheckIn::recordPresence(const QString& code, const QString& name) const
{
    if (name.isEmpty()) return {};
    // One reading of the clock for the test and the row.
    const QDateTime now = clock_.now();
    // Seconds are dropped: 09:05:40 is stored as "09:05", which makes the minute the finest step
    // between presences.
    return presences::record(folder_, {code, name, now.date(), now.time().toString(QStringLiteral("HH:mm"))});
}

}  // namespace kv::access
