#include "fees/FeeGeneration.h"
#include "common/ReceivableListings.h"
#include "FeeFixture.h"
#include "support/FileFaults.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QString kLedger = QStringLiteral("CAIXA1.Mdb");

// The ledger as "NOME|A6|A1|A2|A3|A5|A4" lines in code order.
QStringList ledgerRows(const TestFolder& f)
{
    QStringList out;
    Rows r = f.open(kLedger).query(QStringLiteral("SELECT * FROM CADA ORDER BY CODIGO"));
    while (r.next())
        out << QStringList{r.text("NOME"), r.text("A6"), r.text("A1"), r.text("A2"), r.text("A3"), r.text("A5"), r.text("A4")}
                   .join(QLatin1Char('|'));
    return out;
}

QStringList names(const QList<EnrolmentLine>& lines)
{
    QStringList out;
    for (const auto& l : lines) out << l.name + QLatin1Char('/') + l.modality;
    return out;
}

struct Generation : ::testing::Test {
    Generation() { seedFeeFixture(f); }
    TestFolder f;
    FeeGeneration gen{f.data()};
};

TEST_F(Generation, BillsActiveMembersOnceForEachDueKeyAndListsTheInactive)
{
    const GenerationResult r = gen.generate(4, 2026);
    EXPECT_EQ(names(r.billed), (QStringList{"ANA SOUZA/MUSCULAÇÃO", "ANA SOUZA/NATAÇÃO", "DIEGO ROCHA/MUSCULAÇÃO",
                                            "DIEGO ROCHA/MUSCULAÇÃO"}));
    EXPECT_EQ(r.total.format(), QStringLiteral("1.530,00"));
    ASSERT_EQ(r.inactive.size(), 1);
    EXPECT_EQ(r.inactive[0].statusWord + QStringLiteral(": ") + r.inactive[0].name, QStringLiteral("BLOQUEADO: BRUNO LIMA"));
    EXPECT_EQ(ledgerRows(f), (QStringList{"ANA SOUZA|MUSCULAÇÃO|30/04/2026|30042026|ABRIL|120,00|A",
                                          "ANA SOUZA|NATAÇÃO|10/04/2026|10042026|ABRIL|1.250,00|A",
                                          "DIEGO ROCHA|MUSCULAÇÃO|15/04/2026|15042026|ABRIL|80,00|A"}));
    EXPECT_EQ(r.added, (QStringList{"0000001", "0000002", "0000003"}));
}

TEST_F(Generation, RunningAgainAddsNothingEvenAfterAFeeWasPaid)
{
    gen.generate(4, 2026);
    f.exec(kLedger, QStringLiteral("UPDATE CADA SET A4 = 'F', DP = '2026-04-02' WHERE CODIGO = '0000001'"));
    const GenerationResult again = gen.generate(4, 2026);
    EXPECT_EQ(again.billed.size(), 4);
    EXPECT_EQ(again.total.format(), QStringLiteral("1.530,00"));
    EXPECT_TRUE(again.added.isEmpty());
    EXPECT_EQ(ledgerRows(f).size(), 3);

    // A modality with an apostrophe goes through the duplicate test as well.
    addEnrolment(f, "0004", "D'ÁGUA", "0005", "05", "60,00");
    EXPECT_EQ(gen.generate(4, 2026).added.size(), 1);
    EXPECT_TRUE(gen.generate(4, 2026).added.isEmpty());
    EXPECT_EQ(ledgerRows(f).last(), QStringLiteral("DIEGO ROCHA|D'ÁGUA|05/04/2026|05042026|ABRIL|60,00|A"));
}

// The dialog over a long generation moves on what the rule tells: steps that
// never go back nor past the month's fees, ending at all of them, a fee
// already standing counted as done.
TEST_F(Generation, TellsItsProgressOverEveryFeeOfTheMonth)
{
    QList<std::pair<qint64, qint64>> told;
    const Progress progress = [&](qint64 done, qint64 total) { told.append({done, total}); };
    const GenerationResult r = gen.generate(4, 2026, progress);
    ASSERT_FALSE(told.isEmpty());
    for (qsizetype i = 0; i < told.size(); ++i) {
        EXPECT_EQ(told[i].second, r.billed.size());
        EXPECT_LE(told[i].first, told[i].second);
        if (i > 0) {
            EXPECT_GE(told[i].first, told[i - 1].first);
        }
    }
    EXPECT_EQ(told.last().first, r.billed.size());
}

