/*
 * Carries an enrolment between the boxes where it is typed and the grid where it is listed.
 * EntryLine::launch checks the texts and makes an Enrolment or a reason to stop, gridCells shows
 * the Enrolment as a row, and EntryLine::of turns it back into texts for correction. An amount
 * that could not be read makes this round as unreadValue, so that it does not turn into a zero.
 * ClassList keeps only the folder and asks the registers anew on each call.
 */
#include "members/EnrolmentRules.h"

#include "base/Dates.h"
#include "registers/ClassModalities.h"
#include "registers/StaffNames.h"

namespace kv::members {

QStringList planWords()
{
    return {QStringLiteral("MENSAL"),    QStringLiteral("BIMESTRAL"), QStringLiteral("TRIMESTRAL"),
            QStringLiteral("QUADRIMESTRAL"), QStringLiteral("SEMESTRAL"), QStringLiteral("ANUAL"),
            QStringLiteral("DIÁRIO")};
}

BillingMonths billingMonthsOf(const QString& plan)
{
    // Starts with no month ticked, which is what an unknown word returns. Months are written 1 to
    // 12 and stored at 0 to 11, so "SEMESTRAL" sets places 0 and 6.
    BillingMonths m{};
    auto tick = [&m](std::initializer_list<int> months) {
        for (int i : months) m[i - 1] = true;
    };
    if (plan == QLatin1String("MENSAL")) tick({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    else if (plan == QLatin1String("BIMESTRAL")) tick({1, 3, 5, 7, 9, 11});
    else if (plan == QLatin1String("TRIMESTRAL")) tick({1, 4, 7, 10});
    else if (plan == QLatin1String("QUADRIMESTRAL")) tick({1, 5, 9});
    else if (plan == QLatin1String("SEMESTRAL")) tick({1, 7});
    else if (plan == QLatin1String("ANUAL")) tick({1});
    return m;
}

QDate movedPlanEnd(const QDate& planEnd, const QDate& today)
{
    return (planEnd.isValid() ? planEnd : today).addDays(360);
}

std::optional<QString> dueDayWhenLeft(const QString& typed)
{
    if (typed.isEmpty()) return typed;
    bool ok = false;
    const int day = typed.toInt(&ok);
    // Two different results: a text that is no number gives an empty text, while a day above 31,
    // such as "32", gives no value, so the caller can tell them apart.
    if (!ok) return QString();
    if (day > 31) return std::nullopt;
    return QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
}

int launchedDueDay(const QString& typed)
{
    bool ok = false;
    const int day = typed.toInt(&ok);
    // A text that is no number and a negative day also become 1; "15" stays 15.
    return ok && day > 0 ? day : 1;
}

Money launchedAmount(const QString& typed)
{
    return Money::parseOrZero(typed);
}

EntryLine::Launch EntryLine::launch() const
{
    Launch l;
    if (plan.isEmpty()) {
        l.stop = Launch::Stop::NoPlan;
        l.message = QStringLiteral("Selecione o plano antes.");
        return l;
    }
    // The pairs refer to the line's own texts without copying them. The enrolled value is tested
    // before the teacher's, so when both are too large the first one is reported.
    const std::pair<const QString&, Launch::Stop> amounts[] = {{value, Launch::Stop::ValueTooLarge},
                                                                {teacherValue, Launch::Stop::TeacherValueTooLarge}};
    for (const auto& [typed, stop] : amounts) {
        if (!Money::isTooLarge(typed)) continue;
        l.stop = stop;
        l.message = Money::tooLargeMessage();
        return l;
    }
    Enrolment& e = l.enrolment;
    e.dueDay = launchedDueDay(dueDay);
    // Set before the modality check, so a line stopped for want of a modality still hands back its
    // due day: an empty box comes back as day 1.
    l.dueDay = e.dueDayText();
    // The mark alone is not enough: once something is typed over the empty box, the typed amount
    // counts. The empty text stored here still means "unread", because it is the presence of
    // unreadValue that counts, not its content.
    if (valueUnread && value.trimmed().isEmpty())
        e.unreadValue = QString();
    else
        e.value = launchedAmount(value);
    e.teacherValue = launchedAmount(teacherValue);
    if (modality.isEmpty()) {
        // No message is set, so the caller has only the stop reason to go by. The enrolment is
        // half filled at this point and is meant for use only with Stop::None.
        l.stop = Launch::Stop::NoModality;
        return l;
    }
    e.modality = modality;
    e.classCode = classCode;
    e.firstDue = firstDue;
    e.teacher = teacher;
    e.plan = plan;
    e.months = months;
    return l;
}

EntryLine EntryLine::of(const Enrolment& e)
{
    EntryLine line;
    line.modality = e.modality;
    line.classCode = e.classCode;
    line.dueDay = e.dueDayText();
    line.firstDue = e.firstDue;
    // Left empty together with the valueUnread mark below; launch needs both to keep the value
    // unknown.
    line.value = e.unreadValue ? QString() : e.value.format();
    line.teacher = e.teacher;
    line.teacherValue = e.teacherValue.format();
    line.plan = e.plan;
    line.months = e.months;
    line.valueUnread = e.unreadValue.has_value();
    return line;
}

QStringList gridCells(const Enrolment& e)
{
    // The order must match gridCaptions, and kValueCell names the place of the value, counted from
    // 0.
    QStringList c{e.modality, e.classCode,          e.dueDayText(), dates::show(e.firstDue),
                  e.unreadValue.value_or(e.value.format()),
                  e.teacher,  e.teacherValue.format(), e.plan};
    for (bool ticked : e.months) c << (ticked ? QStringLiteral("1") : QStringLiteral("0"));
    return c;
}

QStringList gridCaptions()
{
    QStringList c{QStringLiteral("MODALIDADE          "), QStringLiteral("TURMA "), QStringLiteral("DIA PG"),
                  QStringLiteral("VENC. 1ºMENS."),       QStringLiteral("     VALOR"), QStringLiteral("PROFESSOR           "),
                  QStringLiteral("  VL.PROF."),          QStringLiteral("PLANO        ")};
    for (int i = 1; i <= 12; ++i) c << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    return c;
}

QString classMessage(const ClassInfo& info, int enrolled)
{
    bool ok = false;
    // A capacity that is no number counts as 0 in the last line, though its text is shown as
    // stored. With capacity "20" and 23 enrolled the remainder shows as -3.
    const int capacity = info.capacity.trimmed().toInt(&ok);
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Dias da semana:      ") + info.days + crlf + QStringLiteral("Horário: ") + info.time + crlf +
           QStringLiteral("Capacidade de alunos: ") + info.capacity + crlf + QStringLiteral("Alunos cadastrados:   ") +
           QString::number(enrolled) + crlf + QStringLiteral("Quantidade restante:  ") +
           QString::number((ok ? capacity : 0) - enrolled);
}

// ---------------------------------------------------------------- ClassList

ClassList::ClassList(DataFolder folder) : folder_(std::move(folder)) {}

QStringList ClassList::modalities() const
{
    return registers::modalities(folder_);
}

QStringList ClassList::classesOf(const QString& modality) const
{
    return registers::classesOfModality(folder_, modality);
}

std::optional<ClassInfo> ClassList::find(const QString& code) const
{
    return registers::classOfCode(folder_, code);
}

QStringList ClassList::teachers() const
{
    return registers::staffNames(folder_, registers::StaffNameList::EachOnce);
}

}  // namespace kv::members
