#include "agenda/AgendaListing.h"

#include "agenda/AgendaViews.h"
#include "base/Dates.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <optional>

namespace kv::agenda {

namespace {

// A line of the agenda listing as the printout reads it, with the period
// (staged as the printout shows it) and the group it lists: none for every group.
struct StagedLine {
    QString code = QStringLiteral("1");
    QDate firstDay;
    QDate lastDay;
    std::optional<QString> group;
    QString line;
};

// columns: a line of the agenda listing staged in AGE of AGE5.Mdb
const FieldColumn<StagedLine> kStagedLineColumns[] = {
    {"Codigo", &StagedLine::code},
    {"DI", &StagedLine::firstDay, Kept::AsShown},
    {"DF", &StagedLine::lastDay, Kept::AsShown},
    {"GRUPO", &StagedLine::group},
    {"A1", &StagedLine::line},
};
const RecordTable<StagedLine> kStagedLines("AGE5.Mdb", "AGE", kStagedLineColumns, {});
// end columns

}  // namespace

QStringList agendaListing(const AppointmentBook& book, const QDate& from, const QDate& to, const QString& group)
{
    QStringList lines;
    for (const Appointment& a : book.between(from, to, AppointmentBook::Order::ByTime)) {
        // The files compare text without regard to letter case; the group must match exactly.
        if (!group.isEmpty() && a.group != group) continue;
        lines << QStringLiteral("=> ") + dates::show(a.day) + QStringLiteral(" - ") + a.time + QStringLiteral(" - ") + a.event;
    }
    return lines;
}

void stageAgendaListing(const DataFolder& folder, const QDate& firstDay, const QDate& lastDay, const QString& group,
                        const QStringList& lines)
{
    UnitOfWork work(folder, QStringList{kStagedLines.file()});
    (void)kStagedLines.removeAll(work.db());
    StagedLine staged;
    staged.firstDay = firstDay;
    staged.lastDay = lastDay;
    if (!group.isEmpty()) staged.group = QStringLiteral("GRUPO:  ") + group;
    for (const QString& line : lines) {
        staged.line = line;
        kStagedLines.insert(work.db(), staged);
    }
    work.commit();
}

QStringList weekdayNames()
{
    return {QStringLiteral("Segunda"), QStringLiteral("Terça"), QStringLiteral("Quarta"), QStringLiteral("Quinta"),
            QStringLiteral("Sexta"),   QStringLiteral("Sábado"), QStringLiteral("Domingo")};
}

QString seriesRefusal(const Series& s)
{
    if (!s.weekday.isEmpty() && !weekdayNames().contains(s.weekday)) return QStringLiteral("Dia da semana inválido.");
    if (s.weekday.isEmpty() && (s.dayOfMonth < 1 || s.dayOfMonth > 31)) return QStringLiteral("Dia do mês inválido.");
    if (s.count < 0 || s.count > 1000) return QStringLiteral("Quantidade inválida.");
    return {};
}

int seriesCount(const QString& typed)
{
    if (typed.isEmpty()) return 0;
    bool number = false;
    const int n = typed.toInt(&number);
    return number ? n : -1;
}

SeriesRun makeSeries(const AppointmentBook& book, const Series& s, const QDate& base,
                     const std::function<void(int, const QDate&)>& dayDone)
{
    static const QDate last(9999, 12, 31);
    SeriesRun run;
    run.next = base;
    QList<Appointment> series;
    while (int(series.size()) < s.count && !run.calendarEnd) {
        const QDate d = run.next;
        ++run.examined;
        const bool matches = s.weekday.isEmpty() ? d.day() == s.dayOfMonth : weekdayNames()[d.dayOfWeek() - 1] == s.weekday;
        if (matches) {
            Appointment a;
            a.day = d;
            a.time = s.time;
            a.group = s.group;
            a.position = QStringLiteral("ABERTA");
            a.event = s.event;
            series << a;
        }
        // The calendar ends here: the base day stays on its last day.
        if (d == last) run.calendarEnd = int(series.size()) < s.count;
        else run.next = d.addDays(1);
        if (dayDone) dayDone(run.examined, run.next);
    }
    // One write: a series cut short by a failure would leave the desk to
    // find and delete the part that was made.
    run.made = int(book.addAll(series).size());
    return run;
}

}  // namespace kv::agenda
