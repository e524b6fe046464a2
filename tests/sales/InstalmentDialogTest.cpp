/*
 * Drives the two instalment dialogs, "vendaparcela" opened from a saved sale and "CDNF" opened by
 * openReceiptPosting, through their fields, buttons and keys, then reads the database files to see
 * what was posted. Lines gather in the dialog's grid and reach the files only on confirmation:
 * CAIXA lines go to the cash book, CONTAS lines to the receivables of a sale or to Contas.Mdb for
 * a receipt. The Desk fixture supplies the data folder, a fixed date and recorded prompts. Fields
 * are worked out when focus leaves them, so the helpers move focus as well as setting text.
 */
#include "services/WindowService.h"
#include "sales/InstalmentDialogs.h"
#include "sales/SaleWindow.h"
#include "sales/Sales.h"
#include "sales/SalesWindowParts.h"
#include "sales/Windows.h"
#include "support/TestServices.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::sales;
using kv::test::TestServices;

namespace {

const QString kCash = QStringLiteral("Caixa.Mdb");
const QString kReceivables = QStringLiteral("CAIXA1.Mdb");

// Fixture with the date held at 10/03/2025, from which the due dates in these tests are counted.
// Tests create it as a local, so each one starts from its own data.
struct Desk : TestServices {
    Desk() : TestServices(QDate(2025, 3, 10))
    {
        registerWindows(services);
        folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("INSERT INTO Cliente (CD, A1, A7, A9) VALUES ('00001', 'TOALHA', '100,00', '5')"));
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO ALU (m1, m2) VALUES ('1', 'ANA SOUZA')"));
        // A receivable numbered 0000041 is already there, so the next ones posted must continue at
        // 0000042. It also means that a plain count of this file never starts at zero.
        folder.exec(kReceivables, QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A4) VALUES ('0000041', 'X', 'A')"));
    }
    // The sale window with sale 000001 of 100,00 saved, charged to the member given.
    SaleWindow* soldTo(const QString& member)
    {
        auto* w = qobject_cast<SaleWindow*>(windows.open(QStringLiteral("Venda"), OpenMode::Modal));
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // Focus is put elsewhere first, so that a1 really gains it in leave(): setFocus on a
        // widget that already has it raises no focus event.
        w->field(QStringLiteral("un"))->setFocus();
        leave(w->field(QStringLiteral("a1")), QStringLiteral("TOALHA"));
        setTextOf(w->field(QStringLiteral("alu")), member);
        setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
        w->save();
        return w;
    }
    // The dialog while it is open, active as a user would have it.
    InstalmentDialog* dialog(const char* name) const
    {
        // A closed dialog may still await deletion, and processEvents does not carry out deferred
        // deletes. Sending them here keeps find() from returning a dialog that is on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* d = qobject_cast<InstalmentDialog*>(windows.find(QString::fromLatin1(name)));
        // Null stands for "not open", whether the dialog is gone or merely hidden; tests compare
        // with nullptr to check that it closed.
        if (!d || !d->isVisible()) return nullptr;
        if (!d->isActiveWindow()) {
            QApplication::setActiveWindow(d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        }
        return d;
    }
    // Enters a value as a person would: the Tab makes the field lose focus, which triggers its
    // reformatting and the fields derived from it. Setting the text alone would skip that step.
    static void leave(QWidget* f, const QString& value)
    {
        f->setFocus();
        setTextOf(f, value);
        QTest::keyClick(f, Qt::Key_Tab);
        QApplication::processEvents();
    }
    static void type(InstalmentDialog* d, const char* name, const QString& value) { leave(d->field(QString::fromLatin1(name)), value); }
    // A line as the cashier adds it: value, destination, days, "< LANÇA".
    static void line(InstalmentDialog* d, const char* value, const QString& destination, const char* days)
    {
        type(d, "C5", QString::fromLatin1(value));
        d->field(QStringLiteral("C6"))->setFocus();
        qobject_cast<QComboBox*>(d->field(QStringLiteral("C6")))->setCurrentText(destination);
        // The days come last because leaving C8 sets the due date in C7, which addLine needs.
        type(d, "C8", QString::fromLatin1(days));
        d->addLine();
    }
    // Due date, value and destination of one grid line. Data rows count from 1.
    static QStringList row(FlexGrid* g, int r) { return {g->textMatrix(r, 0), g->textMatrix(r, 1), g->textMatrix(r, 2)}; }
    // The cash book and the receivables both name their table CADA, so the file decides which one
    // is counted.
    QString count(const QString& file) const { return folder.value(file, QStringLiteral("SELECT count(*) FROM CADA")); }
};

TEST(SaleInstalments, NeedAMemberAndStartFromTheSale)
{
    Desk d;
    SaleWindow* counter = d.soldTo(QString());
    qobject_cast<QPushButton*>(counter->field(QStringLiteral("Command3")))->click();
    EXPECT_EQ(d.prompt.lastText(), QStringLiteral("Selecione ou digite o nome do aluno antes."));
    EXPECT_TRUE(counter->field(QStringLiteral("alu"))->hasFocus());
    EXPECT_EQ(d.dialog("vendaparcela"), nullptr);
    counter->close();
    // The closed window is destroyed before the next sale window is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SaleWindow* w = d.soldTo(QStringLiteral("ANA SOUZA"));
    qobject_cast<QPushButton*>(w->field(QStringLiteral("Command3")))->click();
    InstalmentDialog* p = d.dialog("vendaparcela");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Parcelamento de Vendas"));
    EXPECT_EQ(p->text(QStringLiteral("D1")), "100,00");
    EXPECT_EQ(p->text(QStringLiteral("D2")), QStringLiteral("ANA SOUZA"));
    EXPECT_TRUE(p->field(QStringLiteral("C4"))->hasFocus());
    d.type(p, "C4", QStringLiteral("3"));
    EXPECT_EQ(p->text(QStringLiteral("C4")), "03");
    // 100,00 over 3 instalments is held unrounded at first. Once focus is back on C4, the edit
    // shows 33,33.
    EXPECT_EQ(p->text(QStringLiteral("C5")), "33,3333333333333");
    p->field(QStringLiteral("C4"))->setFocus();
    EXPECT_EQ(qobject_cast<QLineEdit*>(p->field(QStringLiteral("C5")))->text(), "33,33");
    d.type(p, "C8", QStringLiteral("30"));
    EXPECT_EQ(p->text(QStringLiteral("C8")), "030");
    // Thirty days from 10/03 is 09/04, as March has 31 days. Clearing the days counts as 000 and
    // brings the date back to today.
    EXPECT_EQ(p->text(QStringLiteral("C7")), "09/04/2025");
    d.type(p, "C8", QString());
    EXPECT_EQ(p->text(QStringLiteral("C8")), "000");
    EXPECT_EQ(p->text(QStringLiteral("C7")), "10/03/2025");
    d.type(p, "C7", QStringLiteral("31/02/2025"));
    // 31/02 does not exist, so the field is emptied, which sets up the missing due date checked
    // next.
    EXPECT_EQ(qobject_cast<MaskEdBox*>(p->field(QStringLiteral("C7")))->value(), QString());

    // "< LANÇA" wants a due date and a value.
    p->addLine();
    EXPECT_EQ(d.prompt.lastText(), QStringLiteral("Digite o vencimento."));
    EXPECT_TRUE(p->field(QStringLiteral("C7"))->hasFocus());
    d.type(p, "C7", QStringLiteral("10/04/2025"));
    d.type(p, "C4", QStringLiteral("0"));
    // Zero instalments give a value of 0 instead of a division by zero. The due date is valid by
    // now, so only the value can be refused.
    EXPECT_EQ(p->text(QStringLiteral("C5")), "0");
    p->addLine();
    EXPECT_EQ(d.prompt.lastText(), QStringLiteral("Digite o valor da parcela."));
    EXPECT_EQ(p->lines()->dataRows(), 0);
}

TEST(SaleInstalments, PostedToTheCashBookAndTheReceivablesOnce)
{
    Desk d;
    SaleWindow* w = d.soldTo(QStringLiteral("ANA SOUZA"));
    w->openInstalments();
    InstalmentDialog* p = d.dialog("vendaparcela");
    ASSERT_NE(p, nullptr);
    // The three values add up to 100,00, the last taking the spare cent. Thirty-one days from
    // 10/03 is 10/04.
    d.line(p, "33,33", QStringLiteral("CONTAS"), "31");
    d.line(p, "33,33", QStringLiteral("CONTAS"), "61");
    d.line(p, "33,34", QStringLiteral("CAIXA"), "0");
    EXPECT_EQ(d.row(p->lines(), 1), (QStringList{"10/04/2025", "33,33", "CONTAS"}));
    EXPECT_EQ(d.row(p->lines(), 3), (QStringList{"10/03/2025", "33,34", "CAIXA"}));
    // Earlier prompts are dropped so that the check after confirming sees only what the posting
    // itself showed.
    d.prompt.clear();
    qobject_cast<QPushButton*>(p->field(QStringLiteral("Command1")))->click();
    QApplication::processEvents();
    EXPECT_TRUE(d.prompt.shown().isEmpty());
    EXPECT_EQ(d.dialog("vendaparcela"), nullptr);
    // Only the two CONTAS lines are here, numbered on from 0000041 and tied to the sale by its
    // number in A3. The filter on the name leaves out the row the fixture put in.
    EXPECT_EQ(d.folder.value(kReceivables, QStringLiteral("SELECT group_concat(CODIGO || ' ' || A3 || ' ' || A6, ';') FROM CADA "
                                                          "WHERE NOME = 'ANA SOUZA'")),
              QStringLiteral("0000042 000001 Venda Nr. 000001;0000043 000001 Venda Nr. 000001"));
    EXPECT_EQ(d.folder.value(kCash, QStringLiteral("SELECT codigo || ' ' || A6 || ' ' || NOME FROM CADA")),
              QStringLiteral("0000001 Venda ANA SOUZA Venda Produto"));

    // Again for the same sale: asked first; No opens nothing.
    d.prompt.answerNo();
    w->openInstalments();
    EXPECT_EQ(d.prompt.lastText(), QStringLiteral("As parcelas desta venda já foram lançadas. Deseja lançar novamente?"));
    EXPECT_EQ(d.dialog("vendaparcela"), nullptr);
    EXPECT_EQ(d.count(kCash), "1");
}

// Sale 000001, on credit to Ana, is saved; while its instalments are being
// entered, another desk deletes it (the cash book's "APAGA VENDA RÁPIDA"),
// or deletes it and a sale to Bruno takes its number. " CONFIRMA" then
// charges nobody, and the person is told.
TEST(SaleInstalments, ASaleDeletedMeanwhileChargesNobody)
{
    const struct {
        const char* name;
        bool numberGivenAgain;
        const char* told;
    } cases[] = {
        {"deleted", false, "A venda 000001 foi apagada em outra tela"},
        {"deleted, and its number given to another sale", true, "A venda 000001 foi alterada em outra tela"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh desk per case, so that the sale is number 000001 both times.
        Desk d;
        SaleWindow* w = d.soldTo(QStringLiteral("ANA SOUZA"));
        ASSERT_EQ(w->number(), QStringLiteral("000001"));
        QTest::mouseClick(qobject_cast<QPushButton*>(w->field(QStringLiteral("Command3"))), Qt::LeftButton);
        InstalmentDialog* p = d.dialog("vendaparcela");
        ASSERT_NE(p, nullptr);
        d.line(p, "100,00", QStringLiteral("CONTAS"), "30");

        // A second store on the same folder plays the other desk: it changes the files while the
        // open dialog keeps what it read earlier.
        const SaleStore other(d.folder.data());
        ASSERT_TRUE(other.removeCounterSale(*other.findCounterSale(QStringLiteral("000001"))).removed());
        if (c.numberGivenAgain) {
            // Same product and same 100,00 as Ana's sale, so neither number nor amount gives the
            // change away; the member and the form of payment differ.
            const Sale bruno{QStringLiteral("BRUNO LIMA"), QStringLiteral("PIX"),
                             {saleLine("1", QStringLiteral("TOALHA"), Money::fromCents(10000), {})}, Money(), Money(), QString()};
            // The freed number must really be handed out again, otherwise this case would only
            // repeat the plain deletion.
            ASSERT_EQ(other.save(bruno, d.clock.now().date()), QStringLiteral("000001"));
        }
        d.prompt.clear();
        QTest::mouseClick(qobject_cast<QPushButton*>(p->field(QStringLiteral("Command1"))), Qt::LeftButton);
        QApplication::processEvents();

        // Exactly one message, and the dialog closes by itself, since its lines belong to a sale
        // that no longer stands.
        ASSERT_EQ(d.prompt.shown().size(), 1) << d.prompt.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(d.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << d.prompt.lastText().toStdString();
        EXPECT_EQ(d.dialog("vendaparcela"), nullptr);
        // Counted by sale number because the fixture's own receivable is still in the file.
        EXPECT_EQ(d.folder.value(kReceivables, QStringLiteral("SELECT count(*) FROM CADA WHERE A3 = '000001'")), QStringLiteral("0"));
        EXPECT_EQ(d.count(kCash), "0");
    }
}

TEST(SaleInstalments, LinesAppendAndGoAndAFailedPostingKeepsThemAll)
{
    Desk d;
    SaleWindow* w = d.soldTo(QStringLiteral("ANA SOUZA"));
    w->openInstalments();
    InstalmentDialog* p = d.dialog("vendaparcela");
    ASSERT_NE(p, nullptr);
    for (const char* days : {"1", "2", "3", "4"}) d.line(p, "10", QStringLiteral("CONTAS"), days);
    // Selecting a row in the middle must not matter: the next line still goes to the end, as row
    // 5.
    p->lines()->setRow(2);
    d.line(p, "10", QStringLiteral("CAIXA"), "5");
    ASSERT_EQ(p->lines()->dataRows(), 5);
    EXPECT_EQ(d.row(p->lines(), 5), (QStringList{"15/03/2025", "10,00", "CAIXA"}));
    // Row 2 holds 12/03, two days on. Once it is removed, the line for 13/03 moves up into its
    // place.
    emit p->lines()->rowDoubleClicked(2);
    EXPECT_EQ(p->lines()->dataRows(), 4);
    EXPECT_EQ(p->lines()->textMatrix(2, 0), "13/03/2025");

    // The receivables cannot be written: nothing is, and the lines stay.
    d.folder.exec(kReceivables, QStringLiteral("ALTER TABLE CADA DROP COLUMN A6"));
    p->lines()->clearRows();
    // The CAIXA line is what gives the test its force: were the two files not written as one unit,
    // it would leave a row in the cash book.
    d.line(p, "10", QStringLiteral("CAIXA"), "0");
    d.line(p, "10", QStringLiteral("CONTAS"), "30");
    d.line(p, "10", QStringLiteral("CONTAS"), "60");
    p->confirmInstalments();
    EXPECT_EQ(d.prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_NE(d.dialog("vendaparcela"), nullptr);
    EXPECT_EQ(p->lines()->dataRows(), 3);
    EXPECT_EQ(d.count(kCash), "0");

    // Command2 leaves the dialog without posting, even with lines in the grid.
    qobject_cast<QPushButton*>(p->field(QStringLiteral("Command2")))->click();
    QApplication::processEvents();
    EXPECT_EQ(d.dialog("vendaparcela"), nullptr);
    EXPECT_EQ(d.count(kCash), "0");
}

TEST(ReceiptPosting, PostsCashWithItsDateRowAndAccounts)
{
    Desk d;
    openReceiptPosting(d.services, QStringLiteral("10/03/2025"), QStringLiteral("JOÃO"), QStringLiteral("1.234,56"));
    InstalmentDialog* c = d.dialog("CDNF");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), QStringLiteral("Movimentação-Recebimento"));
    EXPECT_EQ(qobject_cast<QComboBox*>(c->field(QStringLiteral("D8")))->count(), 0);
    c->field(QStringLiteral("C5"))->setFocus();
    c->field(QStringLiteral("C4"))->setFocus();
    EXPECT_EQ(c->text(QStringLiteral("C4")), "00");
    QTest::keyClick(c->field(QStringLiteral("C4")), Qt::Key_Tab);
    // With the count at 00 the value is the whole amount, shown without the thousands point. In
    // the sale's dialog a count of 0 gave a value of 0.
    EXPECT_EQ(c->text(QStringLiteral("C5")), "1234,56");
    d.type(c, "C8", QStringLiteral("0"));
    EXPECT_EQ(c->text(QStringLiteral("C7")), "10/03/2025");
    setTextOf(c->field(QStringLiteral("ND")), QStringLiteral("12"));
    // The list of D8 is empty, yet the text set here is accepted and ends up in PLANO; ND ends up
    // in A3.
    setTextOf(c->field(QStringLiteral("D8")), QStringLiteral("X"));
    // No destination has been chosen for this first line, and it is the one found in the cash book
    // below.
    c->addLine();
    d.line(c, "1234,56", QStringLiteral("CONTAS"), "0");
    ASSERT_EQ(c->lines()->dataRows(), 2);
    // F1 confirms, as F2 in the next test gives up.
    QTest::keyClick(c, Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_EQ(d.dialog("CDNF"), nullptr);
    EXPECT_EQ(d.folder.value(kCash, QStringLiteral("SELECT A3 || ' ' || A6 || ' ' || PLANO FROM CADA")),
              QStringLiteral("12 Crédito-Venda(*) JOÃO X"));
    // Posting to the cash book also leaves one row in DT.MDB.
    EXPECT_EQ(d.folder.value(QStringLiteral("DT.MDB"), QStringLiteral("SELECT count(*) FROM Dt")), "1");
    // The CONTAS line of a receipt lands in Contas.Mdb under a six-digit code, not in the
    // receivables file that sales use with seven digits. D3 is the due date.
    EXPECT_EQ(d.folder.value(QStringLiteral("Contas.Mdb"), QStringLiteral("SELECT CODIGO || ' ' || D3 || ' ' || D9 FROM CADA")),
              QStringLiteral("000001 10/03/2025 JOÃO"));
}

TEST(ReceiptPosting, RemovesTheLineClickedAndF2WritesNothing)
{
    Desk d;
    openReceiptPosting(d.services, QStringLiteral("10/03/2025"), QStringLiteral("JOÃO"), QStringLiteral("30,00"));
    InstalmentDialog* c = d.dialog("CDNF");
    ASSERT_NE(c, nullptr);
    for (const char* value : {"1", "2", "3"}) d.line(c, value, QStringLiteral("CAIXA"), "0");
    emit c->lines()->rowDoubleClicked(2);
    ASSERT_EQ(c->lines()->dataRows(), 2);
    // The values 1 and 3 show that the clicked line went, not the first or the last, and that the
    // rows closed up.
    EXPECT_EQ(c->lines()->textMatrix(1, 1), "1,00");
    EXPECT_EQ(c->lines()->textMatrix(2, 1), "3,00");
    QTest::keyClick(c, Qt::Key_F2);
    QApplication::processEvents();
    EXPECT_EQ(d.dialog("CDNF"), nullptr);
    // Two lines were still waiting, both for the cash book, so any posting on F2 would show in
    // this count.
    EXPECT_EQ(d.count(kCash), "0");
}

}  // namespace