// "Cancelar" on the dialog of a generation reaches the rule on its own
// thread: wherever the stop is seen before the commit, at the start, on the
// write's first fee or after its last, the ledger's bytes stay as they were.
TEST_F(Generation, AStopSeenBeforeTheCommitLeavesTheLedgerAsItWas)
{
    const struct {
        const char* when;
        bool atOnce;   // asked before the generation starts
        qint64 atFee;  // else asked when the write tells this many fees done (-1: the last)
    } cases[] = {{"before it starts", true, 0}, {"on the first fee", false, 0}, {"after the last fee", false, -1}};
    for (const auto& c : cases) {
        TestFolder g;
        seedFeeFixture(g);
        FeeGeneration(g.data()).generate(3, 2026);
        const QByteArray before = bytesOf(g.file(kLedger));
        StopSwitch stop;
        if (c.atOnce) stop.stop();
        const Progress progress = [&](qint64 done, qint64 total) {
            if (done == (c.atFee < 0 ? total : c.atFee)) stop.stop();
        };
        EXPECT_THROW(FeeGeneration(g.data()).generate(4, 2026, progress, &stop), WorkStopped) << c.when;
        EXPECT_EQ(bytesOf(g.file(kLedger)), before) << c.when;

        // Nothing of the stopped month stands in the way of its generation.
        EXPECT_EQ(FeeGeneration(g.data()).generate(4, 2026).added.size(), 3) << c.when;
    }
}

// A month is billed when its flag reads as the number 1, however it was
// stored by the programs that wrote the enrolments.
// Only the stored word itself is billed; every other member is listed as
// inactive under the status as stored, a word of its own included.
TEST(GenerationByStatus, OnlyTheActiveWordIsBilledAndTheRestListedAsStored)
{
    const std::pair<const char*, bool> cases[] = {
        {"ATIVO", true},   {"DESISTENTE", false}, {"BLOQUEADO", false}, {"EX-ALUNO", false},
        {"OUTROS", false}, {"ativo", false},      {"ATIVO ", false},    {"", false},
    };
    for (const auto& [word, billed] : cases) {
        SCOPED_TRACE(word);
        TestFolder f;
        addMember(f, "0001", "ANA SOUZA", word);
        addEnrolment(f, "0001", "MUSCULAÇÃO", "0001", "10", "100,00");
        const FeeGeneration gen(f.data());
        EXPECT_EQ(names(gen.activeEnrolments()), billed ? QStringList{"ANA SOUZA/MUSCULAÇÃO"} : QStringList());
        const GenerationResult r = gen.generate(4, 2026);
        EXPECT_EQ(names(r.billed), billed ? QStringList{"ANA SOUZA/MUSCULAÇÃO"} : QStringList());
        EXPECT_EQ(ledgerRows(f).size(), billed ? 1 : 0);
        QStringList inactive;
        for (const EnrolmentLine& l : r.inactive) inactive << l.statusWord + QStringLiteral(": ") + l.name;
        EXPECT_EQ(inactive, billed ? QStringList() : QStringList{QString::fromLatin1(word) + QStringLiteral(": ANA SOUZA")});
    }
}

TEST_F(Generation, AMonthIsBilledWhenItsFlagReadsAsOne)
{
    const struct {
        QVariant stored;
        bool billed;
    } cases[] = {{QStringLiteral("1"), true},  {QStringLiteral(" 1"), true}, {QStringLiteral("1,0"), true},
                 {QStringLiteral("01"), true}, {1, true},                    {1.0, true},
                 {QStringLiteral("0"), false}, {QStringLiteral("2"), false}, {QStringLiteral("x"), false},
                 {QString(), false},           {QVariant(), false},          {QStringLiteral("1,5"), false}};
    for (const auto& c : cases) {
        // The list of the billed is the same whether the fee stands already or not.
        f.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("UPDATE MOALU SET mm4 = ? WHERE NUMERO = '0004'"), {c.stored});
        const GenerationResult r = gen.generate(4, 2026);
        EXPECT_EQ(names(r.billed).contains(QStringLiteral("DIEGO ROCHA/MUSCULAÇÃO")), c.billed) << c.stored.toString().toStdString();
    }
}

TEST_F(Generation, FebruaryBillsTheMonthlyPlansOnTheLastDay)
{
    const GenerationResult r = gen.generate(2, 2026);
    EXPECT_EQ(r.billed.size(), 3);
    EXPECT_EQ(r.total.format(), QStringLiteral("280,00"));
    EXPECT_EQ(ledgerRows(f).first(), QStringLiteral("ANA SOUZA|MUSCULAÇÃO|28/02/2026|28022026|FEVEREIRO|120,00|A"));
}

