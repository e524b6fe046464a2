/*
 * Drives the fee window through its controls, found by name, and checks what it shows against what
 * the ledger file holds. Each test builds its own seeded folder, changes files where the case
 * needs it, scripts the answers to the questions, clicks, and then reads grids, labels and the
 * ledger. The answer has to be scripted before the click, because the question is asked while the
 * click is still being handled. The long generations are watched by timers whose callbacks run
 * inside that same click, which is how a test can press a button or read the ledger halfway
 * through.
 */
#include "fees/FeeGeneration.h"
#include "fees/FeeWindow.h"
#include "fees/Windows.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "FeeFixture.h"
#include "FeeWindowFixture.h"
#include "support/TestServices.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace kv;
using namespace kv::test;

namespace {

const QString kLedger = QStringLiteral("CAIXA1.Mdb");

// The base constructor registers the windows and this one then seeds the folder, both before a
// test calls open(), so the window finds its members when it fills its lists. The open() without
// arguments hides the base's open(name), hence the qualified call.
struct Contas : FeeWindows {
    Contas() { seedFeeFixture(folder); }
    QWidget* open() { return FeeWindows::open("CONTAS"); }
    // A search's total is summed aside: its label is read once the sum is in.
    QString total() const
    {
        waitForTheSums();
        return label("T2");
    }
    // Polls a property of the window while handling events, so the summing can finish meanwhile. A
    // window without the property counts as ready at once, since an invalid variant reads as
    // false. After 5 seconds the expectation fails but the test goes on.
    void waitForTheSums() const { EXPECT_TRUE(QTest::qWaitFor([this] { return !w->property("kvTotalsPending").toBool(); }, 5000)); }
    FlexGrid* grid(const char* name) const { return child<FlexGrid>(name); }
    QStringList column(const char* name, int col) const
    {
        QStringList out;
        // Row 0 is the header, so a listing of two lines has rows() == 3 and is read from rows 1
        // and 2. An empty list has rows() == 1 and gives an empty QStringList; dataRows(), used
        // further down, leaves the header out.
        for (int r = 1; r < grid(name)->rows(); ++r) out << grid(name)->textMatrix(r, col);
        return out;
    }
    int ledgerCount() const { return folder.value(kLedger, QStringLiteral("SELECT COUNT(*) FROM CADA")).toInt(); }
    void generate(const char* month)
    {
        child<QComboBox>("MES")->setCurrentText(QString::fromUtf8(month));
        // Queued before the click because Command4 asks its question at once. The click comes back
        // when the generation has ended, so callers can check the outcome on their next line.
        prompt.answerYes();
        click("Command4");
    }
    void addEntry(const char* code, const char* nome, const char* due, const char* state, qint64 cents, QVariant paidOn)
    {
        // The amount goes in as whole cents, so 12000 is listed as 120,00 and 50 as ,50. The due
        // date is text in year-month-day order, state A is an open fee and F a paid one, and a
        // null paidOn leaves DP empty.
        folder.exec(kLedger, QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1, A4, A5, A6, DP) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(nome), QString::fromLatin1(due), QString::fromLatin1(state),
                     cents, QStringLiteral("MUSCULAÇÃO"), paidOn});
    }
    // Active members "ALUNO 0" … in PILATES at 70,00, billed in April; the
    // last one's value as given. In name order they come before the fixture's.
    void manyMembers(int count, const QString& lastValue = QStringLiteral("70,00"))
    {
        Connection members = folder.open(QStringLiteral("ALU.Mdb"));
        Connection enrolments = folder.open(QStringLiteral("MOALU.MDB"));
        // One transaction per file around all the rows: without them each insert would be a commit
        // of its own, far too slow for 30000 members.
        members.begin();
        enrolments.begin();
        RowInserter member = members.inserter(QStringLiteral("alu"), {"m1", "m2", "m13"});
        RowInserter enrolment = enrolments.inserter(QStringLiteral("MOALU"), {"NUMERO", "P1", "P2", "P3", "P5", "PL", "mm4"});
        for (int i = 0; i < count; ++i) {
            // Six digits starting at 010000 keep these codes apart from the fixture's four-digit
            // ones such as 0004. The number in the name is padded to five digits so that name
            // order is also number order: ALUNO 00002 comes before ALUNO 00010.
            const QString code = QStringLiteral("%1").arg(10000 + i, 6, 10, QLatin1Char('0'));
            member.add({code, QStringLiteral("ALUNO %1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("ATIVO")});
            // Only the last member, i + 1 == count, gets lastValue. With 150 members that is ALUNO
            // 00149, which lets a test put a bad amount far below the first screen of the list.
            enrolment.add({code, QStringLiteral("PILATES"), QStringLiteral("0007"), QStringLiteral("05"),
                           i + 1 == count ? lastValue : QStringLiteral("70,00"), QStringLiteral("MENSAL"), QStringLiteral("1")});
        }
        members.commit();
        enrolments.commit();
    }
    void leave(QWidget* field) const
    {
        // The field needs the focus first, or the Tab would go to another control and this one
        // would not be left. The events are then handled so that whatever the window does on
        // leaving is done before the caller reads the text.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST(FeeWindow, OpensOnTheGenerationTabWithTodayAndTheNames)
{
    Contas t;
    QWidget* w = t.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contas / Parcelas"));
    EXPECT_EQ(t.child<QTabWidget>("SSTab1")->currentIndex(), 0);
    // No month is chosen beforehand, so a generation started straight after opening has to be
    // turned down; BadAnswersAndInputLeaveTheLedgerAlone depends on this.
    EXPECT_EQ(t.child<QComboBox>("MES")->currentIndex(), -1);
    EXPECT_EQ(t.child<QComboBox>("MES")->count(), 12);
    EXPECT_EQ(t.child<QLineEdit>("ANO")->text(), QStringLiteral("2026"));
    // The totals open as 0,00, while a generation or search that finds nothing writes a plain 0.
    // The tests tell the two apart on purpose.
    EXPECT_EQ(t.label("T1"), QStringLiteral("0,00"));
    EXPECT_EQ(t.label("T2"), QStringLiteral("0,00"));
    EXPECT_EQ(t.child<MaskEdBox>("A2")->text(), QStringLiteral("10/12/2026"));
    EXPECT_EQ(t.child<MaskEdBox>("A3")->text(), QStringLiteral("10/12/2026"));
    EXPECT_TRUE(t.child<QRadioButton>("Option1")->isChecked());
    QStringList names;
    for (int i = 0; i < t.child<QComboBox>("M2")->count(); ++i) names << t.child<QComboBox>("M2")->itemText(i);
    EXPECT_EQ(names, (QStringList{"ANA SOUZA", "BRUNO LIMA", "DIEGO ROCHA"}));
    EXPECT_EQ(t.grid("Grid1")->rows(), 1);
    EXPECT_EQ(t.grid("Grid2")->cols(), 9);
}

TEST(FeeWindow, GenerationFillsBothListsAndTheTotals)
{
    Contas t;
    t.open();
    t.generate("ABRIL");
    EXPECT_EQ(t.prompt.shown().first().text,
              QStringLiteral("Deseja lançar uma mensalidade a receber para o mês e ano  selecionado? ABRIL"));
    EXPECT_EQ(t.column("Grid1", 0), (QStringList{"ANA SOUZA", "ANA SOUZA", "DIEGO ROCHA", "DIEGO ROCHA"}));
    EXPECT_EQ(t.column("Grid1", 4), (QStringList{"120,00", "1.250,00", "80,00", "80,00"}));
    EXPECT_EQ(t.column("Grid1", 5), (QStringList{"MENSAL", "TRIMESTRAL", "MENSAL", "MENSAL"}));
    EXPECT_EQ(t.label("TT2"), QStringLiteral("4"));
    // 120,00 + 1.250,00 + 80,00 + 80,00 = 1.530,00: the total follows the four lines listed, not
    // the fees stored.
    EXPECT_EQ(t.label("T1"), QStringLiteral("1.530,00"));
    EXPECT_EQ(t.column("Grid20", 0), QStringList{"BLOQUEADO: BRUNO LIMA"});
    EXPECT_EQ(t.label("tt6"), QStringLiteral("1"));
    // Four lines but three fees: the last two lines are enrolments of one member with the same
    // key, and they share one row in the ledger.
    EXPECT_EQ(t.ledgerCount(), 3);

    // The active list ignores the months and leaves the count alone.
    t.click("Command1");
    // Without this wait T1 could be read before the new sum arrives, and since the expected amount
    // is the same as before, a stale label would pass unnoticed.
    t.waitForTheSums();
    EXPECT_EQ(t.column("Grid1", 0), (QStringList{"ANA SOUZA", "ANA SOUZA", "DIEGO ROCHA", "DIEGO ROCHA"}));
    EXPECT_EQ(t.column("Grid1", 5), (QStringList{"", "", "", ""}));
    EXPECT_EQ(t.label("T1"), QStringLiteral("1.530,00"));
    EXPECT_EQ(t.label("TT2"), QStringLiteral("4"));
}

TEST(FeeWindow, AMonthThatBillsNothingShowsZeroTotals)
{
    Contas t;
    t.open();
    t.generate("ABRIL");
    // Makes sure there is an old list and total to clear; otherwise the zeros expected below would
    // prove nothing.
    ASSERT_EQ(t.label("T1"), QStringLiteral("1.530,00"));
    // Turns February off for every enrolment. The ledger keeps the three April fees, so the count
    // of 3 at the end shows that February added none.
    t.folder.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("UPDATE MOALU SET mm2 = '0'"));
    t.generate("FEVEREIRO");
    EXPECT_EQ(t.grid("Grid1")->rows(), 1);
    EXPECT_EQ(t.label("TT2"), QStringLiteral("0"));
    EXPECT_EQ(t.label("T1"), QStringLiteral("0"));
    EXPECT_EQ(t.ledgerCount(), 3);
}

TEST(FeeWindow, BadAnswersAndInputLeaveTheLedgerAlone)
{
    Contas t;
    t.open();
    t.prompt.answerNo();
    t.click("Command4");
    // After a No the count stays blank, as it was on opening; after a Yes that is then turned down
    // it becomes 0. The question therefore comes before the checks of month and year.
    EXPECT_EQ(t.label("TT2"), QString());

    t.prompt.answerYes();
    t.click("Command4");
    EXPECT_EQ(t.label("TT2"), QStringLiteral("0"));
    EXPECT_EQ(t.prompt.lastText(), QStringLiteral("Selecione o mês antes."));
    EXPECT_EQ(QApplication::focusWidget(), t.child("MES"));

    t.child<QLineEdit>("ANO")->setText(QStringLiteral("26"));
    t.generate("ABRIL");
    EXPECT_TRUE(t.prompt.lastText().contains(QStringLiteral("quatro algarismos")));
    EXPECT_EQ(QApplication::focusWidget(), t.child("ANO"));

    t.child<QLineEdit>("ANO")->setText(QStringLiteral("2026"));
    // Spoils the value of a member who is listed after others with good values. The count of 0
    // below shows that, in a list this short, the values are checked before any fee is written.
    t.folder.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("UPDATE MOALU SET P5 = 'abc' WHERE NUMERO = '0004'"));
    t.generate("ABRIL");
    EXPECT_TRUE(t.prompt.lastText().contains(QStringLiteral("DIEGO ROCHA"))) << t.prompt.lastText().toStdString();
    EXPECT_TRUE(t.prompt.lastText().contains(QStringLiteral("MUSCULAÇÃO")));
    EXPECT_EQ(t.ledgerCount(), 0);
    // Four answers were scripted, one No and three Yes, and each must have been asked for. A
    // question skipped by an early check would leave one over.
    EXPECT_TRUE(t.prompt.scriptUsedUp());
}

TEST(FeeWindow, TheGenerationEndsWithTheArrowWhateverItsOutcome)
{
    const struct {
        const char* what;
        const char* change;  // to MOALU.MDB or CAIXA1.Mdb before the generation
        const char* file;
        const char* message;  // part of the last text shown; empty: only the question
        int stored;
    } cases[] = {
        {"stored", "", "", "", 3},
        {"refused", "UPDATE MOALU SET P5 = 'abc' WHERE NUMERO = '0004'", "MOALU.MDB", "DIEGO ROCHA", 0},
        {"failed", "CREATE TRIGGER refuse BEFORE INSERT ON CADA WHEN NEW.NOME = 'DIEGO ROCHA' "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END",
         "CAIXA1.Mdb", "CAIXA1.Mdb", 0},
    };
    for (const auto& c : cases) {
        // A new folder and window for each case, so a trigger or a spoilt value does not carry
        // over into the next one.
        Contas t;
        t.open();
        if (*c.change) t.folder.exec(QString::fromLatin1(c.file), QString::fromLatin1(c.change));
        t.generate("ABRIL");
        EXPECT_FALSE(isBusyPointer()) << c.what;
        // In the failed case the trigger refuses one member's row only, so a count of 0 means that
        // the fees inserted before it in the same generation were rolled back as well.
        EXPECT_EQ(t.ledgerCount(), c.stored) << c.what;
        if (*c.message) {
            EXPECT_TRUE(t.prompt.lastText().contains(QString::fromLatin1(c.message))) << c.what << ": " << t.prompt.lastText().toStdString();
        }
        else EXPECT_EQ(t.prompt.shown().size(), 1) << c.what;
    }
}

// The dialog over a running generation, once it shows; null before and after.
QWidget* generationDialog()
{
    // The fee window is itself opened as modal, so an active modal widget alone proves nothing;
    // the object name tells the progress dialog from it.
    QWidget* d = QApplication::activeModalWidget();
    return d && d->objectName() == QLatin1String("kvBusyWork") && d->isVisible() ? d : nullptr;
}

QPushButton* stopButton(QWidget* dialog)
{
    // Found by its caption, as a person would find it. Callers must allow for null when the dialog
    // has no such button.
    for (auto* b : dialog->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Cancelar")) return b;
    return nullptr;
}

// Tens of thousands of enrolments read, checked and written: the window's
// own thread keeps ticking (no gap of 300 ms, where a person would see it
// frozen), the progress dialog with "Cancelar" shows meanwhile, and the lists
// and totals come out whole.
TEST(FeeWindow, AGenerationOfThousandsLeavesTheWindowAnswering)
{
    constexpr int kMembers = 30000;
    Contas t;
    t.manyMembers(kMembers);
    t.open();

    QElapsedTimer clock;
    qint64 lastTick = 0, longestGap = 0;
    bool dialogShown = false;
    // The list's first screen, as it first shows: its lines, the fees in
    // the ledger then, the count, and whether the month was still being written.
    int firstShown = 0, feesThen = 0;
    QString countThen;
    bool stillWriting = false;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        // This callback runs on the window's own thread, so the time between two ticks is time in
        // which that thread handled no events. A tick at 120 ms followed by one at 450 ms makes a
        // gap of 330 ms and fails the limit.
        longestGap = std::max(longestGap, now - lastTick);
        lastTick = now;
        if (QWidget* d = generationDialog()) dialogShown = dialogShown || stopButton(d);
        // Caught once, on the first tick that finds lines in the list. The ledger is read in the
        // same tick, from outside the window, to learn what was already stored when the person saw
        // the first lines.
        if (firstShown == 0 && t.grid("Grid1")->dataRows() > 0) {
            firstShown = t.grid("Grid1")->dataRows();
            feesThen = t.ledgerCount();
            countThen = t.label("TT2");
            stillWriting = generationDialog() != nullptr;
        }
    });
    clock.start();
    ticks.start(10);
    t.generate("ABRIL");
    ticks.stop();
    // Counts the stretch from the last tick to the end of the generation too; a freeze in the
    // final filling of the lists would otherwise go unmeasured.
    longestGap = std::max(longestGap, clock.elapsed() - lastTick);

    EXPECT_TRUE(dialogShown) << "no dialog with \"Cancelar\" while the month was generated";
    EXPECT_LT(longestGap, 300) << "the window did not answer for " << longestGap << " ms";
    // The first screen shows while the rest is written, and only once its own fees are stored.
    EXPECT_TRUE(stillWriting);
    EXPECT_EQ(firstShown, kFirstScreenLines);
    // Holds because the first lines all belong to the added members, who have one enrolment each,
    // so lines and fees match one to one there.
    EXPECT_EQ(feesThen, kFirstScreenLines);
    EXPECT_EQ(countThen, QStringLiteral("…"));
    EXPECT_EQ(t.grid("Grid1")->textMatrix(1, 0), QStringLiteral("ALUNO 00000"));
    EXPECT_EQ(t.label("TT2"), QString::number(kMembers + 4));
    // 30000 × 70,00 = 2.100.000,00, plus the fixture's 1.530,00. The list gains the fixture's four
    // lines but the ledger only its three fees, hence + 4 and + 3 in the counts around this.
    EXPECT_EQ(t.label("T1"), QStringLiteral("2.101.530,00"));
    EXPECT_EQ(t.grid("Grid1")->dataRows(), kMembers + 4);
    EXPECT_EQ(t.grid("Grid1")->textMatrix(kMembers + 4, 0), QStringLiteral("DIEGO ROCHA"));
    EXPECT_EQ(t.ledgerCount(), kMembers + 3);
    EXPECT_FALSE(generationDialog());
    EXPECT_FALSE(isBusyPointer());
}

// "Cancelar" pressed while the generation waits for the ledger (another desk
// is writing it): the month is not written, the ledger's bytes stay as they
// were, and the window says so and shows no lists.
TEST(FeeWindow, CancelarStopsTheGenerationBeforeItWrites)
{
    Contas t;
    t.open();
    const QString ledger = t.folder.file(kLedger);
    const QByteArray before = bytesOf(ledger);
    // Held in an optional so that the timer's callback can close the connection, and not just end
    // its transaction, while the generation is still running.
    std::optional<Connection> otherDesk = t.folder.open(kLedger);
    otherDesk->begin();
    bool pressed = false;
    QElapsedTimer waited;
    waited.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // The button is pressed before the ledger is released, so the request to stop is made
        // while the generation still cannot write. Releasing first would let the month be stored
        // before the click.
        if (QWidget* d = generationDialog(); d && !pressed) {
            if (QPushButton* stop = stopButton(d)) {
                QTest::mouseClick(stop, Qt::LeftButton);
                pressed = true;
            }
        }
        // Pressed or not, the other desk lets the ledger go in time.
        if (otherDesk && (pressed || waited.elapsed() > 2000)) {
            // A rollback, not a commit, so this connection leaves no change behind and the
            // comparison of bytes below speaks for the generation alone.
            otherDesk->rollback();
            otherDesk.reset();
        }
    });
    watch.start(10);
    t.generate("ABRIL");
    watch.stop();

    EXPECT_TRUE(pressed);
    EXPECT_EQ(t.prompt.lastText(), QStringLiteral("Geração interrompida: nenhuma mensalidade foi lançada."));
    EXPECT_EQ(bytesOf(ledger), before);
    EXPECT_EQ(t.grid("Grid1")->rows(), 1);
    EXPECT_EQ(t.grid("Grid20")->rows(), 1);
    EXPECT_EQ(t.label("TT2"), QStringLiteral("0"));
    EXPECT_FALSE(isBusyPointer());

    // The month is generated whole afterwards.
    t.generate("ABRIL");
    // Also shows that a stop does not linger: neither the earlier request nor a held ledger
    // affects the next generation.
    EXPECT_EQ(t.ledgerCount(), 3);
    EXPECT_EQ(t.label("TT2"), QStringLiteral("4"));
}

