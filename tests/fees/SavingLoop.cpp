// A program that writes a data folder without end, through the same rules the
// windows use, so that a test can kill it at any moment and look at what the
// files hold afterwards.
//
//   kv_saving_loop receipts DIR     saves receipts one after another
//   kv_saving_loop generation DIR   generates the monthly fees, month after month
//   kv_saving_loop sales DIR        saves counter sales one after another
//
// It prints "ready" before the first write and one line per operation stored;
// a save that does not store ends it with the message it was told on stderr.

#include "fees/FeeGeneration.h"
#include "fees/Receipts.h"
#include "fees/ReceivablesLedger.h"
#include "platform/Clock.h"
#include "platform/Database.h"
#include "platform/Prompt.h"
#include "sales/ProductStore.h"
#include "sales/Sales.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
        Receipt r = NovoRecibo({}, book, clock.today());
        const qint64 number = r.number.toLongLong();
        r.amount = Money::fromCents(10000 + number).format();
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
        const ReceiptSaveOutcome outcome = ReceiptSave(folder, clock, prompt).GravaRecibo(r);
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
        const QString year = QString::number(2027 + i / 12);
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
            sales::Sale sale{{}, QStringLiteral("DINHEIRO"), {}, next % 4 == 0 ? QStringLiteral("0,50") : QStringLiteral("0,00"),
                             QStringLiteral("0,00")};
            for (qint64 k = 0; k <= next % 3; ++k) {
                const QString name = names.at(int((next + k) % names.size()));
                const std::optional<registers::Record> product = products.findByDescription(name);
                if (!product) return fail(QStringLiteral("produto sumiu: ") + name);
                sale.lines << sales::saleLine(QString::number(k + 1), name, product->value(QStringLiteral("A7")),
                                              product->value(QStringLiteral("A2")));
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

struct Mode {
    const char* name;
    int (*run)(const DataFolder&);
};

const Mode kModes[] = {
    {"receipts", saveReceipts},
    {"generation", generateMonths},
    {"sales", saveSales},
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
