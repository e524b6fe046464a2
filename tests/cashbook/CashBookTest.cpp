/*
 * Exercises the cash book against real database files in throwaway folders: numbering, writing,
 * listing, totals, deleting and changing entries, and the mapping between an entry and its
 * columns. Small helpers seed rows and build entries, and each case starts from a folder of its
 * own so that stored codes cannot leak into the next one, except where one book is filled on
 * purpose. Deletes and in-place changes follow one path: list a row, alter the book behind it,
 * then act with the old listing and check both the outcome and what is stored.
 */
#include "cashbook/CashBook.h"
#include "cashbook/CashDesk.h"
#include "base/Dates.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <variant>

using namespace kv;
using namespace kv::cashbook;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

// Seeds a row without going through the book, so a test can store codes the book would not give,
// such as "ABC" or an empty one. Day and amount are given as a person writes them and end up in
// the stored form: "1,00" is read back as 100 in the delete test. A6 gets no value, which is why
// queries on these rows wrap it in coalesce.
void addRow(const TestFolder& f, const QString& code, const QString& date, const QString& kind, const QString& amount,
            const QString& document = {})
{
    insertRow(f.open(kCashFile), kCashTable, {{QStringLiteral("codigo"), code}, {QStringLiteral("A1"), date},
                                          {QStringLiteral("A2"), kind}, {QStringLiteral("A3"), document},
                                          {QStringLiteral("A5"), amount}});
}

// The code is left empty because the book gives it on adding. An invalid date is passed on
// untouched, which the refusal test relies on.
CashEntry entry(const QDate& date, const QString& kind, const Money& amount)
{
    CashEntry e;
    e.date = date;
    e.setKindWord(kind);
    e.amount = amount;
    e.description = QStringLiteral("TESTE");
    return e;
}

// Counts the rows in the file itself, so a row the book would fail to list still shows up.
int rowCount(const TestFolder& f)
{
    return f.value(kCashFile, QStringLiteral("SELECT count(*) FROM CADA")).toInt();
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the
// selection.
QStringList codes(const QList<CashEntry>& entries)
{
    QStringList out;
    for (const CashEntry& e : entries) out << e.code;
    return out;
}

// The next code is one more than the highest number stored, padded to seven digits and growing to
// eight when they run out. Codes that are empty or not numbers are passed over: "0000005", "ABC"
// and "" give "0000006".
TEST(CashBookNumbering, NextCodeWhateverIsStored)
{
    struct Case {
        QStringList stored;
        const char* expected;
    };
    // The last case needs the codes compared as numbers. As text "9999999" sorts after "10000000",
    // and the next code would come out as "10000000", which is already taken.
    const Case cases[] = {
        {{}, "0000001"},
        {{"0000122", "0000123"}, "0000124"},
        {{"0000005", "ABC", ""}, "0000006"},
        {{"9999999"}, "10000000"},
        {{"9999999", "10000000"}, "10000001"},
    };
    for (const Case& c : cases) {
        TestFolder f;
        for (const QString& code : c.stored) addRow(f, code, QStringLiteral("01/03/2026"), kCredit, QStringLiteral("1,00"));
        const QString code = CashBook(f.data()).add(entry(QDate(2026, 3, 10), kCredit, Money::fromCents(100)));
        EXPECT_EQ(code, QString::fromLatin1(c.expected)) << c.stored.join(QLatin1Char(',')).toStdString();
    }
}

// A day and an amount as held, or as typed into the window's boxes.
TEST(CashBookWriters, DatesAndAmountsInEveryFormTheWritersPass)
{
    // Each side holds either the finished value or the typed text; the alternative held decides
    // whether the parser runs before the entry is built.
    struct Case {
        std::variant<QDate, QString> date;
        std::variant<Money, QString> amount;
        QDate storedDate;
        qint64 cents;
    };
    // Typed amounts may have thousands points, one decimal or a minus sign. Extra decimals are
    // rounded, not cut: "106,9893" is stored as 10699 cents, where cutting would give 10698.
    const Case cases[] = {
        {QDate(2026, 3, 10), Money::fromCents(123456), QDate(2026, 3, 10), 123456},
        {QStringLiteral("09/03/2026"), QStringLiteral("1.234,56"), QDate(2026, 3, 9), 123456},
        {QStringLiteral("09/03/2026"), QStringLiteral("150,5"), QDate(2026, 3, 9), 15050},
        {QStringLiteral("09/03/2026"), QStringLiteral("-50,00"), QDate(2026, 3, 9), -5000},
        {QStringLiteral("09/03/2026"), QStringLiteral("106,9893"), QDate(2026, 3, 9), 10699},
    };
    for (const Case& c : cases) {
        TestFolder f;
        CashBook book(f.data());
        // Text that is no date becomes an invalid QDate here, which the book refuses with a
        // DbError, so a mistyped case fails instead of storing another day.
        const QDate date = std::holds_alternative<QDate>(c.date) ? std::get<QDate>(c.date)
                                                                 : dates::parse(std::get<QString>(c.date)).value_or(QDate());
        const Money amount = std::holds_alternative<Money>(c.amount) ? std::get<Money>(c.amount)
                                                                     : typedCashAmount(std::get<QString>(c.amount));
        // The entry is found again by the code the book returned, which also proves that this code
        // is the one stored.
        const QString code = book.add(entry(date, kDebit, amount));
        const auto stored = book.find(code);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->date, c.storedDate);
        EXPECT_EQ(stored->amount.cents(), c.cents) << amount.format().toStdString();
        EXPECT_EQ(stored->kindWord(), kDebit);
    }
}

