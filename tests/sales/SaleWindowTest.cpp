/*
 * Drives the sale window through its own widgets and checks what comes of it in four places: the
 * boxes and grids, the rows in the database files, the recorded prompts and the recorded receipt
 * jobs. The tests build a fresh shop with known products and members, open the window from it, and
 * then type, click or press keys as a cashier would. Work on a sale runs in one order: lines
 * first, then discount, amount paid and payment form, then the save, which gives the number that
 * printing needs. Past sales are written straight into the sales file and reached through the
 * second tab. Amounts and quantities are compared as text with a decimal comma, so formatting is
 * tested along with the arithmetic.
 */
#include "cashbook/CashBook.h"
#include "services/WindowService.h"
#include "sales/SaleWindow.h"
#include "sales/SalesWindowParts.h"
#include "sales/Windows.h"
#include "support/Clicks.h"
#include "support/TestServices.h"
#include "widgets/FlexGrid.h"
#include "widgets/Calendar.h"
#include "widgets/MaskEdBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::sales;
using kv::test::TestServices;

namespace {

const QString kC20 = QStringLiteral("C20.Mdb");
const QString kProdu = QStringLiteral("PRODU.MDB");
const QString kCash = QStringLiteral("Caixa.Mdb");

// The clock starts at 10/03/2025, which is why that date turns up in the period boxes and on the
// receipt. Prices and stock are text with a decimal comma. The first product has a barcode,
// 789100, that differs from its code 00001, so a test can tell which of the two a line carries;
// the other three use the same value for both.
struct Shop : TestServices {
    Shop() : TestServices(QDate(2025, 3, 10))
    {
        // The windows have to be registered before open() can ask for one by its name.
        registerWindows(services);
        folder.exec(kProdu, QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A7, A9) VALUES "
                                           "('00001', 'ÁGUA MINERAL', '789100', '2,50', '10'), "
                                           "('00002', 'BARRA PROTEÍNA', '00002', '8,00', '1'), "
                                           "('00003', 'TOALHA', '00003', '100,00', '5'), "
                                           "('00004', 'LUVA', '00004', '5,00', '5')"));
        // Two members share one name on purpose: the member list is expected to show that name
        // once.
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO ALU (m1, m2) VALUES ('1', 'ANA SOUZA'), ('2', 'ANA SOUZA')"));
    }
    // Returns a null pointer if the window opened is of another type. The wait matters because Qt
    // gives keyboard focus only inside the active window, and most of the checks here depend on
    // focus moving. EXPECT is used since the ASSERT macros cannot stand in a function that returns
    // a value.
    SaleWindow* open()
    {
        auto* w = qobject_cast<SaleWindow*>(windows.open(QStringLiteral("Venda"), OpenMode::Modal));
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Sets the text in one go and then leaves with a real Tab key, because it is leaving the box
    // that makes the window reformat and recalculate. The events are processed afterwards so that
    // work queued by the focus change is done before the caller looks at the result.
    static void typeAndLeave(SaleWindow* w, const char* name, const QString& value)
    {
        QWidget* f = w->field(QString::fromLatin1(name));
        f->setFocus();
        setTextOf(f, value);
        QTest::keyClick(f, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A line as the cashier enters it: quantity, then the description left.
    static void line(SaleWindow* w, const char* quantity, const char* description)
    {
        // Starting from the quantity box gives each line the same path through the form, whichever
        // box had the focus before.
        w->field(QStringLiteral("un"))->setFocus();
        // An empty quantity leaves the box as it is, which after opening or after an added line
        // means 1. The pointer is read, so it must not be null.
        if (*quantity) setTextOf(w->field(QStringLiteral("un")), QString::fromLatin1(quantity));
        typeAndLeave(w, "a1", QString::fromUtf8(description));
    }
    // Row 0 holds the headings, so the first line of data is row 1, while dataRows() leaves the
    // headings out of its count.
    static QStringList row(FlexGrid* g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->cols(); ++c) out << g->textMatrix(r, c);
        return out;
    }
    QString stock(const char* code) const
    {
        return folder.value(kProdu, QStringLiteral("SELECT A9 FROM Cliente WHERE CD = ?"), {QString::fromLatin1(code)});
    }
    // Counts sale lines, not sales: a sale of two products adds 2.
    QString c20Rows() const { return folder.value(kC20, QStringLiteral("SELECT count(*) FROM C20")); }
    QString cashRows() const { return folder.value(kCash, QStringLiteral("SELECT count(*) FROM CADA")); }
};

TEST(CounterSale, OpensEmptyAndTheSaveWantsAPaymentFormThenLines)
{
    Shop s;
    SaleWindow* w = s.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Venda Produtos"));
    EXPECT_TRUE(w->isModal());
    for (const char* f : {"t1", "TT2", "TT3", "t2", "t3"}) EXPECT_EQ(w->text(QString::fromLatin1(f)), "0,00") << f;
    EXPECT_EQ(w->number(), QString());
    EXPECT_FALSE(w->field(QStringLiteral("Command3"))->isEnabled());
    EXPECT_EQ(w->tabs()->tabText(0), QStringLiteral("01- Venda"));
    EXPECT_EQ(w->tabs()->tabText(1), QStringLiteral("02- Pesquisa"));
    auto* members = qobject_cast<QComboBox*>(w->field(QStringLiteral("alu")));
    EXPECT_EQ(members->count(), 1);
    auto* forms = qobject_cast<QComboBox*>(w->field(QStringLiteral("A4")));
    EXPECT_GE(forms->findText(QStringLiteral("DINHEIRO")), 0);
    EXPECT_EQ(forms->currentText(), QString());

    // The payment form is asked for before the lines are looked at. With no form chosen there is a
    // message; once a form is set, saving a sale without lines says nothing, stores nothing and
    // leaves saving enabled.
    w->findChild<QAction*>(QStringLiteral("sds"))->trigger();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("O campo forma de pagamento não pode  ficar em branco."));
    s.prompt.clear();
    setTextOf(forms, QStringLiteral("DINHEIRO"));
    // The key goes to the quantity box, not to the window, to show that F1 saves from wherever the
    // focus is.
    QTest::keyClick(w->field(QStringLiteral("un")), Qt::Key_F1);
    EXPECT_TRUE(s.prompt.shown().isEmpty());
    EXPECT_EQ(s.c20Rows(), "0");
    EXPECT_TRUE(w->savingEnabled());
}