// A month refused or stopped after its first screen was written: the list
// and the totals go, the person is told that only the first fees were
// written, and generating the month again writes the rest, none twice.
TEST(FeeWindow, AGenerationEndedAfterItsFirstScreenSaysWhatWasWritten)
{
    struct Case {
        const char* what;
        int members;
        const char* lastValue;  // the last member's, in name order
        bool stop;              // "Cancelar" once the first screen shows
        const char* told;
    };
    const Case cases[] = {
        {"a value that is no amount further down", 150, "abc", false, "Corrija a matrícula"},
        {"Cancelar while the rest is written", 30000, "70,00", true, "Geração interrompida."},
    };
    const QString firstOnly = QStringLiteral("Só as mensalidades dos primeiros alunos da lista foram lançadas (%1); "
                                             "gere o mês novamente para lançar as demais.")
                                  .arg(kFirstScreenLines);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Contas t;
        t.manyMembers(c.members, QString::fromLatin1(c.lastValue));
        t.open();
        bool pressed = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Waits for the first lines to appear, which means their fees are stored; a press
            // before that would be the other outcome, where nothing is written. The case without a
            // stop leaves here on every tick.
            if (!c.stop || pressed || t.grid("Grid1")->dataRows() == 0) return;
            if (QWidget* d = generationDialog())
                if (QPushButton* stop = stopButton(d)) {
                    QTest::mouseClick(stop, Qt::LeftButton);
                    pressed = true;
                }
        });
        // Ticks every 2 ms, closer together than in the other tests, to land the click in the time
        // between the first screen and the end of the writing.
        watch.start(2);
        t.generate("ABRIL");
        watch.stop();

        EXPECT_EQ(pressed, c.stop);
        EXPECT_TRUE(t.prompt.lastText().contains(QString::fromUtf8(c.told))) << t.prompt.lastText().toStdString();
        EXPECT_TRUE(t.prompt.lastText().endsWith(firstOnly)) << t.prompt.lastText().toStdString();
        // The first screen's fees stay in the ledger although the list that showed them is
        // emptied, which is why the message has to give their number.
        EXPECT_EQ(t.ledgerCount(), kFirstScreenLines);
        EXPECT_EQ(t.grid("Grid1")->dataRows(), 0);
        EXPECT_EQ(t.label("TT2"), QStringLiteral("0"));
        EXPECT_EQ(t.label("T1"), QStringLiteral("0"));

        // Mends the bad value of the first case; in the second, all values are 70,00 already and
        // nothing changes.
        t.folder.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("UPDATE MOALU SET P5 = '70,00' WHERE P1 = 'PILATES'"));
        t.generate("ABRIL");
        // For 150 members: 150 + 3 = 153 fees, with those of the first screen counted once.
        // Writing them a second time would raise the count by kFirstScreenLines.
        EXPECT_EQ(t.ledgerCount(), c.members + 3);
        EXPECT_EQ(t.label("TT2"), QString::number(c.members + 4));
    }
}

