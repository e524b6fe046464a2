/*
 * The tests fill in a receipt as the desk would, save it through ReceiptSave and check the files,
 * the message shown and the receipt object itself. A save that succeeds stores the receipt,
 * settles the picked ledger entry or adds a paid one, credits the cash book and marks the payer
 * ATIVO. A save that is refused or fails must leave the files as they were, which is tested by
 * comparing their content before and after. The Receipts fixture supplies the seeded folder, a
 * clock fixed on one day and a prompt that records what was said.
 */
#include "base/Dates.h"
#include "fees/ReceiptDesk.h"
#include "fees/Receipts.h"
#include "ReceiptFixture.h"
#include "services/Clock.h"
#include "support/FileFaults.h"
#include "support/ScriptedPrompt.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// The ledger and the cash book both call their table CADA, so it is the file constant that tells
// which of the two a query means.
const QString kLedger = QStringLiteral("CAIXA1.Mdb");
const QString kCash = QStringLiteral("Caixa.Mdb");
const QString kReceipts = QStringLiteral("RECI.Mdb");

// GoogleTest builds a new fixture object for each test, so every TEST_F starts from a newly seeded
// folder and an empty prompt.
struct Receipts : ::testing::Test {
    // Seeding runs after the members are built, book included. The book still answers 000124 later
    // on, since it reads the numbers when asked and not when it is made.
    Receipts() { seedReceiptFixture(f); }

    // The receipt for the seeded open fee. Its amount is 120,00 while the fee stands at 110,00, so
    // the tests can see that the receipt and the cash book take what was typed. The teacher is
    // left empty for the save to find.
    Receipt anaPaysNovember() const
    {
        Receipt r = blankReceipt({}, book, clock.today());
        r.payer = QStringLiteral("ANA SOUZA");
        r.identityDocument = QStringLiteral("12.345.678-9");
        r.refersTo = QStringLiteral("MENSALIDADE");
        r.modality = QStringLiteral("MUSCULAÇÃO");
        r.classGroup = QStringLiteral("0001");
        r.dueDay = QStringLiteral("31");
        r.referenceMonth = QStringLiteral("NOVEMBRO");
        r.paymentForm = QStringLiteral("DINHEIRO");
        r.receivedBy = QStringLiteral("JOSE");
        r.amount = receivedAmountOf(QStringLiteral("120,00"));
        r.gym[0] = QStringLiteral("ACADEMIA MODELO");
        // The ledger row's CONTROLE as text. With it the save settles that row; left empty, the
        // save adds a new paid entry instead.
        r.pickedEntry = QStringLiteral("1");
        return r;
    }
    // The receipt is passed by reference because the save writes into it: the number, the teacher,
    // the gym's details and the saved flag. Tests that save twice depend on that.
    ReceiptSaveOutcome save(Receipt& r, const std::function<void()>& reload = {})
    {
        return ReceiptSave(f.data(), clock, prompt).saveReceipt(r, reload);
    }
    // A column selected by itself comes back in its display form, as 120,00 or 10/12/2026. Joined
    // with || it is an expression, and day and amount columns then show what is stored, such as
    // 2026-12-10 and 5000 cents.
    QString value(const QString& file, const char* sql, const QVariantList& params = {}) const
    {
        return f.value(file, QString::fromUtf8(sql), params);
    }
    QString anaStatus() const { return value(QStringLiteral("ALU.Mdb"), "SELECT m13 FROM alu WHERE m1 = '0001'"); }
    // Every row of the three written files, to tell that nothing changed.
    QString snapshot() const
    {
        QStringList out;
        // The members' file is included so that a change of the payer's status shows up as well.
        for (const auto& [file, table] : {std::pair{kReceipts, "RECI"}, std::pair{kLedger, "CADA"}, std::pair{kCash, "CADA"},
                                          std::pair{QStringLiteral("ALU.Mdb"), "alu"}}) {
            // Ordering by rowid keeps two snapshots of the same content equal as text.
            Rows r = f.open(file).query(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table)));
            while (r.next()) {
                QStringList cells;
                for (int i = 0; i < r.columnCount(); ++i) cells << r.text(i);
                out << cells.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    // Members are built in the order they are declared, and the book takes its data from f, so f
    // has to stay above it.
    TestFolder f;
    FixedClock clock{QDate(2026, 12, 10)};
    ScriptedPrompt prompt;
    ReceiptBook book{f.data()};
};

TEST(ReceiptNumbers, StartAtOneAndGrowPastSixDigits)
{
    TestFolder f;
    ReceiptBook book(f.data());
    EXPECT_EQ(book.nextNumber(), QStringLiteral("000001"));
    f.exec(kReceipts, QStringLiteral("INSERT INTO RECI (CODIGO) VALUES ('999999')"));
    // Six digits are the least width, not a limit: after 999999 the number simply gets a seventh
    // digit.
    EXPECT_EQ(book.nextNumber(), QStringLiteral("1000000"));
    // The table itself refuses a second receipt with the same CODIGO, whatever the program does.
    EXPECT_THROW(f.exec(kReceipts, QStringLiteral("INSERT INTO RECI (CODIGO) VALUES ('999999')")), DbError);
}

TEST_F(Receipts, NovoReciboClearsTheTabAndTakesTheNextNumber)
{
    Receipt current = anaPaysNovember();
    // Set to show what a new receipt keeps from the current one: the hidden teacher and the gym's
    // details carry over, the typed fields do not.
    current.hiddenTeacher = QStringLiteral("hidden");
    const Receipt r = blankReceipt(current, book, clock.today());
    EXPECT_EQ(r.number, QStringLiteral("000124"));
    EXPECT_EQ(dates::show(r.receivedOn), QStringLiteral("10/12/2026"));
    EXPECT_EQ(r.amount.format(), QStringLiteral("0,00"));
    // The reference month follows the clock's day, December here, and not the NOVEMBRO of the
    // receipt before.
    EXPECT_EQ(r.referenceMonth, QStringLiteral("DEZEMBRO"));
    EXPECT_TRUE(r.payer.isEmpty() && r.refersTo.isEmpty() && r.modality.isEmpty() && r.paymentForm.isEmpty() && r.pickedEntry.isEmpty() && r.teacher.isEmpty()
                && r.receivedBy.isEmpty() && r.bankAndCheque.isEmpty());
    EXPECT_EQ(r.hiddenTeacher, QStringLiteral("hidden"));
    EXPECT_EQ(r.gym[0], QStringLiteral("ACADEMIA MODELO"));
}

// A tab opened before the gym's record changed holds the old details: the
// receipt stores (and so prints) the record as it stands at the save.
TEST_F(Receipts, TheGymsDetailsComeFromItsRecordAtTheSave)
{
    Receipt r = anaPaysNovember();
    r.gym = {QStringLiteral("ACADEMIA ANTIGA"), QStringLiteral("(11)0000-0000"), QStringLiteral("RUA VELHA, 1"),
             QStringLiteral("CENTRO"), QStringLiteral("00000000000000")};
    f.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA NOVA', N2 = '(11)1234-5678', "
                                                      "N3 = 'RUA NOVA, 100', N4 = 'JARDIM', N5 = '11222333000181'"));
    ASSERT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Stored);
    const QString now = QStringLiteral("ACADEMIA NOVA|(11)1234-5678|RUA NOVA, 100|JARDIM|11222333000181");
    EXPECT_EQ(value(kReceipts, "SELECT N1||'|'||N2||'|'||N3||'|'||N4||'|'||N5 FROM RECI WHERE CODIGO = ?", {r.number}), now);
    // The object is brought up to date along with the row, so printing from it gives the same
    // details as the stored receipt.
    EXPECT_EQ(QStringList(r.gym.begin(), r.gym.end()).join(QLatin1Char('|')), now);
}

