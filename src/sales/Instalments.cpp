/*
 * Posts the instalment lines of a sale or a receipt, and formats the figures proposed while they
 * are entered. A line's destination sends it to the cash book, dated today, or to a ledger as an
 * amount due on its own date: ReceivablesLedger for a sale, the accounts table described here for
 * a receipt. Each posting writes inside one unit of work and commits after the last line.
 * saleInstalmentsPosted later looks for what a sale's posting wrote.
 */
#include "sales/Instalments.h"

#include "base/Dates.h"
#include "cashbook/CashBook.h"
#include "common/TextRules.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "common/ReceivablesLedger.h"
#include "sales/Sales.h"

namespace kv::sales {

namespace {

const QString kAccountsFile = QStringLiteral("Contas.Mdb");
// The cost centre of a sale's instalment paid into the cash book.
const QString kSaleCentre = QStringLiteral("Venda Produto");

// An amount to receive of the accounts ledger, as a receipt's "CONTAS" line adds it.
struct AccountToReceive {
    QString code;
    QDate posted;
    QDate due;
    QString document;
    Money amount;
    QString plan;
    QString client;
};

// ---- The accounts ledger's columns -------------------------------------------------
using Col = FieldColumn<AccountToReceive>;

// A word every amount a receipt adds holds alike; this program reads none back.
template <const char* word>
constexpr StoredWords<AccountToReceive> same()
{
    // Writing stores the word; reading ignores what the column holds. The words are named arrays
    // because a string literal cannot be a template argument.
    return {[](const AccountToReceive&) { return QString::fromUtf8(word); }, [](AccountToReceive&, const QString&) {}};
}
constexpr char kReceivable[] = "Receber";
constexpr char kOfSale[] = "Recebimento venda(*) ";
constexpr char kOpen[] = "A";

// D3 is a text column: the due day is kept as shown.
const Col kAccountColumns[] = {
    {"CODIGO", &AccountToReceive::code},
    {"D1", same<kReceivable>()},
    {"D2", &AccountToReceive::posted},
    {"D3", &AccountToReceive::due, Kept::AsShown},
    {"D4", &AccountToReceive::document},
    {"D5", &AccountToReceive::amount},
    {"D6", same<kOfSale>()},
    {"D8", &AccountToReceive::plan},
    {"D9", &AccountToReceive::client},
    {"BX", same<kOpen>()},
};
const RecordTable<AccountToReceive> kAccounts("Contas.Mdb", "CADA", kAccountColumns, {&AccountToReceive::code});
struct PostingDay {
    QDate day;
};

// columns: the posting day of a cash credit.
const FieldColumn<PostingDay> kPostingDayColumns[] = {{"Dt", &PostingDay::day}};
// Rows are only added here, one for each cash line of a receipt: three cash lines leave three rows
// for the same day.
const RecordTable<PostingDay> kPostingDays("DT.MDB", "Dt", kPostingDayColumns, {});
// end columns

QString digitsText(const QString& typed, const QString& pattern)
{
    // Text that does not come out as a whole number is replaced by the pattern itself, whose zeros
    // the dialog then reads as 0.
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

// Works in integers, so no floating-point error creeps in. Cents divided by 100 * count give whole
// units: 100,00 in 3 is 10000 / 300, that is 33 with remainder 100, and the loop adds the decimals
// to make 33,3333333333333. Digits past the fifteenth are cut, not rounded.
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
        // The remainder is below the denominator, so ten times it yields a single digit, 0 to 9.
        remainder *= 10;
        const qint64 digit = remainder / denominator;
        remainder %= denominator;
        fraction += QChar(QLatin1Char('0').unicode() + int(digit));
        // Zeros before the first other digit do not count: 0,10 in 3 gives 0,0 followed by fifteen
        // threes.
        if (significant > 0 || digit != 0) ++significant;
    }
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    QString text = whole;
    if (!fraction.isEmpty()) text += QLatin1Char(',') + fraction;
    return negative && text != QLatin1String("0") ? QLatin1Char('-') + text : text;
}

QString plainAmount(const Money& amount)
{
    // The sign is added separately, because -5 cents divided by 100 is 0 and would lose it; the
    // result is -0,05. Thousands get no separator.
    const qint64 cents = qAbs(amount.cents());
    return QStringLiteral("%1%2,%3")
        .arg(amount.cents() < 0 ? QStringLiteral("-") : QString())
        .arg(cents / 100)
        .arg(cents % 100, 2, 10, QLatin1Char('0'));
}

SaveOutcome postSaleInstalments(const DataFolder& folder, const SaleInstalments& posting, const QDate& today,
                                const LoadedRow& sale)
{
    UnitOfWork work(folder, QStringList{cashbook::kCashFile, ReceivablesLedger::fileName(), SaleStore::kFile});
    // The recheck comes before any write and inside the same unit of work, which is why the sale's
    // file is listed above. Returning here commits nothing.
    if (const SaveOutcome o = SaleStore::recheck(work, sale); o != SaveOutcome::Saved) return o;
    const ReceivablesLedger receivables(work);
    for (const InstalmentLine& line : posting.lines) {
        if (line.destination == kToCash) {
            // The credit is dated today; the due date of a cash line is not stored.
            cashbook::CashEntry credit = cashbook::cashEntry(cashbook::CashKind::Credit, today, posting.saleNumber, line.value,
                                                             QStringLiteral("Venda ") + posting.member);
            credit.costCentre = kSaleCentre;
            cashbook::CashBook::add(work, credit);
        } else if (line.destination == kToAccounts)
            receivables.addInstalment({line.due, posting.saleNumber, line.value, posting.member});
    }
    work.commit();
    return SaveOutcome::Saved;
}

bool saleInstalmentsPosted(const DataFolder& folder, const QString& saleNumber)
{
    // A sale's lines can be split between ledger and cash book, so both are searched and one hit
    // is enough. The cost centre has to be the one postSaleInstalments writes, or its cash credits
    // would not be found.
    if (ReceivablesLedger(folder).hasInstalmentsOf(saleNumber)) return true;
    return cashbook::CashBook(folder).hasEntryOf(saleNumber, kSaleCentre);
}

void postReceiptInstalments(const DataFolder& folder, const ReceiptInstalments& posting, const QDate& today)
{
    // The cash book is written by its owner only, through this unit of work.
    UnitOfWork work(folder, QStringList{kPostingDays.file(), kAccountsFile, cashbook::kCashFile});
    // The inserts below run on the unit's own connection and need the table names it gives for
    // each file.
    const QString dates = work.table(kPostingDays.file(), kPostingDays.table());
    const QString accounts = work.table(kAccountsFile, kAccounts.table());
    for (const InstalmentLine& line : posting.lines) {
        if (line.destination == kToCash) {
            cashbook::CashEntry credit = cashbook::cashEntry(cashbook::CashKind::Credit, today, posting.document, line.value,
                                                             QStringLiteral("Crédito-Venda(*) ") + posting.client);
            credit.plan = posting.plan;
            cashbook::CashBook::add(work, credit);
            kPostingDays.insert(work.db(), {today}, dates);
        } else if (line.destination == kToAccounts) {
            // The code is asked for anew on each pass, after the previous line's insert; codes
            // fetched before the loop could repeat.
            const AccountToReceive account{work.db().nextCode(accounts, kAccounts.column(&AccountToReceive::code), 6),
                                           today, line.due, posting.document, line.value, posting.plan, posting.client};
            kAccounts.insert(work.db(), account, accounts);
        }
    }
    work.commit();
}

}  // namespace kv::sales
