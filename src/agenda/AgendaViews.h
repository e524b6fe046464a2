#pragma once
#include "agenda/AppointmentBook.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::agenda {

// What the lists of the appointment window show, as rows of tab-separated
// cells.

// The day list: time, position, event, code, start, end.
QString dayListRow(const Appointment& a);
// "> VER TODOS": time, position, ">dd/mm/yyyy - event", code.
QString allListRow(const Appointment& a);

// The weekday name, Sunday "Domingo" to Saturday "Sábado".
QString weekdayName(const QDate& day);

// One of the three previews under the day list.
struct Preview {
    QString header;     // "Quinta-11/12 - Total - 003" and 65 blanks
    QStringList rows;   // "=> 08:00 - event", or "=> dd/mm/yyyy - event"
    bool read = true;   // false when the file could not be read
};

// The previews of the day after today, of the day after that, and of the
// third to the thirtieth day ahead. Each is read on its own: one that cannot
// be read comes back empty, with its count at zero, and the others still do.
QList<Preview> previews(const AppointmentBook& book, const QDate& today);

}  // namespace kv::agenda
