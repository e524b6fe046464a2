#include "fees/Receipts.h"

#include "base/Dates.h"
#include "cashbook/CashBook.h"
#include "common/GymRecord.h"
#include "fees/FeeGeneration.h"
#include "fees/ReceivablesLedger.h"
#include "members/MemberReads.h"
#include "members/MemberStore.h"
#include "services/Clock.h"
#include "data/Database.h"
#include "services/Prompt.h"

namespace kv {

namespace {

const QString kTable = QStringLiteral("RECI");
const QString kCheckCaption = QStringLiteral("Verifique");

// The one map between a receipt's fields and the columns of "RECI"; R6 is
// a date column, the rest text as typed.
struct Column {
    const char* name;
    QString Receipt::*field;
};
const Column kColumns[] = {
    {"CODIGO", &Receipt::number},      {"S2", &Receipt::hiddenTeacher},
    {"R1", &Receipt::payer},           {"R2", &Receipt::identityDocument},
    {"R3", &Receipt::refersTo},        {"R4", &Receipt::modality},
    {"R5", &Receipt::classGroup},      {"R6", &Receipt::receivedOn},
    {"R7", &Receipt::amount},          {"R8", &Receipt::bankAndCheque},
    {"R10", &Receipt::dueDay},         {"R11", &Receipt::referenceMonth},
    {"R12", &Receipt::receivedBy},
};
QString gymColumn(int i) { return QStringLiteral("N%1").arg(i + 1); }

Receipt receiptOf(const Rows& r)
{
    Receipt x;
    for (const Column& c : kColumns) x.*c.field = r.text(QString::fromLatin1(c.name));
    for (int i = 0; i < 5; ++i) x.gym[i] = r.text(gymColumn(i));
    return x;
}

Fields fieldsOf(const Receipt& x, const QDate& receivedOn)
{
    Fields fields;
    for (const Column& c : kColumns) {
        const QString column = QString::fromLatin1(c.name);
        fields.append({column, c.field == &Receipt::receivedOn ? QVariant(receivedOn) : QVariant(x.*c.field)});
    }
    for (int i = 0; i < 5; ++i) fields.append({gymColumn(i), x.gym[i]});
    return fields;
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
                      {{QStringLiteral("R6"), true}, {QStringLiteral("CODIGO"), true}, {QStringLiteral("rowid"), true}}, {}})
{
}

QList<Receipt> ReceiptPages::next(int count)
{
    QList<Receipt> out;
    pages_.next(count, [&](const Rows& rows) { out.append(receiptOf(rows)); });
    return out;
}

QList<Receipt> ReceiptPages::at(qint64 first, int count)
{
    return pages_.rowsAt<Receipt>(first, count, [](const Rows& rows) { return receiptOf(rows); });
}

bool ReceiptBook::remove(const QString& number) const
{
    const Connection db = Connection::open(folder_, fileName());
    return db.exec(QStringLiteral("DELETE FROM RECI WHERE CODIGO = ?"), {number}) > 0;
}

Receipt blankReceipt(const Receipt& current, const ReceiptBook& book, const QDate& today)
{
    Receipt r;
    r.hiddenTeacher = current.hiddenTeacher;
    r.gym = current.gym;
    r.receivedOn = dates::show(today);
    r.amount = QStringLiteral("0,00");
    r.referenceMonth = monthNames().at(today.month() - 1);
    r.number = book.nextNumber();
    return r;
}

ReceiptSaveOutcome ReceiptSave::refuse(const QString& message, const QString& focus) const
{
    prompt_.message(message, kCheckCaption, PromptIcon::Warning);
    return {ReceiptSaveOutcome::Kind::Refused, focus};
}

ReceiptSaveOutcome ReceiptSave::saveReceipt(Receipt& receipt, const std::function<void()>& reload) const
{
    using Kind = ReceiptSaveOutcome::Kind;
    if (receipt.payer.trimmed().isEmpty())
        return refuse(QStringLiteral("O campo [Recebemos de], não pode ficar em branco."), QStringLiteral("r1"));
    if (receipt.refersTo.trimmed().isEmpty())
        return refuse(QStringLiteral("O campo [Referente], não pode ficar em branco."), QStringLiteral("R3"));
    const std::optional<QDate> received = dates::parse(receipt.receivedOn.trimmed());
    if (!received) return refuse(QStringLiteral("O campo [Referência], não pode ficar sem valor."), QStringLiteral("R6"));
    const std::optional<Money> amount = Money::parse(receipt.amount.trimmed());
    if (Money::isTooLarge(receipt.amount)) return refuse(Money::tooLargeMessage(), QStringLiteral("R7"));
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
        // The gym's details as they stand now: a window opened before the
        // record changed still holds the old ones.
        const std::optional<GymRecord> gym = gymRecordIfAny(folder_);
        stored.gym = gym ? std::array<QString, 5>{gym->name, gym->phone, gym->address1, gym->address2, gym->taxNumber}
                         : std::array<QString, 5>{};
        UnitOfWork work(folder_, QStringList{members::kMembersFile, ReceiptBook::fileName(), ReceivablesLedger::fileName(),
                                             members::kEnrolmentsFile, cashbook::kCashFile},
                        FileReads::FewRows);
        const Connection& db = work.db();
        const QString reci = work.table(ReceiptBook::fileName(), kTable);
        // The number shown may have been taken by another window since: the
        // receipt takes the next free one.
        stored.number = db.nextCode(reci, QStringLiteral("CODIGO"), ReceiptBook::kNumberWidth);
        stored.receivedOn = dates::show(*received);
        stored.amount = amount->format();
        db.insert(reci, fieldsOf(stored, *received));

        // The payer is active again: the first member of that name. A member
        // already marked so is left unwritten, which spares the member file
        // its own journal and synchronised writes in the commit.
        members::reactivateFirstNamed(work, stored.payer);

        const ReceivablesLedger ledger(work);
        if (stored.pickedEntry.trimmed().isEmpty()) {
            // Leaving the unit of work uncommitted rolls the receipt back.
            if (!ledger.addPayment({today, *amount, stored.payer, stored.modality, stored.hiddenTeacher}))
                failure = QStringLiteral("O código do lançamento em contas a receber já estava em uso. "
                                         "Nada foi gravado; tente de novo.");
        } else {
            if (const auto teacher = members::teacherOfEnrolment(work, stored.payer, stored.modality))
                stored.teacher = *teacher;
            bool isNumber = false;
            const qint64 controle = stored.pickedEntry.trimmed().toLongLong(&isNumber);
            if (!isNumber || !ledger.settle(controle, today, stored.teacher)) {
                const auto entry = isNumber ? ledger.byControlNumber(controle) : std::nullopt;
                notOpen = entry ? QStringLiteral("Esta parcela já foi paga.")
                                : QStringLiteral("Esta parcela não está mais em contas a receber.");
                notOpen += QStringLiteral("\nNada foi gravado; clique em [< Busca parcelas] para ver as parcelas em aberto.");
            }
        }

        if (notOpen.isEmpty() && failure.isEmpty()) {
            cashbook::NewCashEntry credit;
            credit.date = *received;
            credit.kind = cashbook::kCredit;
            credit.document = stored.number;
            credit.form = stored.paymentForm;
            credit.amount = QVariant::fromValue(*amount);
            credit.description = stored.payer;
            credit.costCentre = stored.refersTo;
            credit.extra = {{QStringLiteral("A10"), QString()},
                            {QStringLiteral("A11"), stored.modality},
                            {QStringLiteral("A13"), ReceivablesLedger::deskMark()},
                            {QStringLiteral("A100"), stored.hiddenTeacher}};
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
