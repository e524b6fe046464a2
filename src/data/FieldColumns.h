#pragma once
#include "base/Dates.h"
#include "data/ColumnMap.h"

#include <QDate>
#include <QString>

namespace kv {

namespace detail {
template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Record = R;
};
}  // namespace detail

// The usual lines of a record's column table, one field each:
// textColumn<&Appointment::event>("A5") keeps the text as stored;
// dayColumn<&Appointment::day>("A1") writes "dd/mm/yyyy" and reads none
// for a text that is no day.
template <auto Field>
ColumnOf<typename detail::MemberOf<decltype(Field)>::Record> textColumn(const char* name)
{
    using R = typename detail::MemberOf<decltype(Field)>::Record;
    return {name, [](const R& r) { return QString(r.*Field); }, [](R& r, const QString& t) { r.*Field = t; }};
}

template <auto Field>
ColumnOf<typename detail::MemberOf<decltype(Field)>::Record> dayColumn(const char* name)
{
    using R = typename detail::MemberOf<decltype(Field)>::Record;
    return {name, [](const R& r) { return dates::show(r.*Field); },
            [](R& r, const QString& t) { r.*Field = dates::parse(t).value_or(QDate()); }};
}

}  // namespace kv
