/*
 * Checks the expected income and the fixed expenses of a gym, first through the calculation
 * functions and then through the window that shows them. A test lays rows in a temporary data
 * folder with plain SQL, runs the code on it, and compares lines, totals, labels and stored text.
 * The income read from the window runs aside, so a test must wait until the window's
 * "kvListPending" property is false before it looks at the grid or the total. Two tests on
 * generated gyms compute the same sums in SQL, so that an error in the program's own amount
 * handling cannot hide in the expected value.
 */
#include "bench/GymFill.h"
#include "cashbook/FinancialStatement.h"
#include "cashbook/StatementWindow.h"
#include "cashbook/Windows.h"
#include "services/WindowService.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "support/AnsweringWatch.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::cashbook;
using kv::test::TestServices;

namespace {

// Windows are registered in the constructor because open() asks for the window by its name,
// "demo".
struct Demo : TestServices {
    Demo() : TestServices(QDate(2026, 3, 10)) { registerWindows(services); }

    // The code stored in m1 is what an enrolment's NUMERO refers to, and m13 decides whether the
    // member counts as active.
    void member(const char* code, const char* name, const char* status)
    {
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES (?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(status)});
    }
    // The value goes in as text, unchecked, and the code need not belong to a member. Tests use
    // both to lay rows that must be left out or refused.
    void enrolment(const char* code, const char* modality, const char* value, const char* plan = "MENSAL")
    {
        folder.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("INSERT INTO MOALU (NUMERO, P1, P5, PL) VALUES (?, ?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(modality), QString::fromLatin1(value), QString::fromUtf8(plan)});
    }
    // Writes past FixedExpenses::add, so the text stays exactly as given: "," is stored as ","
    // here, while add stores it as "0,00".
    void expense(const char* description, const char* value)
    {
        folder.exec(QStringLiteral("DESPE.MDB"), QStringLiteral("INSERT INTO despe (dd1, dd2) VALUES (?, ?)"),
                    {QString::fromUtf8(description), QString::fromLatin1(value)});
    }
    StatementWindow* open()
    {
        auto* w = qobject_cast<StatementWindow*>(windows.open(QStringLiteral("demo"), OpenMode::Modal));
        EXPECT_TRUE(w);
        // Qt gives keyboard focus only within the active window, so the later hasFocus() check
        // depends on this activation.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    template <typename T = QWidget>
    T* child(QWidget* w, const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. A missing child
        // is recorded under its name and a null pointer is returned.
        EXPECT_TRUE(c) << name;
        return c;
    }
    // "> Ver  " of the income tab, and the events run until the list read aside is in.
    static void showIncome(StatementWindow* w)
    {
        w->findChild<QPushButton*>(QStringLiteral("Command7"))->click();
        // The wait is bounded at 2000 turns of 5 ms, so a read that never ends fails the check
        // below instead of hanging the run.
        for (int waited = 0; w->property("kvListPending").toBool() && waited < 10000; waited += 5)
            QTest::qWait(5);
        EXPECT_FALSE(w->property("kvListPending").toBool());
    }
    static QStringList rows(FlexGrid* g)
    {
        QStringList out;
        // Row 0 holds the headings, so a grid without entries gives an empty list.
        for (int r = 1; r < g->rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g->cols(); ++c) cells << g->textMatrix(r, c);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QString expensesStored() const
    {
        // There is no ORDER BY: the expected strings rely on the rows being read in the order they
        // were added.
        return folder.value(QStringLiteral("DESPE.MDB"), QStringLiteral("SELECT group_concat(dd1 || '=' || dd2, ';') FROM despe"));
    }
};

TEST(FinancialStatement, ExpectedIncomeOfActiveMembersOnly)
{
    Demo f;
    f.member("0002", "BRUNO", "ATIVO");
    f.member("0001", "ANA", "ATIVO");
    f.member("0003", "CARLA", "BLOQUEADO");
    f.member("0004", "DIEGO", "DESISTENTE");
    // The status is compared exactly, so "ativo" in small letters does not count as active.
    f.member("0005", "ELISA", "ativo");
    f.enrolment("0002", "MUSCULAÇÃO", "1.250,00");
    f.enrolment("0002", "PILATES", "80,00");
    // The fraction is rounded to cents, 106,9893 to 106,99, before it is listed and summed. The
    // daily plan counts just as the monthly one does.
    f.enrolment("0001", "DIÁRIA", "106,9893", "DIÁRIO");
    f.enrolment("0003", "PILATES", "90,00");
    f.enrolment("0004", "PILATES", "90,00");
    f.enrolment("0005", "PILATES", "90,00");
    // No member has the code 0009, so this enrolment must appear in neither the lines nor the
    // total.
    f.enrolment("0009", "PILATES", "90,00");
    // A namesake added last comes first by her code.
    f.member("0000", "ANA", "ATIVO");
    f.enrolment("0000", "PILATES", "10,00");
    const ExpectedIncome income = expectedIncome(f.folder.data());
    QStringList lines;
    for (const IncomeLine& l : income.lines) lines << l.member + QLatin1Char('|') + l.modality + QLatin1Char('|') + l.value.format();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ANA|PILATES|10,00"), QStringLiteral("ANA|DIÁRIA|106,99"),
                                  QStringLiteral("BRUNO|MUSCULAÇÃO|1.250,00"), QStringLiteral("BRUNO|PILATES|80,00")}));
    // 10,00 + 106,99 + 1.250,00 + 80,00, the sum of the rounded lines.
    EXPECT_EQ(income.total.format(), QStringLiteral("1.446,99"));