TEST(FeeWindow, ListingsAndDeletion)
{
    Contas t;
    t.addEntry("0000001", "ANA SOUZA", "2026-12-07", "A", 12000, QVariant());
    t.addEntry("0000002", "ANA SOUZA", "2026-12-01", "F", 50, QStringLiteral("2026-12-09"));
    t.open();
    t.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    // Moves the start of the period back to 1 December; its end stays at the 10 December set on
    // opening, so both entries lie inside it.
    t.child<MaskEdBox>("A2")->setValue(QStringLiteral("01/12/2026"));

    t.click("Command10");
    EXPECT_EQ(t.column("Grid2", 6), QStringList{"0000002"});
    // The grid drops the zero before the comma and the total keeps it: the same 50 cents read ,50
    // here and 0,50 in T2.
    EXPECT_EQ(t.column("Grid2", 4), QStringList{",50"});
    EXPECT_EQ(t.column("Grid2", 8), QStringList{"09/12/2026"});
    EXPECT_EQ(t.total(), QStringLiteral("0,50"));

    // No name: the message, and the last listing stays.
    t.click("Command2");
    EXPECT_EQ(t.prompt.lastText(), QStringLiteral("Selecione o nome do aluno antes."));
    EXPECT_EQ(t.column("Grid2", 6), QStringList{"0000002"});
    t.child<QComboBox>("M2")->setEditText(QStringLiteral("ana souza"));
    t.click("Command2");
    // The name typed in small letters lists nothing, and this time the previous listing is
    // cleared, unlike after the missing name above.
    EXPECT_EQ(t.grid("Grid2")->rows(), 1);
    EXPECT_EQ(t.total(), QStringLiteral("0"));

    t.child<QRadioButton>("Option2")->setChecked(true);
    t.click("Command10");
    EXPECT_EQ(t.column("Grid2", 6), QStringList{"0000001"});
    EXPECT_EQ(t.total(), QStringLiteral("120,00"));

    t.prompt.answerNo();
    emit t.grid("Grid2")->rowDoubleClicked(1);
    EXPECT_EQ(t.ledgerCount(), 2);
    t.prompt.clear();
    t.prompt.answerYes();
    emit t.grid("Grid2")->rowDoubleClicked(1);
    EXPECT_EQ(t.prompt.lastText(), QStringLiteral("Registro excluido, faça a busca novamente."));
    EXPECT_EQ(t.ledgerCount(), 1);
    // The deleted line stays in the list until the next search, as the message says. That is what
    // makes the second double-click below possible.
    EXPECT_EQ(t.column("Grid2", 6), QStringList{"0000001"});
    t.prompt.clear();
    t.prompt.answerYes();
    emit t.grid("Grid2")->rowDoubleClicked(1);
    // Confirming the deletion of an entry already gone shows the question and nothing more: no
    // second message of success.
    EXPECT_EQ(t.prompt.texts(), QStringList{"Confirma exclusão?"});
}

