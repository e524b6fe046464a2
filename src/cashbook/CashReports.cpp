#include "cashbook/CashReports.h"

#include "base/Dates.h"


namespace kv::cashbook {

namespace {

const QString kSelect = QStringLiteral("SELECT rowid AS kv_rowid, * FROM CADA");
const QString kInPeriod = QStringLiteral(" WHERE A1 BETWEEN ? AND ?");

// The entries of a period with the columns the reports stage, by date.
struct Staged {
    CashEntry entry;
    QString modality;  // A11
};

QList<Staged> entriesBetween(const Connection& db, const QString& table, const QString& where, const QVariantList& params,
                             const QString& order)
{
    QList<Staged> out;
    Rows r = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(table, where, order), params);
    while (r.next()) {
        Staged s;
        s.entry.code = r.text(QStringLiteral("codigo"));
        s.entry.date = r.date(QStringLiteral("A1"));
        s.entry.kind = r.text(QStringLiteral("A2"));
        s.entry.document = r.text(QStringLiteral("A3"));
        s.entry.form = r.text(QStringLiteral("A4"));
        s.entry.amount = r.money(QStringLiteral("A5"));
        s.entry.description = r.text(QStringLiteral("A6"));
        s.entry.costCentre = r.text(QStringLiteral("NOME"));
        s.modality = r.text(QStringLiteral("A11"));
        out.append(s);
    }
    return out;
}

void addTo(CashTotals& totals, const QString& kind, const Money& amount)
{
    if (isDebit(kind))
        totals.debits += amount;
    else if (isCredit(kind))
        totals.credits += amount;
}

}  // namespace

bool isCredit(const QString& kind)
{
    return kind.startsWith(kCredit, Qt::CaseInsensitive);
}

bool isDebit(const QString& kind)
{
    return kind.startsWith(kDebit, Qt::CaseInsensitive);
}

CashQuery allEntriesQuery()
{
    return {kSelect + QStringLiteral(" ORDER BY A1, ") + cashCodeOrder(), {}};
}

CashQuery periodQuery(const QDate& from, const QDate& to)
{
    return {kSelect + kInPeriod + QStringLiteral(" ORDER BY A1, ") + cashCodeOrder(), {from, to}};
}

CashQuery costCentreQuery(const QDate& from, const QDate& to, const QString& centre)
{
    return {kSelect + kInPeriod + QStringLiteral(" AND NOME = ? ORDER BY ") + cashCodeOrder(), {from, to, centre}};
}

CashQuery sortedQuery(const QDate& from, const QDate& to, CashOrder order)
{
    static const char* const columns[] = {"A2", "A3", "A5", "A4", "NOME", "A6"};
    return {kSelect + kInPeriod + QStringLiteral(" ORDER BY %1, rowid").arg(QLatin1String(columns[int(order)])), {from, to}};
}

CashTotals periodSums(const DataFolder& folder, const QDate& from, const QDate& to, const QString& centre)
{
    const Connection db = Connection::open(folder, kCashFile);
    QString sql = QStringLiteral("SELECT A2, A5 FROM CADA") + kInPeriod;
    QVariantList params{from, to};
    if (!centre.isEmpty()) {
        sql += QStringLiteral(" AND NOME = ?");
        params << centre;
    }
    CashTotals totals;
    Rows r = db.query(sql, params);
    while (r.next()) addTo(totals, r.text(0), r.money(QStringLiteral("A5")));
    return totals;
}