TEST_F(Receipts, SavingAPickedFeeStoresSettlesCreditsAndActivates)
{
    Receipt r = anaPaysNovember();
    bool reloaded = false;
    // The callback finds the prompt still empty: the window is reloaded before the success message
    // appears, so the user reads it over fresh data.
    const auto outcome = save(r, [&] {
        reloaded = true;
        EXPECT_TRUE(prompt.shown().isEmpty());
    });
    EXPECT_EQ(outcome.kind, ReceiptSaveOutcome::Kind::Stored);
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(prompt.texts(), QStringList{"Operação realizada."});
    EXPECT_EQ(r.number, QStringLiteral("000124"));
    // Nobody typed a teacher. CARLOS comes from the enrolment in MOALU.MDB, and the ledger row
    // below gets the same name.
    EXPECT_EQ(r.teacher, QStringLiteral("CARLOS"));

    EXPECT_EQ(value(kReceipts, "SELECT R1||'|'||R2||'|'||R3||'|'||R4||'|'||R5||'|'||R7||'|'||R10||'|'||R11||'|'||R12||'|'||N1 "
                               "FROM RECI WHERE CODIGO = '000124'"),
              QStringLiteral("ANA SOUZA|12.345.678-9|MENSALIDADE|MUSCULAÇÃO|0001|120,00|31|NOVEMBRO|JOSE|ACADEMIA MODELO"));
    EXPECT_EQ(value(kReceipts, "SELECT R6 FROM RECI WHERE CODIGO = '000124'"), QStringLiteral("10/12/2026"));
    // The picked entry goes from A to F and takes the teacher and the day of payment.
    EXPECT_EQ(value(kLedger, "SELECT A4||'|'||A100 FROM CADA WHERE CONTROLE = 1"), QStringLiteral("F|CARLOS"));
    EXPECT_EQ(value(kLedger, "SELECT DP FROM CADA WHERE CONTROLE = 1"), QStringLiteral("10/12/2026"));
    // Still one row: a picked fee is settled in place, without a second credit entry beside it.
    EXPECT_EQ(value(kLedger, "SELECT COUNT(*) FROM CADA"), QStringLiteral("1"));
    // The cash book's code runs on from the seeded 0000050, and A3 ties the credit to the receipt
    // by its number.
    EXPECT_EQ(value(kCash, "SELECT A2||'|'||A3||'|'||A4||'|'||A6||'|'||NOME||'|'||A11||'|'||A13 FROM CADA WHERE codigo = '0000051'"),
              QStringLiteral("Crédito|000124|DINHEIRO|ANA SOUZA|MENSALIDADE|MUSCULAÇÃO|KORVANEL"));
    EXPECT_EQ(value(kCash, "SELECT A1 FROM CADA WHERE codigo = '0000051'"), QStringLiteral("10/12/2026"));
    EXPECT_EQ(value(kCash, "SELECT A5 FROM CADA WHERE codigo = '0000051'"), QStringLiteral("120,00"));
    EXPECT_EQ(anaStatus(), QStringLiteral("ATIVO"));

    // The same receipt again is a duplicate and changes nothing, status
    // included; so it is under another number typed over the stored one.
    f.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m13 = 'BLOQUEADO' WHERE m1 = '0001'"));
    // Taken after the status was put back to BLOQUEADO, so a second save that marked the payer
    // active again would show as a difference.
    const QString before = snapshot();
    EXPECT_TRUE(r.saved);
    // 000200 is a number no receipt has, so the refusal cannot come from the number. It rests on
    // this receipt object having been saved before.
    for (const QString& number : {r.number, QStringLiteral("000200")}) {
        r.number = number;
        prompt.clear();
        EXPECT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Duplicate) << number.toStdString();
        ASSERT_EQ(prompt.shown().size(), 1);
        EXPECT_EQ(prompt.shown()[0].text, QStringLiteral("Este recibo já foi incluido."));
        EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Verifique"));
        EXPECT_EQ(snapshot(), before);
    }
}