// Deleting a listed line deletes the entry the list was filled from,
// whatever its cells came to read since (another entry's code, no "C").
TEST(FeeWindow, ADeletionTakesTheListedEntryNotItsCellsText)
{
    Contas t;
    t.addEntry("0000001", "ANA SOUZA", "2026-12-07", "A", 12000, QVariant());
    t.addEntry("0000002", "ANA SOUZA", "2026-12-01", "F", 50, QStringLiteral("2026-12-09"));
    QWidget* w = t.open();
    t.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    t.child<MaskEdBox>("A2")->setValue(QStringLiteral("01/12/2026"));
    t.child<QRadioButton>("Option2")->setChecked(true);
    t.click("Command10");
    FlexGrid* g = t.grid("Grid2");
    ASSERT_EQ(t.column("Grid2", 6), QStringList{"0000001"});
    // From here the line reads as the other entry. Deleting by the code in the cell would remove
    // 0000002 and leave 0000001, the opposite of what the last check expects.
    g->setTextMatrix(1, 6, QStringLiteral("0000002"));
    g->setTextMatrix(1, 7, QString());
    g->setTextMatrix(1, 4, QStringLiteral("0,50"));
    QApplication::setActiveWindow(w);
    const QPoint row = g->cellRect(1, 0).center();
    t.prompt.answerYes();
    // Real mouse events sent to the viewport, whose coordinates cellRect uses, so the grid's own
    // handling of the pointer is exercised too, not just its signal as in ListingsAndDeletion.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(t.prompt.lastText(), QStringLiteral("Registro excluido, faça a busca novamente."));
    EXPECT_EQ(t.folder.value(kLedger, QStringLiteral("SELECT group_concat(CODIGO) FROM CADA")), QStringLiteral("0000002"));
}

