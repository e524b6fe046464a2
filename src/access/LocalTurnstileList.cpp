/*
 * Rebuilds the turnstile's two local tables from the active members in two stages. The first reads
 * and checks the members without opening the local list; the second empties and refills both
 * tables and commits once. A name unfit for the list only drops its member, while a code too long
 * throws before anything is removed.
 */
#include "access/LocalTurnstileList.h"

#include "access/TurnstileFeeds.h"
#include "common/DataSchema.h"
#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::access {

namespace {

struct LocalUser {
    QString card;
    QString name;
};
struct LocalSchedule {
    QString card;
    QString schedule;
};

// columns: the turnstile's local list, its users and their schedules
const FieldColumn<LocalUser> kUserColumns[] = {{"cartao", &LocalUser::card}, {"nome", &LocalUser::name}};
const RecordTable<LocalUser> kUsers("inner5.Mdb", "usuarios", kUserColumns, {});
const FieldColumn<LocalSchedule> kScheduleColumns[] = {{"cartao", &LocalSchedule::card},
                                                       {"horario1", &LocalSchedule::schedule}};
const RecordTable<LocalSchedule> kSchedules("inner5.Mdb", "lista01", kScheduleColumns, {});
// end columns

}  // namespace

QList<LeftOut> replaceLocalTurnstileList(const DataFolder& folder)
{
    QList<LeftOut> leftOut;
    QList<FeedMember> members;
    QStringList cards;
    for (const FeedMember& m : readActiveMembersAnyCase(folder)) {
        if (auto why = unfitField({{"o nome", m.name}})) {
            leftOut.append({memberWho(m), *why});
            continue;
        }
        // Only the leading digits count, zero-padded to 12: "0123" becomes "000000000123", and a
        // code with none becomes twelve zeros. The name is checked first, so a member already left
        // out cannot stop the list for its code.
        const auto card = widenCode(m.code, 12);
        if (!card)
            throw DbError(
                QStringLiteral("O código \"%1\" do aluno %2 tem mais de 12 dígitos e não cabe na lista da catraca.")
                    .arg(m.code, m.name));
        // Both lists grow together, so cards[i] belongs to members[i] when the users are added.
        cards << *card;
        members << m;
    }
    UnitOfWork work(folder, QList<UnitOfWork::File>{{kUsers.file(), schema::localTurnstileFilePassword()}});
    const Connection& db = work.db();
    (void)kUsers.removeAll(db);
    auto users = kUsers.inserter(db);
    for (int i = 0; i < members.size(); ++i) users.add({cards[i], members[i].name});
    (void)kSchedules.removeAll(db);
    auto schedules = kSchedules.inserter(db);
    const QString free = QStringLiteral("Lib");
    for (const QString& card : cards) schedules.add({card, free});
    work.commit();
    return leftOut;
}

}  // namespace kv::access
