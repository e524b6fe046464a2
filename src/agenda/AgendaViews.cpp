/*
 * Turns appointments into the text the lists show: one tab-separated string per row, with cells in
 * the order of the grid's columns, and three previews counted and titled from queries relative to
 * the given day.
 */
#include "agenda/AgendaViews.h"

#include "base/Dates.h"
#include "data/Database.h"

namespace kv::agenda {

namespace {

const QChar kTab = QLatin1Char('\t');

}  // namespace

QString dayListRow(const Appointment& a)
{
    return QStringList{a.time, a.position, a.event, a.code, a.start, a.end}.join(kTab);
}

QString allListRow(const Appointment& a)
{
    return QStringList{a.time, a.position, QLatin1Char('>') + dates::show(a.day) + QStringLiteral(" - ") + a.event, a.code}.join(kTab);
}

QString weekdayName(const QDate& day)
{
    static const char* const names[] = {"Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado", "Domingo"};
    // Qt numbers Monday 1 to Sunday 7, so a Thursday (4) reads names[3], "Quinta". The day must be
    // valid: an invalid QDate gives 0, which is outside the table.
    return QString::fromUtf8(names[day.dayOfWeek() - 1]);
}

QList<Preview> previews(const AppointmentBook& book, const QDate& today)
{
    struct Range {
        int first;
        int last;
        bool byDay;
    };
    const Range ranges[] = {{1, 1, false}, {2, 2, false}, {3, 30, true}};
    QList<Preview> out;
    for (const Range& r : ranges) {
        Preview p;
        try {
            const auto found = book.between(today.addDays(r.first), today.addDays(r.last),
                                            r.byDay ? AppointmentBook::Order::ByDay : AppointmentBook::Order::ByTime);
            for (const Appointment& a : found)
                p.rows << QStringLiteral("=> ") + (r.byDay ? dates::show(a.day) : a.time) + QStringLiteral(" - ") + a.event;
        } catch (const DbError&) {
            p.read = false;
        }
        // The title names only the first day of the range, so the third preview carries the day
        // three days ahead although its rows reach the thirtieth.
        const QDate first = today.addDays(r.first);
        p.header = weekdayName(first) + QLatin1Char('-') + first.toString(QStringLiteral("dd/MM")) + QStringLiteral(" - Total - ")
                   + QStringLiteral("%1").arg(p.rows.size(), 3, 10, QLatin1Char('0')) + QString(65, QLatin1Char(' '));
        out << p;
    }
    return out;
}

}  // namespace kv::agenda