TEST(CounterSale, LinesByDescriptionOrBarcodeAndTheirRemoval)
{
    Shop s;
    SaleWindow* w = s.open();
    s.line(w, "2", "ÁGUA MINERAL");
    // 2 at 2,50 make 5,00, and the last cell is the barcode, not the product code. Adding the line
    // also readies the form for the next one: focus back on the quantity, quantity 1, description
    // empty.
    EXPECT_EQ(s.row(w->lines(), 1), (QStringList{"2", "ÁGUA MINERAL", "2,50", "5,00", "789100"}));
    EXPECT_EQ(w->text(QStringLiteral("t1")), "5,00");
    EXPECT_EQ(w->text(QStringLiteral("TT3")), "5,00");
    EXPECT_TRUE(w->field(QStringLiteral("un"))->hasFocus());
    EXPECT_EQ(w->text(QStringLiteral("un")), "1");
    EXPECT_EQ(w->text(QStringLiteral("a1")), QString());

    // The barcode by itself adds no line. It fills in the description, and leaving the description
    // adds the line, here with the quantity of 1 left by the line before: 5,00 + 2,50 = 7,50.
    s.typeAndLeave(w, "br", QStringLiteral("789100"));
    EXPECT_EQ(w->text(QStringLiteral("a1")), QStringLiteral("ÁGUA MINERAL"));
    QTest::keyClick(w->field(QStringLiteral("a1")), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(s.row(w->lines(), 2), (QStringList{"1", "ÁGUA MINERAL", "2,50", "2,50", "789100"}));
    EXPECT_EQ(w->text(QStringLiteral("t1")), "7,50");

    // A description the register lacks: a line priced at nothing.
    s.line(w, "", "COPO D'ÁGUA");
    EXPECT_EQ(s.row(w->lines(), 3), (QStringList{"1", "COPO D'ÁGUA", "0,00", "0,00", ""}));
    // Leaving an empty description adds nothing.
    s.line(w, "", "");
    EXPECT_EQ(w->lines()->dataRows(), 3);

    // A double click takes the line out and recalculates: 7,50 less the 2,50 of row 2 gives 5,00.
    // Row 0 is the heading, and a double click there must remove nothing.
    emit w->lines()->rowDoubleClicked(2);
    EXPECT_EQ(w->lines()->dataRows(), 2);
    EXPECT_EQ(w->text(QStringLiteral("t1")), "5,00");
    emit w->lines()->rowDoubleClicked(0);
    EXPECT_EQ(w->lines()->dataRows(), 2);
}

TEST(CounterSale, SavedCounterSaleNumbersStoresLowersTheStockAndCredits)
{
    Shop s;
    SaleWindow* w = s.open();
    s.line(w, "2", "ÁGUA MINERAL");
    s.line(w, "3", "BARRA PROTEÍNA");
    // 2 x 2,50 + 3 x 8,00 = 29,00. A discount of 4 leaves 25,00 to pay, and 30 paid gives 5,00
    // change.
    EXPECT_EQ(w->text(QStringLiteral("t1")), "29,00");
    s.typeAndLeave(w, "TT2", QStringLiteral("4"));
    EXPECT_EQ(w->text(QStringLiteral("TT3")), "25,00");
    s.typeAndLeave(w, "t2", QStringLiteral("30"));
    EXPECT_EQ(w->text(QStringLiteral("t3")), "5,00");
    setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    QTest::keyClick(w->field(QStringLiteral("t2")), Qt::Key_F1);
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Venda registrada sob nr. 000001"));
    EXPECT_EQ(w->number(), "000001");
    // The sales file has one row for each line, and the totals of the whole sale are repeated on
    // both rows. Anything that adds up sales from this file must therefore count a sale's total
    // once, not once for each row. The amount paid is stored as 30, without the decimals that the
    // totals carry.
    EXPECT_EQ(s.folder.value(kC20, QStringLiteral("SELECT group_concat(QT || '/' || A1 || '/' || A2 || '/' || ST || '/' || "
                                                  "T1 || '/' || T2 || '/' || T3, ';') FROM C20 WHERE CODIGO = '000001'")),
              QStringLiteral("2/ÁGUA MINERAL/2,50/5,00/29,00/30/25,00;3/BARRA PROTEÍNA/8,00/24,00/29,00/30/25,00"));
    // Stock falls by the quantity sold: 10 - 2 = 8 and 1 - 3 = -2. Selling more than the register
    // holds is allowed and takes the stock below zero.
    EXPECT_EQ(s.stock("00001"), "8");
    EXPECT_EQ(s.stock("00002"), "-2");
    const auto cash = cashbook::CashBook(s.folder.data()).allEntries();
    ASSERT_EQ(cash.size(), 1);
    // The cash book is credited with what the sale costs after the discount, 25,00, and not with
    // the 30 handed over.
    EXPECT_EQ(cash[0].amount, Money::fromCents(2500));
    EXPECT_EQ(cash[0].form, QStringLiteral("DINHEIRO"));
    EXPECT_TRUE(w->field(QStringLiteral("Command3"))->isEnabled());
    EXPECT_FALSE(w->savingEnabled());

    // Saved: F1 stores nothing more and the page takes no change.
    QTest::keyClick(w, Qt::Key_F1);
    EXPECT_EQ(s.c20Rows(), "2");
    for (const char* f : {"un", "br", "a1", "TT2", "t2", "A4"})
        EXPECT_FALSE(w->field(QString::fromLatin1(f))->isEnabled()) << f;
    // The member box is not among the disabled ones, so it is tried separately: neither keys nor
    // text set from code may stay in it once the sale is saved.
    w->field(QStringLiteral("alu"))->setFocus();
    QTest::keyClicks(w->field(QStringLiteral("alu")), QStringLiteral("AN"));
    setTextOf(w->field(QStringLiteral("alu")), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(w->text(QStringLiteral("alu")), QString());
    // Both calls go past the disabled boxes, so the window itself has to refuse them. The two
    // stored lines stay in the grid as they were saved.
    w->addLine();
    emit w->lines()->rowDoubleClicked(1);
    EXPECT_EQ(w->lines()->dataRows(), 2);

    // F2 starts afresh, keeping the payment form.
    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_EQ(w->lines()->dataRows(), 0);
    EXPECT_EQ(w->number(), QString());
    for (const char* f : {"t1", "TT2", "TT3", "t2", "t3"}) EXPECT_EQ(w->text(QString::fromLatin1(f)), "0,00") << f;
    EXPECT_EQ(w->text(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(w->text(QStringLiteral("alu")), QString());
    EXPECT_TRUE(w->savingEnabled());
    EXPECT_FALSE(w->field(QStringLiteral("Command3"))->isEnabled());
    EXPECT_TRUE(w->field(QStringLiteral("un"))->isEnabled());
}

// Every box of the two pages sits inside the page and shows its frame on
// all four sides against the page, so that none looks cut off at the edge.
TEST(CounterSale, BoxesShowWholeOnBothPages)
{
    Shop s;
    SaleWindow* w = s.open();
    // The boxes are grouped by page because a box on a tab that is not in front would not appear
    // in the picture taken of the window.
    const struct {
        int page;
        QList<const char*> boxes;
    } pages[] = {{0, {"t1", "TT2", "TT3", "t2", "t3"}}, {1, {"PP1", "PP2", "TOTA"}}};
    for (const auto& p : pages) {
        QTest::mouseClick(w->tabs()->tabBar(), Qt::LeftButton, {}, w->tabs()->tabBar()->tabRect(p.page).center());
        QApplication::processEvents();
        ASSERT_EQ(w->tabs()->currentIndex(), p.page);
        QWidget* page = w->tabs()->currentWidget();
        // The page and the boxes are both mapped to window coordinates, the same ones the grabbed
        // picture uses, so a position can be used directly to read a pixel.
        const QRect pageRect(page->mapTo(w, QPoint(0, 0)), page->size());
        const QImage shot = w->grab().toImage();
        for (const char* name : p.boxes) {
            SCOPED_TRACE(name);
            QWidget* box = w->field(QString::fromLatin1(name));
            const QRect r(box->mapTo(w, QPoint(0, 0)), box->size());
            EXPECT_TRUE(pageRect.contains(r));
            // Each edge against the page just outside it.
            const QPoint edges[][2] = {{{r.right(), r.center().y()}, {r.right() + 3, r.center().y()}},
                                       {{r.left(), r.center().y()}, {r.left() - 3, r.center().y()}},
                                       {{r.center().x(), r.bottom()}, {r.center().x(), r.bottom() + 3}},
                                       {{r.center().x(), r.top()}, {r.center().x(), r.top() - 3}}};
            // The middle of each side is compared with the pixel 3 beyond it. QRect's right() and
            // bottom() are the last pixels inside the box, so the first point lies on the frame
            // itself. A grey of 160 against 240 differs by 80 and passes; 230 against 240 differs
            // by 10 and fails.
            for (const auto& [edge, outside] : edges) {
                // Reading a pixel outside the picture gives no valid colour, so a box too close to
                // the window's edge stops the test here.
                ASSERT_TRUE(shot.rect().contains(outside));
                EXPECT_GE(qAbs(qGray(shot.pixel(edge)) - qGray(shot.pixel(outside))), 24)
                    << "the edge at " << edge.x() << "," << edge.y() << " does not show";
            }
        }
    }
}

TEST(CounterSale, MemberSaleCreditsNothingAndDecimalQuantitiesCount)
{
    Shop s;
    SaleWindow* w = s.open();
    // 1,5 x 8,00 = 12,00, and the stock of 1 falls to -0,5, so fractions go through both the price
    // and the stock. The sale names a member, and such a sale is stored and numbered like any
    // other but puts no entry in the cash book.
    s.line(w, "1,5", "BARRA PROTEÍNA");
    EXPECT_EQ(w->lines()->textMatrix(1, 3), "12,00");
    setTextOf(w->field(QStringLiteral("alu")), QStringLiteral("ANA SOUZA"));
    setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("CARTÃO"));
    w->save();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Venda registrada sob nr. 000001"));
    EXPECT_EQ(s.folder.value(kC20, QStringLiteral("SELECT PLACA FROM C20")), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(s.stock("00002"), "-0,5");
    EXPECT_EQ(s.cashRows(), "0");
}

TEST(CounterSale, TheTotalFollowsTheDiscountAndTheLines)
{
    Shop s;
    SaleWindow* w = s.open();
    s.line(w, "", "TOALHA");
    // The discount is an amount, not a percentage, and it stays when the lines change: 100 - 10 =
    // 90, then 105 - 10 = 95 with the second product, and 90 again once that line is removed.
    s.typeAndLeave(w, "TT2", QStringLiteral("10"));
    EXPECT_EQ(w->text(QStringLiteral("TT3")), "90,00");
    s.line(w, "", "LUVA");
    EXPECT_EQ(w->text(QStringLiteral("TT3")), "95,00");
    EXPECT_EQ(qobject_cast<QLineEdit*>(w->field(QStringLiteral("TT2")))->text(), "10,00");
    emit w->lines()->rowDoubleClicked(2);
    EXPECT_EQ(w->text(QStringLiteral("TT3")), "90,00");
    // The discount emptied and left reads "0,00".
    s.typeAndLeave(w, "TT2", QString());
    EXPECT_EQ(w->text(QStringLiteral("TT2")), "0,00");
    EXPECT_EQ(w->text(QStringLiteral("TT3")), "100,00");
    s.typeAndLeave(w, "TT2", QStringLiteral("10"));
    setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    w->save();
    EXPECT_EQ(s.folder.value(kC20, QStringLiteral("SELECT T3 FROM C20")), "90,00");
    // value(0) gives a default entry when the list is empty, so a missing cash entry fails the
    // comparison without ending the whole run. The 90,00 is the total after the discount of 10.
    EXPECT_EQ(cashbook::CashBook(s.folder.data()).allEntries().value(0).amount, Money::fromCents(9000));

    QTest::keyClick(w, Qt::Key_F2);
    s.line(w, "", "TOALHA");
    // Typed and saved from the menu while the box still has the focus.
    w->field(QStringLiteral("TT2"))->setFocus();
    // The box is never left, so the usual step on leaving has not run when the menu saves. The
    // save has to take in the pending text itself: 120 is more than the sub total of 100 and is
    // refused, the file keeps the one row of the earlier sale, and saving stays possible.
    setTextOf(w->field(QStringLiteral("TT2")), QStringLiteral("120"));
    w->findChild<QAction*>(QStringLiteral("sds"))->trigger();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("O desconto não pode ser maior que o sub total."));
    EXPECT_EQ(s.c20Rows(), "1");
    EXPECT_TRUE(w->savingEnabled());
}

// A product register brought from another program may hold a tab in a
// description: the line is shown, totalled and stored whole, and the stock
// taken is that product's.
TEST(CounterSale, ADescriptionHoldingATabIsSoldWhole)
{
    Shop s;
    const QString shirt = QStringLiteral("CAMISETA\tG");
    s.folder.exec(kProdu, QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A7, A9) VALUES ('00005', ?, '00005', '30,00', '4')"),
                  {shirt});
    SaleWindow* w = s.open();
    auto* descriptions = qobject_cast<QComboBox*>(w->field(QStringLiteral("a1")));
    // The list must hold the description with its tab intact; an entry that had been altered would
    // not be found and would give -1.
    const int index = descriptions->findText(shirt);
    ASSERT_GE(index, 0);
    w->field(QStringLiteral("un"))->setFocus();
    setTextOf(w->field(QStringLiteral("un")), QStringLiteral("2"));
    descriptions->setFocus();
    // Picked from the list with the arrow keys, as a tab cannot be typed.
    for (int i = 0; i <= index; ++i) QTest::keyClick(descriptions, Qt::Key_Down);
    ASSERT_EQ(descriptions->currentText(), shirt);
    QTest::keyClick(descriptions, Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(w->lines()->dataRows(), 1);
    // If the tab were taken as a break between cells, "G" would stand where the price belongs and
    // the later cells would move along. The price and code found also show that the right product
    // was matched, which the stock check (4 - 2 = 2) relies on.
    EXPECT_EQ(s.row(w->lines(), 1), (QStringList{"2", shirt, "30,00", "60,00", "00005"}));
    EXPECT_EQ(w->text(QStringLiteral("t1")), "60,00");

    setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    w->save();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Venda registrada sob nr. 000001"));
    EXPECT_EQ(s.folder.value(kC20, QStringLiteral("SELECT QT || '/' || A1 || '/' || A2 || '/' || ST || '/' || T1 FROM C20")),
              QStringLiteral("2/") + shirt + QStringLiteral("/30,00/60,00/60,00"));
    EXPECT_EQ(s.stock("00005"), "2");
    EXPECT_EQ(cashbook::CashBook(s.folder.data()).allEntries().value(0).amount, Money::fromCents(6000));
}

TEST(CounterSale, AClickIntoTheAmountPaidTypesOverItsZero)
{
    Shop s;
    s.folder.exec(kProdu, QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A7, A9) VALUES ('00005', 'SUCO', '00005', '3,50', '9')"));
    SaleWindow* w = s.open();
    s.line(w, "2", "SUCO");
    ASSERT_EQ(w->text(QStringLiteral("TT3")), "7,00");
    QWidget* paid = w->field(QStringLiteral("t2"));
    // Real clicks and keys are needed here. Setting the text from code would replace the 0,00
    // whatever the click did, and the test would prove nothing. With the zero replaced, 10 paid
    // against 7,00 gives 3,00 change.
    kv::test::clickInto(paid);
    ASSERT_TRUE(paid->hasFocus());
    QTest::keyClicks(paid, QStringLiteral("10"));
    QTest::keyClick(paid, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(qobject_cast<QLineEdit*>(paid)->text(), "10,00");
    EXPECT_EQ(w->text(QStringLiteral("t3")), "3,00");
}

// The window opens with the focus in the quantity box, holding 1: the
// cashier's click into it and the 7 typed make 7, not 17, and the stock
// falls by 7. Every box here is clicked and typed into as a person does.
TEST(CounterSale, AQuantityClickedAndTypedAtOpeningIsSoldAsTyped)
{
    Shop s;
    SaleWindow* w = s.open();
    QWidget* quantity = w->field(QStringLiteral("un"));
    ASSERT_TRUE(quantity->hasFocus());
    ASSERT_EQ(w->text(QStringLiteral("un")), "1");
    kv::test::clickInto(quantity);
    QTest::keyClicks(quantity, QStringLiteral("7"));
    EXPECT_EQ(w->text(QStringLiteral("un")), "7");
    QTest::keyClick(quantity, Qt::Key_Tab);
    kv::test::clickInto(w->field(QStringLiteral("a1")));
    // The keys go to whichever widget took the focus from the click, as they would for a person,
    // without assuming which part of the combo box that is.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TOALHA"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
    ASSERT_EQ(w->lines()->dataRows(), 1);
    EXPECT_EQ(s.row(w->lines(), 1).value(0), "7");

    kv::test::clickInto(w->field(QStringLiteral("A4")));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("DINHEIRO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Venda registrada sob nr. 000001"));
    // 7 x 100,00 = 700,00, and the stock goes from 5 to -2. A quantity wrongly read as 17 would
    // show up in the stored row as well as in the stock.
    EXPECT_EQ(s.folder.value(kC20, QStringLiteral("SELECT QT || '/' || A1 || '/' || ST FROM C20")), QStringLiteral("7/TOALHA/700,00"));
    EXPECT_EQ(s.stock("00003"), "-2");
}

TEST(CounterSale, AFailedCashEntryStoresNothing)
{
    Shop s;
    // Without this column the cash entry cannot be written, while the sales and product files
    // remain usable. The sale spans all three files, so a failure in the last of them must leave
    // the others unchanged: no sale rows, stock still 10.
    s.folder.exec(kCash, QStringLiteral("ALTER TABLE CADA DROP COLUMN A6"));
    SaleWindow* w = s.open();
    s.line(w, "2", "ÁGUA MINERAL");
    setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    w->save();
    // The texts of all prompts are joined, so a success message shown before the error would be
    // caught too.
    EXPECT_FALSE(s.prompt.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Venda registrada")));
    EXPECT_EQ(s.prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_EQ(s.c20Rows(), "0");
    EXPECT_EQ(s.stock("00001"), "10");
    EXPECT_EQ(s.cashRows(), "0");
    // The window stays as it was before the save, without a number and with saving enabled, so the
    // cashier can try again with the same lines.
    EXPECT_TRUE(w->savingEnabled());
    EXPECT_EQ(w->number(), QString());
}

// The receipt and the search of past sales.

void storeSale(Shop& s, const char* number, const char* day, const QStringList& items, const char* t1, const char* t2,
               const char* t3, const char* member = "")
{
    // An item is written as quantity|description|price|line total, for example "1|LUVA|5,00|5,00",
    // and must have all four parts because they are read by position. It becomes one row, and the
    // sale's number, date, member and totals are repeated on each, just as the window's own save
    // stores them.
    for (const QString& item : items) {
        const QStringList f = item.split(QLatin1Char('|'));
        s.folder.exec(kC20,
                      QStringLiteral("INSERT INTO C20 (CODIGO, DATA, PLACA, QT, A1, A2, ST, T1, T2, T3, tp2) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'CAIXA')"),
                      {QString::fromLatin1(number), QDate::fromString(QString::fromLatin1(day), QStringLiteral("dd/MM/yyyy")),
                       QString::fromUtf8(member), f[0], f[1], f[2], f[3], QString::fromLatin1(t1), QString::fromLatin1(t2),
                       QString::fromLatin1(t3)});
    }
}

// A barcode scanned into the quantity box, or an amount past the limit typed
// into the discount or the amount paid, is told at the box, which takes back
// its empty text and the focus; no line, total or change is made of it.
TEST(CounterSale, BoxesRefuseNumbersBeyondTheLimits)
{
    Shop s;
    SaleWindow* w = s.open();
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
        const char* left;
        const char* retyped;  // typed next: it replaces what the box holds
    };
    // 100000000 lies just above the limit of 99.999.999,99. The text left behind differs by box:
    // the quantity goes back to 1, the amounts to 0,00.
    for (const Case& c : {Case{"un", "7891234567890", "Quantidade acima do limite de 999.999.", "1", "3"},
                          Case{"TT2", "100000000", "Valor acima do limite de 99.999.999,99.", "0,00", "0"},
                          Case{"t2", "123456789012", "Valor acima do limite de 99.999.999,99.", "0,00", "0"}}) {
        QWidget* box = w->field(QString::fromLatin1(c.box));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        // A person's next key comes after the event loop has had its turn.
        QTest::qWait(20);
        EXPECT_EQ(s.prompt.lastText(), QString::fromUtf8(c.message)) << c.box;
        EXPECT_TRUE(box->hasFocus()) << c.box;
        EXPECT_EQ(w->text(QString::fromLatin1(c.box)), QString::fromLatin1(c.left)) << c.box;
        // The refused text is replaced by a value that is itself left selected or otherwise ready
        // to be typed over: 3 typed on the quantity's 1 must read 3, not 13 or 31.
        QTest::keyClicks(box, QString::fromLatin1(c.retyped));
        EXPECT_EQ(w->text(QString::fromLatin1(c.box)).toStdString(), c.retyped) << c.box;
        s.prompt.clear();
    }
    EXPECT_EQ(w->lines()->dataRows(), 0);
    for (const char* f : {"t1", "TT3", "t3"}) EXPECT_EQ(w->text(QString::fromLatin1(f)), "0,00") << f;

    // A line, or a sub total, past the limit of one amount is not added.
    s.folder.exec(kProdu, QStringLiteral("INSERT INTO Cliente (CD, A1, A7, A9) VALUES ('00005', 'COFRE', '99.999.999,99', '5')"));
    // 2 x 99.999.999,99 is too much for one line, so it is refused. One piece fits exactly and is
    // accepted, but then a further 5,00 would take the sub total over the limit, so the second
    // line is refused and the total stays at 99.999.999,99.
    s.line(w, "2", "COFRE");
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Valor acima do limite de 99.999.999,99."));
    EXPECT_EQ(w->lines()->dataRows(), 0);
    s.line(w, "1", "COFRE");
    s.line(w, "1", "LUVA");
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Valor acima do limite de 99.999.999,99."));
    EXPECT_EQ(w->lines()->dataRows(), 1);
    EXPECT_EQ(w->text(QStringLiteral("t1")), "99.999.999,99");
}

TEST(SaleReceipt, PrintsTheSaleShownOnlyOnceItHasANumber)
{
    Shop s;
    // The time is fixed because the receipt prints it to the second.
    s.clock.set(QDateTime(QDate(2025, 3, 10), QTime(14, 5, 9)));
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("DELETE FROM NOME"));
    s.folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("INSERT INTO NOME (N1) VALUES ('ACADEMIA TESTE')"));
    SaleWindow* w = s.open();
    // Printing before the save is answered with a message, and no job reaches the printer.
    w->findChild<QAction*>(QStringLiteral("dfdf"))->trigger();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Venda não registrada."));
    EXPECT_EQ(s.prompt.shown().last().buttons, PromptButtons::Ok);
    EXPECT_TRUE(s.coupons.jobs.isEmpty());

    s.line(w, "2", "ÁGUA MINERAL");
    setTextOf(w->field(QStringLiteral("alu")), QStringLiteral("ANA SOUZA"));
    setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    w->save();
    w->print();
    ASSERT_EQ(s.coupons.jobs.size(), 1);
    const auto& job = s.coupons.jobs[0];
    EXPECT_EQ(job.font.family, QStringLiteral("Draft"));
    EXPECT_EQ(job.lines.mid(5, 4), (QStringList{" ACADEMIA TESTE", "         ==========================  ",
                                                " Nr......: 000001", " Data....: 10/03/2025  Hora: 14:05:09"}));
    EXPECT_TRUE(job.lines.contains(QStringLiteral(" NOME:ANA SOUZA")));
    // Nothing was paid, and the change reads 0,00, not -5,00. The slice leaves out the receipt's
    // last line, whose size of 9 is checked just below.
    EXPECT_EQ(job.lines.mid(job.lines.size() - 6, 5),
              (QStringList{" Sub Total R$: 5,00", " Desconto  R$: 0,00", " Total R$: 5,00", " Valor Pago R$: 0,00",
                           " Troco R$: 0,00"}));
    EXPECT_EQ(job.sizes.mid(job.sizes.size() - 6), (QList<int>{14, 14, 14, 14, 14, 9}));

    // A printer that fails: its reason, and printing again is possible.
    s.coupons.fail = true;
    w->print();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("falha simulada"));
    EXPECT_EQ(w->number(), "000001");
    s.coupons.fail = false;
    w->print();
    EXPECT_EQ(s.coupons.jobs.size(), 3);

    QTest::keyClick(w, Qt::Key_F2);
    w->print();
    EXPECT_EQ(s.prompt.lastText(), QStringLiteral("Venda não registrada."));
    EXPECT_EQ(s.coupons.jobs.size(), 3);
}

TEST(SaleSearch, ListsTheSalesOfThePeriodOnceEach)
{
    Shop s;
    // The period crosses the end of a year, where comparing dates as day-first text would put
    // 01/01/2025 before 31/12/2024. Sale 000002 has two rows, to show that it is listed once.
    storeSale(s, "000001", "31/12/2024", {"1|TOALHA|25,00|25,00"}, "25,00", "0,00", "25,00");
    storeSale(s, "000002", "01/01/2025", {"1|LUVA|5,00|5,00", "1|LUVA|7,00|7,00"}, "12,00", "20,00", "10,00");
    storeSale(s, "000003", "02/01/2025", {"1|LUVA|5,00|5,00"}, "5,00", "0,00", "5,00");
    SaleWindow* w = s.open();
    EXPECT_EQ(w->text(QStringLiteral("PP1")), "10/03/2025");
    EXPECT_EQ(w->found()->textMatrix(0, 1).trimmed(), QStringLiteral("Nr. Venda"));
    w->tabs()->setCurrentIndex(1);
    s.typeAndLeave(w, "PP1", QStringLiteral("31/12/2024"));
    s.typeAndLeave(w, "PP2", QStringLiteral("01/01/2025"));
    w->search();
    ASSERT_EQ(w->found()->dataRows(), 2);
    // Both ends of the period are included, and 000003, a day later, is left out. The sum takes
    // each sale once: 25,00 + 10,00 = 35,00, where adding the 10,00 for both rows of 000002 would
    // give 45,00.
    EXPECT_EQ(s.row(w->found(), 1), (QStringList{"31/12/2024", "000001", "25,00"}));
    EXPECT_EQ(s.row(w->found(), 2), (QStringList{"01/01/2025", "000002", "10,00"}));
    EXPECT_EQ(w->text(QStringLiteral("TOTA")), "35,00");
    s.typeAndLeave(w, "PP1", QStringLiteral("01/02/2025"));
    s.typeAndLeave(w, "PP2", QStringLiteral("28/02/2025"));
    w->search();
    EXPECT_EQ(w->found()->dataRows(), 0);
    // With nothing found the sum reads "0", without decimals. A double click on the heading row is
    // ignored and the search page stays in front.
    EXPECT_EQ(w->text(QStringLiteral("TOTA")), "0");
    emit w->found()->rowDoubleClicked(0);
    EXPECT_EQ(w->tabs()->currentIndex(), 1);
}

TEST(SaleSearch, ReopensOneSaleAloneWithItsStoredTotals)
{
    Shop s;
    // The discount and the change are not stored; they are worked out on reopening: 12,00 - 10,00
    // = 2,00 discount and 20,00 - 10,00 = 10,00 change.
    storeSale(s, "000002", "10/03/2025", {"1|LUVA|5,00|5,00", "1|COPO|7,00|7,00"}, "12,00", "20,00", "10,00", "ANA SOUZA");
    SaleWindow* w = s.open();
    // Another sale is entered and saved first, so that its line would be noticed if reopening
    // added to the grid instead of replacing what it holds.
    s.line(w, "2", "ÁGUA MINERAL");
    setTextOf(w->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    w->save();
    w->tabs()->setCurrentIndex(1);
    w->search();
    ASSERT_EQ(w->found()->dataRows(), 2);
    emit w->found()->rowDoubleClicked(1);
    EXPECT_EQ(w->tabs()->currentIndex(), 0);
    EXPECT_EQ(w->number(), "000002");
    ASSERT_EQ(w->lines()->dataRows(), 2);
    EXPECT_EQ(s.row(w->lines(), 1), (QStringList{"1", "LUVA", "5,00", "5,00", ""}));
    EXPECT_EQ(w->text(QStringLiteral("alu")), QStringLiteral("ANA SOUZA"));
    for (auto [f, v] : {std::pair{"t1", "12,00"}, std::pair{"TT2", "2,00"}, std::pair{"TT3", "10,00"}, std::pair{"t2", "20,00"},
                        std::pair{"t3", "10,00"}})
        EXPECT_EQ(w->text(QString::fromLatin1(f)), QString::fromLatin1(v)) << f;
    EXPECT_FALSE(w->savingEnabled());
    w->print();
    const QStringList printed = s.coupons.jobs.value(0).lines;
    EXPECT_TRUE(printed.contains(QStringLiteral(" Desconto  R$: 2,00")));
    EXPECT_TRUE(printed.contains(QStringLiteral(" Troco R$: 10,00")));
    // Two rows of the stored sale and one of the sale saved here: reopening and printing write
    // nothing to the file.
    EXPECT_EQ(s.c20Rows(), "3");

    QTest::keyClick(w, Qt::Key_F2);
    EXPECT_TRUE(w->savingEnabled());
}

// The search lists the sales 000001 and 000002 while a sale is being
// entered; another desk deletes 000002, or deletes it and a sale of another
// total takes its number. The double click on its row reopens nothing: the
// person is told, the list is read again, and the sale being entered stays.
TEST(SaleSearch, ARowWhoseSaleWentMeanwhileReopensNothing)
{
    const struct {
        const char* name;
        const char* meanwhile;  // statements on the sales file, a line each
        const char* told;
        const char* listed;  // number|total of each row afterwards
    } cases[] = {
        {"deleted", "DELETE FROM C20 WHERE CODIGO = '000002'", "Este registro foi apagado", "000001|25,00"},
        {"its number given to another sale",
         "DELETE FROM C20 WHERE CODIGO = '000002'\n"
         "INSERT INTO C20 (CODIGO, DATA, QT, A1, A2, ST, T1, T2, T3) VALUES ('000002', '2025-03-10', '1', 'TOALHA', '99,00', '99,00', '99,00', '0,00', '99,00')",
         "Este registro foi alterado", "000001|25,00,000002|99,00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shop s;
        storeSale(s, "000001", "10/03/2025", {"1|TOALHA|25,00|25,00"}, "25,00", "0,00", "25,00");
        storeSale(s, "000002", "10/03/2025", {"1|LUVA|5,00|5,00", "1|LUVA|7,00|7,00"}, "12,00", "20,00", "10,00");
        SaleWindow* w = s.open();
        s.line(w, "2", "ÁGUA MINERAL");
        QTabBar* tabs = w->tabs()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTest::mouseClick(qobject_cast<QToolButton*>(w->field(QStringLiteral("Command41"))), Qt::LeftButton);
        ASSERT_EQ(w->found()->dataRows(), 2);

        // The statements run one by one, after the list was read, so the grid still shows the sale
        // as it was.
        for (const QString& statement : QString::fromUtf8(c.meanwhile).split(QLatin1Char('\n'))) s.folder.exec(kC20, statement);
        s.prompt.clear();
        // Row 2 is the second sale, 000002, as row 0 is the heading. A single click comes before
        // the double click, as it does with a real mouse.
        const QPoint at = w->found()->cellRect(2, 0).center();
        QTest::mouseClick(w->found()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->found()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();

        // The prompts were cleared just before, so this shows that the double click gives one
        // message and not a second for the repeated search.
        ASSERT_EQ(s.prompt.shown().size(), 1) << s.prompt.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(s.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << s.prompt.lastText().toStdString();
        EXPECT_EQ(w->tabs()->currentIndex(), 1);
        EXPECT_EQ(w->number(), QString());
        EXPECT_TRUE(w->savingEnabled());
        ASSERT_EQ(w->lines()->dataRows(), 1);
        EXPECT_EQ(w->lines()->textMatrix(1, 1), QStringLiteral("ÁGUA MINERAL"));
        QStringList listed;
        // The rows are joined with commas that also occur inside the amounts; that does no harm,
        // as the text is compared whole and never split again.
        for (int r = 1; r < w->found()->rows(); ++r) listed << w->found()->textMatrix(r, 1) + QLatin1Char('|') + w->found()->textMatrix(r, 2);
        EXPECT_EQ(listed.join(QLatin1Char(',')), QString::fromLatin1(c.listed));
    }
}

TEST(SaleSearch, PeriodBoxesAndTheirCalendars)
{
    Shop s;
    SaleWindow* w = s.open();
    w->tabs()->setCurrentIndex(1);
    // February has no 31st day, so on leaving, the box falls back to the current date of the test
    // clock.
    s.typeAndLeave(w, "PP1", QStringLiteral("31/02/2025"));
    EXPECT_EQ(w->text(QStringLiteral("PP1")), "10/03/2025");
    auto* from = qobject_cast<MaskEdBox*>(w->field(QStringLiteral("PP1")));
    setTextOf(from, QStringLiteral("01/01/2025"));
    {
        // The driver has to be in place before the button is clicked, since the calendar has
        // already been answered and closed when click() returns. Its scope ends before the next
        // one begins, so each opening gets its own keys.
        const Calendar::ScopedDriver d([](Calendar& c) {
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Calendário"));
            QTest::keyClick(c.month(), Qt::Key_Escape);
        });
        qobject_cast<QToolButton*>(w->field(QStringLiteral("Command17")))->click();
    }
    // Escape does not bring back the 01/01/2025 that stood in the box: the current date is put
    // there.
    EXPECT_EQ(w->text(QStringLiteral("PP1")), "10/03/2025");
    {
        const Calendar::ScopedDriver d([](Calendar& c) {
            QTest::keyClick(c.month(), Qt::Key_Left);
            QTest::keyClick(c.month(), Qt::Key_Return);
        });
        qobject_cast<QToolButton*>(w->field(QStringLiteral("Command17")))->click();
    }
    // One day to the left of 10/03/2025 is taken over with Return, and the focus goes back to the
    // date box so that typing can go on there.
    EXPECT_EQ(w->text(QStringLiteral("PP1")), "09/03/2025");
    EXPECT_TRUE(from->hasFocus());
}

}  // namespace
