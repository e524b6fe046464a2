#include "sales/Instalments.h"

#include "base/Dates.h"
#include "cashbook/CashBook.h"
#include "common/TextRules.h"
#include "fees/ReceivablesLedger.h"
#include "data/Database.h"

namespace kv::sales {

namespace {

const QString kAccountsFile = QStringLiteral("Contas.Mdb");
const QString kDatesFile = QStringLiteral("DT.MDB");

QString digitsText(const QString& typed, const QString& pattern)
{
    const QString shown = formatNumber(typed, pattern);
    bool ok = false;
    shown.toLongLong(&ok);
    return ok ? shown : pattern;
}

}  // namespace

QString countText(const QString& typed)
{
    return digitsText(typed, QStringLiteral("00"));
}

QString daysText(const QString& typed)
{
    return digitsText(typed, QStringLiteral("000"));
}

QString proposedValue(const Money& total, int count)
{
    if (count <= 0) return QStringLiteral("0");
    const bool negative = total.cents() < 0;
    const qint64 denominator = 100LL * count;
    qint64 remainder = qAbs(total.cents());
    const QString whole = QString::number(remainder / denominator);
    remainder %= denominator;
    int significant = whole == QLatin1String("0") ? 0 : int(whole.size());
    QString fraction;
    // Long division, digit by digit, up to fifteen significant digits.
    while (remainder != 0 && significant < 15) {
        remainder *= 10;
        const qint64 digit = remainder / denominator;
        remainder %= denominator;
        fraction += QChar(QLatin1Char('0').unicode() + int(digit));
        if (significant > 0 || digit != 0) ++significant;
    }
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    QString text = whole;
    if (!fraction.isEmpty()) text += QLatin1Char(',') + fraction;
    return negative && text != QLatin1String("0") ? QLatin1Char('-') + text : text;
}

QString plainAmount(const Money& amount)
{
    const qint64 cents = qAbs(amount.cents());
    return QStringLiteral("%1%2,%3")
        .arg(amount.cents() < 0 ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

void postSaleInstalments(const DataFolder& folder, const SaleInstalments& posting, const QDate& today)
{
    UnitOfWork work(folder, QStringList{cashbook::kCashFile, ReceivablesLedger::fileName()});
    const ReceivablesLedger receivables(work);
    for (const InstalmentLine& line : posting.lines) {
        if (line.destination == kToCash)
            cashbook::CashBook::add(work, {today, cashbook::kCredit, posting.saleNumber, QString(), QVariant::fromValue(line.value),
                                           QStringLiteral("Venda ") + posting.member, QStringLiteral("Venda Produto"), {}});
        else if (line.destination == kToAccounts)
            receivables.addInstalment({line.due, posting.saleNumber, line.value, posting.member});
    }
    work.commit();
}

bool saleInstalmentsPosted(const DataFolder& folder, const QString& saleNumber)
{
    {
        const Connection db = Connection::open(folder, ReceivablesLedger::fileName());
        Rows rows = db.query(QStringLiteral("SELECT 1 FROM CADA WHERE A6 = ? LIMIT 1"), {QStringLiteral("Venda Nr. ") + saleNumber});
        if (rows.next()) return true;
    }
    const Connection db = Connection::open(folder, cashbook::kCashFile);
    Rows rows = db.query(QStringLiteral("SELECT 1 FROM CADA WHERE A3 = ? AND NOME = ? LIMIT 1"),
                         {saleNumber, QStringLiteral("Venda Produto")});
    return rows.next();
}

void postReceiptInstalments(const DataFolder& folder, const ReceiptInstalments& posting, const QDate& today)
{
    UnitOfWork work(folder, QStringList{cashbook::kCashFile, kDatesFile, kAccountsFile});
    const QString dates = work.table(kDatesFile, QStringLiteral("Dt"));
    const QString accounts = work.table(kAccountsFile, QStringLiteral("CADA"));
    for (const InstalmentLine& line : posting.lines) {
        if (line.destination == kToCash) {
            cashbook::CashBook::add(work, {today, cashbook::kCredit, posting.document, QString(), QVariant::fromValue(line.value),
                                           QStringLiteral("Crédito-Venda(*) ") + posting.client, QString(),
                                           {{QStringLiteral("PLANO"), posting.plan}}});
            work.db().insert(dates, {{QStringLiteral("Dt"), today}});
        } else if (line.destination == kToAccounts) {
            const QString code = work.db().nextCode(accounts, QStringLiteral("CODIGO"), 6);
            work.db().insert(accounts, {{QStringLiteral("CODIGO"), code},
                                        {QStringLiteral("D1"), QStringLiteral("Receber")},
                                        {QStringLiteral("D2"), today},
                                        {QStringLiteral("D3"), dates::show(line.due)},
                                        {QStringLiteral("D4"), posting.document},
                                        {QStringLiteral("D5"), QVariant::fromValue(line.value)},
                                        {QStringLiteral("D6"), QStringLiteral("Recebimento venda(*) ")},
                                        {QStringLiteral("D8"), posting.plan},
                                        {QStringLiteral("D9"), posting.client},
                                        {QStringLiteral("BX"), QStringLiteral("A")}});
        }
    }
    work.commit();
}

}  // namespace kv::sales
