#include "access/CheckIn.h"

#include "data/Database.h"
#include "members/MemberReads.h"
#include "registers/RegisterStore.h"

#include <optional>

namespace kv::access {

namespace {

const QString kAttendance = QStringLiteral("freque.Mdb");

// columns: the presences of the attendance record
const QString kPresencesOfName = QStringLiteral("SELECT a3, data, a2 FROM freque WHERE a2 = ? ORDER BY data DESC, rowid");
const QString kPresenceAtMinute = QStringLiteral("SELECT 1 FROM freque WHERE a2 = ? AND data = ? AND a3 = ? LIMIT 1");
const QString kPresenceTable = QStringLiteral("freque");
const QString kCodeColumn = QStringLiteral("a1");
const QString kNameColumn = QStringLiteral("a2");
const QString kDayColumn = QStringLiteral("data");
const QString kTimeColumn = QStringLiteral("a3");
// end columns

}  // namespace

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

namespace {

QList<Presence> listPresences(const Connection& db, const QString& name)
{
    QList<Presence> out;
    Rows rows = db.query(kPresencesOfName, {name});
    while (rows.next()) out.append({rows.text(kTimeColumn), rows.date(kDayColumn), rows.text(kNameColumn)});
    return out;
}

}  // namespace

PresenceOutcome CheckIn::recordPresence(const QString& code, const QString& name) const
{
    PresenceOutcome out;
    if (name.isEmpty()) return out;
    // One reading of the clock for the test and the row.
    const QDateTime now = clock_.now();
    const QString minute = now.time().toString(QStringLiteral("HH:mm"));
    // The test, the row and the list share one opening of the file: at the
    // desk the file's opening costs more than the statements.
    std::optional<Connection> db;
    try {
        db = Connection::open(folder_, kAttendance, {}, FileReads::FewRows);
        const QVariant already = db->scalar(kPresenceAtMinute, {name, now.date(), minute});
        if (!already.isValid()) {
            db->insert(kPresenceTable,
                       {{kCodeColumn, code}, {kNameColumn, name}, {kDayColumn, now.date()}, {kTimeColumn, minute}});
            out.written = true;
        }
    } catch (const DbError& e) {
        out.error = QStringLiteral("A presença de %1 não foi registrada.\n%2").arg(name, e.message());
        return out;
    }
    try {
        out.presences = listPresences(*db, name);
    } catch (const DbError& e) {
        out.error = QStringLiteral("As presenças de %1 não puderam ser lidas.\n%2").arg(name, e.message());
    }
    return out;
}

}  // namespace kv::access
