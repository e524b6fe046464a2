/*
 * Drives the search window, the bills register and the reports window through their widgets, with
 * keys, clicks and scripted prompt answers, and then reads the data files to see what was really
 * stored. The Search fixture fixes today at 10 March 2026, registers the windows and lays bills by
 * SQL; Reports adds the reports window and turns a captured request into a PDF to read. Answers
 * have to be queued before the click that raises the question, since the click returns when the
 * prompts are over. The later tests let another desk change a bill between showing it and acting
 * on it, and expect the person to be told and nothing to be paid or overwritten.
 */
#include "payables/PayablesSearchWindow.h"
#include "payables/PayablesWindow.h"
#include "payables/Windows.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "services/WindowService.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "support/Clicks.h"
#include "support/PdfText.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::payables;
using kv::test::TestServices;

namespace {

// The base of these tests: services with a fixed day, a folder of data files and a prompt that
// records its texts and takes queued answers. Bills must be laid before the window opens if its
// first list is to show them.
struct Search : TestServices {
    Search() : TestServices(QDate(2026, 3, 10)) { registerWindows(services); }

    // Finds a widget by its object name and type. A miss is recorded as a failure naming the
    // widget and null is returned, because gtest's ASSERT cannot be used in a function that
    // returns a value.
    template <typename T = QWidget>
    T* child(QWidget* w, const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    PayablesSearchWindow* open()
    {
        auto* w = qobject_cast<PayablesSearchWindow*>(windows.open(QStringLiteral("pagbus"), OpenMode::Modal));
        // Qt gives keyboard focus within the active window, and these windows act on focus leaving
        // a box, so the tests wait until the window is active before typing.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Lays a bill whose supplier and document number are formed from its code (FORN 000012,
    // NF-000012), so a label or a printed line can be traced to its bill. The code is therefore
    // bound three times. Amounts are in cents, and C12 and C13 stay unset until a settlement fills
    // them.
    void bill(const char* code, const char* tp, const char* due, qint64 amount, const char* paidOn = nullptr, qint64 paid = 0)
    {
        folder.exec(PayablesLedger::kFile,
                    QStringLiteral("INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C9, C11, C14) "
                                   "VALUES (?, ?, '01/01/2000', ?, 'NF-' || ?, ?, 'FORN ' || ?, 'CONTA', ?, ?)"),
                    {QString::fromLatin1(code), QString::fromLatin1(tp), QString::fromLatin1(due), QString::fromLatin1(code),
                     amount, QString::fromLatin1(code), paidOn ? QVariant(QString::fromLatin1(paidOn)) : QVariant(), paid});
    }
    // Reads the codes in the order shown, starting at row 1 because row 0 is the heading.
    QStringList codes(PayablesSearchWindow* w) const
    {
        QStringList out;
        for (int r = 1; r < w->grid()->rows(); ++r) out << w->grid()->textMatrix(r, 0);
        return out;
    }
    // Goes through a box without changing it. The events are processed after each step so that
    // work done on entering or leaving has finished before the test looks at the result.
    void enterAndLeave(QWidget* field) const
    {
        field->setFocus();
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QString total(QWidget* w) const { return child<QLabel>(w, "TL")->text(); }
    QString cashRows() const { return folder.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA")); }
    // The settlement's columns in one text, state|day|discount|surcharge|paid, with raw cents.
    // Columns that are NULL show as empty, so a bill never settled by the ledger reads
    // "B|2025-12-05|||100" and a settled one "B|2025-12-05|0|0|150050".
    QString billState(const char* code) const
    {
        return folder.value(PayablesLedger::kFile,
                            QStringLiteral("SELECT TP || '|' || coalesce(C11, '') || '|' || coalesce(C12, '') || '|' || "
                                           "coalesce(C13, '') || '|' || coalesce(C14, '') FROM CADA WHERE CODIGO = ?"),
                            {QString::fromLatin1(code)});
    }
    // The code typed into CD and the box left.
    void lookUp(PayablesSearchWindow* w, const char* code) const
    {
        auto* cd = child<QLineEdit>(w, "CD");
        cd->setFocus();
        QApplication::processEvents();
        // The old content is replaced, so the helper can be used again after an earlier look-up
        // has filled the box. The look-up itself happens when Tab leaves the box.
        kv::test::typeOver(cd, QString::fromLatin1(code));
        QTest::keyClick(cd, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

// On opening, the list holds every bill, paid or open, although the state box already reads "BUSCA
// A PAGAR". No search has run yet, which is why the total is 0,00 and not the sum of the rows.
TEST(PayablesSearchWindow, OpensWithEveryBillNewestFirst)
{
    Search f;
    f.bill("000001", "A", "2025-12-01", 100);
    f.bill("000002", "B", "2025-12-02", 100, "2025-12-02", 100);
    PayablesSearchWindow* w = f.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Pesquisa - Pagar"));
    EXPECT_EQ(f.codes(w), (QStringList{"000002", "000001"}));
    EXPECT_EQ(f.total(w), QStringLiteral("0,00"));
    EXPECT_EQ(f.child<QComboBox>(w, "a1")->currentText(), QStringLiteral("BUSCA A PAGAR"));
    EXPECT_EQ(w->grid()->cols(), 13);
    EXPECT_EQ(w->grid()->textMatrix(1, 4), QStringLiteral("R$ 1,00"));
    // Column 12 repeats the code, so the last column of a row must belong to the same bill as its
    // first.
    EXPECT_EQ(w->grid()->textMatrix(1, 12), QStringLiteral("000002"));
}

// Follows one window through a chain of searches. Each step starts from the boxes as the step
// before left them, so the order of the steps matters.
TEST(PayablesSearchWindow, SearchesByStateAndPeriod)
{
    Search f;
    f.bill("000001", "A", "2025-12-01", 100);
    f.bill("000002", "A", "2025-12-31", 200);
    f.bill("000003", "A", "2026-01-15", 400);
    f.bill("000004", "B", "2025-10-01", 100, "2025-12-20", 123456);
    f.bill("000005", "B", "2025-09-01", 100, "2026-01-05", 1000);
    PayablesSearchWindow* w = f.open();
    auto* a1 = f.child<QComboBox>(w, "a1");
    a1->setFocus();
    kv::test::chooseEntry(a1, 1);
    // 000005 comes first because it is due first, in September; by payment day it would come
    // second. The total adds what was paid: 1.234,56 + 10,00.
    EXPECT_EQ(f.codes(w), (QStringList{"000005", "000004"}));
    EXPECT_EQ(f.total(w), QStringLiteral("1.244,56"));
    kv::test::chooseEntry(a1, 0);
    f.enterAndLeave(a1);
    EXPECT_EQ(f.codes(w), (QStringList{"000001", "000002", "000003"}));
    EXPECT_EQ(f.total(w), QStringLiteral("7,00"));

    // Entered and left unchanged, the boxes read nothing again.
    f.enterAndLeave(a1);
    f.enterAndLeave(f.child(w, "D2"));
    EXPECT_EQ(f.codes(w), (QStringList{"000001", "000002", "000003"}));

    // Just the digits are typed and the box makes the date of them. The period is read when the
    // last day is left, not while it is typed.
    kv::test::typeOver(f.child(w, "D1"), QStringLiteral("01122025"));
    kv::test::typeOver(f.child(w, "D2"), QStringLiteral("31122025"));
    f.enterAndLeave(f.child(w, "D2"));
    EXPECT_EQ(f.codes(w), (QStringList{"000001", "000002"}));
    EXPECT_EQ(f.total(w), QStringLiteral("3,00"));
    // The state chosen lists by state; the period typed again, by both.
    kv::test::chooseEntry(a1, 1);
    // The period still stands in the boxes, yet choosing a state lists that state whole: 000005
    // was paid in January and is shown.
    EXPECT_EQ(f.codes(w), (QStringList{"000005", "000004"}));
    f.child(w, "D2")->setFocus();
    // Typing the same last day again counts as a new entry and brings the period back into the
    // search, which leaves 000004, paid on 20 December.
    kv::test::typeOver(f.child(w, "D2"), QStringLiteral("31122025"));
    f.enterAndLeave(f.child(w, "D2"));
    EXPECT_EQ(f.codes(w), QStringList{"000004"});

    // A first day typed and passed by Tab: the period is read when the last
    // day is left. D1 empty: today goes there before the search.
    f.child(w, "D1")->setFocus();
    kv::test::typeOver(f.child(w, "D1"), QString());
    QTest::keyClick(f.child(w, "D1"), Qt::Key_Tab);
    kv::test::typeOver(f.child(w, "D2"), QStringLiteral("31122026"));
    f.enterAndLeave(f.child(w, "D2"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "D1")->text(), QStringLiteral("10/03/2026"));
    // The state is still the paid one and the period now runs from 10/03/2026 to 31/12/2026. Both
    // payments are earlier, so the list is empty and the total returns to zero.
    EXPECT_TRUE(f.codes(w).isEmpty());
    EXPECT_EQ(f.total(w), QStringLiteral("0,00"));
}

// Leaving the code box looks the bill up, fills the settlement box and moves on to the payment
// day, with today and the full amount proposed.
TEST(PayablesSearchWindow, LookUpOfTheBillToSettle)
{
    Search f;
    f.bill("000012", "A", "2025-12-31", 150050);
    PayablesSearchWindow* w = f.open();
    f.lookUp(w, "12");
    // The typed "12" is padded to the stored six-digit form before the look-up.
    EXPECT_EQ(f.child<QLineEdit>(w, "CD")->text(), QStringLiteral("000012"));
    EXPECT_EQ(f.child<QLabel>(w, "Q1")->text(), QStringLiteral("FORN 000012"));
    EXPECT_EQ(f.child<QLabel>(w, "Q2")->text(), QStringLiteral("NF-000012"));
    EXPECT_EQ(f.child<QLabel>(w, "Q3")->text(), QStringLiteral("1.500,50"));
    EXPECT_EQ(f.child<QLabel>(w, "Q4")->text(), QStringLiteral("31/12/2025"));
    // The value of the amount box has no thousands point ("1500,50"), unlike the label beside it
    // ("1.500,50"), so the two need different expected texts.
    EXPECT_EQ(f.child<MaskEdBox>(w, "Q6")->value(), QStringLiteral("1500,50"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "Q5")->text(), QStringLiteral("10/03/2026"));
    EXPECT_TRUE(f.child(w, "Q5")->hasFocus());

    f.lookUp(w, "999");
    // A code with no bill clears what the previous look-up showed, so the old bill cannot be
    // settled by mistake under a new code.
    for (const char* q : {"Q1", "Q2", "Q3", "Q4"}) EXPECT_TRUE(f.child<QLabel>(w, q)->text().isEmpty()) << q;
    EXPECT_EQ(f.child<MaskEdBox>(w, "Q5")->text(), QStringLiteral("10/03/2026"));
    // With no bill shown, the settle button does nothing at all: there is not even a message.
    f.child<QPushButton>(w, "Command3")->click();
    EXPECT_TRUE(f.prompt.shown().isEmpty());
}

// The question is about the cash debit alone. "No" still settles the bill, just without the debit,
// so both runs expect the same bill row and the same two prompts.
TEST(PayablesSearchWindow, SettlementAnsweredNoOrYes)
{
    for (const bool yes : {false, true}) {
        Search f;
        f.bill("000012", "A", "2025-12-31", 150050);
        // This entry makes the debit's code predictable: after 0000041 comes 0000042.
        if (yes) f.folder.exec(QStringLiteral("Caixa.Mdb"), QStringLiteral("INSERT INTO CADA (codigo) VALUES ('0000041')"));
        PayablesSearchWindow* w = f.open();
        f.lookUp(w, "12");
        // A payment day other than today shows that the typed day goes into the bill, while the
        // cash entry below carries today's.
        f.child<MaskEdBox>(w, "Q5")->setValue(QStringLiteral("05/12/2025"));
        f.prompt.answer(yes ? PromptAnswer::Yes : PromptAnswer::No);
        f.child<QPushButton>(w, "Command3")->click();
        EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Deseja debitar o caixa?"), QStringLiteral("Operação realizada com sucesso.")}));
        EXPECT_EQ(f.billState("000012"), QStringLiteral("B|2025-12-05|0|0|150050"));
        // After a settlement the box is emptied, so a second click has no bill to act on.
        EXPECT_TRUE(f.child<QLabel>(w, "Q1")->text().isEmpty());
        // The list read again: the bill, now paid, is still one of every bill.
        EXPECT_EQ(f.codes(w), QStringList{"000012"});
        EXPECT_EQ(w->grid()->textMatrix(1, 12), QStringLiteral("000012"));
        // The joined text has no coalesce, so it also proves that all eight columns are filled;
        // NOME is an empty text, not NULL.
        if (yes)
            EXPECT_EQ(f.folder.value(QStringLiteral("Caixa.Mdb"),
                                     QStringLiteral("SELECT codigo || '|' || A1 || '|' || A2 || '|' || A3 || '|' || A4 || '|' || A5 "
                                                    "|| '|' || A6 || '|' || NOME FROM CADA WHERE codigo = '0000042'")),
                      QStringLiteral("0000042|2026-03-10|Débito|NF-000012|000012|150050|FORN 000012|"));
        else
            EXPECT_EQ(f.cashRows(), QStringLiteral("0"));
    }
}

// Settled, a bill leaves the open bills on screen and their total, whichever
// search listed them.
TEST(PayablesSearchWindow, TheListShowsTheSettlementAtOnce)
{
    // The two kinds of search are tried separately because the list has to be read again by the
    // same search that produced it: by state in one case, by state and period in the other.
    enum class Listed { ByState, ByPeriod };
    for (const Listed listed : {Listed::ByState, Listed::ByPeriod}) {
        SCOPED_TRACE(listed == Listed::ByState ? "by state" : "by period");
        Search f;
        f.bill("000001", "A", "2025-12-10", 100);
        f.bill("000002", "A", "2025-12-20", 250);
        PayablesSearchWindow* w = f.open();
        // "BUSCA A PAGAR" chosen by keys, from "BUSCA PAGAS", then left with Tab.
        auto* a1 = f.child<QComboBox>(w, "a1");
        // The state box must have the focus from the start, as the keys that follow rely on it.
        ASSERT_TRUE(a1->hasFocus());
        kv::test::chooseEntry(a1, 1);
        kv::test::chooseEntry(a1, 0);
        QTest::keyClick(a1, Qt::Key_Tab);
        if (listed == Listed::ByPeriod) {
            // The days are typed in tab order, as a person would, and leaving the second one runs
            // the search by period.
            QTest::keyClicks(f.child(w, "D1"), QStringLiteral("01122025"));
            QTest::keyClick(f.child(w, "D1"), Qt::Key_Tab);
            QTest::keyClicks(f.child(w, "D2"), QStringLiteral("31122025"));
            QTest::keyClick(f.child(w, "D2"), Qt::Key_Tab);
        }
        QApplication::processEvents();
        ASSERT_EQ(f.codes(w), (QStringList{"000001", "000002"}));
        ASSERT_EQ(f.total(w), QStringLiteral("3,50"));

        auto* cd = f.child<QLineEdit>(w, "CD");
        QTest::mouseClick(cd, Qt::LeftButton);
        QTest::keyClicks(cd, QStringLiteral("1"));
        QTest::keyClick(cd, Qt::Key_Tab);
        QApplication::processEvents();
        // The answer "no" keeps the cash book out of it; what is tested here is the list on
        // screen.
        f.prompt.answerNo();
        QTest::mouseClick(f.child<QPushButton>(w, "Command3"), Qt::LeftButton);
        ASSERT_EQ(f.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
        EXPECT_TRUE(f.billState("000001").startsWith(QStringLiteral("B|")));
        EXPECT_EQ(f.codes(w), QStringList{"000002"});
        // The list had shown 1,00 + 2,50 = 3,50. With 000001 paid, only 000002 remains, so both
        // the row and its amount have to go.
        EXPECT_EQ(f.total(w), QStringLiteral("2,50"));
    }
}

// Every caption of the window reads whole and apart from the next one, and
// every box sits apart from its neighbours, inside the window.
TEST(PayablesSearchWindow, CaptionsAndBoxesDoNotRunTogether)
{
    Search f;
    PayablesSearchWindow* w = f.open();
    // Captions are looked up by their text because the test is about what is read on screen. A
    // missing one is reported and null returned, and the callers then stop with ASSERT.
    const auto label = [w](const char* text) -> QLabel* {
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text)) return l;
        ADD_FAILURE() << "no caption " << text;
        return nullptr;
    };
    // Each inner list is one line of captions from left to right; the order matters because each
    // caption is compared with the one after it.
    const QList<QList<const char*>> lines{
        {"TIPO:", "DT.INICIAL:", "DT.FINAL:"},
        {"NR DE CONTROLE:", "CLIENTE:", "NR.DOC:", "VALOR:", "VENCIMENTO:", "DT.PAGAMENTO:", "VALOR PAGO:"},
    };
    for (const QList<const char*>& line : lines) {
        for (int i = 0; i < line.size(); ++i) {
            QLabel* l = label(line[i]);
            ASSERT_TRUE(l);
            const QFontMetrics fm(l->font());
            // The text is measured in the label's own font, so the check holds on machines where
            // the fonts have other widths.
            const int textWidth = fm.horizontalAdvance(l->text());
            EXPECT_LE(textWidth, l->contentsRect().width()) << line[i] << " is cut";
            EXPECT_TRUE(w->rect().contains(l->geometry())) << line[i];
            // The last caption of a line has no neighbour to its right; it is checked for its own
            // width and place alone.
            if (i + 1 == line.size()) continue;
            QLabel* next = label(line[i + 1]);
            ASSERT_TRUE(next);
            EXPECT_FALSE(l->geometry().intersects(next->geometry())) << line[i] << " / " << line[i + 1];
            // At least a blank between the end of one caption and the next.
            EXPECT_GE(next->x() - (l->x() + textWidth), fm.horizontalAdvance(QLatin1Char(' ')))
                << line[i] << " runs into " << line[i + 1];
        }
    }
    const char* const boxes[] = {"CD", "Q1", "Q2", "Q3", "Q4", "Q5", "Q6"};
    for (int i = 0; i < 7; ++i) {
        const QRect box = f.child(w, boxes[i])->geometry();
        EXPECT_TRUE(w->rect().contains(box)) << boxes[i];
        if (i + 1 < 7) {
            // QRect::right() is the last pixel inside the box, so one free pixel is needed between
            // neighbours. A box at x 10 and 20 wide ends at 29: the next one may start at 31,
            // since 29 < 30, but not at 30.
            EXPECT_LT(box.right(), f.child(w, boxes[i + 1])->x() - 1) << boxes[i];
        }
    }
    EXPECT_TRUE(w->rect().contains(f.child(w, "TL")->geometry()));
}

// The amount columns show the largest amounts whole, by the width their text takes.
TEST(PayablesSearchWindow, AmountsShowWhole)
{
    Search f;
    f.bill("000001", "A", "2025-12-10", 12345678);
    // 99999999999999999 cents is 999.999.999.999.999,99, used for both the amount and the sum paid
    // so that both columns are put to the test.
    f.bill("000002", "B", "2025-12-20", 99999999999999999LL, "2025-12-20", 99999999999999999LL);
    PayablesSearchWindow* w = f.open();
    FlexGrid* g = w->grid();
    const QFontMetrics fm(g->font());
    // The newest bill comes first, so row 1 is 000002 with the huge amounts and row 2 is 000001.
    // Column 4 holds the amount and column 8 the sum paid.
    for (const auto& [row, col] : {std::pair{2, 4}, std::pair{1, 4}, std::pair{1, 8}}) {
        const QString text = g->textMatrix(row, col);
        // The 6 pixels on top of the text leave some room at the cell's edges; without them a text
        // that just fits could still be cut.
        EXPECT_GE(g->columnWidth(col), fm.horizontalAdvance(text) + 6) << text.toStdString();
    }
    EXPECT_EQ(g->textMatrix(2, 4), QStringLiteral("R$ 123.456,78"));
    EXPECT_EQ(g->textMatrix(1, 8), QStringLiteral("R$ 999.999.999.999.999,99"));
}

// Three ways a settlement is turned down, in one window, with the prompts cleared between them so
// that each check sees its own messages.
TEST(PayablesSearchWindow, SettlementRefusals)
{
    Search f;
    f.bill("000001", "B", "2025-12-31", 100, "2025-12-05", 100);
    f.bill("000002", "A", "2025-12-31", 100);
    PayablesSearchWindow* w = f.open();
    auto* settle = f.child<QPushButton>(w, "Command3");

    f.lookUp(w, "1");
    settle->click();
    // A paid bill is refused before the question about the cash is asked, so there is a single
    // prompt and no answer has to be queued.
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Esta conta já foi baixada.")});
    EXPECT_EQ(f.billState("000001"), QStringLiteral("B|2025-12-05|||100"));

    f.prompt.clear();
    f.lookUp(w, "2");
    // A comma without digits is no amount. The check also comes before the question, and the bill
    // stays open.
    f.child<MaskEdBox>(w, "Q6")->setValue(QStringLiteral(","));
    settle->click();
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Valor pago inválido.")});
    EXPECT_TRUE(f.billState("000002").startsWith(QStringLiteral("A|")));

    f.prompt.clear();
    // With its table renamed, the cash book cannot take the debit. The look-up that follows still
    // works because it reads the bills file.
    f.folder.exec(QStringLiteral("Caixa.Mdb"), QStringLiteral("ALTER TABLE CADA RENAME TO CADA_OLD"));
    f.lookUp(w, "2");
    f.prompt.answerYes();
    settle->click();
    // The question comes first and the error second. The error text starts with a fixed line, and
    // the detail after it is left unchecked because it depends on the database.
    ASSERT_EQ(f.prompt.texts().size(), 2);
    EXPECT_TRUE(f.prompt.lastText().startsWith(QStringLiteral("Erro ao baixar a conta.\n")));
    EXPECT_TRUE(f.billState("000002").startsWith(QStringLiteral("A|")));
}

TEST(PayablesSearchWindow, DoubleClickHandsTheBillToTheRegister)
{
    Search f;
    f.bill("000001", "A", "2025-12-01", 100);
    f.bill("000002", "A", "2025-12-02", 100);
    // The register has to be open before the search window, for it is the one that receives the
    // bill picked there.
    auto* bills = qobject_cast<PayablesWindow*>(f.windows.open(QStringLiteral("Pagar"), OpenMode::Modal));
    f.windows.open(QStringLiteral("pagbus"), OpenMode::Modal);
    auto* w = qobject_cast<PayablesSearchWindow*>(f.windows.find(QStringLiteral("pagbus")));
    ASSERT_TRUE(w);
    w->pick(2);  // 000001: newest first
    // The closing window is deleted by a posted event. It has to be delivered here, or the window
    // could still be found on the next line.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f.windows.find(QStringLiteral("pagbus")));
    EXPECT_EQ(bills->text("CD"), QStringLiteral("000001"));
    EXPECT_EQ(bills->text("C6"), QStringLiteral("FORN 000001"));
    bills->setText("C9", QStringLiteral("ALTERADA"));
    // The picked bill is held by the register as a loaded one, so saving changes its row. The
    // count of 2 below shows that no copy was added.
    bills->save();
    EXPECT_EQ(f.folder.value(PayablesLedger::kFile, QStringLiteral("SELECT C9 FROM CADA WHERE CODIGO = '000001'")), QStringLiteral("ALTERADA"));
    EXPECT_EQ(f.folder.value(PayablesLedger::kFile, QStringLiteral("SELECT count(*) FROM CADA")), QStringLiteral("2"));
}

// A bill shown in the register, settled from the search window with a cash
// debit, then changed in the register and saved: it stays paid, and a second
// settlement is refused, so there is one settlement and one debit.
TEST(PayablesSearchWindow, ABillSettledWhileTheRegisterShowsItStaysPaidThroughItsSave)
{
    Search f;
    f.bill("000001", "A", "2025-12-01", 150050);
    auto* bills = qobject_cast<PayablesWindow*>(f.windows.open(QStringLiteral("Pagar"), OpenMode::Modal));
    ASSERT_TRUE(bills);
    QApplication::setActiveWindow(bills);
    ASSERT_TRUE(QTest::qWaitForWindowActive(bills));
    // Opens the search window by the register's own button and waits until it is active. It uses
    // EXPECT because the lambda returns a value; the callers check for null.
    const auto search = [&]() -> PayablesSearchWindow* {
        QTest::mouseClick(f.child<QToolButton>(bills, "Command5"), Qt::LeftButton);
        auto* w = qobject_cast<PayablesSearchWindow*>(f.windows.find(QStringLiteral("pagbus")));
        EXPECT_TRUE(w);
        if (w) {
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    };
    // Types the code, leaves the box and presses the settle button. If a question is to come, its
    // answer must have been queued before this is called.
    const auto settle = [&](PayablesSearchWindow* w) {
        auto* cd = f.child<QLineEdit>(w, "CD");
        QTest::mouseClick(cd, Qt::LeftButton);
        QTest::keyClicks(cd, QStringLiteral("1"));
        QTest::keyClick(cd, Qt::Key_Tab);
        QApplication::processEvents();
        QTest::mouseClick(f.child<QPushButton>(w, "Command3"), Qt::LeftButton);
        QApplication::processEvents();
    };

    // The bill shown in the register by a double click on the search list.
    PayablesSearchWindow* w = search();
    ASSERT_TRUE(w);
    // A real double click starts with a single one, so both are sent to the same cell. They go to
    // the viewport, which is the part of the grid that receives the mouse.
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->cellRect(1, 0).center());
    QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, w->grid()->cellRect(1, 0).center());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(bills->text("CD"), QStringLiteral("000001"));
    ASSERT_TRUE(bills->text("C11").isEmpty());

    // Settled from the search window, with the cash debited.
    w = search();
    ASSERT_TRUE(w);
    // This is the only settlement in the test that gets an answer; the second attempt is refused
    // before any question.
    f.prompt.answerYes();
    settle(w);
    ASSERT_EQ(f.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    QTest::mouseClick(f.child<QToolButton>(w, "Command2"), Qt::LeftButton);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(f.windows.find(QStringLiteral("pagbus")));

    // Back in the register, still showing it unpaid: the notes changed and saved.
    f.prompt.clear();
    QApplication::setActiveWindow(bills);
    auto* notes = bills->field("C15");
    QTest::mouseClick(notes, Qt::LeftButton);
    QTest::keyClicks(notes, QStringLiteral("pago em dinheiro"));
    QTest::mouseClick(f.child<QToolButton>(bills, "Command1"), Qt::LeftButton);
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação gravada com sucesso.")});
    // The register loaded the bill while it was unpaid and saves it after the settlement. The day
    // and the sum must be the settlement's, not the empty boxes on screen.
    EXPECT_EQ(f.billState("000001"), QStringLiteral("B|2026-03-10|0|0|150050"));
    EXPECT_EQ(f.folder.value(PayablesLedger::kFile, QStringLiteral("SELECT C15 FROM CADA WHERE CODIGO = '000001'")),
              QStringLiteral("pago em dinheiro"));
    // The register shows the bill as stored: paid.
    EXPECT_EQ(bills->text("C11"), QStringLiteral("10/03/2026"));

    // A second settlement of the same bill is refused.
    f.prompt.clear();
    w = search();
    ASSERT_TRUE(w);
    settle(w);
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Esta conta já foi baixada.")});
    EXPECT_EQ(f.folder.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = '000001'")),
              QStringLiteral("1"));
    // The count over the whole cash book is also one, so no debit was written under some other
    // bill's code either.
    EXPECT_EQ(f.cashRows(), QStringLiteral("1"));
}

// The bills a tester laid: FORN UM and FORN DOIS (70,00), open.
void layTwoBills(const Search& f)
{
    // C12 to C14 are laid as 0 rather than left out, so the joined texts read later do not turn
    // NULL. Amounts are in cents: 12000 is 120,00 and 7000 is 70,00.
    f.folder.exec(PayablesLedger::kFile,
                  QStringLiteral("INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9, C12, C13, C14) VALUES "
                                 "('000001', 'A', '01/03/2026', '2026-03-12', 'NF-1', 12000, 'FORN UM', 'SIM', 'LUZ', 0, 0, 0), "
                                 "('000002', 'A', '01/03/2026', '2026-03-15', 'NF-2', 7000, 'FORN DOIS', 'SIM', 'GÁS', 0, 0, 0)"));
}

// What another desk does to bill 000002, in statements on Pagar.mdb (a line each).
void anotherDesk(const Search& f, const char* statements)
{
    // Each line is run on its own, and an empty text runs nothing, which is how a case says that
    // the other desk did not act.
    for (const QString& s : QString::fromUtf8(statements).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        f.folder.exec(PayablesLedger::kFile, s);
}

// Two statements, one a line: the bill under 000002 goes and a different one takes its code. The
// code alone then looks unchanged, so only a comparison of the contents can notice it.
const char* const kReplaced =
    "DELETE FROM CADA WHERE CODIGO = '000002'\n"
    "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9, C12, C13, C14) "
    "VALUES ('000002', 'A', '09/03/2026', '2026-03-25', 'NF-77', 9900, 'PROVEDOR INTERNET', 'SIM', 'INTERNET', 0, 0, 0)";

// The settlement box shows 000002 (FORN DOIS, 70,00); another desk acts on
// it before "< BAIXAR" or while "Deseja debitar o caixa?" stands, and the
// person answers "Sim": nothing is paid, no cash debit is written, the other
// desk's bill stays as it left it, the person is told, and the box shows what
// is stored now.
TEST(PayablesSearchWindow, ASettlementPaysOnlyTheBillTheBoxShows)
{
    const QString changed = QStringLiteral("Esta conta foi alterada em outra tela desde que foi mostrada aqui. Nada foi baixado: "
                                           "confira a conta mostrada agora e, se for o caso, baixe-a de novo.");
    // The moment of the other desk's action varies as well as the action: before the click, or
    // while the question is on screen, when the window has already accepted the click.
    struct Case {
        const char* name;
        std::function<void(Search&)> meanwhile;
        bool whileAsking;  // else before the click
        QString told;
        const char* stored;  // TP|C6|C5|C14 under 000002 afterwards
        const char* debits;  // cash debits under 000002
        const char* shown;   // Q1|Q3|Q6 afterwards
    };
    // The cases end in three different messages: changed, paid or deleted elsewhere. After the
    // first two kinds the box shows the bill as stored now, so the person can check it; after a
    // deletion it is empty.
    const Case cases[] = {
        {"deleted, another bill under its code", [](Search& f) { anotherDesk(f, kReplaced); }, false, changed,
         "A|PROVEDOR INTERNET|9900|0", "0", "PROVEDOR INTERNET|99,00|99,00"},
        {"the same, while the question stands", [](Search& f) { anotherDesk(f, kReplaced); }, true, changed,
         "A|PROVEDOR INTERNET|9900|0", "0", "PROVEDOR INTERNET|99,00|99,00"},
        {"its amount changed", [](Search& f) { anotherDesk(f, "UPDATE CADA SET C5 = 7500 WHERE CODIGO = '000002'"); }, true,
         changed, "A|FORN DOIS|7500|0", "0", "FORN DOIS|75,00|75,00"},
        {"paid by another desk with its cash debit",
         [](Search& f) {
             // A second ledger on the same files plays the other desk. It pays 65,00 instead of
             // 70,00, so the stored 6500 shows whose settlement stands, while the box goes on
             // proposing the bill's own 70,00.
             const PayablesLedger other(f.folder.data());
             ASSERT_EQ(other.settle(*other.loadToSettle(QStringLiteral("000002")), QDate(2026, 3, 9), Money::fromCents(6500), true,
                                    QDate(2026, 3, 9)),
                       PayablesLedger::Settled::Done);
         },
         true, QStringLiteral("Esta conta foi baixada em outra tela desde que foi mostrada aqui. Nada foi baixado."),
         "B|FORN DOIS|7000|6500", "1", "FORN DOIS|70,00|70,00"},
        {"deleted", [](Search& f) { anotherDesk(f, "DELETE FROM CADA WHERE CODIGO = '000002'"); }, true,
         QStringLiteral("Esta conta foi apagada em outra tela desde que foi mostrada aqui. Nada foi baixado."), "<none>", "0", "||"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Search f;
        layTwoBills(f);
        PayablesSearchWindow* w = f.open();
        auto* cd = f.child<QLineEdit>(w, "CD");
        QTest::mouseClick(cd, Qt::LeftButton);
        QTest::keyClicks(cd, QStringLiteral("2"));
        QTest::keyClick(cd, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_EQ(f.child<QLabel>(w, "Q1")->text(), QStringLiteral("FORN DOIS"));
        ASSERT_EQ(f.child<QLabel>(w, "Q3")->text(), QStringLiteral("70,00"));

        // The hook has to be set before the click, since it runs inside the prompt that the click
        // opens.
        if (c.whileAsking)
            f.prompt.whileAsking([&] { c.meanwhile(f); });
        else
            c.meanwhile(f);
        f.prompt.answerYes();
        QTest::mouseClick(f.child<QPushButton>(w, "Command3"), Qt::LeftButton);
        QApplication::processEvents();

        // The question is asked even when the bill changed before the click: the comparison with
        // the stored bill is made when the settlement is written, so it covers both moments.
        EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Deseja debitar o caixa?"), c.told}));
        EXPECT_EQ(f.folder.value(PayablesLedger::kFile, QStringLiteral("SELECT TP || '|' || C6 || '|' || C5 || '|' || C14 "
                                                                       "FROM CADA WHERE CODIGO = '000002'")),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(f.folder.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = '000002'")),
                  QString::fromLatin1(c.debits));
        // The cash book as a whole must hold no more entries than those counted for this bill.
        EXPECT_EQ(f.cashRows(), QString::fromLatin1(c.debits));
        EXPECT_EQ(f.child<QLabel>(w, "Q1")->text() + QLatin1Char('|') + f.child<QLabel>(w, "Q3")->text() + QLatin1Char('|') +
                      f.child<MaskEdBox>(w, "Q6")->value(),
                  QString::fromUtf8(c.shown));
        EXPECT_EQ(f.billState("000001"), QStringLiteral("A||0|0|0"));
        // The queued "yes" was really used, so the refusal came after the person agreed and not
        // because the question was skipped.
        EXPECT_TRUE(f.prompt.scriptUsedUp());
    }
}

// A double click on a row of a list read before another desk deleted,
// replaced or changed its bill: the register is not handed the code, the
// person is told, the list is read again, and the register, still showing a
// new bill, saves it under a free code, never over the other desk's bill.
TEST(PayablesSearchWindow, ABillPickedFromAStaleListIsNotOpened)
{
    const QString gone = QStringLiteral("Esta conta foi apagada em outra tela depois que a lista foi lida: ela não foi aberta. "
                                        "A lista foi lida de novo.");
    const QString changed = QStringLiteral("Esta conta foi alterada em outra tela depois que a lista foi lida: ela não foi "
                                           "aberta. A lista foi lida de novo: confira a conta e escolha-a outra vez.");
    // The other desk may act twice, before the double click and again before the register saves.
    // The second moment tests that the register's new bill gets its code at the save.
    struct Case {
        const char* name;
        const char* meanwhile;  // before the double click
        const char* later;      // after it, before "Grava"
        QString told;
        QStringList listed;     // codes and suppliers listed afterwards
        const char* stored;     // C6|C5 of 000002 at the end
    };
    // In the first case 000002 is free when the pick is refused and taken again before the save,
    // so a code chosen too early would collide. In the other two it is held all along. Every case
    // therefore expects the new bill under 000003.
    const Case cases[] = {
        {"deleted, its code taken later", "DELETE FROM CADA WHERE CODIGO = '000002'", kReplaced, gone, {"000001 FORN UM"},
         "PROVEDOR INTERNET|9900"},
        {"deleted, another bill under its code", kReplaced, "", changed, {"000002 PROVEDOR INTERNET", "000001 FORN UM"},
         "PROVEDOR INTERNET|9900"},
        {"its amount changed", "UPDATE CADA SET C5 = 7500 WHERE CODIGO = '000002'", "", changed,
         {"000002 FORN DOIS", "000001 FORN UM"}, "FORN DOIS|7500"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Search f;
        layTwoBills(f);
        auto* bills = qobject_cast<PayablesWindow*>(f.windows.open(QStringLiteral("Pagar"), OpenMode::Modal));
        ASSERT_TRUE(bills);
        QApplication::setActiveWindow(bills);
        ASSERT_TRUE(QTest::qWaitForWindowActive(bills));
        QTest::mouseClick(f.child<QToolButton>(bills, "Command5"), Qt::LeftButton);
        auto* w = qobject_cast<PayablesSearchWindow*>(f.windows.find(QStringLiteral("pagbus")));
        ASSERT_TRUE(w);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        ASSERT_EQ(f.codes(w), (QStringList{"000002", "000001"}));

        // The list on screen was read before this, so its first row still shows 000002 as FORN
        // DOIS for 70,00.
        anotherDesk(f, c.meanwhile);
        const QPoint at = w->grid()->cellRect(1, 0).center();
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        // Had the pick closed the window, its deletion would happen here; the check below would
        // then not find it.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        EXPECT_EQ(f.prompt.texts(), QStringList{c.told});
        ASSERT_EQ(f.windows.find(QStringLiteral("pagbus")), w) << "the search window stays open";
        QStringList listed;
        // Code and supplier together show that the list was read again: for a replaced bill the
        // same code now stands beside another supplier.
        for (int r = 1; r < w->grid()->rows(); ++r) listed << w->grid()->textMatrix(r, 0) + QLatin1Char(' ') + w->grid()->textMatrix(r, 5);
        EXPECT_EQ(listed, c.listed);
        // The register must not have been given even the code, or its next save could be aimed at
        // the other desk's bill.
        EXPECT_TRUE(bills->text("CD").isEmpty());
        EXPECT_TRUE(bills->text("C6").isEmpty());

        // Back in the register, a new bill typed and saved.
        anotherDesk(f, c.later);
        QTest::mouseClick(f.child<QToolButton>(w, "Command2"), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setActiveWindow(bills);
        ASSERT_TRUE(QTest::qWaitForWindowActive(bills));
        f.prompt.clear();
        for (const auto& [box, typed] : {std::pair{"C6", "ALFA"}, std::pair{"C9", "ALUGUEL"}}) {
            kv::test::clickInto(bills->field(QString::fromLatin1(box)));
            // The keys go to whatever widget has the focus after the click, which need not be the
            // field itself if it edits through an inner widget.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
        }
        QTest::mouseClick(f.child<QToolButton>(bills, "Command1"), Qt::LeftButton);
        EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação gravada com sucesso.")});
        EXPECT_EQ(bills->text("CD"), QStringLiteral("000003"));
        // The other desk's bill keeps its supplier and amount, which proves that the new bill was
        // added beside it and not written over it.
        EXPECT_EQ(f.folder.value(PayablesLedger::kFile, QStringLiteral("SELECT C6 || '|' || C5 FROM CADA WHERE CODIGO = '000002'")),
                  QString::fromLatin1(c.stored));
        EXPECT_EQ(f.folder.value(PayablesLedger::kFile, QStringLiteral("SELECT C6 || '|' || C9 FROM CADA WHERE CODIGO = '000003'")),
                  QStringLiteral("ALFA|ALUGUEL"));
    }
}

// Adds to the search fixture what the reports window needs: opening it, and running a request it
// sent so that its contents can be read.
struct Reports : Search {
    QWidget* openReports()
    {
        QWidget* w = windows.open(QStringLiteral("PAGIMPE"), OpenMode::Modal);
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // The captured request run to a PDF, as a person reads it.
    QString printed(ReportRequest request)
    {
        // The service in the fixture just records requests. A real one is built here on the same
        // data and clock, to check which bills the request's filters let through.
        QtReportService real(services.data, &clock, [d = services.data] { return gymName(d); });
        // The request is a copy, so changing its destination to a PDF leaves the recorded one as
        // the window sent it, preview or printer.
        request.destination = ReportDestination::Pdf;
        request.pdfPath = folder.file(QStringLiteral("relatorio.pdf"));
        QString error;
        EXPECT_TRUE(real.run(request, &error)) << error.toStdString();
        return kv::test::pdfText(request.pdfPath);
    }
};

TEST(PayablesReportsWindow, OpenBillsOfThePeriodToThePreview)
{
    Reports f;
    // The days surround December 2000: the day before, its first and last day, and the day after,
    // so both ends are proved to be included. 000005 falls inside the period but is paid and must
    // stay out.
    f.bill("000001", "A", "2000-11-30", 100);
    f.bill("000002", "A", "2000-12-01", 200);
    f.bill("000003", "A", "2000-12-31", 300);
    f.bill("000004", "A", "2001-01-01", 400);
    f.bill("000005", "B", "2000-12-15", 500, "2000-12-15", 500);
    QWidget* w = f.openReports();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contas a Pagar -> Relatórios"));
    // A button group answers -1 while none of its buttons is checked: the person has to choose a
    // report.
    EXPECT_EQ(w->findChild<QButtonGroup*>()->checkedId(), -1);
    EXPECT_EQ(f.child<MaskEdBox>(w, "D1")->text(), QStringLiteral("10/03/2026"));
    // The period clicked into and typed: the digits make the whole date.
    for (const auto& [box, typed] : {std::pair{"D1", "01122000"}, std::pair{"D2", "31122000"}}) {
        kv::test::clickInto(f.child<MaskEdBox>(w, box));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
    }
    f.child<QRadioButton>(w, "Option1")->setChecked(true);
    // "Yes" to the question means a preview; the next test shows that "no" means the printer and
    // "cancel" means no report.
    f.prompt.answerYes();
    f.child<QPushButton>(w, "Command2")->click();
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Deseja visualizar a impressão?")});
    ASSERT_EQ(f.reports.requests.size(), 1);
    const ReportRequest r = f.reports.requests[0];
    EXPECT_EQ(r.templateName, QStringLiteral("PG.rpt"));
    EXPECT_EQ(r.dataFile, QStringLiteral("PAGAR.MDB"));
    EXPECT_EQ(r.destination, ReportDestination::Preview);
    // The period also travels as formula 1, the text printed on the report, apart from the filters
    // that choose the bills.
    EXPECT_EQ(r.formulas.value(1), QStringLiteral("01/12/2000 ATE 31/12/2000"));
    const QString text = f.printed(r);
    for (const char* in : {"NF-000002", "NF-000003", "01/12/2000 ATE 31/12/2000"}) EXPECT_TRUE(text.contains(QString::fromLatin1(in))) << in;
    for (const char* out : {"NF-000001", "NF-000004", "NF-000005"}) EXPECT_FALSE(text.contains(QString::fromLatin1(out))) << out;
}

TEST(PayablesReportsWindow, PaidBillsToThePrinterAndTheWaysNothingRuns)
{
    Reports f;
    f.bill("000001", "B", "2000-12-10", 100, "2001-02-01", 100);  // due in the period, paid after it
    f.bill("000002", "B", "2000-11-10", 100, "2000-12-10", 100);  // paid in the period, due before it
    QWidget* w = f.openReports();
    auto* print = f.child<QPushButton>(w, "Command2");
    // Without a chosen report the print button asks nothing and sends nothing.
    print->click();  // no option: nothing
    EXPECT_TRUE(f.prompt.shown().isEmpty());

    f.child<MaskEdBox>(w, "D1")->setValue(QStringLiteral("01/12/2000"));
    f.child<MaskEdBox>(w, "D2")->setValue(QStringLiteral("31/12/2000"));
    f.child<QRadioButton>(w, "Option3")->setChecked(true);
    f.prompt.answer(PromptAnswer::Cancel);
    print->click();
    // Cancelling the question sends no request; the same click answered "no" then sends the first
    // one, which is why the count below is 1 and not 2.
    EXPECT_TRUE(f.reports.requests.isEmpty());
    f.prompt.answerNo();
    print->click();
    ASSERT_EQ(f.reports.requests.size(), 1);
    const ReportRequest r = f.reports.requests[0];
    EXPECT_EQ(r.templateName, QStringLiteral("PG1.rpt"));
    EXPECT_EQ(r.destination, ReportDestination::Printer);
    // This report gets no period text, unlike the one for open bills, although the same two days
    // filter it.
    EXPECT_FALSE(r.formulas.contains(1));
    const QString text = f.printed(r);
    // The paid report goes by due date: 000001, due in the period and paid after it, is printed,
    // and 000002, paid in the period but due before it, is not. The search by period goes by
    // payment day for paid bills.
    EXPECT_TRUE(text.contains(QStringLiteral("NF-000001")));
    EXPECT_FALSE(text.contains(QStringLiteral("NF-000002")));

    // D1 emptied: the period starts today.
    f.child<MaskEdBox>(w, "D1")->setValue(QString());
    f.prompt.answerNo();
    print->click();
    ASSERT_EQ(f.reports.requests.size(), 2);
    // An empty first day is replaced by the fixed today, 10 March 2026, in the request's second
    // filter.
    EXPECT_EQ(f.reports.requests[1].filters[1].value.toDate(), QDate(2026, 3, 10));

    // This button opens the printer set-up and must not print: the number of requests stays at 2.
    f.child<QPushButton>(w, "Command1")->click();
    EXPECT_EQ(f.reports.printerSetUps, 1);
    EXPECT_EQ(f.reports.requests.size(), 2);
}

}  // namespace
