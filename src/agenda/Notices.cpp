/*
 * Gathers the counts for the notices of the day by asking the owner of each kind of data for one
 * number and pairing it with the label the list shows.
 */
#include "agenda/Notices.h"

#include "agenda/AppointmentBook.h"
#include "agenda/Reminders.h"
#include "common/ReceivablesLedger.h"
#include "members/MemberReads.h"
#include "payables/PayablesLedger.h"
#include "registers/RegisterRecords.h"
#include "sales/ProductStore.h"

namespace kv::agenda {

QList<Notice> noticesOfTheDay(const DataFolder& folder, const QDate& today)
{
    // A throw from one of these calls discards the list, so the caller gets all seven notices or
    // none.
    QList<Notice> out;
    out << Notice{QStringLiteral("Aniversariante(s) do dia"), members::birthdaysOn(folder, today)};
    out << Notice{QStringLiteral("Agendamento(s)"), AppointmentBook(folder).countOn(today)};
    out << Notice{QStringLiteral("Conta(s) a pagar"), payables::PayablesLedger(folder).countDueBetween(today, today)};
    out << Notice{QStringLiteral("Conta(s) a receber"), ReceivablesLedger(folder).countDueBetween(today, today)};
    out << Notice{QStringLiteral("Produto(s) comprar"), sales::ProductStore(folder).countBelowMinimum()};
    out << Notice{QStringLiteral("Lembrete(s)"), Reminders(folder).countOn(today)};
    // With today on the 10th the range starts on the 8th.
    out << Notice{QStringLiteral("Novos visitantes (2 dias)"),
                  registers::visitorsRegisteredBetween(folder, today.addDays(-2), today)};
    return out;
}

}  // namespace kv::agenda