TEST_F(Generation, RefusesBadInputBeforeAnyWrite)
{
    struct Case {
        int year;
        const char* diegoValue;
        const char* diegoDay;
        QStringList mentions;
    } cases[] = {
        {0, "80,00", "15", {"ano"}},
        {10000, "80,00", "15", {"ano"}},
        {2026, "abc", "15", {"DIEGO ROCHA", "MUSCULAÇÃO", "abc"}},
        {2026, "80,00", "32", {"DIEGO ROCHA", "MUSCULAÇÃO", "32"}},
        // A stored due day is one or two digits naming a day, blanks aside.
        {2026, "80,00", "00", {"DIEGO ROCHA", "MUSCULAÇÃO", "00"}},
        {2026, "80,00", "015", {"DIEGO ROCHA", "MUSCULAÇÃO", "015"}},
        {2026, "80,00", "1a", {"DIEGO ROCHA", "MUSCULAÇÃO", "1a"}},
        {2026, "80,00", "", {"DIEGO ROCHA", "MUSCULAÇÃO"}},
    };
    for (const Case& c : cases) {
        TestFolder g;
        seedFeeFixture(g);
        g.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("UPDATE MOALU SET P5 = ?, P3 = ? WHERE NUMERO = '0004'"),
               {QString::fromUtf8(c.diegoValue), QString::fromUtf8(c.diegoDay)});
        try {
            FeeGeneration(g.data()).generate(4, c.year);
            ADD_FAILURE() << c.year << " " << c.diegoValue << " " << c.diegoDay << " was not refused";
        } catch (const GenerationRefused& e) {
            for (const QString& word : c.mentions) EXPECT_TRUE(e.message().contains(word)) << e.message().toStdString();
        }
        EXPECT_TRUE(ledgerRows(g).isEmpty());
    }
}

TEST_F(Generation, AStoredDueDayIsReadAsTheDayItNames)
{
    const struct {
        const char* stored;
        const char* due;  // of April 2026
    } cases[] = {{"5", "05/04/2026"}, {" 7 ", "07/04/2026"}, {"09", "09/04/2026"}, {"31", "30/04/2026"}};
    for (const auto& c : cases) {
        TestFolder g;
        addMember(g, "0001", "ANA SOUZA", "ATIVO");
        addEnrolment(g, "0001", "MUSCULAÇÃO", "0001", c.stored, "100,00");
        FeeGeneration(g.data()).generate(4, 2026);
        const QStringList rows = ledgerRows(g);
        ASSERT_EQ(rows.size(), 1) << c.stored;
        EXPECT_EQ(rows[0].section(QLatin1Char('|'), 2, 2), QString::fromLatin1(c.due)) << c.stored;
    }
}

TEST(FeeGenerationYear, IsTypedAsFourDigits)
{
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"2026", 2026}, {"0026", 26}, {"9999", 9999}, {"26", std::nullopt}, {"20x6", std::nullopt}, {"", std::nullopt},
        {"2026 ", std::nullopt}, {" 2026", std::nullopt}, {"0000", std::nullopt}, {"-026", std::nullopt},
        // Digits of another script are no year.
        {"\u0662\u0660\u0662\u0666", std::nullopt},
    };
    for (const auto& [typed, year] : cases) EXPECT_EQ(FeeGeneration::yearOf(QString::fromUtf8(typed)), year) << typed;
}