    // A value that is no amount is told, never summed as zero.
    f.enrolment("0001", "NATAÇÃO", ",");
    // One bad value fails the whole call, although the other enrolments are good. The error names
    // the modality and quotes the stored text, so that the row can be found.
    try {
        (void)expectedIncome(f.folder.data());
        ADD_FAILURE() << "a lone comma was summed";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("NATAÇÃO (\",\") não é um valor válido"))) << e.message().toStdString();
    }
}

// A gym laid by the fill tool: the income's total and lines against plain SQL
// over the same files, summing cents as the fill writes them ("120,00"),
// without the program's amount functions.
TEST(FinancialStatement, TheSumsOfAFilledGymAreThoseOfPlainSql)
{
    test::TestFolder folder(test::TestFolder::Empty{});
    const bench::FillCounts filled =
        bench::fillGym(folder.path(), {.members = 400, .today = QDate(2026, 3, 10), .presencesPerMember = 0});
    ASSERT_EQ(filled.members, 400);
    Connection plain = folder.open(QStringLiteral("MOALU.MDB"));
    // Members and enrolments live in separate files, so the member file is attached as "m" for one
    // statement to reach both.
    plain.attach(folder.data(), QStringLiteral("ALU.Mdb"), QStringLiteral("m"));
    // COLLATE BINARY overrides the column's own collation and keeps the match exact. IN counts an
    // enrolment once, where a join would repeat it if a code occurred twice.
    const QString active = QStringLiteral(
        "FROM MOALU WHERE NUMERO IN (SELECT m1 FROM m.alu WHERE m13 COLLATE BINARY = 'ATIVO')");
    // Dropping the comma turns "120,00" into 12000 cents. This holds only for two decimals and no
    // thousands dot: "1.250,00" would be cast to 1.
    const qint64 cents = plain.scalar(QStringLiteral("SELECT sum(CAST(replace(P5, ',', '') AS INTEGER)) ") + active).toLongLong();
    const qint64 count = plain.scalar(QStringLiteral("SELECT count(*) ") + active).toLongLong();
    const qint64 inactive = plain.scalar(QStringLiteral("SELECT count(*) FROM MOALU")).toLongLong() - count;
    // More active enrolments than members means that some member has several, and inactive ones
    // must exist too. Without both, the comparison would not exercise the summing and the filter.
    ASSERT_GT(count, 400);
    ASSERT_GT(inactive, 0);

    const ExpectedIncome income = expectedIncome(folder.data());
    EXPECT_EQ(income.total.cents(), cents);
    EXPECT_EQ(income.lines.size(), count);
    // Summing the lines again shows that they agree with the total, which is computed by the code
    // under test.
    Money listed;
    for (const IncomeLine& l : income.lines) listed += l.value;
    EXPECT_EQ(listed.cents(), cents);
}