TEST(CashBookWriters, RefusesWhatIsNoDateOrNoAmountAndStoresNothing)
{
    TestFolder f;
    CashBook book(f.data());
    // February has no 31st day, so parsing yields nothing and the book is handed an invalid date.
    EXPECT_THROW(book.add(entry(dates::parse(QStringLiteral("31/02/2026")).value_or(QDate()), kCredit, Money::fromCents(100))),
                 DbError);
    // Parsing and adding both stand inside the check, so a DbError from either step satisfies it.
    // The row count below then shows that neither refusal left a row behind.
    EXPECT_THROW(book.add(entry(QDate(2026, 3, 10), kCredit, typedCashAmount(QStringLiteral("abc")))), DbError);
    EXPECT_EQ(rowCount(f), 0);
}

TEST(CashBookWriters, FieldsOfTheFeeReceipt)
{
    TestFolder f;
    CashEntry e = entry(QDate(2026, 3, 10), kCredit, Money::fromCents(8000));
    e.modality = QStringLiteral("MUSCULAÇÃO");
    // The desk mark is what makes the book store the receipt's columns; the next test sets a
    // modality without it and finds them all NULL.
    e.deskMark = QStringLiteral("KORVANEL");
    CashBook(f.data()).add(e);
    // Joining with || gives NULL as soon as one part is NULL, so this result also proves that A100
    // holds empty text and not NULL. A10 is expected to be NULL, hence its coalesce.
    EXPECT_EQ(f.value(kCashFile, QStringLiteral("SELECT A11 || '|' || A13 || '|' || A100 || '|' || "
                                                "coalesce(A10, 'NULL') FROM CADA")),
              QStringLiteral("MUSCULAÇÃO|KORVANEL||NULL"));
}

// The other writers leave the fee receipt's columns and the plan without a
// value, as the file always held them.
TEST(CashBookWriters, AnEntryWithoutTheDeskMarkStoresNoneOfTheReceiptsFields)
{
    TestFolder f;
    CashEntry e = entry(QDate(2026, 3, 10), kCredit, Money::fromCents(8000));
    e.modality = QStringLiteral("MUSCULAÇÃO");
    e.teacher = QStringLiteral("JOSE");
    const QString code = CashBook(f.data()).add(e);
    EXPECT_EQ(f.value(kCashFile, QStringLiteral("SELECT count(*) FROM CADA WHERE A11 IS NULL AND A13 IS NULL "
                                                "AND A100 IS NULL AND PLANO IS NULL")),
              QStringLiteral("1"));
    // The modality set on the entry was dropped on writing, so reading it back gives an empty one
    // even though the caller had filled it in.
    EXPECT_TRUE(CashBook(f.data()).find(code)->modality.isEmpty());
}