TEST_F(Generation, AFailingInsertStoresNoneOfTheMonthsFees)
{
    f.exec(kLedger, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CADA WHEN NEW.NOME = 'DIEGO ROCHA' "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(gen.generate(4, 2026), DbError);
    EXPECT_TRUE(ledgerRows(f).isEmpty());
}

TEST_F(Generation, ActiveEnrolmentsComeInCodeOrderWhateverTheMonths)
{
    addMember(f, "0003", "CARLA DIAS", "ATIVO");
    addEnrolment(f, "0003", "PILATES", "0007", "05", "70,00", {});
    addEnrolment(f, "0009", "PILATES", "0007", "05", "70,00");  // no such member
    EXPECT_EQ(names(gen.activeEnrolments()),
              (QStringList{"ANA SOUZA/MUSCULAÇÃO", "ANA SOUZA/NATAÇÃO", "CARLA DIAS/PILATES", "DIEGO ROCHA/MUSCULAÇÃO",
                           "DIEGO ROCHA/MUSCULAÇÃO"}));
}

// The search tab's listings over a small ledger.
struct Listings : ::testing::Test {
    Listings()
    {
        const auto add = [&](const char* code, const char* nome, const char* due, const char* state, qint64 cents,
                             QVariant paidOn, const char* key = "") {
            f.exec(kLedger,
                   QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1, A2, A3, A4, A5, A6, DP) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {QString::fromLatin1(code), QString::fromUtf8(nome), QString::fromLatin1(due), QString::fromUtf8(key),
                    QStringLiteral("DEZEMBRO"), QString::fromLatin1(state), cents, QStringLiteral("MUSCULAÇÃO"), paidOn});
        };
        add("0000001", "ANA SOUZA", "2026-12-07", "A", 12000, QVariant());
        add("0000002", "ANA SOUZA", "2026-12-01", "F", 50, QStringLiteral("2026-12-09"));
        add("0000003", "DIEGO ROCHA", "2026-12-05", "F", 5000, QVariant(), "Crédito");
    }
    // A listing read as its window reads it, a page at a time, and its total.
    struct Listed {
        QList<ReceivablesLedger::Entry> entries;
        QString total;
    };
    Listed list(ListingKind kind, bool paid, const QDate& from, const QDate& to, const QString& member = {}) const
    {
        const ReceivableSearch search{kind, paid, from, to, member};
        ReceivablePages pages(f.data(), search);
        Listed l;
        for (QList<ReceivablesLedger::Entry> page = pages.next(2); !page.isEmpty(); page = pages.next(2)) l.entries += page;
        l.total = receivablesTotal(f.data(), search).shown();
        return l;
    }
    static QStringList codes(const Listed& l)
    {
        QStringList out;
        for (const auto& e : l.entries) out << e.code;
        return out;
    }
    TestFolder f;
    const QDate first{2026, 12, 1};
    const QDate last{2026, 12, 10};
};

TEST_F(Listings, SelectByStatePeriodAndMember)
{
    struct Case {
        ListingKind kind;
        bool paid;
        QDate from, to;
        const char* member;
        QStringList codes;
        const char* total;
    } cases[] = {
        {ListingKind::ByDate, false, first, last, "", {"0000001"}, "120,00"},
        {ListingKind::ByDate, true, first, last, "", {"0000002"}, "0,50"},
        {ListingKind::All, true, first, last, "", {"0000001", "0000002", "0000003"}, "170,50"},
        {ListingKind::All, false, first, last, "", {"0000001"}, "120,00"},
        {ListingKind::ByDate, false, {2026, 12, 8}, {2026, 12, 9}, "", {}, "0"},
        // Both ends of the period count.
        {ListingKind::ByDate, true, {2026, 12, 9}, {2026, 12, 9}, "", {"0000002"}, "0,50"},
        {ListingKind::ByDate, false, {2026, 12, 7}, {2026, 12, 7}, "", {"0000001"}, "120,00"},
        // A later start than end lists nothing.
        {ListingKind::ByDate, true, last, first, "", {}, "0"},
        {ListingKind::ByMember, true, first, last, "ANA SOUZA", {"0000002"}, "0,50"},
        {ListingKind::ByMember, false, first, last, "ANA SOUZA", {"0000001"}, "120,00"},
        // The member's name is compared exactly.
        {ListingKind::ByMember, false, first, last, "ana souza", {}, "0"},
        {ListingKind::ByMember, true, first, last, "DIEGO ROCHA", {}, "0"},
    };
    for (const Case& c : cases) {
        const Listed l = list(c.kind, c.paid, c.from, c.to, QString::fromUtf8(c.member));
        EXPECT_EQ(codes(l), c.codes) << int(c.kind) << c.paid << c.member;
        EXPECT_EQ(l.total, QString::fromLatin1(c.total)) << int(c.kind) << c.paid << c.member;
    }
}

TEST_F(Listings, CellsShowAmountsBelowOneWithoutTheLeadingZero)
{
    const Listed l = list(ListingKind::ByDate, true, first, last);
    ASSERT_EQ(l.entries.size(), 1);
    EXPECT_EQ(receivableCells(l.entries[0]), (QStringList{"ANA SOUZA", "MUSCULAÇÃO", "", "DEZEMBRO", ",50", "01/12/2026",
                                                         "0000002", "C", "09/12/2026"}));
}

}  // namespace

namespace {

// The month's generation reads the enrolments and the members and writes the
// ledger: whichever is damaged or held by another program is the one the
// message names (a file only read is troubled only by a lock on reading).
TEST_F(Generation, AFailingFileIsNamedWhicheverFileItReachesItIs)
{
    expectEachFaultNamesItsFile(f,
                                {{QStringLiteral("MOALU.MDB"), readFaults()}, {QStringLiteral("ALU.Mdb"), readFaults()},
                                 {kLedger}},
                                [&] {
                                    try {
                                        gen.generate(4, 2026);
                                        return QStringLiteral("generated");
                                    } catch (const DbError& e) {
                                        return e.message();
                                    }
                                });
}

}  // namespace