// Another window took the payment of the picked entry first, or the entry
// was deleted: the receipt would take the money a second time (or for
// nothing), so nothing is stored and the desk is told why.
TEST_F(Receipts, APickedEntryNoLongerOpenStoresNothing)
{
    const struct {
        const char* meanwhile;
        const char* said;
    } cases[] = {
        {"UPDATE CADA SET A4 = 'F', DP = '2026-12-09', A100 = 'JOSE' WHERE CONTROLE = 1", "Esta parcela já foi paga."},
        {"DELETE FROM CADA WHERE CONTROLE = 1", "Esta parcela não está mais em contas a receber."},
    };
    for (const auto& c : cases) {
        // The case before left the entry paid or deleted, so the ledger is emptied and the open
        // entry put back under the same CONTROLE, which the receipt refers to.
        f.exec(kLedger, QStringLiteral("DELETE FROM CADA"));
        f.exec(kLedger, QStringLiteral("INSERT INTO CADA (CONTROLE, CODIGO, NOME, A1, A2, A3, A4, A5, A6) VALUES "
                                       "(1, '0000001', 'ANA SOUZA', '2026-11-30', '30112026', 'NOVEMBRO', 'A', 11000, 'MUSCULAÇÃO')"));
        Receipt r = anaPaysNovember();
        // The entry changes after the receipt is filled in and before it is saved. The snapshot
        // comes after this change, so it measures the save alone.
        f.exec(kLedger, QString::fromLatin1(c.meanwhile));
        const QString before = snapshot();
        prompt.clear();
        EXPECT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::NotOpen) << c.said;
        ASSERT_EQ(prompt.shown().size(), 1);
        EXPECT_TRUE(prompt.shown()[0].text.startsWith(QString::fromUtf8(c.said))) << prompt.shown()[0].text.toStdString();
        EXPECT_TRUE(prompt.shown()[0].text.contains(QStringLiteral("Nada foi gravado")));
        EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Verifique"));
        EXPECT_EQ(snapshot(), before) << c.said;
        EXPECT_EQ(value(kCash, "SELECT COUNT(*) FROM CADA"), QStringLiteral("1"));
        // The refused save used up no number, and the receipt is not marked as saved, so it does
        // not count as a duplicate later.
        EXPECT_EQ(book.nextNumber(), QStringLiteral("000124"));
        EXPECT_FALSE(r.saved);
    }
}

