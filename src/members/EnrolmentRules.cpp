#include "members/EnrolmentRules.h"

#include "base/Dates.h"
#include "registers/ClassModalities.h"

namespace kv::members {

QStringList planWords()
{
    return {QStringLiteral("MENSAL"),    QStringLiteral("BIMESTRAL"), QStringLiteral("TRIMESTRAL"),
            QStringLiteral("QUADRIMESTRAL"), QStringLiteral("SEMESTRAL"), QStringLiteral("ANUAL"),
            QStringLiteral("DIÁRIO")};
}

BillingMonths billingMonthsOf(const QString& plan)
{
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

QDate movedPlanEnd(const QString& planEnd, const QDate& today)
{
    const std::optional<QDate> from = dates::parse(planEnd);
    return (from ? *from : today).addDays(360);
}

std::optional<QString> dueDayWhenLeft(const QString& typed)
{
    if (typed.isEmpty()) return typed;
    bool ok = false;
    const int day = typed.toInt(&ok);
    if (!ok) return QString();
    if (day > 31) return std::nullopt;
    return QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
}

int launchedDueDay(const QString& typed)
{
    bool ok = false;
    const int day = typed.toInt(&ok);
    return ok && day > 0 ? day : 1;
}

Money launchedAmount(const QString& typed)
{
    return Money::parseOrZero(typed);
}

QStringList gridCells(const Enrolment& e)
{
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
    return registers::teacherNames(folder_);
}

}  // namespace kv::members