// A writer's own rows and its cash entry are stored together or not at all.
TEST(CashBookWriters, EntryBelongsToTheCallersUnitOfWork)
{
    TestFolder f;
    addRow(f, QStringLiteral("0000041"), QStringLiteral("01/03/2026"), kCredit, QStringLiteral("1,00"));
    // A unit of work must name every file it touches, the cash file included, or adding a cash
    // entry to it is refused.
    const QStringList files{QStringLiteral("C20.Mdb"), kCashFile};
    {
        UnitOfWork work(f.data(), files);
        insertRow(work.db(), work.table(QStringLiteral("C20.Mdb"), QStringLiteral("C20")),
                         {{QStringLiteral("CODIGO"), QStringLiteral("000045")}});
        // The new code follows the highest one stored, 41, and is handed out before anything is
        // committed.
        EXPECT_EQ(CashBook::add(work, entry(QDate(2026, 3, 10), kCredit, Money::fromCents(1000))),
                  QStringLiteral("0000042"));
        // not committed
    }
    // Leaving the block without a commit undoes both inserts: the cash file is back to its seeded
    // row and C20 is empty.
    EXPECT_EQ(rowCount(f), 1);
    EXPECT_EQ(f.value(QStringLiteral("C20.Mdb"), QStringLiteral("SELECT count(*) FROM C20")), QStringLiteral("0"));
    {
        UnitOfWork work(f.data(), files);
        insertRow(work.db(), work.table(QStringLiteral("C20.Mdb"), QStringLiteral("C20")),
                         {{QStringLiteral("CODIGO"), QStringLiteral("000045")}});
        CashBook::add(work, entry(QDate(2026, 3, 10), kCredit, Money::fromCents(1000)));
        // The second entry must see the first one's uncommitted row to get the following number.
        // The undone 42 is free again, so the two become 42 and 43, the highest code checked
        // below.
        CashBook::add(work, entry(QDate(2026, 3, 10), kCredit, Money::fromCents(500)));
        work.commit();
    }
    EXPECT_EQ(rowCount(f), 3);
    EXPECT_EQ(f.value(kCashFile, QStringLiteral("SELECT max(codigo) FROM CADA")), QStringLiteral("0000043"));
}

TEST(CashBookWriters, UnitOfWorkWithoutTheCashFileIsRefused)
{
    TestFolder f;
    UnitOfWork work(f.data(), QStringList{QStringLiteral("C20.Mdb")});
    // Without the cash file in the unit the entry could not be stored together with the caller's
    // rows, so the book throws instead of opening the file by itself.
    EXPECT_THROW(CashBook::add(work, entry(QDate(2026, 3, 10), kCredit, Money::fromCents(100))), DbError);
}

TEST(CashBookReading, DayAllEntriesAndTotals)
{
    TestFolder f;
    // Rows go in out of order, with codes on both sides of the step from seven to eight digits, so
    // neither the order of insertion nor a text sort gives the expected lists.
    addRow(f, QStringLiteral("0000003"), QStringLiteral("10/03/2026"), kDebit, QStringLiteral("150,00"));
    addRow(f, QStringLiteral("0000001"), QStringLiteral("10/03/2026"), kCredit, QStringLiteral("100,00"));
    addRow(f, QStringLiteral("0000002"), QStringLiteral("09/03/2026"), kCredit, QStringLiteral("1.000,00"));
    addRow(f, QStringLiteral("10000000"), QStringLiteral("10/03/2026"), kCredit, QStringLiteral("0,50"));
    addRow(f, QStringLiteral("9999999"), QStringLiteral("10/03/2026"), QStringLiteral("Outro"), QStringLiteral("7,00"));
    CashBook book(f.data());

    const QList<CashEntry> day = book.entriesOf(QDate(2026, 3, 10));
    EXPECT_EQ(codes(day), (QStringList{"0000001", "0000003", "9999999", "10000000"}));
    // The "Outro" entry of 7,00 is listed but counts on neither side: credits are 100,00 + 0,50
    // and debits 150,00, which leaves -49,50.
    const CashTotals t = totalsOf(day);
    EXPECT_EQ(t.debits.format(), QStringLiteral("150,00"));
    EXPECT_EQ(t.credits.format(), QStringLiteral("100,50"));
    EXPECT_EQ(t.balance().format(), QStringLiteral("-49,50"));

    EXPECT_TRUE(book.entriesOf(QDate(2026, 3, 11)).isEmpty());
    EXPECT_EQ(totalsOf({}).balance().format(), QStringLiteral("0,00"));

    const QList<CashEntry> all = book.allEntries();
    // Over the whole book the day comes before the code, so "0000002" of the 9th leads. Its
    // 1.000,00 turns the balance of -49,50 into 950,50.
    EXPECT_EQ(codes(all), (QStringList{"0000002", "0000001", "0000003", "9999999", "10000000"}));
    EXPECT_EQ(totalsOf(all).balance().format(), QStringLiteral("950,50"));
}