TEST_F(Receipts, WithoutAPickedFeeAPaidCreditEntryIsAdded)
{
    Receipt r = blankReceipt({}, book, clock.today());
    r.payer = QStringLiteral("DIEGO ROCHA");
    r.refersTo = QStringLiteral("AVULSO");
    // One day before the clock's day, to tell apart which file takes which: the new ledger entry
    // is dated 10/12/2026, the day of the save, and the cash book 09/12/2026, the day received.
    r.receivedOn = receivedDayOf(QStringLiteral("09/12/2026"));
    r.amount = receivedAmountOf(QStringLiteral("50"));
    ASSERT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Stored);
    EXPECT_EQ(value(kLedger, "SELECT COUNT(*) FROM CADA"), QStringLiteral("2"));
    // The comparison of A3 with CODIGO gives 1 when they are equal. ifnull is needed because in
    // SQL a single null turns the whole joined text into null; here it shows that the added entry
    // has no DP although it is paid.
    EXPECT_EQ(value(kLedger, "SELECT A1||'|'||A2||'|'||(A3 = CODIGO)||'|'||A4||'|'||A5||'|'||NOME||'|'||A6||'|'||A13||'|'||"
                             "ifnull(DP, 'no DP') FROM CADA WHERE CODIGO = '0000002'"),
              QStringLiteral("2026-12-10|Crédito|1|F|5000|DIEGO ROCHA|DIEGO ROCHA|KORVANEL|no DP"));
    // The open fee of ANA SOUZA is untouched, as the receipt did not pick it.
    EXPECT_EQ(value(kLedger, "SELECT A4 FROM CADA WHERE CONTROLE = 1"), QStringLiteral("A"));
    EXPECT_EQ(value(kCash, "SELECT A1||'|'||A5 FROM CADA WHERE A3 = ?", {r.number}), QStringLiteral("2026-12-09|5000"));
}

TEST_F(Receipts, ChecksRefuseBeforeAnyWrite)
{
    // Each row spoils one field of an otherwise good receipt and names the message and the field
    // that gets the focus. 31/02/2026 is written like a day but is not in the calendar and counts
    // as no day. "abc" and the forms of zero share one message; 100.000.000,00, one cent above the
    // limit, gets another.
    struct Case {
        const char* payer;
        const char* refersTo;
        const char* receivedOn;
        const char* amount;
        const char* message;
        const char* focus;
    } cases[] = {
        {"  ", "MENSALIDADE", "10/12/2026", "120,00", "O campo [Recebemos de], não pode ficar em branco.", "r1"},
        {"ANA SOUZA", " ", "10/12/2026", "120,00", "O campo [Referente], não pode ficar em branco.", "R3"},
        {"ANA SOUZA", "MENSALIDADE", "12/  /2026", "120,00", "O campo [Referência], não pode ficar sem valor.", "R6"},
        {"ANA SOUZA", "MENSALIDADE", "31/02/2026", "120,00", "O campo [Referência], não pode ficar sem valor.", "R6"},
        {"ANA SOUZA", "MENSALIDADE", "10/12/2026", "0,00", "O campo [Valor], não pode ficar sem valor.", "R7"},
        {"ANA SOUZA", "MENSALIDADE", "10/12/2026", "0", "O campo [Valor], não pode ficar sem valor.", "R7"},
        {"ANA SOUZA", "MENSALIDADE", "10/12/2026", "0,0", "O campo [Valor], não pode ficar sem valor.", "R7"},
        {"ANA SOUZA", "MENSALIDADE", "10/12/2026", "abc", "O campo [Valor], não pode ficar sem valor.", "R7"},
        {"ANA SOUZA", "MENSALIDADE", "10/12/2026", "100.000.000,00", "Valor acima do limite de 99.999.999,99.", "R7"},
        {"ANA SOUZA", "MENSALIDADE", "10/12/2026", "99.999.999.999.999,99", "Valor acima do limite de 99.999.999,99.", "R7"},
    };
    // Taken once for the whole table: none of the refusals may write, so the same content must
    // still be there after the last one.
    const QString before = snapshot();
    for (const Case& c : cases) {
        Receipt r = anaPaysNovember();
        r.payer = QString::fromUtf8(c.payer);
        r.refersTo = QString::fromUtf8(c.refersTo);
        r.receivedOn = receivedDayOf(QString::fromUtf8(c.receivedOn));
        r.amount = receivedAmountOf(QString::fromUtf8(c.amount));
        prompt.clear();
        const auto outcome = save(r);
        EXPECT_EQ(outcome.kind, ReceiptSaveOutcome::Kind::Refused) << c.message;
        EXPECT_EQ(outcome.focus, QString::fromLatin1(c.focus));
        ASSERT_EQ(prompt.shown().size(), 1);
        EXPECT_EQ(prompt.shown()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompt.shown()[0].caption, QStringLiteral("Verifique"));
        // A refused field is a warning; the failure of a file, as on a full disk, is shown as
        // critical.
        EXPECT_EQ(prompt.shown()[0].icon, PromptIcon::Warning);
    }
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Receipts, AFailingCashBookRollsEverythingBack)
{
    // The receipt, the ledger and the member's file are still in order. Their unchanged values
    // below show that a failing cash book takes the writes to them back too.
    f.writeText(kCash, "not a database");
    Receipt r = anaPaysNovember();
    EXPECT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Failed);
    EXPECT_FALSE(prompt.texts().contains(QStringLiteral("Operação realizada.")));
    EXPECT_EQ(prompt.shown().last().caption, QStringLiteral("Verifique"));
    EXPECT_EQ(book.nextNumber(), QStringLiteral("000124"));
    EXPECT_EQ(value(kLedger, "SELECT A4 FROM CADA WHERE CONTROLE = 1"), QStringLiteral("A"));
    EXPECT_EQ(anaStatus(), QStringLiteral("BLOQUEADO"));
}

