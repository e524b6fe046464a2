#include "fees/Receipts.h"

#include "base/Dates.h"
#include "cashbook/CashBook.h"
#include "fees/FeeGeneration.h"
#include "fees/ReceivablesLedger.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Prompt.h"

namespace kv {

namespace {

const QString kTable = QStringLiteral("RECI");
const QString kMembersFile = QStringLiteral("ALU.Mdb");
const QString kEnrolmentsFile = QStringLiteral("MOALU.MDB");
const QString kCheckCaption = QStringLiteral("Verifique");

Receipt receiptOf(const Rows& r)
{
    Receipt x;
    x.NN = r.text(QStringLiteral("CODIGO"));
    x.S2 = r.text(QStringLiteral("S2"));
    x.r1 = r.text(QStringLiteral("R1"));
    x.R2 = r.text(QStringLiteral("R2"));
    x.R3 = r.text(QStringLiteral("R3"));
    x.R4 = r.text(QStringLiteral("R4"));
    x.R5 = r.text(QStringLiteral("R5"));
    x.R6 = r.text(QStringLiteral("R6"));
    x.R7 = r.text(QStringLiteral("R7"));
    x.R8 = r.text(QStringLiteral("R8"));
    x.R10 = r.text(QStringLiteral("R10"));
    x.R11 = r.text(QStringLiteral("R11"));
    x.R12 = r.text(QStringLiteral("R12"));
    for (int i = 0; i < 5; ++i) x.N[i] = r.text(QStringLiteral("N%1").arg(i + 1));
    return x;
}

}  // namespace

QString ReceiptBook::nextNumber() const
{
    const Connection db = Connection::open(folder_, fileName());
    return db.nextCode(kTable, QStringLiteral("CODIGO"), kNumberWidth);
}

std::optional<Receipt> ReceiptBook::find(const QString& number) const
{
    const Connection db = Connection::open(folder_, fileName());
    Rows r = db.query(QStringLiteral("SELECT * FROM RECI WHERE CODIGO = ? ORDER BY rowid LIMIT 1"), {number});
    if (!r.next()) return std::nullopt;
    return receiptOf(r);
}

ReceiptPages::ReceiptPages(const DataFolder& folder, const QDate& first, const QDate& last)
    : pages_(folder, {ReceiptBook::fileName(), kTable, QStringLiteral("*"), QStringLiteral("R6 BETWEEN ? AND ?"), {first, last},
                      {{QStringLiteral("R6"), true}, {QStringLiteral("CODIGO"), true}, {QStringLiteral("rowid"), true}}})
{
}

QList<Receipt> ReceiptPages::next(int count)
{
    QList<Receipt> out;
    pages_.next(count, [&](const Rows& rows) { out.append(receiptOf(rows)); });
    return out;
}

bool ReceiptBook::remove(const QString& number) const
{
    const Connection db = Connection::open(folder_, fileName());
    return db.exec(QStringLiteral("DELETE FROM RECI WHERE CODIGO = ?"), {number}) > 0;
}

Receipt NovoRecibo(const Receipt& current, const ReceiptBook& book, const QDate& today)
{
    Receipt r;
    r.S2 = current.S2;
    r.N = current.N;
    r.R6 = dates::show(today);
    r.R7 = QStringLiteral("0,00");
    r.R11 = monthNames().at(today.month() - 1);
    r.NN = book.nextNumber();
    return r;
}

ReceiptSaveOutcome ReceiptSave::refuse(const QString& message, const QString& focus) const
{
    prompt_.message(message, kCheckCaption, PromptIcon::Warning);
    return {ReceiptSaveOutcome::Kind::Refused, focus};
}

ReceiptSaveOutcome ReceiptSave::GravaRecibo(Receipt& receipt, const std::function<void()>& reload) const
{
    using Kind = ReceiptSaveOutcome::Kind;
    if (receipt.r1.trimmed().isEmpty())
        return refuse(QStringLiteral("O campo [Recebemos de], não pode ficar em branco."), QStringLiteral("r1"));
    if (receipt.R3.trimmed().isEmpty())
        return refuse(QStringLiteral("O campo [Referente], não pode ficar em branco."), QStringLiteral("R3"));
    const std::optional<QDate> received = dates::parse(receipt.R6.trimmed());
    if (!received) return refuse(QStringLiteral("O campo [Referência], não pode ficar sem valor."), QStringLiteral("R6"));
    const std::optional<Money> amount = Money::parse(receipt.R7.trimmed());
    if (Money::isTooLarge(receipt.R7)) return refuse(Money::tooLargeMessage(), QStringLiteral("R7"));
    if (!amount || amount->isZero())
        return refuse(QStringLiteral("O campo [Valor], não pode ficar sem valor."), QStringLiteral("R7"));

    if (receipt.saved) {
        prompt_.message(QStringLiteral("Este recibo já foi incluido."), kCheckCaption, PromptIcon::Warning);
        return {Kind::Duplicate, QString()};
    }

    const QDate today = clock_.today();
    Receipt stored = receipt;
    // Told after the unit of work has let the files go: a message box left
    // open must not keep the other computers from writing.
    QString notOpen;
    QString failure;
    try {
        UnitOfWork work(folder_, QStringList{kMembersFile, ReceiptBook::fileName(), ReceivablesLedger::fileName(),
                                             kEnrolmentsFile, cashbook::kCashFile});
        const Connection& db = work.db();
        const QString reci = work.table(ReceiptBook::fileName(), kTable);
        // The number shown may have been taken by another window since: the
        // receipt takes the next free one.
        stored.NN = db.nextCode(reci, QStringLiteral("CODIGO"), ReceiptBook::kNumberWidth);
        stored.R6 = dates::show(*received);
        stored.R7 = amount->format();
        Fields fields{{QStringLiteral("CODIGO"), stored.NN}, {QStringLiteral("S2"), stored.S2},
                      {QStringLiteral("R1"), stored.r1},     {QStringLiteral("R2"), stored.R2},
                      {QStringLiteral("R3"), stored.R3},     {QStringLiteral("R4"), stored.R4},
                      {QStringLiteral("R5"), stored.R5},     {QStringLiteral("R6"), *received},
                      {QStringLiteral("R7"), stored.R7},     {QStringLiteral("R8"), stored.R8},
                      {QStringLiteral("R10"), stored.R10},   {QStringLiteral("R11"), stored.R11},
                      {QStringLiteral("R12"), stored.R12}};
        for (int i = 0; i < 5; ++i) fields.append({QStringLiteral("N%1").arg(i + 1), stored.N[i]});
        db.insert(reci, fields);

        // The payer is active again: the first member of that name.
        const QString alu = work.table(kMembersFile, QStringLiteral("alu"));
        db.exec(QStringLiteral("UPDATE %1 SET m13 = ? WHERE rowid = (SELECT rowid FROM %1 WHERE m2 = ? ORDER BY rowid LIMIT 1)")
                    .arg(alu),
                {QStringLiteral("ATIVO"), stored.r1});

        const ReceivablesLedger ledger(work);
        if (stored.CONTROLE.trimmed().isEmpty()) {
            // Leaving the unit of work uncommitted rolls the receipt back.
            if (!ledger.addPayment({today, *amount, stored.r1, stored.R4, stored.S2}))
                failure = QStringLiteral("O código do lançamento em contas a receber já estava em uso. "
                                         "Nada foi gravado; tente de novo.");
        } else {
            const QVariant teacher =
                db.scalar(QStringLiteral("SELECT p6 FROM %1 WHERE m2 = ? AND P1 = ? ORDER BY rowid LIMIT 1")
                              .arg(work.table(kEnrolmentsFile, QStringLiteral("MOALU"))),
                          {stored.r1, stored.R4});
            if (teacher.isValid()) stored.PROF = teacher.toString();
            bool isNumber = false;
            const qint64 controle = stored.CONTROLE.trimmed().toLongLong(&isNumber);
            if (!isNumber || !ledger.settle(controle, today, stored.PROF)) {
                const auto entry = isNumber ? ledger.byControle(controle) : std::nullopt;
                notOpen = entry ? QStringLiteral("Esta parcela já foi paga.")
                                : QStringLiteral("Esta parcela não está mais em contas a receber.");
                notOpen += QStringLiteral("\nNada foi gravado; clique em [< Busca parcelas] para ver as parcelas em aberto.");
            }
        }

        if (notOpen.isEmpty() && failure.isEmpty()) {
            cashbook::NewCashEntry credit;
            credit.date = *received;
            credit.kind = cashbook::kCredit;
            credit.document = stored.NN;
            credit.form = stored.A4;
            credit.amount = QVariant::fromValue(*amount);
            credit.description = stored.r1;
            credit.costCentre = stored.R3;
            credit.extra = {{QStringLiteral("A10"), QString()},
                            {QStringLiteral("A11"), stored.R4},
                            {QStringLiteral("A13"), ReceivablesLedger::deskMark()},
                            {QStringLiteral("A100"), stored.S2}};
            cashbook::CashBook::add(work, credit);
            work.commit();
        }
    } catch (const DbError& e) {
        failure = e.message();
    }
    if (!notOpen.isEmpty()) {
        prompt_.message(notOpen, kCheckCaption, PromptIcon::Warning);
        return {Kind::NotOpen, QString()};
    }
    if (!failure.isEmpty()) {
        prompt_.message(QStringLiteral("O recibo não foi gravado: %1").arg(failure), kCheckCaption, PromptIcon::Critical);
        return {Kind::Failed, QString()};
    }
    stored.saved = true;
    receipt = stored;
    if (reload) reload();
    prompt_.message(QStringLiteral("Operação realizada."));
    return {Kind::Stored, QString()};
}

}  // namespace kv