TEST(FeeWindow, AnInvalidDateBecomesTodayWhenLeft)
{
    Contas t;
    t.open();
    t.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    auto* a2 = t.child<MaskEdBox>("A2");
    // February has no 31st. The second half of the test leaves the field with a valid date, so
    // that a window which put today there every time would fail.
    a2->setValue(QStringLiteral("31/02/2026"));
    t.leave(a2);
    EXPECT_EQ(a2->text(), QStringLiteral("10/12/2026"));
    a2->setValue(QStringLiteral("15/03/2026"));
    t.leave(a2);
    EXPECT_EQ(a2->text(), QStringLiteral("15/03/2026"));
}

TEST(FeeWindow, AnUnreadableLedgerShowsTheErrorAndTheHeaderOnly)
{
    Contas t;
    t.open();
    // Spoilt after the window has opened, so the error comes from the search itself. One text
    // shown means one error and no question.
    t.folder.writeText(kLedger, "not a database");
    t.click("Command9");
    EXPECT_EQ(t.prompt.shown().size(), 1);
    EXPECT_EQ(t.grid("Grid2")->rows(), 1);
}

// The disk fills up: months are generated until one does not fit. That one
// is told in Portuguese, the ledger is left as it was, and the same month is
// generated whole once space is freed.
TEST(FeeWindow, AFullDiskIsToldAndTheMonthIsGeneratedOnceSpaceIsFreed)
{
    Contas t;
    t.open();
    const QString ledger = *t.folder.data().find(kLedger);
    // With no growth allowed, months still go in while the ledger has room inside its present
    // size; the first one that needs a larger file fails.
    limitFileGrowth(t.folder.data(), 0);
    QByteArray before;
    QString failure;
    int year = 2027;
    int month = 0;
    for (int i = 0; i < 400 && failure.isEmpty(); ++i) {
        // Each round takes the next month: i = 0 is January 2027 and i = 13 is February 2028. On
        // failure year and month keep the values of the month that did not fit.
        year = 2027 + i / 12;
        month = i % 12 + 1;
        t.child<QLineEdit>("ANO")->setText(QString::number(year));
        // Taken anew before each generation, so that at the failure it holds the ledger as the
        // last successful month left it.
        before = bytesOf(ledger);
        t.prompt.clear();
        t.generate(t.child<QComboBox>("MES")->itemText(month - 1).toUtf8().constData());
        // A month that fits shows the question alone; a second text is the failure, and it ends
        // the loop.
        if (t.prompt.shown().size() > 1) failure = t.prompt.lastText();
    }
    // Lifted before the assertion, which leaves the test when it fails and would skip the lifting.
    limitFileGrowth(t.folder.data(), -1);
    ASSERT_FALSE(failure.isEmpty()) << "the ledger never filled up";
    EXPECT_EQ(t.prompt.shown().size(), 2);
    EXPECT_EQ(t.prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Não há espaço em disco para gravar o arquivo CAIXA1.Mdb")))
        << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("Nada foi gravado; libere espaço no disco e tente de novo.")));
    EXPECT_EQ(bytesOf(ledger), before);

    // ANA SOUZA's two enrolments (swimming in the first month of each
    // quarter) and one fee for DIEGO ROCHA's two enrolments of the same key.
    const QString key = QStringLiteral("%1%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
    const auto fees = [&] {
        return t.folder.value(kLedger, QStringLiteral("SELECT count(*) FROM CADA WHERE substr(A2, 3) = ?"), {key}).toInt();
    };
    EXPECT_EQ(fees(), 0);
    t.prompt.clear();
    // Only the month is chosen again; the year field still holds the year of the failed round.
    t.generate(t.child<QComboBox>("MES")->itemText(month - 1).toUtf8().constData());
    EXPECT_EQ(t.prompt.shown().size(), 1);
    // month % 3 == 1 is January, April, July and October: April gives 4 % 3 = 1 and three fees,
    // February gives 2 and two fees.
    EXPECT_EQ(fees(), month % 3 == 1 ? 3 : 2);
}

}  // namespace
