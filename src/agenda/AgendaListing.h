#pragma once
#include "agenda/AppointmentBook.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv::agenda {

// The search list of a period, by the text of the time alone (every "08:00"
// of the period before every "08:15"), optionally of one group, matched
// exactly, letter case included: "=> dd/mm/yyyy - time - event".
QStringList agendaListing(const AppointmentBook& book, const QDate& from, const QDate& to, const QString& group = {});

// Refills the staging table of the printout (`AGE` of "AGE5.Mdb") with the
// lines, in one write: Codigo "1", the period, "GRUPO:  " and the group when
// there is one. Throws DbError.
void stageAgendaListing(const DataFolder& folder, const QDate& firstDay, const QDate& lastDay, const QString& group,
                        const QStringList& lines);

// A series of appointments, one day at a time from the base day: on the
// weekday named ("Segunda" … "Domingo", exactly) or on the day of the month.
struct Series {
    QString weekday;   // empty for a day of the month
    int dayOfMonth = 0;
    int count = 0;
    QString time;
    QString group;
    QString event;
};

// The weekday names in the order the recurring window offers them, Monday first.
QStringList weekdayNames();

// Why a series is refused before it runs: "Dia da semana inválido.",
// "Dia do mês inválido." or "Quantidade inválida." (more than 1000); empty
// when it may run.
QString seriesRefusal(const Series& series);

// The count typed into a count box: empty is 0; a text that is no number
// (too long, or not digits) is -1, which the series refuses.
int seriesCount(const QString& typed);

struct SeriesRun {
    int made = 0;
    int examined = 0;
    QDate next;              // the day after the last one examined (31/12/9999 at the end)
    bool calendarEnd = false;  // stopped at 31/12/9999 short of the count
};
// Makes the series, position "ABERTA", under consecutive next codes, in one
// write. dayDone is told each day examined and the next day, while the days
// are found, before the write. A failure of the data files throws DbError
// and writes none of the series.
SeriesRun makeSeries(const AppointmentBook& book, const Series& series, const QDate& base,
                     const std::function<void(int examined, const QDate& next)>& dayDone = {});

}  // namespace kv::agenda