// The disk fills up during the day: receipts are saved until one does not
// fit. That one is told in Portuguese and leaves every file as it was; once
// space is freed, the same receipt is stored with its entry and its credit.
TEST_F(Receipts, AFullDiskStoresNothingAndTheSaveWorksOnceSpaceIsFreed)
{
    const QStringList written{kReceipts, kLedger, kCash, QStringLiteral("ALU.Mdb"), QStringLiteral("MOALU.MDB")};
    // Whole files byte by byte, which is stricter than snapshot(): a change outside the rows would
    // show as well.
    const auto files = [&] {
        QList<QByteArray> out;
        for (const QString& name : written) out << bytesOf(*f.data().find(name));
        return out;
    };
    // No file may grow from here on. Receipts can still fit into the free space of the pages the
    // files have, so it may take several saves until one needs a new page.
    limitFileGrowth(f.data(), 0);
    Receipt r;
    // Starts as Stored so that the loop is entered. A thousand rounds is the stop in case the
    // limit does not take effect, which the ASSERT after the loop reports.
    ReceiptSaveOutcome outcome{ReceiptSaveOutcome::Kind::Stored, QString()};
    QList<QByteArray> before;
    for (int i = 0; i < 1000 && outcome.kind != ReceiptSaveOutcome::Kind::Failed; ++i) {
        // A new receipt in each round, as one already saved would be refused as a duplicate. No
        // entry is picked, so every save adds a ledger row and the files keep filling up.
        r = blankReceipt({}, book, clock.today());
        r.payer = QStringLiteral("ANA SOUZA");
        r.refersTo = QStringLiteral("MENSALIDADE");
        r.modality = QStringLiteral("MUSCULAÇÃO");
        r.amount = receivedAmountOf(QStringLiteral("35,00"));
        r.paymentForm = QStringLiteral("DINHEIRO");
        // Overwritten before each save, so at the end it holds the files as they were just before
        // the one that failed.
        before = files();
        prompt.clear();
        outcome = save(r);
    }
    // The limit is lifted before the checks and the second try: the same receipt has to go in once
    // there is space.
    limitFileGrowth(f.data(), -1);
    ASSERT_EQ(outcome.kind, ReceiptSaveOutcome::Kind::Failed) << "the files never filled up";
    ASSERT_EQ(prompt.shown().size(), 1);
    EXPECT_EQ(prompt.shown()[0].icon, PromptIcon::Critical);
    // The engine does not tell which file found the disk full: the message names every file of the save.
    EXPECT_TRUE(prompt.lastText().startsWith(
        QStringLiteral("O recibo não foi gravado: Não há espaço em disco para gravar os arquivos "
                       "ALU.Mdb, RECI.Mdb, CAIXA1.Mdb, MOALU.MDB e Caixa.Mdb: o disco está cheio.\n")))
        << prompt.lastText().toStdString();
    EXPECT_TRUE(prompt.lastText().contains(QStringLiteral("Nada foi gravado; libere espaço no disco e tente de novo.")));
    EXPECT_EQ(files(), before);
    // SQLite leaves a "-journal" file while a transaction is unfinished and replays it at the next
    // opening. None may remain after the failure.
    EXPECT_TRUE(QDir(f.path()).entryList({QStringLiteral("*-journal")}, QDir::Files).isEmpty());

    const QString number = r.number;
    prompt.clear();
    EXPECT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Stored);
    // The failed try did not use up the number, so the second one stores the receipt under the
    // number already shown.
    EXPECT_EQ(r.number, number);
    // Exactly one credit: nothing of the failed try was left in the cash book to be counted twice.
    EXPECT_EQ(value(kCash, "SELECT count(*) FROM CADA WHERE A2 = ? AND A3 = ?", {QStringLiteral("Crédito"), number}),
              QStringLiteral("1"));
    EXPECT_EQ(value(kReceipts, "SELECT R7 FROM RECI WHERE CODIGO = ?", {number}), QStringLiteral("35,00"));
}