// A gym of 50,000 members: while "> Ver  " reads their enrolments, the window
// answers the person, who turns to the expenses tab and types there; the
// total then shown is SQL's.
TEST(StatementWindow, AnswersWhileALargeGymsIncomeIsRead)
{
    test::TestFolder gym(test::TestFolder::Empty{});
    bench::fillGym(gym.path(), {.members = 50000, .today = QDate(2026, 3, 10), .presencesPerMember = 0});
    Demo f;
    // Must come before open(), so that the window reads the large gym and not the small folder of
    // Demo.
    f.services.data = gym.data();
    StatementWindow* w = f.open();
    auto* tabs = f.child<QTabWidget>(w, "SSTab1");
    auto* description = f.child<QLineEdit>(w, "DD2");

    test::AnsweringWatch watch;
    QTest::mouseClick(f.child<QPushButton>(w, "Command7"), Qt::LeftButton);
    // The click must return with the read still running. If it were already over, the typing below
    // would prove nothing about answering meanwhile.
    ASSERT_TRUE(w->property("kvListPending").toBool());
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(1).center());
    QTest::mouseClick(description, Qt::LeftButton);
    QTest::keyClicks(description, QStringLiteral("ALUGUEL"));
    EXPECT_TRUE(w->property("kvListPending").toBool()) << "the read ended before the person was done";
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(description->text(), QStringLiteral("ALUGUEL"));
    for (int waited = 0; w->property("kvListPending").toBool() && waited < 60000; waited += 5) QTest::qWait(5);
    ASSERT_FALSE(w->property("kvListPending").toBool());
    EXPECT_TRUE(watch.answeredThroughout()) << "over " << watch.elapsed() << " ms";

    Connection plain = gym.open(QStringLiteral("MOALU.MDB"));
    plain.attach(gym.data(), QStringLiteral("ALU.Mdb"), QStringLiteral("m"));
    const QString active = QStringLiteral("FROM MOALU WHERE NUMERO IN (SELECT m1 FROM m.alu WHERE m13 COLLATE BINARY = 'ATIVO')");
    const qint64 cents = plain.scalar(QStringLiteral("SELECT sum(CAST(replace(P5, ',', '') AS INTEGER)) ") + active).toLongLong();
    const qint64 count = plain.scalar(QStringLiteral("SELECT count(*) ") + active).toLongLong();
    EXPECT_EQ(f.child<QLabel>(w, "TT")->text(), Money::fromCents(cents).format());
    // One grid row is the heading, so it is taken off before comparing with the number of
    // enrolments.
    EXPECT_EQ(w->incomeGrid()->rows() - 1, count);
}

TEST(FinancialStatement, FixedExpensesKeepWhatWasTypedAndDeleteByKey)
{
    Demo f;
    FixedExpenses expenses(f.folder.data());
    expenses.add(QStringLiteral("LUZ"), QStringLiteral("100"));
    expenses.add(QStringLiteral("LUZ"), QStringLiteral("200,5"));
    expenses.add(QStringLiteral("D'ÁGUA"), QStringLiteral(","));
    EXPECT_EQ(f.expensesStored(), QStringLiteral("LUZ=100;LUZ=200,5;D'ÁGUA=0,00"));
    f.expense("GÁS", ",");  // left by an older version: counts 0
    QList<FixedExpense> all = expenses.all();
    ASSERT_EQ(all.size(), 4);
    // 100 + 200,50 + 0 + 0: both the "0,00" written by add and the bare comma count as zero here,
    // whereas the income refuses a bare comma.
    EXPECT_EQ(totalOf(all).format(), QStringLiteral("300,50"));
    FixedExpense changed = all[0];
    // The copy now says 0,01 while the file holds 100. The removal compares the value as well as
    // the key and refuses when they differ.
    changed.value = Money::fromCents(1);
    EXPECT_EQ(expenses.remove(changed), SaveOutcome::ChangedElsewhere);
    // Two rows are called "LUZ". The key picks the second, and repeating the call with the same
    // copy finds the row gone.
    EXPECT_EQ(expenses.remove(all[1]), SaveOutcome::Saved);
    EXPECT_EQ(expenses.remove(all[1]), SaveOutcome::DeletedElsewhere);
    EXPECT_EQ(f.expensesStored(), QStringLiteral("LUZ=100;D'ÁGUA=0,00;GÁS=,"));
    // For a zero sum the flag chooses between a bare "0" and the formatted "0,00".
    EXPECT_EQ(statementTotal(Money(), false), QStringLiteral("0"));
    EXPECT_EQ(statementTotal(Money(), true), QStringLiteral("0,00"));
}

TEST(StatementWindow, OpensEmptyOnTheIncomeTab)
{
    Demo f;
    f.member("0001", "ANA", "ATIVO");
    f.enrolment("0001", "PILATES", "80,00");
    f.expense("ALUGUEL", "2500");
    StatementWindow* w = f.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Demonstrativo"));
    auto* tabs = f.child<QTabWidget>(w, "SSTab1");
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("01- Previsão de receita"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("02- Previsão de despesas"));
    // The folder holds an enrolment and an expense, yet both grids have just their heading row:
    // opening the window lists nothing by itself.
    EXPECT_EQ(w->incomeGrid()->rows(), 1);
    EXPECT_EQ(w->expenseGrid()->rows(), 1);
    EXPECT_EQ(f.child<QLabel>(w, "TT")->text(), QStringLiteral("0"));
    EXPECT_EQ(f.child<QLabel>(w, "T1")->text(), QStringLiteral("0"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "DD3")->text(), QStringLiteral("0,00"));
}

