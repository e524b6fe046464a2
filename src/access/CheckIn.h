#pragma once
#include "services/Clock.h"
#include "common/Presences.h"
#include "data/DataFolder.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kv::access {

// The warning shown, on screen and in a message box, to a member the desk
// does not admit.
QString refusalWarning();

using presences::Presence;

// What the look-up of a typed number found.
struct CheckInLookup {
    enum class Kind {
        Empty,       // nothing typed: nothing happens
        NotFound,    // no member under the code: everything stays empty
        Refused,     // a status other than active: the name and the warning
        Admitted,    // the member's data, then the presence
    };
    Kind kind = Kind::Empty;
    QString code;      // the typed text, re-formatted as a member code
    QString name;      // m2
    QString validity;  // m30
    QString status;    // m13, the word shown
    QString message;   // m28
    QString photo;     // m29
};

// What the presence step did.
using PresenceOutcome = presences::Recorded;

// The reception check-in: finds the member of a typed number and records
// presences in "freque.Mdb", one per name and minute.
class CheckIn {
public:
    CheckIn(DataFolder folder, const Clock& clock);

    // ConfereAcesso: the member under the typed number. A member file that
    // cannot be read throws DbError (the desk refuses, and says why).
    CheckInLookup checkAccess(const QString& typed) const;

    // The typed number as the look-up reads it ("12" is "0012").
    static QString codeOf(const QString& typed);

    // RegistraPresenca: a presence for the name (none for an empty name, nor
    // when the name already has one at this minute of today), then the name's
    // presences. The code is stored as it is shown.
    PresenceOutcome recordPresence(const QString& code, const QString& name) const;

private:
    DataFolder folder_;
    const Clock& clock_;
};

}  // namespace kv::access