// The delete takes the entry the list showed, by its code or, for an entry
// stored without one, by its row id, and only while it reads as shown.
TEST(CashBookReading, RemoveTakesTheEntryOnlyAsListed)
{
    const struct {
        const char* name;
        const char* code;       // the listed entry's, NULL for none
        const char* meanwhile;  // statements on the book, a line each
        const char* shownCode;  // the code the listed row is made to show, when not its own
        SaveOutcome outcome;
    } cases[] = {
        {"as listed", "0000002", "", nullptr, SaveOutcome::Saved},
        {"as listed, stored without a code", nullptr, "", nullptr, SaveOutcome::Saved},
        {"as listed, stored with an empty code", "", "", nullptr, SaveOutcome::Saved},
        {"a code no entry holds", "0000002", "", "0000009", SaveOutcome::DeletedElsewhere},
        {"a code that is a statement", "0000002", "", "x' OR '1'='1", SaveOutcome::DeletedElsewhere},
        {"changed", "0000002", "UPDATE CADA SET A5 = 200 WHERE A6 = 'LUZ'", nullptr, SaveOutcome::ChangedElsewhere},
        {"changed, stored without a code", nullptr, "UPDATE CADA SET A5 = 200 WHERE A6 = 'LUZ'", nullptr,
         SaveOutcome::ChangedElsewhere},
        {"deleted", "0000002", "DELETE FROM CADA WHERE A6 = 'LUZ'", nullptr, SaveOutcome::DeletedElsewhere},
        {"deleted, stored without a code", nullptr, "DELETE FROM CADA WHERE A6 = 'LUZ'", nullptr, SaveOutcome::DeletedElsewhere},
        {"deleted, and its code given to another entry", "0000002",
         "DELETE FROM CADA WHERE A6 = 'LUZ'\n"
         "INSERT INTO CADA (codigo, A1, A2, A5, A6) VALUES ('0000002', '2026-03-10', 'Crédito', 9000, 'ANA SOUZA')",
         nullptr, SaveOutcome::ChangedElsewhere},
        {"deleted, and its row id given to another entry without a code", nullptr,
         "DELETE FROM CADA WHERE A6 = 'LUZ'\n"
         "INSERT INTO CADA (rowid, A1, A2, A5, A6) VALUES (2, '2026-03-10', 'Crédito', 9000, 'ANA SOUZA')",
         nullptr, SaveOutcome::ChangedElsewhere},
    };
    // Each case lists the day, lets the statements run as if from another desk, and only then
    // deletes with the listing taken before them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder f;
        addRow(f, QStringLiteral("0000001"), QStringLiteral("10/03/2026"), kCredit, QStringLiteral("1,00"));
        // The row id is fixed at 2 so that a later statement can give the same id to another
        // entry. A null code is bound as NULL, which the book must treat like an empty one: both
        // are found by row id.
        f.exec(kCashFile, QStringLiteral("INSERT INTO CADA (rowid, codigo, A1, A2, A5, A6) VALUES (2, ?, '2026-03-10', ?, 100, 'LUZ')"),
               {c.code ? QVariant(QString::fromLatin1(c.code)) : QVariant(), kDebit});
        const CashBook book(f.data());
        const QList<ListedEntry> listed = book.listedOf(QDate(2026, 3, 10));
        ASSERT_EQ(listed.size(), 2);
        // An entry without a code sorts before "0000001" and one with code "0000002" after it, so
        // the position depends on the case. The check below stops the test if the wrong row was
        // picked.
        ListedRow row = listed.at(c.code && *c.code ? 1 : 0).row;
        ASSERT_EQ(row.shown.value(QStringLiteral("A6")), QStringLiteral("LUZ"));
        // Only the listing is altered, not the book. The code shown is what the delete searches
        // by, so one that no entry holds is reported as deleted elsewhere, and quotes in it are
        // plain text.
        if (c.shownCode) row.shown[QStringLiteral("codigo")] = QString::fromLatin1(c.shownCode);
        for (const QString& statement : QString::fromUtf8(c.meanwhile).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            f.exec(kCashFile, statement);
        // The coalesce calls keep rows with a NULL code or description in the snapshot, as
        // group_concat skips NULL values; "-" also tells a missing code from an empty one.
        const QString before = f.value(kCashFile, QStringLiteral("SELECT group_concat(coalesce(codigo, '-') || '|' || A5 || '|' || coalesce(A6, '')) FROM CADA"));

        EXPECT_EQ(book.remove(row), c.outcome);
        const QString after = f.value(kCashFile, QStringLiteral("SELECT group_concat(coalesce(codigo, '-') || '|' || A5 || '|' || coalesce(A6, '')) FROM CADA"));
        // A delete that succeeds leaves just the seeded row, code 0000001 with 100 cents and no
        // description. With every other outcome the book must be exactly as the other desk left
        // it.
        EXPECT_EQ(after, c.outcome == SaveOutcome::Saved ? QStringLiteral("0000001|100|") : before);
    }
}