CellEdit checkCellEdit(const QString& field, const QString& typed)
{
    const QString f = field.toUpper();
    if (f == QLatin1String("CODIGO")) return {{}, QStringLiteral("O controle do lançamento não pode ser alterado.")};
    if (f == QLatin1String("A1")) {
        if (const auto d = dates::parse(typed.trimmed())) return {*d, {}};
        return {{}, QStringLiteral("Data inválida: \"%1\".").arg(typed)};
    }
    if (f == QLatin1String("A5")) {
        if (const auto m = Money::parse(typed.trimmed())) return {QVariant::fromValue(*m), {}};
        return {{}, QStringLiteral("Valor inválido: \"%1\".").arg(typed)};
    }
    if (f == QLatin1String("A2")) {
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
    const Connection& db = work.db();
    const QString staging = work.table(stagingFile, QStringLiteral("Rela2"));
    db.exec(QStringLiteral("DELETE FROM %1").arg(staging));
    const QList<Staged> entries =
        entriesBetween(db, work.table(kCashFile, kCashTable), QStringLiteral("A1 = ?"), {day}, cashCodeOrder());
    CashTotals totals;
    for (const Staged& s : entries) addTo(totals, s.entry.kind, s.entry.amount);
    const QString balance = totals.balance().format();
    const QString time = now.toString(QStringLiteral("HH:mm:ss"));
    for (const Staged& s : entries) {
        const CashEntry& e = s.entry;
        Fields row{{QStringLiteral("CODIGO"), e.code},
                   {QStringLiteral("A1"), e.date},
                   {QStringLiteral("hora"), time},
                   {QStringLiteral("A2"), e.kind},
                   {QStringLiteral("A3"), e.document},
                   {QStringLiteral("A4"), QStringLiteral("Forma: ") + e.form},
                   {QStringLiteral("A6"), e.description + QLatin1Char(' ') + e.document},
                   {QStringLiteral("limi"), balance},
                   {QStringLiteral("NOME"), gymName},
                   {QStringLiteral("SALDO"), balance}};
        if (isDebit(e.kind)) row += Fields{{QStringLiteral("DE"), QVariant::fromValue(e.amount)}, {QStringLiteral("L"), QStringLiteral("D")}};
        if (isCredit(e.kind)) row += Fields{{QStringLiteral("CR"), QVariant::fromValue(e.amount)}, {QStringLiteral("L"), QStringLiteral("C")}};
        db.insert(staging, row);
    }
    work.commit();
    return int(entries.size());
}

int stagePeriodReport(const DataFolder& folder, const QDate& from, const QDate& to, PeriodOption option)
{
    const QString stagingFile = QStringLiteral("Rela2.Mdb");
    UnitOfWork work(folder, QStringList{stagingFile, kCashFile});
    const Connection& db = work.db();
    const QString staging = work.table(stagingFile, QStringLiteral("Rela2"));
    db.exec(QStringLiteral("DELETE FROM %1").arg(staging));
    QList<Staged> admitted;
    for (const Staged& s : entriesBetween(db, work.table(kCashFile, kCashTable), QStringLiteral("A1 BETWEEN ? AND ?"),
                                          {from, to}, QStringLiteral("A1, ") + cashCodeOrder())) {
        if (option == PeriodOption::DebitsOnly && s.entry.kind != kDebit) continue;
        if (option == PeriodOption::CreditsOnly && s.entry.kind != kCredit) continue;
        admitted.append(s);
    }
    CashTotals totals;
    for (const Staged& s : admitted) {
        if (s.entry.kind == kDebit) totals.debits += s.entry.amount;
        if (s.entry.kind == kCredit) totals.credits += s.entry.amount;
    }
    const QString balance = totals.balance().format();
    for (const Staged& s : admitted) {
        const CashEntry& e = s.entry;
        Fields row{{QStringLiteral("CODIGO"), e.code},
                   {QStringLiteral("A1"), e.date},
                   {QStringLiteral("A2"), e.kind},
                   {QStringLiteral("A3"), e.document},
                   {QStringLiteral("A4"), e.form},
                   {QStringLiteral("A6"), e.description},
                   {QStringLiteral("A10"), option == PeriodOption::Complete ? s.modality : QString()},
                   {QStringLiteral("DI"), dates::show(from)},
                   {QStringLiteral("DF"), dates::show(to)},
                   {QStringLiteral("NOME"), e.costCentre},
                   {QStringLiteral("SALDO"), balance}};
        if (e.kind == kDebit) row += Fields{{QStringLiteral("DE"), QVariant::fromValue(e.amount)}, {QStringLiteral("L"), QStringLiteral("D")}};
        if (e.kind == kCredit) row += Fields{{QStringLiteral("CR"), QVariant::fromValue(e.amount)}, {QStringLiteral("L"), QStringLiteral("C")}};
        db.insert(staging, row);
    }
    work.commit();
    return int(admitted.size());
}

}  // namespace kv::cashbook
