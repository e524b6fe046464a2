/*
 * Fills the staging tables that the day and period reports are printed from, and checks cells
 * edited in the search list. Both staging functions take the same path inside one UnitOfWork: they
 * empty the staging table, read the cash book's entries, work out a single balance, turn each
 * entry into a line of the report's own shape, insert it and commit. The balance must be known
 * before the first insert, because every line carries it. checkCellEdit stands apart and writes
 * nothing itself.
 */
#include "cashbook/CashReports.h"

#include "base/Dates.h"
#include "data/RecordTable.h"

#include <optional>


namespace kv::cashbook {

namespace {

// A staged entry's direction: its amount as a debit or a credit, and its
// letter; an entry of neither kind has none of the three.
struct Direction {
    std::optional<Money> debit;
    std::optional<Money> credit;
    std::optional<QString> letter;
};

// The debit flag is asked first, so it wins if both are set. A credit of 50,00 gives no debit, a
// credit of 50,00 and the letter "C".
Direction directionOf(bool debit, bool credit, const Money& amount)
{
    if (debit) return {amount, std::nullopt, QStringLiteral("D")};
    if (credit) return {std::nullopt, amount, QStringLiteral("C")};
    return {};
}

// An entry as the day report reads it.
struct DayReportLine : Direction {
    QString code;
    QDate day;
    // The time handed to stageDayReport, the same on each line; it is not read from the entry.
    QString time;
    QString kind;
    QString document;
    QString form;
    QString description;
    // Holds the same text as the balance field.
    QString limit;
    QString gymName;
    QString balance;
};

// An entry as the period report reads it, with the period shown as typed.
struct PeriodReportLine : Direction {
    QString code;
    QDate day;
    QString kind;
    QString document;
    QString form;
    QString description;
    QString modality;
    QDate from;
    QDate to;
    // Staged in the NOME column, which in the day report carries the gym's name instead.
    QString costCentre;
    QString balance;
};

// columns: the rows staged for the day report (Rela2 of Rela2cx.Mdb) and the
// period report (Rela2 of Rela2.Mdb)
const FieldColumn<DayReportLine> kDayReportColumns[] = {
    {"CODIGO", &DayReportLine::code},   {"A1", &DayReportLine::day},          {"hora", &DayReportLine::time},
    {"A2", &DayReportLine::kind},       {"A3", &DayReportLine::document},     {"A4", &DayReportLine::form},
    {"A6", &DayReportLine::description}, {"limi", &DayReportLine::limit},     {"NOME", &DayReportLine::gymName},
    {"SALDO", &DayReportLine::balance}, {"DE", &DayReportLine::debit},        {"CR", &DayReportLine::credit},
    {"L", &DayReportLine::letter},
};
const RecordTable<DayReportLine> kDayReport("Rela2cx.Mdb", "Rela2", kDayReportColumns, {});
const FieldColumn<PeriodReportLine> kPeriodReportColumns[] = {
    {"CODIGO", &PeriodReportLine::code},
    {"A1", &PeriodReportLine::day},
    {"A2", &PeriodReportLine::kind},
    {"A3", &PeriodReportLine::document},
    {"A4", &PeriodReportLine::form},
    {"A6", &PeriodReportLine::description},
    {"A10", &PeriodReportLine::modality},
    {"DI", &PeriodReportLine::from, Kept::AsShown},
    {"DF", &PeriodReportLine::to, Kept::AsShown},
    {"NOME", &PeriodReportLine::costCentre},
    {"SALDO", &PeriodReportLine::balance},
    {"DE", &PeriodReportLine::debit},
    {"CR", &PeriodReportLine::credit},
    {"L", &PeriodReportLine::letter},
};
const RecordTable<PeriodReportLine> kPeriodReport("Rela2.Mdb", "Rela2", kPeriodReportColumns, {});
// end columns

DayReportLine dayReportLine(const CashEntry& e, const QString& time, const QString& balance, const QString& gymName)
{
    DayReportLine line;
    // The cast assigns only the Direction part of the line; the fields below are set one by one.
    // The direction goes by the kind's word here, the same word addByWord gets for the balance,
    // while the period line compares CashKind.
    static_cast<Direction&>(line) = directionOf(isDebit(e.kindWord()), isCredit(e.kindWord()), e.amount);
    line.code = e.code;
    line.day = e.date;
    line.time = time;
    line.kind = e.kindWord();
    line.document = e.document;
    line.form = QStringLiteral("Forma: ") + e.form;
    // A till entry timed 08:00:00 reads "Abertura de cx - saldo inicial. 08:00:00"; an entry
    // without a document keeps the trailing space.
    line.description = e.description + QLatin1Char(' ') + e.document;
    line.limit = balance;
    line.gymName = gymName;
    line.balance = balance;
    return line;
}

PeriodReportLine periodReportLine(const CashEntry& e, const QString& modality, const QDate& from, const QDate& to,
                                  const QString& balance)
{
    PeriodReportLine line;
    static_cast<Direction&>(line) = directionOf(e.kind == CashKind::Debit, e.kind == CashKind::Credit, e.amount);
    line.code = e.code;
    line.day = e.date;
    line.kind = e.kindWord();
    line.document = e.document;
    line.form = e.form;
    line.description = e.description;
    line.modality = modality;
    line.from = from;
    line.to = to;
    line.costCentre = e.costCentre;
    line.balance = balance;
    return line;
}

// The staging table of the report inside the unit of work, emptied.
template <class R>
QString emptiedStaging(const UnitOfWork& work, const RecordTable<R>& report)
{
    // The inserts that follow must be given this same name, so that the rows go into the table
    // emptied here within the unit of work.
    const QString staging = work.table(report.file(), report.table());
    (void)report.removeAll(work.db(), staging);
    return staging;
}

}  // namespace

// Answers either a value or an error, never both. Column names are compared without regard to
// case. Dates, amounts and kinds are trimmed before they are read; a text column falls through to
// the end and is kept exactly as typed, outer spaces included.
CellEdit checkCellEdit(const QString& field, const QString& typed)
{
    const auto is = [&](CashField f) { return field.compare(cashColumn(f), Qt::CaseInsensitive) == 0; };
    if (is(CashField::Code)) return {{}, QStringLiteral("O controle do lançamento não pode ser alterado.")};
    if (is(CashField::Date)) {
        if (const auto d = dates::parse(typed.trimmed())) return {*d, {}};
        return {{}, QStringLiteral("Data inválida: \"%1\".").arg(typed)};
    }
    if (is(CashField::Amount)) {
        if (const auto m = Money::parse(typed.trimmed())) return {QVariant::fromValue(*m), {}};
        return {{}, QStringLiteral("Valor inválido: \"%1\".").arg(typed)};
    }
    if (is(CashField::Kind)) {
        // The value answered is the constant's own spelling, not the typed one, so differences of
        // case never reach the book.
        for (const QString& kind : {kCredit, kDebit})
            if (typed.trimmed().compare(kind, Qt::CaseInsensitive) == 0) return {kind, {}};
        return {{}, QStringLiteral("A operação deve ser \"Crédito\" ou \"Débito\".")};
    }
    return {typed, {}};
}

int stageDayReport(const DataFolder& folder, const QDate& day, const QString& gymName, const QTime& now)
{
    UnitOfWork work(folder, QStringList{kDayReport.file(), kCashFile});
    const QString staging = emptiedStaging(work, kDayReport);
    const QList<CashEntry> entries = CashBook::entriesOf(work, day);
    CashTotals totals;
    for (const CashEntry& e : entries) addByWord(totals, e.kindWord(), e.amount);
    const QString balance = totals.balance().format();
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    for (const CashEntry& e : entries) kDayReport.insert(work.db(), dayReportLine(e, time, balance, gymName), staging);
    work.commit();
    return int(entries.size());
}

int stagePeriodReport(const DataFolder& folder, const QDate& from, const QDate& to, PeriodOption option)
{
    UnitOfWork work(folder, QStringList{kPeriodReport.file(), kCashFile});
    const QString staging = emptiedStaging(work, kPeriodReport);
    QList<CashEntry> admitted;
    for (const CashEntry& e : CashBook::entriesBetween(work, from, to)) {
        if (option == PeriodOption::DebitsOnly && e.kind != CashKind::Debit) continue;
        if (option == PeriodOption::CreditsOnly && e.kind != CashKind::Credit) continue;
        admitted.append(e);
    }
    // Summed over the admitted entries alone: with DebitsOnly the balance comes from the debits
    // without any credit set against them.
    const QString balance = totalsOf(admitted).balance().format();
    // The modality is staged for the Complete option only; the other two leave it a null text.
    for (const CashEntry& e : admitted)
        kPeriodReport.insert(work.db(),
                             periodReportLine(e, option == PeriodOption::Complete ? e.modality : QString(), from, to, balance),
                             staging);
    work.commit();
    return int(admitted.size());
}

}  // namespace kv::cashbook
