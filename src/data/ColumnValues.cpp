/*
 * Turns the values callers pass into the form SQLite stores, and checks the names that are placed
 * in statement text. The declared type of a column gives its kind, and convertedFor applies the
 * rule of that kind; bindable then gives ready-typed values their stored form, ISO text for a day
 * and whole cents for an amount. An invalid QVariant stands for NULL on the way in and out. A name
 * or value that is refused leaves as a DbError.
 */
#include "data/Database.h"

#include "base/Dates.h"
#include "data/ConnectionInternals.h"

namespace kv {

// ---------------------------------------------------------------- kinds

ColumnKind columnKindOf(const QString& declaredType)
{
    // The start of the type decides, so DATETIME is a Date and both INT and INTEGER are Integer;
    // an empty or unknown type falls to Text.
    const QString t = declaredType.trimmed().toUpper();
    if (t.startsWith(QLatin1String("DATE"))) return ColumnKind::Date;
    if (t.startsWith(QLatin1String("MONEY"))) return ColumnKind::Money;
    if (t.startsWith(QLatin1String("INT"))) return ColumnKind::Integer;
    return ColumnKind::Text;
}

// Each result must read back through columnKindOf as the same kind: a new kind needs a prefix
// there and a case here.
QString declaredTypeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Date: return QStringLiteral("DATE");
    case ColumnKind::Money: return QStringLiteral("MONEY");
    case ColumnKind::Integer: return QStringLiteral("INTEGER");
    case ColumnKind::Text: break;
    }
    // Text compares as the data files do: letter case never counts.
    return QStringLiteral("TEXT COLLATE KVTEXT");
}

// ---------------------------------------------------------------- names

namespace {

// A letter, digit or "_" run that does not start with a digit.
bool isPlainName(QStringView part)
{
    if (part.isEmpty()) return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // A digit is refused only at index 0: "f2" passes, "2f" does not. Accented letters fail
        // too, as only ASCII ranges are tested.
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
    }
    return true;
}

}  // namespace

// Checked on every column of every write: a plain scan, not a pattern match.
const QString& sqlName(const QString& name)
{
    // One dot at most is accepted, as in "f2.CADA". In "a.b.c" the part after the first dot is
    // "b.c", whose own dot fails isPlainName; ".a" fails on its empty left part.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const bool ok = dot < 0 ? isPlainName(name)
                            : isPlainName(QStringView(name).left(dot)) && isPlainName(QStringView(name).mid(dot + 1));
    if (!ok) throw DbError(QStringLiteral("Nome inválido na consulta: %1").arg(name));
    // This is the caller's own string, not a copy: a reference kept from a temporary argument
    // would dangle.
    return name;
}

QString caseExact(const QString& column)
{
    return sqlName(column) + QStringLiteral(" COLLATE BINARY");
}

std::optional<Money> amountFor(const QString& column, const QString& text)
{
    const QString s = text.trimmed();
    // Blank text means no amount, which convertedFor stores as NULL and not as zero.
    if (s.isEmpty()) return std::nullopt;
    if (const auto m = Money::parse(s)) return m;
    if (Money::isTooLarge(s))
        throw DbError::refusedValue(column, QStringLiteral("Valor acima do limite de %1").arg(Money::max().format()),
                                    QStringLiteral("tem um valor acima do limite de %1").arg(Money::max().format()), s);
    throw DbError::refusedValue(column, QStringLiteral("Valor inválido"), QStringLiteral("tem um valor inválido"), s);
}

namespace detail {

Money amountOf(const QVariant& v)
{
    // Reading is lenient where amountFor is strict: NULL, and text that Money::read gives no
    // amount for, count as zero. A number is taken as cents.
    if (v.isNull()) return Money();
    if (v.metaType() == QMetaType::fromType<QString>()) return Money::read(v.toString()).value_or(Money());
    return Money::fromCents(v.toLongLong());
}

QVariant bindable(const QVariant& v)
{
    if (!v.isValid()) return QVariant();
    if (v.metaType() == QMetaType::fromType<StoredValue>()) return v.value<StoredValue>().value;
    if (v.metaType() == QMetaType::fromType<QString>()) {
        const QString s = v.toString();
        // A null QString would bind as NULL; the empty literal keeps it an empty string.
        return s.isNull() ? QVariant(QStringLiteral("")) : v;
    }
    if (v.metaType() == QMetaType::fromType<QDate>()) {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(dates::toIso(d)) : QVariant();
    }
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        // A sum past what 64 bits hold has no amount to store.
        if (m.overflowed()) throw DbError(Money::tooLargeMessage());
        return QVariant(qlonglong(m.cents()));
    }
    return v;
}

QVariant convertedFor(ColumnKind kind, const QString& table, const QString& column, const QVariant& value)
{
    if (!value.isValid()) return QVariant();
    // Written back as read: whatever it holds, the file held it so.
    if (value.metaType() == QMetaType::fromType<StoredValue>()) return bindable(value);
    const bool isText = value.metaType() == QMetaType::fromType<QString>();
    const bool isDate = value.metaType() == QMetaType::fromType<QDate>();
    const bool isMoney = value.metaType() == QMetaType::fromType<Money>();
    switch (kind) {
    case ColumnKind::Date: {
        if (isDate) return bindable(value);
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        if (const auto d = dates::parse(s)) return dates::toIso(*d);
        throw DbError::refusedValue(column, QStringLiteral("Data inválida"), QStringLiteral("tem uma data inválida"), s);
    }
    case ColumnKind::Money: {
        if (isMoney) return bindable(value);
        // A bare number such as 1250 is refused: this branch takes a Money or text to parse.
        if (!isText) throw DbError::refusedValue(column, QStringLiteral("Valor inválido"), QStringLiteral("tem um valor inválido"));
        const std::optional<Money> m = amountFor(column, value.toString());
        return m ? QVariant(qlonglong(m->cents())) : QVariant();
    }
    case ColumnKind::Integer: {
        if (!isText) return value;
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        // The whole text must be a base-10 integer within 64 bits: " 12 " is stored as 12, "12.5"
        // is refused.
        if (!ok) throw DbError::refusedValue(column, QStringLiteral("Número inválido"), QStringLiteral("tem um número inválido"), s);
        return n;
    }
    case ColumnKind::Text:
        break;
    }
    // A day or an amount written as text would then compare and sum as text:
    // a caller that means text passes text.
    if (isDate || isMoney)
        throw DbError(QStringLiteral("O campo %1 de %2 guarda texto: %3 só pode ser gravado em campo de %4.")
                          .arg(column, table, isDate ? QStringLiteral("uma data") : QStringLiteral("um valor"),
                               isDate ? QStringLiteral("data") : QStringLiteral("valor")));
    return bindable(isText ? value : QVariant(value.toString()));
}

}  // namespace detail

}  // namespace kv
