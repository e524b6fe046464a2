// A program that writes a data folder without end, through the same rules the
// windows use, so that a test can kill it at any moment and look at what the
// files hold afterwards.
//
//   kv_saving_loop receipts DIR     saves receipts one after another
//   kv_saving_loop generation DIR   generates the monthly fees, month after month
//   kv_saving_loop sales DIR        saves counter sales one after another
//   kv_saving_loop members DIR      adds new members, each with one enrolment
//   kv_saving_loop pay DIR          pays the open fees, the lowest code first,
//                                   and ends when none is open
//   kv_saving_loop loaded DIR       saves loaded products and bills, as their
//                                   windows do, from loads a moment old
//   kv_saving_loop stock DIR        moves stock, sells and settles the bills
//                                   (the lowest open code first) with a cash debit
//   kv_saving_loop raise DIR        raises every enrolment and unpaid fee by
//                                   0,01 %, a raise every few milliseconds
//   kv_saving_loop loaded-members DIR
//                                   saves each member in turn with a new RG and
//                                   her enrolments as read, from loads a moment
//                                   old, as the member window does
//
// It prints "ready" before the first write and one line per operation stored;
// a save that does not store ends it with the message it was told on stderr.
// Two copies may run on one folder at once, as two desks would.

#include "base/Dates.h"
#include "fees/FeeGeneration.h"
#include "fees/PriceReadjustment.h"
#include "fees/Receipts.h"
#include "common/ReceivablesLedger.h"
#include "members/MemberStore.h"
#include "payables/PayablesLedger.h"
#include "services/Clock.h"
#include "data/Database.h"
#include "services/Prompt.h"
#include "sales/ProductStore.h"
#include "sales/Sales.h"
#include "sales/StockMovements.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <cstdio>

using namespace kv;