TEST_F(Receipts, TheNumberIsTakenAfreshEvenWhenTheShownOneIsStored)
{
    Receipt r = anaPaysNovember();
    f.exec(kReceipts, QStringLiteral("INSERT INTO RECI (CODIGO) VALUES ('000124')"));
    r.number = book.nextNumber();
    EXPECT_EQ(r.number, QStringLiteral("000125"));
    // With 000124 free again, the receipt that shows 000125 is stored as 000124. The number shown
    // is a preview and the save takes the next one itself.
    f.exec(kReceipts, QStringLiteral("DELETE FROM RECI WHERE CODIGO = '000124'"));
    ASSERT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Stored);
    EXPECT_EQ(r.number, QStringLiteral("000124"));

    // A new receipt showing a number that is stored (another window took it,
    // or it was typed) is no duplicate: it takes the next number.
    for (const char* shown : {"000124", "000010"}) {
        Receipt other = blankReceipt({}, book, clock.today());
        other.payer = QStringLiteral("DIEGO ROCHA");
        other.refersTo = QStringLiteral("AVULSO");
        other.amount = receivedAmountOf(QStringLiteral("50,00"));
        other.number = QString::fromLatin1(shown);
        // Asked just before the save, since each save moves it on: 000125 in the first round,
        // 000126 in the second.
        const QString expected = book.nextNumber();
        prompt.clear();
        ASSERT_EQ(save(other).kind, ReceiptSaveOutcome::Kind::Stored) << shown;
        EXPECT_EQ(prompt.texts(), QStringList{"Operação realizada."});
        EXPECT_EQ(other.number, expected);
        EXPECT_EQ(value(kReceipts, "SELECT R1 FROM RECI WHERE CODIGO = ?", {expected}), QStringLiteral("DIEGO ROCHA"));
        // The receipt that already held the shown number keeps its payer: ANA SOUZA saved 000124
        // above, and 000010 comes from the seeded rows.
        EXPECT_EQ(value(kReceipts, "SELECT R1 FROM RECI WHERE CODIGO = ?", {QString::fromLatin1(shown)}),
                  QString::fromLatin1(shown) == QLatin1String("000124") ? QStringLiteral("ANA SOUZA") : QStringLiteral("X"));
    }
}

TEST_F(Receipts, PayerTextAndAmountForms)
{
    // The payer in other letters still finds the member and the teacher.
    Receipt lower = anaPaysNovember();
    lower.payer = QStringLiteral("ana souza");
    ASSERT_EQ(save(lower).kind, ReceiptSaveOutcome::Kind::Stored);
    EXPECT_EQ(anaStatus(), QStringLiteral("ATIVO"));
    EXPECT_EQ(value(kLedger, "SELECT A100 FROM CADA WHERE CONTROLE = 1"), QStringLiteral("CARLOS"));

    // A payer who is no member, with an apostrophe, and an amount typed bare.
    f.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m13 = 'BLOQUEADO' WHERE m1 = '0001'"));
    Receipt other = blankReceipt({}, book, clock.today());
    other.payer = QStringLiteral("O'NEIL");
    other.refersTo = QStringLiteral("AVULSO");
    // Typed without the thousands point and with one decimal, 1234,5 reads as 1.234,50. All three
    // files must agree on it.
    other.amount = receivedAmountOf(QStringLiteral("1234,5"));
    ASSERT_EQ(save(other).kind, ReceiptSaveOutcome::Kind::Stored);
    EXPECT_EQ(value(kReceipts, "SELECT R7 FROM RECI WHERE R1 = ?", {QStringLiteral("O'NEIL")}), QStringLiteral("1.234,50"));
    EXPECT_EQ(value(kLedger, "SELECT A5 FROM CADA WHERE NOME = ?", {QStringLiteral("O'NEIL")}), QStringLiteral("1.234,50"));
    EXPECT_EQ(value(kCash, "SELECT A5 FROM CADA WHERE A6 = ?", {QStringLiteral("O'NEIL")}), QStringLiteral("1.234,50"));
    // The payer is no member, so the save goes through without touching a status: ANA SOUZA, first
    // by rowid, is still BLOQUEADO.
    EXPECT_EQ(value(QStringLiteral("ALU.Mdb"), "SELECT group_concat(m13) FROM (SELECT m13 FROM alu ORDER BY rowid)"), QStringLiteral("BLOQUEADO,ATIVO,ATIVO"));
}

