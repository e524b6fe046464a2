#pragma once
#include "base/Dates.h"
#include "base/Money.h"
#include "data/Database.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <span>
#include <variant>

namespace kv {

// Every kind of field is visited for every column below, and GCC then finds
// the wider kinds "outside" a small record on paths no column takes.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"

// One column of a record's file bound to a typed field of the record. The
// value goes to the file as it is held (a day to a date column, an amount to
// a money column, no amount as NULL) and comes back by its type, so a record
// read in bulk is never parsed from shown text. The field itself names the column, so a writer can choose the
// columns it fills by their fields.
//
// A field whose column holds words of its own (a status stored "ATIVO")
// binds through StoredWords, which a column named by wordsColumn makes.
template <class R>
struct StoredWords {
    QString (*write)(const R&);
    void (*read)(R&, const QString&);
    bool operator==(const StoredWords&) const = default;
};

// How a column keeps its field, when not as the field's own kind.
enum class Kept {
    AsTyped,  // a day in a date column, an amount in a money column
    ByFile,   // numbered by the file itself (an AUTOINCREMENT key): an insert leaves it out
    AsShown,  // a day or an amount in a text column, as the program shows it ("31/03/2026", "1.234,50")
    Unused,   // a column of the file the record has no use for: no write names it (a new row leaves it NULL)
};

template <class R>
struct FieldColumn {
    using Field = std::variant<QString R::*, QDate R::*, Money R::*, std::optional<Money> R::*,
                               std::optional<QString> R::*, qint64 R::*, int R::*, bool R::*, StoredWords<R>>;
    const char* name;
    Field field;
    Kept kept = Kept::AsTyped;
};

namespace detail {
template <class>
struct FieldOwner;
template <class R, class T>
struct FieldOwner<T R::*> {
    using Record = R;
};
}  // namespace detail

// The column of a field held as the words toWords gives it and read back by
// fromWords: wordsColumn<&Member::status, statusWord, statusOfWord>("SITUACAO").
template <auto Member, auto toWords, auto fromWords>
constexpr FieldColumn<typename detail::FieldOwner<decltype(Member)>::Record> wordsColumn(const char* name)
{
    using R = typename detail::FieldOwner<decltype(Member)>::Record;
    return {name, StoredWords<R>{[](const R& r) -> QString { return toWords(r.*Member); },
                                 [](R& r, const QString& t) { r.*Member = fromWords(t); }}};
}

// A column of the record's file that the record does not use (see Kept::Unused).
template <class R>
constexpr FieldColumn<R> unusedColumn(const char* name)
{
    return {name, StoredWords<R>{[](const R&) { return QString(); }, [](R&, const QString&) {}}, Kept::Unused};
}

// The column of the field; empty (and a failed assertion) for a field the map lacks.
template <class R>
QString columnOf(std::span<const FieldColumn<R>> map, const typename FieldColumn<R>::Field& field)
{
    for (const FieldColumn<R>& c : map)
        if (c.field == field) return QString::fromLatin1(c.name);
    Q_ASSERT_X(false, "columnOf", "a field without a column");
    return {};
}

// The field's value as the data layer writes it.
template <class R>
QVariant valueOfField(const R& r, const typename FieldColumn<R>::Field& field, Kept kept = Kept::AsTyped)
{
    return std::visit(
        [&r, kept](auto member) -> QVariant {
            if constexpr (std::is_same_v<decltype(member), StoredWords<R>>) {
                return member.write(r);
            } else {
            const auto& v = r.*member;
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, QDate>) {
                if (kept == Kept::AsShown) return dates::show(v);
            }
            if constexpr (std::is_same_v<V, Money>) {
                if (kept == Kept::AsShown) return v.format();
            }
            if constexpr (std::is_same_v<V, std::optional<Money>>) {
                if (kept == Kept::AsShown) return v ? v->format() : QString();
            }
            if constexpr (std::is_same_v<V, Money>) return QVariant::fromValue(v);
            else if constexpr (std::is_same_v<V, std::optional<Money>>) return v ? QVariant::fromValue(*v) : QVariant();
            // No text is NULL, where an empty one is stored empty.
            else if constexpr (std::is_same_v<V, std::optional<QString>>) return v ? QVariant(*v) : QVariant();
            else if constexpr (std::is_same_v<V, qint64>) return QVariant(qlonglong(v));
            else return QVariant(v);
            }
        },
        field);
}

// Whether two values of one field, as valueOfField gives them, are the same.
inline bool sameField(const QVariant& a, const QVariant& b)
{
    if (!a.isValid() || !b.isValid()) return a.isValid() == b.isValid();
    return a.metaType() == b.metaType() && a == b;
}

