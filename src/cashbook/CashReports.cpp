#include "cashbook/CashReports.h"

#include "base/Dates.h"


namespace kv::cashbook {

namespace {

// columns: the rows staged for the day report (Rela2 of Rela2cx.Mdb) and the
// period report (Rela2 of Rela2.Mdb).
// A staged row's direction: its amount in the debit or the credit column, and its letter.
Fields directionCells(bool debit, bool credit, const Money& amount)
{
    if (debit) return {{QStringLiteral("DE"), QVariant::fromValue(amount)}, {QStringLiteral("L"), QStringLiteral("D")}};
    if (credit) return {{QStringLiteral("CR"), QVariant::fromValue(amount)}, {QStringLiteral("L"), QStringLiteral("C")}};
    return {};
}

Fields dayReportRow(const CashEntry& e, const QString& time, const QString& balance, const QString& gymName)
{
    return Fields{{QStringLiteral("CODIGO"), e.code},
                  {QStringLiteral("A1"), e.date},
                  {QStringLiteral("hora"), time},
                  {QStringLiteral("A2"), e.kindWord()},
                  {QStringLiteral("A3"), e.document},
                  {QStringLiteral("A4"), QStringLiteral("Forma: ") + e.form},
                  {QStringLiteral("A6"), e.description + QLatin1Char(' ') + e.document},
                  {QStringLiteral("limi"), balance},
                  {QStringLiteral("NOME"), gymName},
                  {QStringLiteral("SALDO"), balance}}
           + directionCells(isDebit(e.kindWord()), isCredit(e.kindWord()), e.amount);
}

Fields periodReportRow(const CashEntry& e, const QString& modality, const QDate& from, const QDate& to, const QString& balance)
{
    return Fields{{QStringLiteral("CODIGO"), e.code},
                  {QStringLiteral("A1"), e.date},
                  {QStringLiteral("A2"), e.kindWord()},
                  {QStringLiteral("A3"), e.document},
                  {QStringLiteral("A4"), e.form},
                  {QStringLiteral("A6"), e.description},
                  {QStringLiteral("A10"), modality},
                  {QStringLiteral("DI"), dates::show(from)},
                  {QStringLiteral("DF"), dates::show(to)},
                  {QStringLiteral("NOME"), e.costCentre},
                  {QStringLiteral("SALDO"), balance}}
           + directionCells(e.kind == CashKind::Debit, e.kind == CashKind::Credit, e.amount);
}
// end columns

const QString kStagingTable = QStringLiteral("Rela2");

// The staging table of the file inside the unit of work, emptied.
QString emptiedStaging(const UnitOfWork& work, const QString& stagingFile)
{
    const QString staging = work.table(stagingFile, kStagingTable);
    work.db().exec(QStringLiteral("DELETE FROM %1").arg(staging));
    return staging;
}

}  // namespace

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
        for (const QString& kind : {kCredit, kDebit})
            if (typed.trimmed().compare(kind, Qt::CaseInsensitive) == 0) return {kind, {}};
        return {{}, QStringLiteral("A operação deve ser \"Crédito\" ou \"Débito\".")};
    }
    return {typed, {}};
}

int stageDayReport(const DataFolder& folder, const QDate& day, const QString& gymName, const QTime& now)
{
    const QString stagingFile = QStringLiteral("Rela2cx.Mdb");
    UnitOfWork work(folder, QStringList{stagingFile, kCashFile});
    const QString staging = emptiedStaging(work, stagingFile);
    const QList<CashEntry> entries = CashBook::entriesOf(work, day);
    CashTotals totals;
    for (const CashEntry& e : entries) addByWord(totals, e.kindWord(), e.amount);
    const QString balance = totals.balance().format();
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    for (const CashEntry& e : entries) work.db().insert(staging, dayReportRow(e, time, balance, gymName));
    work.commit();
    return int(entries.size());
}

int stagePeriodReport(const DataFolder& folder, const QDate& from, const QDate& to, PeriodOption option)
{
    const QString stagingFile = QStringLiteral("Rela2.Mdb");
    UnitOfWork work(folder, QStringList{stagingFile, kCashFile});
    const QString staging = emptiedStaging(work, stagingFile);
    QList<CashEntry> admitted;
    for (const CashEntry& e : CashBook::entriesBetween(work, from, to)) {
        if (option == PeriodOption::DebitsOnly && e.kind != CashKind::Debit) continue;
        if (option == PeriodOption::CreditsOnly && e.kind != CashKind::Credit) continue;
        admitted.append(e);
    }
    const QString balance = totalsOf(admitted).balance().format();
    for (const CashEntry& e : admitted)
        work.db().insert(staging,
                         periodReportRow(e, option == PeriodOption::Complete ? e.modality : QString(), from, to, balance));
    work.commit();
    return int(admitted.size());
}

}  // namespace kv::cashbook
