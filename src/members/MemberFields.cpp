/*
 * Works out what the member's age, date and name boxes show from what was typed or stored.
 */
#include "members/MemberFields.h"

#include "base/Dates.h"

namespace kv::members {

int ageOn(const QDate& birth, const QDate& day)
{
    int years = day.year() - birth.year();
    // One year less while the birthday is still ahead: born 29/02/2004, on 28/02/2026 it is 22
    // less 1, so 21, and 22 from 01/03.
    if (day.month() < birth.month() || (day.month() == birth.month() && day.day() < birth.day())) --years;
    return years;
}

QString ageText(const QDate& birth, const QDate& today, const QString& otherwise)
{
    return birth.isValid() ? QString::number(ageOn(birth, today)) : otherwise;
}

QString memberDateWhenLeft(MemberDate which, const QString& digitsOrDate, const QDate& today)
{
    if (const std::optional<QDate> d = dates::parse(digitsOrDate)) return dates::show(*d);
    return which == MemberDate::Enrolment ? dates::show(today) : QString();
}

QString withoutApostrophes(const QString& name)
{
    QString out = name;
    out.remove(QLatin1Char('\''));
    return out;
}

}  // namespace kv::members