TEST(StatementWindow, IncomeList)
{
    Demo f;
    f.member("0001", "ANA", "BLOQUEADO");
    f.enrolment("0001", "PILATES", "80,00");
    StatementWindow* w = f.open();
    Demo::showIncome(w);
    EXPECT_EQ(w->incomeGrid()->rows(), 1);
    // A list that comes out empty leaves the total at "0", not "0,00".
    EXPECT_EQ(f.child<QLabel>(w, "TT")->text(), QStringLiteral("0"));

    f.member("0002", "BRUNO", "ATIVO");
    f.enrolment("0002", "MUSCULAÇÃO", "1.250,00");
    f.enrolment("0002", "PILATES", "80,00");
    // The second click reads the files again, so the member added while the window was open
    // appears.
    Demo::showIncome(w);
    EXPECT_EQ(Demo::rows(w->incomeGrid()),
              (QStringList{QStringLiteral("BRUNO|MUSCULAÇÃO|1.250,00"), QStringLiteral("BRUNO|PILATES|80,00")}));
    EXPECT_EQ(f.child<QLabel>(w, "TT")->text(), QStringLiteral("1.330,00"));
}

TEST(StatementWindow, AddingAndDeletingExpenses)
{
    Demo f;
    StatementWindow* w = f.open();
    f.child<QTabWidget>(w, "SSTab1")->setCurrentIndex(1);
    auto* description = f.child<QLineEdit>(w, "DD2");
    auto* value = f.child<MaskEdBox>(w, "DD3");
    auto* add = f.child<QPushButton>(w, "Command1");

    add->click();
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Digite a descrição.")});
    EXPECT_EQ(f.folder.value(QStringLiteral("DESPE.MDB"), QStringLiteral("SELECT count(*) FROM despe")), QStringLiteral("0"));

    f.prompt.clear();
    description->setText(QStringLiteral("ALUGUEL"));
    value->setValue(QStringLiteral("2500"));
    add->click();
    // The grid shows the formatted amount, while the file keeps "2500" as typed, as the stored
    // text checked further down shows.
    EXPECT_EQ(Demo::rows(w->expenseGrid()), QStringList{QStringLiteral("ALUGUEL|2.500,00")});
    EXPECT_EQ(f.child<QLabel>(w, "T1")->text(), QStringLiteral("2.500,00"));
    EXPECT_TRUE(description->text().isEmpty());
    // The cursor goes back to the description, ready for the next entry.
    EXPECT_TRUE(description->hasFocus());
    EXPECT_EQ(value->value(), QStringLiteral("0,00"));

    for (const auto& [text, amount] : {std::pair{"LUZ", "100"}, std::pair{"LUZ", "200"}, std::pair{"D'ÁGUA", ","}}) {
        description->setText(QString::fromUtf8(text));
        value->setValue(QString::fromLatin1(amount));
        add->click();
    }
    // 2500 + 100 + 200 + 0, the lone comma counting as zero.
    EXPECT_EQ(f.child<QLabel>(w, "T1")->text(), QStringLiteral("2.800,00"));
    EXPECT_TRUE(f.prompt.shown().isEmpty());

    // The value cell of the second "LUZ" row: that row goes, the first stays.
    f.prompt.answerNo();
    // The argument is a grid row with the heading as row 0: 1 is ALUGUEL, 2 and 3 the two LUZ, 4
    // D'ÁGUA. After "no" the five rows remain.
    w->deleteExpense(3);
    EXPECT_EQ(w->expenseGrid()->rows(), 5);
    f.prompt.answerYes();
    w->deleteExpense(3);
    // The texts gather over both calls: one question for the refusal, then a question and the
    // notice for the deletion.
    EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Confirma exclusão?"), QStringLiteral("Confirma exclusão?"),
                                              QStringLiteral("Lançamento excluido.")}));
    EXPECT_EQ(f.expensesStored(), QStringLiteral("ALUGUEL=2500;LUZ=100;D'ÁGUA=0,00"));
    f.prompt.answerYes();
    // The rows moved up after the deletion, so row 3 is now D'ÁGUA.
    w->deleteExpense(3);
    EXPECT_EQ(f.expensesStored(), QStringLiteral("ALUGUEL=2500;LUZ=100"));

    // Deleted elsewhere before the double click: nothing deleted, no message, the list read again.
    f.folder.exec(QStringLiteral("DESPE.MDB"), QStringLiteral("DELETE FROM despe WHERE dd1 = 'LUZ'"));
    f.prompt.clear();
    f.prompt.answerYes();
    // The grid still shows LUZ in row 2 although the file has lost it, so the question is asked
    // before the loss is noticed.
    w->deleteExpense(2);
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Confirma exclusão?")});
    EXPECT_EQ(Demo::rows(w->expenseGrid()), QStringList{QStringLiteral("ALUGUEL|2.500,00")});
}

}  // namespace