// The field as the program shows it: a day "dd/mm/yyyy", an amount
// "1.234,50", a flag "1" or "0", no text or amount as an empty text.
template <class R>
QString shownField(const R& r, const typename FieldColumn<R>::Field& field)
{
    return std::visit(
        [&r](auto member) -> QString {
            if constexpr (std::is_same_v<decltype(member), StoredWords<R>>) {
                return member.write(r);
            } else {
                const auto& v = r.*member;
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, QString>) return v;
                else if constexpr (std::is_same_v<V, QDate>) return dates::show(v);
                else if constexpr (std::is_same_v<V, Money>) return v.format();
                else if constexpr (std::is_same_v<V, std::optional<Money>>) return v ? v->format() : QString();
                else if constexpr (std::is_same_v<V, std::optional<QString>>) return v.value_or(QString());
                else if constexpr (std::is_same_v<V, bool>) return v ? QStringLiteral("1") : QStringLiteral("0");
                else return QString::number(v);
            }
        },
        field);
}

// The field from the text the program shows (a text that is no day reads as no day).
template <class R>
void takeShown(R& r, const typename FieldColumn<R>::Field& field, const QString& t)
{
    std::visit(
        [&r, &t](auto member) {
            if constexpr (std::is_same_v<decltype(member), StoredWords<R>>) {
                member.read(r, t);
            } else {
                auto& v = r.*member;
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, QString>) v = t;
                else if constexpr (std::is_same_v<V, QDate>) v = dates::parse(t).value_or(QDate());
                else if constexpr (std::is_same_v<V, Money>) v = Money::parseOrZero(t);
                else if constexpr (std::is_same_v<V, std::optional<Money>>) v = Money::parse(t);
                else if constexpr (std::is_same_v<V, std::optional<QString>>) v = t;
                else if constexpr (std::is_same_v<V, bool>) v = t.toLongLong() != 0;
                else v = V(t.toLongLong());
            }
        },
        field);
}

// The chosen fields as the columns and values of a write, in the map's order.
template <class R>
Fields fieldsOfRecord(std::span<const FieldColumn<R>> map, const R& r,
                      std::initializer_list<typename FieldColumn<R>::Field> chosen)
{
    Fields out;
    for (const FieldColumn<R>& c : map)
        for (const auto& f : chosen)
            if (c.field == f) out.append({QString::fromLatin1(c.name), valueOfField(r, c.field, c.kept)});
    return out;
}

// The record from a row that holds every mapped column.
template <class R>
R recordOfRow(std::span<const FieldColumn<R>> map, const Rows& row)
{
    R r{};
    for (const FieldColumn<R>& c : map) {
        const QString column = QString::fromLatin1(c.name);
        std::visit(
            [&](auto member) {
                if constexpr (std::is_same_v<decltype(member), StoredWords<R>>) {
                    member.read(r, row.text(column));
                } else {
                auto& v = r.*member;
                using V = std::decay_t<decltype(v)>;
                const bool shown = c.kept == Kept::AsShown;
                if constexpr (std::is_same_v<V, QString>) v = row.text(column);
                else if constexpr (std::is_same_v<V, QDate>)
                    v = shown ? dates::parse(row.text(column)).value_or(QDate()) : row.date(column);
                else if constexpr (std::is_same_v<V, Money>) v = shown ? Money::parseOrZero(row.text(column)) : row.money(column);
                else if constexpr (std::is_same_v<V, qint64>) v = row.integer(column);
                else if constexpr (std::is_same_v<V, int>) v = int(row.integer(column));
                // A flag stored as a number, or as the text of one by older desks.
                else if constexpr (std::is_same_v<V, bool>) v = row.integer(column) != 0;
                else if constexpr (std::is_same_v<V, std::optional<QString>>)
                    v = row.isNull(column) ? std::nullopt : std::optional<QString>(row.text(column));
                else if (shown) v = Money::parse(row.text(column));
                else if (!row.isNull(column)) v = row.money(column);
                else v = std::nullopt;
                }
            },
            c.field);
    }
    return r;
}
// Gives the field a value of its kind that only the column at place holds:
// a record that walks its map so fills every field with a value of its own.
template <class R>
void fillWithOwnValue(R& r, const typename FieldColumn<R>::Field& field, int place)
{
    const QString text = QStringLiteral("V%1").arg(place + 1);
    std::visit(
        [&](auto member) {
            if constexpr (std::is_same_v<decltype(member), StoredWords<R>>) {
                member.read(r, text);
            } else {
                auto& v = r.*member;
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, QString> || std::is_same_v<V, std::optional<QString>>) v = text;
                else if constexpr (std::is_same_v<V, QDate>) v = QDate(2020, 1, 1).addDays(place + 1);
                else if constexpr (std::is_same_v<V, Money> || std::is_same_v<V, std::optional<Money>>)
                    v = Money::fromCents(100 * (place + 1) + 7);
                else if constexpr (std::is_same_v<V, bool>) v = true;
                else v = V(place + 2);
            }
        },
        field);
}

#pragma GCC diagnostic pop

}  // namespace kv
