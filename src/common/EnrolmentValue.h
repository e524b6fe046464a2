#pragma once
#include "base/Money.h"

#include <QString>
#include <optional>

namespace kv {

// The column of an enrolment (MOALU) that keeps the member's monthly value.
inline QString enrolmentValueColumn()
{
    return QStringLiteral("P5");
}

// The monthly value as stored, read as an amount; nothing when the text is no
// amount. Never a zero in its place: the fees, the statement and the receipt
// terms would carry a value the member never had.
inline std::optional<Money> enrolmentValue(const QString& stored)
{
    return Money::parse(stored.trimmed());
}

// The words that tell an enrolment whose value is no amount.
inline QString enrolmentValueRefusal(const QString& member, const QString& modality, const QString& stored)
{
    return QStringLiteral("O valor da mensalidade de %1 em %2 (\"%3\") não é um valor válido.").arg(member, modality, stored);
}

}  // namespace kv
