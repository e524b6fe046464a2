/*
 * Runs the cash book's queries, sums, cell checks and report staging on a temporary data folder,
 * without windows. Entries are written straight into the cash file; the query builders return SQL
 * with its parameters, which the fixture runs to compare codes and their order. The staging
 * functions read the same entries and fill a Rela2 table, which is read back as joined text. Each
 * run of a staging replaces the rows of the run before, so one test can stage several times on one
 * book.
 */
#include "cashbook/CashDesk.h"
#include "cashbook/CashReports.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::cashbook;
using kv::test::TestFolder;

namespace {

struct Book {
    TestFolder f;
    // Amounts are in cents and days are ISO text. The payment form is fixed as PIX, which the day
    // report later shows as "Forma: PIX".
    void add(const char* code, const char* date, const char* kind, qint64 cents, const char* centre = "", const char* document = "",
             const char* modality = "")
    {
        // The code is bound twice, as the key and to build the description, so 0000001 gets "DESC
        // 0000001".
        f.exec(kCashFile, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A4, A5, A6, NOME, A11) VALUES (?, ?, ?, ?, 'PIX', ?, 'DESC ' || ?, ?, ?)"),
               {QString::fromLatin1(code), QString::fromLatin1(date), QString::fromUtf8(kind), QString::fromLatin1(document), cents,
                QString::fromLatin1(code), QString::fromUtf8(centre), QString::fromUtf8(modality)});
    }
    QStringList codes(const CashQuery& q) const
    {
        QStringList out;
        Rows r = f.open(kCashFile).query(q.sql, q.params);
        while (r.next()) out << r.text(QStringLiteral("codigo"));
        return out;
    }
    // The column list is pasted into the SELECT as it stands. Reading by rowid keeps the order in
    // which the rows were staged, so the tests check that order too.
    QStringList staged(const char* file, const char* columns) const
    {
        QStringList out;
        Rows r = f.open(QString::fromLatin1(file)).query(QStringLiteral("SELECT %1 FROM Rela2 ORDER BY rowid").arg(QLatin1String(columns)));
        while (r.next()) {
            QStringList cells;
            for (int i = 0; i < r.columnCount(); ++i) cells << r.text(i);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
};

TEST(CashSearch, ListsAndSumsOfAPeriodAndACostCentre)
{
    Book b;
    b.add("0000001", "1999-12-31", "Crédito", 100);
    b.add("0000002", "2026-03-01", "Crédito", 1000, "ALUGUEL");
    b.add("0000003", "2026-03-09", "Débito", 5000, "aluguel");
    b.add("0000004", "2026-03-05", "CRÉDITO extra", 300, "A'B");
    b.add("0000005", "2026-03-05", "Outro", 700, "*");
    b.add("0000006", "2026-04-01", "Crédito", 100);
    const QDate from(2026, 3, 1), to(2026, 3, 9);
    // Entries go by day and then by code: 0000004 and 0000005 of 5 March come before 0000003 of 9
    // March.
    EXPECT_EQ(b.codes(allEntriesQuery()), (QStringList{"0000001", "0000002", "0000004", "0000005", "0000003", "0000006"}));
    // Both ends belong to the period: the entries of 1 and 9 March are listed.
    EXPECT_EQ(b.codes(periodQuery(from, to)), (QStringList{"0000002", "0000004", "0000005", "0000003"}));
    CashTotals t = periodSums(b.f.data(), from, to);
    // 10,00 plus the 3,00 of "CRÉDITO extra": capitals and trailing words do not keep a kind out
    // of the credits. "Outro" enters neither side.
    EXPECT_EQ(t.credits.format(), QStringLiteral("13,00"));
    EXPECT_EQ(t.debits.format(), QStringLiteral("50,00"));
    EXPECT_EQ(t.balance().format(), QStringLiteral("-37,00"));

    // Letter case is ignored in the cost centre, so "aluguel" is found as well and the balance is
    // 10,00 - 50,00.
    EXPECT_EQ(b.codes(costCentreQuery(from, to, QStringLiteral("ALUGUEL"))), (QStringList{"0000002", "0000003"}));
    t = periodSums(b.f.data(), from, to, QStringLiteral("ALUGUEL"));
    EXPECT_EQ(t.balance().format(), QStringLiteral("-40,00"));
    EXPECT_EQ(b.codes(costCentreQuery(from, to, QStringLiteral("A'B"))), QStringList{"0000004"});
    // The asterisk is an ordinary character here, not a pattern for all centres. Its one entry has
    // the kind "Outro", hence the zero balance.
    EXPECT_EQ(b.codes(costCentreQuery(from, to, QStringLiteral("*"))), QStringList{"0000005"});
    EXPECT_EQ(periodSums(b.f.data(), from, to, QStringLiteral("*")).balance().format(), QStringLiteral("0,00"));

    // Smallest amount first: 3,00, 7,00, 10,00, 50,00.
    EXPECT_EQ(b.codes(sortedQuery(from, to, CashOrder::Amount)), (QStringList{"0000004", "0000005", "0000002", "0000003"}));
    EXPECT_EQ(b.codes(sortedQuery(from, to, CashOrder::CostCentre)).first(), QStringLiteral("0000005"));
}

TEST(CashSearch, CellEditsAreChecked)
{
    struct Case {
        const char* field;
        const char* typed;
        bool accepted;
    };
    // The code takes no edit, a day must exist in the calendar, an amount needs at least one
    // digit, and a kind must be one of the two words in whatever case. The description may hold a
    // quote.
    const Case cases[] = {
        {"codigo", "0000009", false}, {"A1", "31/02/2026", false}, {"A1", "28/02/2026", true}, {"A5", "abc", false},
        {"A5", ",", false},           {"A5", "10,555", true},      {"A2", "Outro", false},     {"A2", "débito", true},
        {"A6", "D'ÁGUA", true},
    };
    for (const Case& c : cases) {
        const CellEdit e = checkCellEdit(QString::fromLatin1(c.field), QString::fromUtf8(c.typed));
        EXPECT_EQ(e.error.isEmpty(), c.accepted) << c.field << " " << c.typed;
    }
    // The checked value is what gets stored, not the typed text: half a cent rounds up, from
    // 10,555 to 1056 cents, and "débito" becomes the standard spelling.
    EXPECT_EQ(checkCellEdit(QStringLiteral("A5"), QStringLiteral("10,555")).value.value<Money>().cents(), 1056);
    EXPECT_EQ(checkCellEdit(QStringLiteral("A2"), QStringLiteral("débito")).value.toString(), kDebit);
    EXPECT_EQ(checkCellEdit(QStringLiteral("A1"), QStringLiteral("28/02/2026")).value.toDate(), QDate(2026, 2, 28));
}

TEST(CashReports, DayStagingHoldsTheDaysEntriesAndTheirOwnBalance)
{
    Book b;
    b.add("0000002", "2026-03-10", "Débito", 3000, "", "123");
    b.add("0000001", "2026-03-10", "Crédito", 10000, "", "09:00:00");
    b.add("0000003", "2026-03-09", "Crédito", 99900);
    // A leftover row, which the staging has to clear before it writes its own.
    b.f.exec(QStringLiteral("Rela2cx.Mdb"), QStringLiteral("INSERT INTO Rela2 (CODIGO) VALUES ('old')"));
    EXPECT_EQ(stageDayReport(b.f.data(), QDate(2026, 3, 10), QStringLiteral("ACADEMIA X"), QTime(9, 0)), 2);
    // The balance is the day's own, 100,00 - 30,00 = 70,00, repeated on both rows; the 999,00 of
    // the day before stays out. Rows are staged by code although they were added in reverse, and
    // the document is appended to the description.
    EXPECT_EQ(b.staged("Rela2cx.Mdb", "CODIGO, A1, hora, A2, A3, A4, A6, limi, NOME, SALDO, DE, CR, L"),
              (QStringList{QStringLiteral("0000001|10/03/2026|09:00:00|Crédito|09:00:00|Forma: PIX|DESC 0000001 09:00:00|70,00|ACADEMIA X|70,00||100,00|C"),
                           QStringLiteral("0000002|10/03/2026|09:00:00|Débito|123|Forma: PIX|DESC 0000002 123|70,00|ACADEMIA X|70,00|30,00||D")}));
    // A day without entries returns 0 and still empties the table, so no earlier day can be
    // printed in its place.
    EXPECT_EQ(stageDayReport(b.f.data(), QDate(2026, 3, 11), QStringLiteral("ACADEMIA X"), QTime(9, 0)), 0);
    EXPECT_TRUE(b.staged("Rela2cx.Mdb", "CODIGO").isEmpty());
}

TEST(CashReports, TillEntriesAreStagedWithTheirTime)
{
    Book b;
    const CashBook book(b.f.data());
    book.add(tillEntry(Till::Opening, QStringLiteral("150,00"), QDateTime(QDate(2026, 3, 10), QTime(8, 15, 30))));
    book.add(tillEntry(Till::Closing, QStringLiteral("40,00"), QDateTime(QDate(2026, 3, 10), QTime(18, 2, 3))));
    EXPECT_EQ(stageDayReport(b.f.data(), QDate(2026, 3, 10), QStringLiteral("ACADEMIA X"), QTime(19, 0)), 2);
    // The hora column is the time of the report, 19:00:00, while each till entry's own time
    // travels in its document and description. The empty payment form leaves "Forma: " bare.
    EXPECT_EQ(b.staged("Rela2cx.Mdb", "CODIGO, hora, A2, A3, A4, A6, SALDO, DE, CR, L"),
              (QStringList{QStringLiteral("0000001|19:00:00|Crédito|08:15:30|Forma: |Abertura de cx - saldo inicial. 08:15:30|110,00||150,00|C"),
                           QStringLiteral("0000002|19:00:00|Débito|18:02:03|Forma: |Fechamento de cx - retirada. 18:02:03|110,00|40,00||D")}));
}

TEST(CashReports, PeriodStagingByOption)
{
    Book b;
    b.add("0000001", "2026-03-01", "Débito", 10000);
    b.add("0000002", "2026-03-02", "Crédito", 8000, "", "", "PILATES");
    b.add("0000003", "2026-03-09", "Débito", 5000);
    b.add("0000004", "2026-03-10", "Débito", 1);
    const QDate from(2026, 3, 1), to(2026, 3, 9);
    stagePeriodReport(b.f.data(), from, to, PeriodOption::Complete);
    // The balance covers the whole period, 80,00 - 100,00 - 50,00 = -70,00, and stands on each
    // row. The entry of 10 March is past the last day.
    EXPECT_EQ(b.staged("Rela2.Mdb", "CODIGO, A10, DI, DF, SALDO, L"),
              (QStringList{"0000001||01/03/2026|09/03/2026|-70,00|D", "0000002|PILATES|01/03/2026|09/03/2026|-70,00|C",
                           "0000003||01/03/2026|09/03/2026|-70,00|D"}));
    stagePeriodReport(b.f.data(), from, to, PeriodOption::DebitsOnly);
    // With debits alone the balance is their sum with a minus sign: -(100,00 + 50,00).
    EXPECT_EQ(b.staged("Rela2.Mdb", "CODIGO, A10, SALDO, DE"),
              (QStringList{"0000001||-150,00|100,00", "0000003||-150,00|50,00"}));
    stagePeriodReport(b.f.data(), from, to, PeriodOption::CreditsOnly);
    // The modality PILATES, present in the complete staging, is left blank here.
    EXPECT_EQ(b.staged("Rela2.Mdb", "CODIGO, A10, SALDO, CR"), QStringList{"0000002||80,00|80,00"});
    // A period whose first day is after its last matches nothing, yet the old rows are still
    // removed.
    EXPECT_EQ(stagePeriodReport(b.f.data(), to, from, PeriodOption::Complete), 0);
    EXPECT_TRUE(b.staged("Rela2.Mdb", "CODIGO").isEmpty());
}

}  // namespace