namespace {

// The first day the loop writes for: the test's fixture bills from here on.
const QDate kToday(2026, 12, 10);

class RecordingPrompt final : public Prompt {
public:
    PromptAnswer ask(const QString& text, const QString&, PromptButtons, PromptIcon) override
    {
        last = text;
        return PromptAnswer::Ok;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return std::nullopt; }
    QString last;
};

void say(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

int fail(const QString& why)
{
    std::fputs(qPrintable(why + QLatin1Char('\n')), stderr);
    return 2;
}

// Odd numbers settle the oldest open fee due from January 2027 on, while there
// is one; the others take a payment without a fee. Each amount is the
// receipt's number in cents above 100,00, so that the test can pair every
// paid row of the ledger with its receipt.
int saveReceipts(const DataFolder& folder)
{
    const FixedClock clock(kToday);
    RecordingPrompt prompt;
    const ReceiptBook book(folder);
    const ReceivablesLedger ledger(folder);
    const QStringList payers{QStringLiteral("ANA SOUZA"), QStringLiteral("JOÃO D'ÁVILA"), QStringLiteral("DIEGO ROCHA")};
    say(QStringLiteral("ready"));
    for (;;) {
        Receipt r = blankReceipt({}, book, clock.today());
        const qint64 number = r.number.toLongLong();
        r.amount = Money::fromCents(10000 + number);
        r.paymentForm = QStringLiteral("DINHEIRO");
        r.receivedBy = QStringLiteral("JOSE");
        const QList<ReceivablesLedger::Entry> open = ledger.openDueBetween(QDate(2027, 1, 1), QDate(2099, 12, 31));
        if (number % 2 == 1 && !open.isEmpty()) {
            const ReceivablesLedger::Entry& fee = open.first();
            r.payer = fee.memberName;
            r.modality = fee.purpose;
            r.refersTo = QStringLiteral("MENSALIDADE ") + fee.code;
            r.referenceMonth = fee.reference;
            r.pickedEntry = QString::number(fee.controlNumber);
        } else {
            r.payer = payers.at(number % payers.size());
            r.modality = QStringLiteral("MUSCULAÇÃO");
            r.refersTo = QStringLiteral("AVULSO");
        }
        const ReceiptSaveOutcome outcome = ReceiptSave(folder, clock, prompt).saveReceipt(r);
        if (outcome.kind != ReceiptSaveOutcome::Kind::Stored) return fail(prompt.last);
        say(QStringLiteral("receipt ") + r.number);
    }
}

// Months from January 2027 on; a month that already has a fee is passed over,
// so a month left half-generated would stay so and be seen.
int generateMonths(const DataFolder& folder)
{
    const FeeGeneration generation(folder);
    say(QStringLiteral("ready"));
    for (int i = 0;; ++i) {
        const int month = i % 12 + 1;
        const int year = 2027 + i / 12;
        const QString key = QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
        const bool there =
            Connection::open(folder, ReceivablesLedger::fileName())
                .scalar(QStringLiteral("SELECT 1 FROM CADA WHERE length(A2) = 8 AND substr(A2, 3) = ? LIMIT 1"), {key})
                .isValid();
        if (there) continue;
        try {
            const GenerationResult result = generation.generate(month, year);
            say(QStringLiteral("month %1 %2").arg(key).arg(result.added.size()));
        } catch (const DbError& e) {
            return fail(e.message());
        } catch (const GenerationRefused& e) {
            return fail(e.message());
        }
    }
}

// Counter sales of the folder's products, made as the sale window makes
// them: sale number n has n % 3 + 1 lines, line k (from 0) selling k + 1 of
// the product (n + k) % count in description order, found by its description
// for its price; every fourth sale has a discount of 0,50. A save that the
// files kept busy is told as "busy" and the milliseconds it waited, and the
// loop goes on, as the person would try again.
int saveSales(const DataFolder& folder)
{
    const FixedClock clock(kToday);
    const sales::ProductStore products(folder);
    const sales::SaleStore store(folder);
    const QStringList names = products.descriptions();
    if (names.isEmpty()) return fail(QStringLiteral("nenhum produto na pasta"));
    say(QStringLiteral("ready"));
    for (;;) {
        QElapsedTimer waited;
        waited.start();
        try {
            const qint64 next = store.nextNumber().toLongLong();
            sales::Sale sale{{}, QStringLiteral("DINHEIRO"), {}, Money::fromCents(next % 4 == 0 ? 50 : 0), Money(),
                             QStringLiteral("0,00")};
            for (qint64 k = 0; k <= next % 3; ++k) {
                const QString name = names.at(int((next + k) % names.size()));
                const std::optional<sales::Product> product = products.findByDescription(name);
                if (!product) return fail(QStringLiteral("produto sumiu: ") + name);
                sale.lines << sales::saleLine(QString::number(k + 1), name, product->price.amount(), product->barcode);
            }
            say(QStringLiteral("sale ") + store.save(sale, clock.today()));
        } catch (const DbError& e) {
            if (e.kind() != DataFailure::Busy) return fail(e.message());
            say(QStringLiteral("busy %1").arg(waited.elapsed()));
        } catch (const sales::SaleRefused& e) {
            return fail(e.message());
        }
    }
}

// New members as the member window adds them: the code shown when the window
// is cleared, then the save, which takes a free code. Each is named after the
// loop's process and a count, so that two loops never name one alike.
int addMembers(const DataFolder& folder)
{
    const members::MemberStore store(folder);
    const QString desk = QString::number(QCoreApplication::applicationPid());
    members::Enrolment enrolment;
    enrolment.modality = QStringLiteral("MUSCULAÇÃO");
    enrolment.classCode = QStringLiteral("0001");
    enrolment.dueDay = 10;
    enrolment.value = Money::fromCents(12000);
    enrolment.plan = QStringLiteral("MENSAL");
    enrolment.months.fill(true);
    say(QStringLiteral("ready"));
    for (int n = 1;; ++n) {
        QElapsedTimer waited;
        waited.start();
        try {
            members::Member m;
            m.code = store.nextCode();
            m.name = QStringLiteral("ALUNO %1-%2").arg(desk).arg(n);
            m.status = MemberStatus::Active;
            const SavedRecord saved = store.save(m, members::MemberRows(), {enrolment}, kToday);
            say(QStringLiteral("member %1 %2").arg(saved.code, m.name));
        } catch (const DbError& e) {
            if (e.kind() != DataFailure::Busy) return fail(e.message());
            say(QStringLiteral("busy %1").arg(waited.elapsed()));
        }
    }
}

// The open fee with the lowest code, paid as the receipt window pays a fee
// picked from the list: the receipt's number shown first, then the save. A
// fee that another desk paid meanwhile is refused, and the next is taken.
int payFees(const DataFolder& folder)
{
    const FixedClock clock(kToday);
    RecordingPrompt prompt;
    const ReceiptBook book(folder);
    const ReceivablesLedger ledger(folder);
    say(QStringLiteral("ready"));
    for (;;) {
        const QVariant lowest = Connection::open(folder, QStringLiteral("CAIXA1.Mdb"))
                                    .scalar(QStringLiteral("SELECT CONTROLE FROM CADA WHERE A4 = 'A' ORDER BY CODIGO LIMIT 1"));
        if (!lowest.isValid()) return 0;
        const std::optional<ReceivablesLedger::Entry> fee = ledger.byControlNumber(lowest.toLongLong());
        if (!fee) continue;
        Receipt r = blankReceipt({}, book, clock.today());
        r.payer = fee->memberName;
        r.modality = fee->purpose;
        r.refersTo = QStringLiteral("MENSALIDADE ") + fee->code;
        r.referenceMonth = fee->reference;
        r.amount = fee->amount.value_or(Money::fromCents(100));
        r.paymentForm = QStringLiteral("DINHEIRO");
        r.receivedBy = QStringLiteral("JOSE");
        r.pickedEntry = QString::number(fee->controlNumber);
        const ReceiptSaveOutcome outcome = ReceiptSave(folder, clock, prompt).saveReceipt(r);
        if (outcome.kind == ReceiptSaveOutcome::Kind::NotOpen) continue;
        if (outcome.kind != ReceiptSaveOutcome::Kind::Stored) return fail(prompt.last);
        say(QStringLiteral("receipt %1 %2").arg(r.number, r.pickedEntry));
    }
}

QStringList codesOf(const DataFolder& folder, const QString& file, const QString& sql)
{
    QStringList out;
    Rows rows = Connection::open(folder, file).query(sql);
    while (rows.next()) out << rows.text(0);
    return out;
}

// Each product in turn takes a new price and each bill a new note, saved
// through the rules of their windows from a load a few milliseconds old, as
// a person edits what the window shows. A save refused because the row
// changed meanwhile is told as "changed" and the next turn loads it again.
int saveLoaded(const DataFolder& folder)
{
    const sales::ProductStore products(folder);
    const payables::PayablesLedger bills(folder);
    const QStringList productCodes = codesOf(folder, sales::Products::kFile, QStringLiteral("SELECT CD FROM Cliente ORDER BY CD"));
    const QStringList billCodes = codesOf(folder, payables::PayablesLedger::kFile, QStringLiteral("SELECT CODIGO FROM CADA ORDER BY CODIGO"));
    if (productCodes.isEmpty() || billCodes.isEmpty()) return fail(QStringLiteral("nenhum produto ou conta na pasta"));
    say(QStringLiteral("ready"));
    for (int n = 0;; ++n) {
        try {
            const QString code = productCodes.at(n % productCodes.size());
            auto product = products.loadByCode(code);
            if (!product) return fail(QStringLiteral("produto sumiu: ") + code);
            QThread::msleep(3);
            product->record.price = TypedAmount(Money::fromCents(100 + n % 900));
            const sales::ProductStore::Saved saved = products.save(product->record, product->row);
            if (saved.how.outcome == SaveOutcome::DeletedElsewhere) return fail(QStringLiteral("produto apagado: ") + code);
            say((saved.how.written() ? QStringLiteral("product ") : QStringLiteral("changed product ")) + code);

            const QString billCode = billCodes.at(n % billCodes.size());
            auto bill = bills.load(billCode);
            if (!bill) return fail(QStringLiteral("conta sumiu: ") + billCode);
            QThread::msleep(3);
            bill->record.notes = QStringLiteral("nota %1").arg(n);
            const SavedRecord how = bills.save(bill->record, bill->row);
            if (how.outcome == SaveOutcome::DeletedElsewhere) return fail(QStringLiteral("conta apagada: ") + billCode);
            say((how.written() ? QStringLiteral("bill ") : QStringLiteral("changed bill ")) + billCode);
        } catch (const DbError& e) {
            if (e.kind() != DataFailure::Busy) return fail(e.message());
            say(QStringLiteral("busy"));
        }
    }
}

// The other desk: turn by turn, a movement of two of a product (in, then
// out), a sale of one of the next product, and the settlement of the open
// bill with the lowest code, with a cash debit, while one is open.
int moveStockAndSettle(const DataFolder& folder)
{
    const FixedClock clock(kToday);
    const sales::ProductStore products(folder);
    const sales::MovementStore movements(folder);
    const sales::SaleStore sales(folder);
    const payables::PayablesLedger bills(folder);
    const QStringList codes = codesOf(folder, sales::Products::kFile, QStringLiteral("SELECT CD FROM Cliente ORDER BY CD"));
    if (codes.isEmpty()) return fail(QStringLiteral("nenhum produto na pasta"));
    say(QStringLiteral("ready"));
    for (int n = 0;; ++n) {
        try {
            const auto moved = products.findByCode(codes.at(n % codes.size()));
            if (!moved) return fail(QStringLiteral("produto sumiu"));
            const sales::StockMovement m{movements.nextNumber(), clock.today(),
                                         n % 2 == 0 ? sales::MovementKind::Entry : sales::MovementKind::Exit,
                                         {}, {}, {}, Money::fromCents(200),
                                         {sales::movementLine(moved->description, moved->code, Quantity::units(2),
                                                              Money::fromCents(100))}};
            if (!movements.save(m).written()) return fail(QStringLiteral("movimento não gravado"));
            say(QStringLiteral("moved ") + m.lines.first().code);

            const auto sold = products.findByCode(codes.at((n + 1) % codes.size()));
            if (!sold) return fail(QStringLiteral("produto sumiu"));
            sales::Sale sale{{}, QStringLiteral("DINHEIRO"), {}, Money(), Money(), QStringLiteral("0,00")};
            sale.lines << sales::saleLine(QStringLiteral("1"), sold->description, sold->price.amount(), sold->barcode);
            say(QStringLiteral("sale ") + sales.save(sale, clock.today()));

            const QVariant open = Connection::open(folder, payables::PayablesLedger::kFile)
                                      .scalar(QStringLiteral("SELECT CODIGO FROM CADA WHERE TP = 'A' ORDER BY CODIGO LIMIT 1"));
            if (!open.isValid()) continue;
            const auto shown = bills.loadToSettle(open.toString());
            if (!shown) return fail(QStringLiteral("conta aberta sumiu: ") + open.toString());
            const auto settled = bills.settle(*shown, clock.today(), Money::fromCents(1000), true, clock.today());
            if (settled != payables::PayablesLedger::Settled::Done) return fail(QStringLiteral("conta aberta não baixada: ") + open.toString());
            say(QStringLiteral("settled ") + open.toString());
        } catch (const DbError& e) {
            if (e.kind() != DataFailure::Busy) return fail(e.message());
            say(QStringLiteral("busy"));
        } catch (const sales::SaleRefused& e) {
            return fail(e.message());
        }
    }
}

// The readjustment of the ledger browser, again and again; a raise the files
// kept busy is told as "busy" and tried again.
int raisePrices(const DataFolder& folder)
{
    say(QStringLiteral("ready"));
    for (int n = 1;; ++n) {
        try {
            raiseEnrolmentsAndUnpaidEntries(folder, 1);
            say(QStringLiteral("raise %1").arg(n));
        } catch (const DbError& e) {
            if (e.kind() != DataFailure::Busy) return fail(e.message());
            say(QStringLiteral("busy"));
        }
        QThread::msleep(5);
    }
}

// Each member in turn loaded with her enrolments, a new RG typed a few
// milliseconds later and saved with the enrolments as the window read them.
// A save refused because she or her enrolments changed meanwhile is told as
// "changed" and the next turn loads her again.
int saveLoadedMembers(const DataFolder& folder)
{
    const members::MemberStore store(folder);
    const QStringList codes = codesOf(folder, members::kMembersFile, QStringLiteral("SELECT m1 FROM alu ORDER BY m1"));
    if (codes.isEmpty()) return fail(QStringLiteral("nenhum aluno na pasta"));
    say(QStringLiteral("ready"));
    for (int n = 0;; ++n) {
        try {
            const QString code = codes.at(n % codes.size());
            auto loaded = store.load(members::MemberKey::Code, code);
            if (!loaded) return fail(QStringLiteral("aluno sumiu: ") + code);
            const QList<members::StoredEnrolment> read = store.enrolments(code);
            QThread::msleep(3);
            loaded->record.rg = QString::number(n);
            const SavedRecord saved = store.save(loaded->record, loaded->row,
                                                 QList<members::Enrolment>(read.cbegin(), read.cend()), kToday);
            if (saved.outcome == SaveOutcome::DeletedElsewhere) return fail(QStringLiteral("aluno apagado: ") + code);
            say((saved.written() ? QStringLiteral("member ") : QStringLiteral("changed member ")) + code);
        } catch (const DbError& e) {
            if (e.kind() != DataFailure::Busy) return fail(e.message());
            say(QStringLiteral("busy"));
        }
    }
}

struct Mode {
    const char* name;
    int (*run)(const DataFolder&);
};

const Mode kModes[] = {
    {"receipts", saveReceipts},
    {"generation", generateMonths},
    {"sales", saveSales},
    {"members", addMembers},
    {"pay", payFees},
    {"loaded", saveLoaded},
    {"stock", moveStockAndSettle},
    {"raise", raisePrices},
    {"loaded-members", saveLoadedMembers},
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QStringList names;
    for (const Mode& m : kModes) names << QString::fromLatin1(m.name);
    if (args.size() != 3) return fail(QStringLiteral("uso: kv_saving_loop %1 PASTA").arg(names.join(QLatin1Char('|'))));
    const DataFolder folder(args.at(2));
    try {
        for (const Mode& m : kModes)
            if (args.at(1) == QLatin1String(m.name)) return m.run(folder);
    } catch (const DbError& e) {
        return fail(e.message());
    }
    return fail(QStringLiteral("modo desconhecido: ") + args.at(1));
}
