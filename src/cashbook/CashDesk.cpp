/*
 * Checks and converts what is typed for a cash entry: it words the messages for missing fields,
 * reads amounts by the rule of the book's amount column, builds the till's opening and closing
 * entries and pads sale numbers.
 */
#include "cashbook/CashDesk.h"

namespace kv::cashbook {

QString missingField(const CashEntry& entry)
{
    if (entry.description.isEmpty()) return QStringLiteral("O campo [Histórico], não pode ficar em branco.");
    if (entry.kindWord().isEmpty()) return QStringLiteral("O campo [Operação], não pode ficar em branco.");
    return {};
}

QString missingAmount(const QString& typed)
{
    if (Money::parse(typed) || Money::isTooLarge(typed)) return {};
    return QStringLiteral("O campo [Valor], não pode ficar em branco.");
}

Money typedCashAmount(const QString& typed)
{
    return amountFor(cashColumn(CashField::Amount), typed).value_or(Money());
}

CashEntry tillEntry(Till till, const QString& amount, const QDateTime& now)
{
    CashEntry e;
    e.date = now.date();
    e.kind = till == Till::Opening ? CashKind::Credit : CashKind::Debit;
    e.document = now.time().toString(QStringLiteral("HH:mm:ss"));
    e.amount = typedCashAmount(amount);
    e.description = till == Till::Opening ? QStringLiteral("Abertura de cx - saldo inicial.")
                                          : QStringLiteral("Fechamento de cx - retirada.");
    return e;
}

QString saleNumber(const QString& typed)
{
    const QString t = typed.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // A negative number or one with a plus sign is only trimmed. Six digits are the least width,
    // not a limit: "1234567" keeps all seven.
    if (!ok || n < 0 || t.startsWith(QLatin1Char('+'))) return t;
    return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
}

}  // namespace kv::cashbook