// A payer is left marked "ATIVO" whatever the mark before: one already so is
// not written again, one in other letters or without a mark is.
TEST_F(Receipts, ThePayerIsMarkedActiveWhateverTheMarkBefore)
{
    // The list type is written out because text literals and nullptr in one braced list give the
    // compiler no common type to deduce.
    for (const char* before : std::initializer_list<const char*>{"BLOQUEADO", "ativo", "ATIVO", nullptr}) {
        f.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("UPDATE alu SET m13 = ? WHERE m1 = '0001'"),
               {before ? QVariant(QString::fromLatin1(before)) : QVariant()});
        Receipt r = blankReceipt({}, book, clock.today());
        r.payer = QStringLiteral("ANA SOUZA");
        r.refersTo = QStringLiteral("AVULSO");
        r.amount = receivedAmountOf(QStringLiteral("10,00"));
        ASSERT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Stored) << (before ? before : "(none)");
        EXPECT_EQ(anaStatus(), QStringLiteral("ATIVO")) << (before ? before : "(none)");
    }
}

// The largest amount is stored and credited to the cent; a surcharge that
// takes an amount past it is refused, never stored as what 64 bits wrapped to.
TEST_F(Receipts, TheLargestAmountIsStoredAndASurchargeBeyondItIsRefused)
{
    // This save also settles entry 1, so the receipts built below pick a paid fee. They are still
    // refused for their amount, which means the fields are checked before the entry.
    Receipt most = anaPaysNovember();
    most.amount = receivedAmountOf(QStringLiteral("99.999.999,99"));
    ASSERT_EQ(save(most).kind, ReceiptSaveOutcome::Kind::Stored);
    EXPECT_EQ(value(kReceipts, "SELECT R7 FROM RECI WHERE CODIGO = ?", {most.number}), QStringLiteral("99.999.999,99"));
    EXPECT_EQ(value(kCash, "SELECT A5 FROM CADA WHERE A3 = ?", {most.number}), QStringLiteral("99.999.999,99"));

    struct Case {
        const char* base;
        const char* percent;
        const char* charged;
    };
    const QString before = snapshot();
    // Ten percent of 99.999.999,99 is 9.999.999,999, rounded to 10.000.000,00, which makes
    // 109.999.999,99. The second base has no room left and comes back unchanged instead of
    // wrapping. Both results lie above what a receipt may hold.
    for (const Case& c : {Case{"99.999.999,99", "10", "109.999.999,99"},
                          Case{"99.999.999.999.999,99", "10", "99.999.999.999.999,99"}}) {
        const auto charged = withSurcharge(*Money::read(QString::fromUtf8(c.base)), *parseHundredths(QString::fromUtf8(c.percent)));
        ASSERT_TRUE(charged) << c.base;
        EXPECT_EQ(charged->format(), QString::fromUtf8(c.charged)) << c.base;
        Receipt r = anaPaysNovember();
        r.amount = receivedAmountOf(charged->format());
        prompt.clear();
        const ReceiptSaveOutcome outcome = save(r);
        EXPECT_EQ(outcome.kind, ReceiptSaveOutcome::Kind::Refused) << c.base;
        EXPECT_EQ(outcome.focus, QStringLiteral("R7"));
        EXPECT_EQ(prompt.lastText(), QStringLiteral("Valor acima do limite de 99.999.999,99.")) << c.base;
    }
    EXPECT_EQ(snapshot(), before);
    // The rate is in hundredths of a percent: 1000 is 10%, so 100,00 becomes 110,00.
    EXPECT_EQ(withSurcharge(Money::fromCents(10000), 1000), Money::fromCents(11000));
}

