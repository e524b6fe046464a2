#include "fees/FeeGeneration.h"

#include "common/EnrolmentValue.h"
#include "fees/ReceivablesLedger.h"
#include "data/Database.h"

namespace kv {

namespace {

const QString kEnrolmentsFile = QStringLiteral("MOALU.MDB");
const QString kMembersFile = QStringLiteral("ALU.Mdb");
const QString kActive = QStringLiteral("ATIVO");

// A billing flag is ticked when it reads as the number 1 ("1", " 1", "1,0").
bool flagIsOne(const QString& text)
{
    // The flags are "1" or "0" almost always: spared the number parse.
    if (text.size() == 1) return text.front() == QLatin1Char('1');
    bool ok = false;
    const double v = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && v == 1.0;
}

// The columns of an enrolment line, read by position: the lists read tens of
// thousands of them.
const QString kLineColumns = QStringLiteral(
    "a.m2, a.m13, MOALU.P1, MOALU.P2, MOALU.P3, MOALU.%1, MOALU.PL, MOALU.mm1, MOALU.mm2, MOALU.mm3, MOALU.mm4, "
    "MOALU.mm5, MOALU.mm6, MOALU.mm7, MOALU.mm8, MOALU.mm9, MOALU.mm10, MOALU.mm11, MOALU.mm12, MOALU.NUMERO")
                                   .arg(enrolmentValueColumn());
constexpr int kFirstMonthColumn = 7;

EnrolmentLine lineOf(const Rows& r)
{
    EnrolmentLine l;
    l.name = r.text(0);
    l.status = r.text(1);
    l.modality = r.text(2);
    l.classCode = r.text(3);
    l.dueDay = r.text(4);
    l.valueText = r.text(5);
    l.value = enrolmentValue(l.valueText);
    l.plan = r.text(6);
    for (int m = 0; m < 12; ++m) l.billed[m] = flagIsOne(r.text(kFirstMonthColumn + m));
    l.code = r.text(kFirstMonthColumn + 12);
    return l;
}

QList<EnrolmentLine> readJoined(const DataFolder& folder, const QString& order, const StopSwitch* stop = nullptr)
{
    Connection db = Connection::open(folder, kEnrolmentsFile);
    db.attach(folder, kMembersFile, QStringLiteral("members"));
    Rows rows = db.query(QStringLiteral("SELECT %1 FROM MOALU INNER JOIN members.alu a ON MOALU.NUMERO = a.m1 ORDER BY %2")
                             .arg(kLineColumns, order));
    QList<EnrolmentLine> out;
    while (rows.next()) {
        out.append(lineOf(rows));
        if (out.size() % 4096 == 0) stopIfAsked(stop);
    }
    return out;
}

}  // namespace

const QStringList& monthNames()
{
    static const QStringList names{
        QStringLiteral("JANEIRO"), QStringLiteral("FEVEREIRO"), QStringLiteral("MARÇO"),    QStringLiteral("ABRIL"),
        QStringLiteral("MAIO"),    QStringLiteral("JUNHO"),     QStringLiteral("JULHO"),    QStringLiteral("AGOSTO"),
        QStringLiteral("SETEMBRO"), QStringLiteral("OUTUBRO"),  QStringLiteral("NOVEMBRO"), QStringLiteral("DEZEMBRO")};
    return names;
}

bool FeeGeneration::isYear(const QString& text)
{
    if (text.size() != 4) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QList<EnrolmentLine> FeeGeneration::enrolmentsByName() const
{
    return readJoined(folder_, QStringLiteral("a.m2, MOALU.rowid"));
}

QList<EnrolmentLine> FeeGeneration::activeEnrolments() const
{
    QList<EnrolmentLine> out;
    for (const EnrolmentLine& l : readJoined(folder_, QStringLiteral("MOALU.NUMERO, MOALU.rowid")))
        if (l.status == kActive) out.append(l);
    return out;
}

GenerationResult FeeGeneration::generate(int month, const QString& year, const Progress& progress,
                                         const StopSwitch* stop) const
{
    if (!isYear(year)) throw GenerationRefused(QStringLiteral("Digite o ano com quatro algarismos (por exemplo, 2026)."));
    GenerationResult result;
    QList<ReceivablesLedger::Fee> fees;
    const QString monthName = monthNames().at(month - 1);
    for (const EnrolmentLine& l : readJoined(folder_, QStringLiteral("a.m2, MOALU.rowid"), stop)) {
        if (l.status != kActive) {
            result.inactive.append(l);
            continue;
        }
        if (!l.billed[month - 1]) continue;
        if (!l.value)
            throw GenerationRefused(enrolmentValueRefusal(l.code, l.name, l.modality, l.valueText)
                                    + QStringLiteral(" Corrija a matrícula antes de gerar as mensalidades."));
        const auto due = CalculaVencimento(l.dueDay, month, year);
        if (!due)
            throw GenerationRefused(QStringLiteral("O dia de vencimento %1 (\"%2\") não é um dia válido. "
                                                   "Corrija a matrícula antes de gerar as mensalidades.")
                                        .arg(enrolmentKnownAs(l.code, l.name, l.modality), l.dueDay));
        result.billed.append(l);
        result.total += *l.value;
        fees.append({due->date, due->key, monthName, *l.value, l.modality, l.name});
    }

    // One write: the month's fees are all stored or none. The ledger is not
    // mapped: the pages a month's fees touch in its indexes would all stay in
    // the program's memory as long as the file is open.
    // A stop asked meanwhile throws out of the write, which rolls it back.
    stopIfAsked(stop);
    UnitOfWork work(folder_, QStringList{ReceivablesLedger::fileName()}, FileReads::FewRows);
    result.added = ReceivablesLedger(work).addFees(fees, [&](qint64 done, qint64 total) {
        stopIfAsked(stop);
        tell(progress, done, total);
    });
    stopIfAsked(stop);
    work.commit();
    return result;
}

}  // namespace kv