// The row of the code as the search list shows it: its id and the text of each column.
std::pair<qint64, QMap<QString, QString>> listed(const TestFolder& f, const char* code)
{
    // The row id is selected first because it is read by position, while the other columns are
    // read by name.
    Rows rows = f.open(kCashFile).query(QStringLiteral("SELECT rowid AS kv_rowid, * FROM CADA WHERE codigo = ?"), {QString::fromLatin1(code)});
    // A code that is not stored gives id -1 and an empty map rather than a failure here.
    if (!rows.next()) return {-1, {}};
    QMap<QString, QString> shown;
    for (CashField field : {CashField::Date, CashField::Kind, CashField::Document, CashField::Form, CashField::Amount,
                            CashField::Description, CashField::Code, CashField::CostCentre})
        shown.insert(cashColumn(field), rows.text(cashColumn(field)));
    return {rows.integer(0), shown};
}

TEST(CashBookWriters, AFieldChangedInPlaceKeepsItsKindAndLandsOnlyOnTheRowListed)
{
    TestFolder f;
    addRow(f, QStringLiteral("0000001"), QStringLiteral("10/03/2026"), kCredit, QStringLiteral("1,00"));
    addRow(f, QStringLiteral("0000002"), QStringLiteral("10/03/2026"), kDebit, QStringLiteral("10,00"));
    const CashBook book(f.data());
    auto [id, row] = listed(f, "0000002");
    // The amount goes from 10,00 to 1.234,56, which makes the listing held in row out of date for
    // the next call.
    EXPECT_EQ(book.changeField(id, row, QStringLiteral("A5"), QVariant::fromValue(Money::fromCents(123456))), SaveOutcome::Saved);
    // Listed before that change, the row is no longer as shown.
    EXPECT_EQ(book.changeField(id, row, QStringLiteral("A1"), QDate(2026, 4, 1)), SaveOutcome::ChangedElsewhere);
    // Each saved change needs a fresh listing before the next one, since the comparison is with
    // every column shown and not only the one being changed.
    std::tie(id, row) = listed(f, "0000002");
    EXPECT_EQ(book.changeField(id, row, QStringLiteral("A1"), QDate(2026, 4, 1)), SaveOutcome::Saved);
    std::tie(id, row) = listed(f, "0000002");
    // The column must be the name of a single column. Text that would set two of them throws, and
    // the entry read next still has the amount and day saved before.
    EXPECT_THROW((void)book.changeField(id, row, QStringLiteral("A6 = 'x', A5"), 0), DbError);
    const auto changed = book.find(QStringLiteral("0000002"));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->amount, Money::fromCents(123456));
    EXPECT_EQ(changed->date, QDate(2026, 4, 1));
    EXPECT_EQ(book.find(QStringLiteral("0000001"))->amount, Money::fromCents(100));

    // Deleted by another desk, and its row id given to a receipt's credit:
    // the change reaches neither.
    f.exec(kCashFile, QStringLiteral("DELETE FROM CADA WHERE codigo = '0000002'"));
    EXPECT_EQ(book.changeField(id, row, QStringLiteral("A5"), QVariant::fromValue(Money::fromCents(1500))), SaveOutcome::DeletedElsewhere);
    f.exec(kCashFile, QStringLiteral("INSERT INTO CADA (rowid, codigo, A1, A2, A5, A6) VALUES (?, '0000003', '2026-03-10', ?, 9000, 'ANA SOUZA')"),
           {id, kCredit});
    // The row id exists again but now belongs to code 0000003, while the listing shows 0000002.
    // The row listed therefore counts as deleted, not as changed, and the 9000 cents stay.
    EXPECT_EQ(book.changeField(id, row, QStringLiteral("A5"), QVariant::fromValue(Money::fromCents(1500))), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(book.find(QStringLiteral("0000003"))->amount, Money::fromCents(9000));
}

}  // namespace