// The receipt writes or reads five files: whichever is damaged or held by
// another program is the one the message names, and nothing is stored.
// The picked entry is overdue only past its due day; a row without a day never is.
TEST(ReceiptDesk, DaysOverdueCountOnlyPastTheDueDay)
{
    const QDate today(2026, 12, 10);
    // The due day itself is not overdue, so the smallest answer is 1, on the day after. From
    // 30/11/2026 to 10/12/2026 the count is 10.
    const std::pair<QDate, std::optional<qint64>> cases[] = {
        {QDate(), std::nullopt}, {today.addDays(1), std::nullopt}, {today, std::nullopt}, {QDate(2026, 11, 30), 10}};
    for (const auto& [due, days] : cases) EXPECT_EQ(daysOverdue(due, today), days) << due.toString().toStdString();
    // A rate of 0 gives no value rather than the same amount, so callers must handle the empty
    // result.
    EXPECT_EQ(withSurcharge(Money::fromCents(10000), 0), std::nullopt);
}

TEST_F(Receipts, AFailingFileIsNamedWhicheverFileOfTheSaveItIs)
{
    const Receipt typed = anaPaysNovember();
    expectEachFaultNamesItsFile(f,
                                {{QStringLiteral("ALU.Mdb")}, {kReceipts}, {kLedger}, {QStringLiteral("MOALU.MDB")}, {kCash}},
                                [&] {
                                    // A copy for each fault, because a save writes into the
                                    // receipt it is given.
                                    Receipt r = typed;
                                    prompt.clear();
                                    // The save does not throw on a bad file. It reports Failed and
                                    // puts the message on the prompt, which is where the name is
                                    // looked for.
                                    EXPECT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Failed);
                                    return prompt.lastText();
                                });
}

}  // namespace

// Every stored field of a receipt comes back as it was saved, by its number
// and in its day's listing: days at the ends of a month and a year, the
// smallest and the largest amount, accented and empty texts.
TEST_F(Receipts, AStoredReceiptReadsBackFieldByField)
{
    struct Case {
        const char* payer;
        const char* receivedOn;
        const char* amount;
        const char* identityDocument;
        const char* bankAndCheque;
        const char* dueDay;
        const char* receivedBy;
    } cases[] = {
        {"JOÃO D'ÁVILA", "29/02/2028", "0,01", "12.345.678-9", "ITAÚ 001234", "05", "JOSÉ"},
        {"DIEGO ROCHA", "31/12/2026", "99.999.999,99", "", "", "", ""},
        {"ANA SOUZA", "01/01/2027", "1.234,5", "RG 1", "", "31", "JOSE"},
    };
    // Turns a receipt into a list of texts, so that a mismatch shows the field. The payment form,
    // the teacher, the picked entry and the saved flag are left out, so this test promises nothing
    // about reading them back.
    const auto stored = [](const Receipt& r) {
        return QStringList{r.number,       r.hiddenTeacher,  r.payer,          r.identityDocument, r.refersTo,
                           r.modality,     r.classGroup,     dates::show(r.receivedOn), r.amount.format(), r.bankAndCheque,
                           r.dueDay,       r.referenceMonth, r.receivedBy,     QStringList(r.gym.begin(), r.gym.end()).join(u'|')};
    };
    for (const Case& c : cases) {
        Receipt r = blankReceipt({}, book, clock.today());
        r.hiddenTeacher = QStringLiteral("PROF. CARLOS");
        r.payer = QString::fromUtf8(c.payer);
        r.identityDocument = QString::fromUtf8(c.identityDocument);
        r.refersTo = QStringLiteral("MENSALIDADE");
        r.modality = QStringLiteral("NATAÇÃO");
        r.classGroup = QStringLiteral("0002");
        r.receivedOn = receivedDayOf(QString::fromLatin1(c.receivedOn));
        r.amount = receivedAmountOf(QString::fromLatin1(c.amount));
        r.bankAndCheque = QString::fromUtf8(c.bankAndCheque);
        r.dueDay = QString::fromLatin1(c.dueDay);
        r.referenceMonth = QStringLiteral("MARÇO");
        r.receivedBy = QString::fromUtf8(c.receivedBy);
        ASSERT_EQ(save(r).kind, ReceiptSaveOutcome::Kind::Stored) << c.payer;
        // Taken after the save, which sets the number and the gym's details; taken before it, the
        // list would differ from the stored row.
        const QStringList saved = stored(r);
        // If the number is not found, the empty receipt makes the comparison fail instead of
        // ending the test program.
        EXPECT_EQ(stored(book.find(r.number).value_or(Receipt{})), saved) << c.payer;
        // First and last day are the same, so the listing has to include both ends.
        ReceiptPages day(f.data(), r.receivedOn, r.receivedOn);
        const QList<Receipt> listed = day.next(10);
        // The three cases fall on different days, and the seeded receipts are on 01/01/2026, so
        // exactly one receipt belongs to each day. Asking for up to ten lets a stray one show.
        ASSERT_EQ(listed.size(), 1) << c.payer;
        EXPECT_EQ(stored(listed[0]), saved) << c.payer;
    }
}
