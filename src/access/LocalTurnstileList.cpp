#include "access/LocalTurnstileList.h"

#include "access/TurnstileFeeds.h"
#include "common/DataSchema.h"
#include "data/Database.h"
#include "services/Prompt.h"

namespace kv::access {

void updateLocalTurnstileList(const DataFolder& folder, Prompt& prompt)
{
    if (!prompt.yesNo(QStringLiteral("Confirma atualização do banco de dados da catraca?"))) return;
    QList<LeftOut> leftOut;
    try {
        QList<FeedMember> members;
        QStringList cards;
        for (const FeedMember& m : readActiveMembersAnyCase(folder)) {
            if (auto why = unfitField({{"o nome", m.name}})) {
                leftOut.append({memberWho(m), *why});
                continue;
            }
            const auto card = widenCode(m.code, 12);
            if (!card) {
                prompt.message(QStringLiteral("O código \"%1\" do aluno %2 tem mais de 12 dígitos e não cabe na lista "
                                              "da catraca.\nA lista não foi alterada.")
                                   .arg(m.code, m.name),
                               Prompt::defaultCaption(), PromptIcon::Critical);
                return;
            }
            cards << *card;
            members << m;
        }
        UnitOfWork work(folder, QList<UnitOfWork::File>{{QStringLiteral("inner5.Mdb"),
                                                         schema::localTurnstileFilePassword()}});
        const Connection& db = work.db();
        db.exec(QStringLiteral("DELETE FROM usuarios"));
        RowInserter users = db.inserter(QStringLiteral("usuarios"), {QStringLiteral("cartao"), QStringLiteral("nome")});
        for (int i = 0; i < members.size(); ++i) users.add({cards[i], members[i].name});
        db.exec(QStringLiteral("DELETE FROM lista01"));
        RowInserter schedules =
            db.inserter(QStringLiteral("lista01"), {QStringLiteral("cartao"), QStringLiteral("horario1")});
        const QString free = QStringLiteral("Lib");
        for (const QString& card : cards) schedules.add({card, free});
        work.commit();
    } catch (const DbError& e) {
        prompt.message(QStringLiteral("A lista da catraca não foi atualizada.\n%1").arg(e.message()),
                       Prompt::defaultCaption(), PromptIcon::Critical);
        return;
    }
    prompt.message(QStringLiteral("Operação realizada.") + leftOutText(leftOut));
}

}  // namespace kv::access
