#include "base/TypedAmount.h"

namespace kv {

namespace {

// The typed decimals after the comma.
qsizetype decimalsOf(const QString& typed)
{
    const qsizetype comma = typed.indexOf(QLatin1Char(','));
    return comma < 0 ? 0 : typed.size() - comma - 1;
}

}  // namespace

TypedAmount::TypedAmount(const QString& typed)
{
    const std::optional<Money> m = Money::parse(typed);
    if (!m) {
        text_ = QStringLiteral("0,00");
        return;
    }
    amount_ = *m;
    if (decimalsOf(typed.trimmed()) <= 2) {
        text_ = typed;
        return;
    }
    // Rounded, written plain as a typed amount is (no thousands dots).
    const qint64 cents = qAbs(m->cents());
    text_ = QStringLiteral("%1%2,%3")
                .arg(m->cents() < 0 ? QStringLiteral("-") : QString())
                .arg(cents / 100)
                .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace kv