// Checks the mapping both ways: a row written in plain SQL must read as the expected entry, and
// that entry inserted into an empty book must read back equal.
TEST(CashEntryColumns, EveryColumnReadsIntoItsFieldAndTheFieldsBackIntoTheirColumns)
{
    struct Case {
        const char *code, *storedDay, *kind, *modality;
        qint64 cents;
        CashKind typed;
    };
    const Case cases[] = {
        {"0000001", "2026-03-10", "Crédito", "MUSCULAÇÃO", 123456, CashKind::Credit},
        {"0000002", "2026-02-28", "Débito", "", -5000, CashKind::Debit},
        // Any other word is kept as it was, letter case and all.
        {"0000003", "2026-03-01", "CRÉDITO extra", "", 1, CashKind::Other},
        {"0000004", "", "", "PILATES", 0, CashKind::Other},
    };
    // One book serves all the cases, because the totals at the end are taken over the four rows
    // together.
    TestFolder f;
    const CashBook book(f.data());
    for (const Case& c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // An empty day is stored as NULL through nullif. Code-based texts such as "DOC0000001"
        // differ between columns, so two columns swapped in the mapping would show.
        f.exec(kCashFile,
               QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A4, A5, A6, NOME, A10, A11) "
                              "VALUES (?, nullif(?, ''), ?, 'DOC' || ?, 'PIX', ?, 'HIST ' || ?, 'CENTRO ' || ?, 'X', ?)"),
               {code, QString::fromLatin1(c.storedDay), QString::fromUtf8(c.kind), code, c.cents, code, code,
                QString::fromUtf8(c.modality)});
        CashEntry expected;
        expected.code = code;
        // An empty text gives an invalid date, the same as the entry read from a NULL day must
        // hold.
        expected.date = QDate::fromString(QString::fromLatin1(c.storedDay), Qt::ISODate);
        expected.setKindWord(QString::fromUtf8(c.kind));
        expected.document = QStringLiteral("DOC") + code;
        expected.form = QStringLiteral("PIX");
        expected.amount = Money::fromCents(c.cents);
        expected.description = QStringLiteral("HIST ") + code;
        expected.costCentre = QStringLiteral("CENTRO ") + code;
        expected.modality = QString::fromUtf8(c.modality);
        EXPECT_EQ(expected.kind, c.typed) << c.code;
        EXPECT_EQ(expected.kindWord(), QString::fromUtf8(c.kind)) << c.code;
        EXPECT_EQ(book.find(code), expected) << c.code;
        // A second folder is needed because the entry is inserted with its code as it stands, not
        // numbered by the book, and the first folder already holds that code.
        TestFolder copy;
        const Connection db = copy.open(kCashFile);
        cashEntries().insert(db, expected);
        EXPECT_EQ(cashEntries().find(db, {code}), expected) << c.code;
    }
    // Only the two words count in the totals.
    const CashTotals t = totalsOf(book.allEntries());
    // The 1 cent of "CRÉDITO extra" is left out of the credits because its word is not exactly the
    // credit word. A negative debit keeps its sign in the sum.
    EXPECT_EQ(t.credits.cents(), 123456);
    EXPECT_EQ(t.debits.cents(), -5000);
}
