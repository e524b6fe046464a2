#include "access/LocalTurnstileList.h"

#include "access/TurnstileFeeds.h"
#include "common/DataSchema.h"
#include "data/Database.h"

namespace kv::access {

namespace {

// columns: the turnstile's local list, its users and their schedules
const QString kUsersTable = QStringLiteral("usuarios");
const QStringList kUserColumns{QStringLiteral("cartao"), QStringLiteral("nome")};
const QString kSchedulesTable = QStringLiteral("lista01");
const QStringList kScheduleColumns{QStringLiteral("cartao"), QStringLiteral("horario1")};
const QString kEmptyTable = QStringLiteral("DELETE FROM %1");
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
        const auto card = widenCode(m.code, 12);
        if (!card)
            throw DbError(
                QStringLiteral("O código \"%1\" do aluno %2 tem mais de 12 dígitos e não cabe na lista da catraca.")
                    .arg(m.code, m.name));
        cards << *card;
        members << m;
    }
    UnitOfWork work(folder, QList<UnitOfWork::File>{{QStringLiteral("inner5.Mdb"), schema::localTurnstileFilePassword()}});
    const Connection& db = work.db();
    db.exec(kEmptyTable.arg(kUsersTable));
    RowInserter users = db.inserter(kUsersTable, kUserColumns);
    for (int i = 0; i < members.size(); ++i) users.add({cards[i], members[i].name});
    db.exec(kEmptyTable.arg(kSchedulesTable));
    RowInserter schedules = db.inserter(kSchedulesTable, kScheduleColumns);
    const QString free = QStringLiteral("Lib");
    for (const QString& card : cards) schedules.add({card, free});
    work.commit();
    return leftOut;
}

}  // namespace kv::access
