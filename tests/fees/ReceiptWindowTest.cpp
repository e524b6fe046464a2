/*
 * Drives the receipt window as a cashier would, with scripted prompts, a fixed clock and a
 * temporary data folder, and checks both what the widgets show and what reaches the database
 * files. A test builds the fixture, which seeds the folder, may alter rows, then opens the window,
 * since the lists and the receipt number are filled on opening. Most steps then follow one path:
 * search a payer, pick a fee, save, print. Answers to prompts are queued before the action that
 * asks, because the prompt is answered inside that action. Recorded report requests and coupon
 * jobs stand for the printer.
 */
#include "fees/ReceiptWindow.h"
#include "fees/Windows.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "services/WindowService.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "ReceiptFixture.h"
#include "services/QtCouponPrinter.h"
#include "support/AnsweringWatch.h"
#include "support/FakeLp.h"
#include "support/FileFaults.h"
#include "support/PdfText.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// The main window, whose label may show a name the record no longer holds:
// the coupon heading takes the record's.
struct MainWindowStandIn : QWidget {
    MainWindowStandIn()
    {
        auto* l = new QLabel(QStringLiteral("NOME ANTIGO NA TELA"), this);
        l->setObjectName(QStringLiteral("nome"));
    }
};

// Seeds the data folder and registers the windows but opens none, so that a test can still change
// rows or damage a file before calling open(). The lookup helpers work on the window open() stored
// in w.
struct Recibo : TestServices {
    Recibo()
    {
        // Today is fixed because the expectations derive from it: the receipt date 10/12/2026, the
        // month DEZEMBRO, the coupon's time 14:05:09, and the ten days a fee due on 30/11/2026 is
        // late.
        clock.set(QDateTime(QDate(2026, 12, 10), QTime(14, 5, 9)));
        fees::registerWindows(services);
        windows.add(QStringLiteral("INI"), [] { return new MainWindowStandIn; });
        seedReceiptFixture(folder);
        // Two of the three codes share one modality, so the R4 list must hold MUSCULAÇÃO once:
        // three rows give two items.
        for (const auto& [code, modality] : {std::pair{"0001", "MUSCULAÇÃO"}, std::pair{"0002", "NATAÇÃO"}, std::pair{"0003", "MUSCULAÇÃO"}})
            folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2) VALUES (?, ?)"),
                        {QString::fromUtf8(code), QString::fromUtf8(modality)});
        // Inserted against alphabetical order, so that the expected CARLOS, JOSE shows the list is
        // sorted and not left in insertion order.
        for (const char* name : {"JOSE", "CARLOS"})
            folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p2) VALUES (?)"), {QString::fromUtf8(name)});
        // The option tables are emptied first, so that the lists hold exactly the one value
        // inserted here, whatever the seeding put in.
        folder.exec(QStringLiteral("CC1.Mdb"), QStringLiteral("DELETE FROM A1"));
        folder.exec(QStringLiteral("CC1.Mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES ('DINHEIRO')"));
        folder.exec(QStringLiteral("c1.mdb"), QStringLiteral("DELETE FROM A1"));
        folder.exec(QStringLiteral("c1.mdb"), QStringLiteral("INSERT INTO A1 (A1) VALUES ('MENSALIDADE')"));
        // An entry of the same member that is already paid: A4 is 'F', as a save leaves a settled
        // fee, and DP holds the payment date. A search must leave it out, which is why Grid1
        // starts with one row. A5 counts hundredths, so 12000 is 120,00.
        folder.exec(QStringLiteral("CAIXA1.Mdb"),
                    QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1, A4, A5, A6, A3, DP) "
                                   "VALUES ('0000002', 'ANA SOUZA', '2026-10-31', 'F', 12000, 'MUSCULAÇÃO', 'OUTUBRO', '2026-10-30')"));
    }
    // Opens the window by its registered name and waits until it is active, because the keyboard
    // focus that the key and Tab steps rely on belongs to the active window. It must run before
    // any helper that looks in w.
    fees::ReceiptWindow* open()
    {
        w = qobject_cast<fees::ReceiptWindow*>(windows.open(QStringLiteral("RECIBO"), OpenMode::Modal));
        EXPECT_TRUE(w);
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Searches the receipt window unless another parent is given. The parent matters: the print
    // window has a Command1 and a Command2 of its own, which do other work than the receipt
    // window's. A missing or wrongly typed widget fails the test but still returns null.
    template <typename T = QWidget>
    T* child(const char* name, QWidget* in = nullptr) const
    {
        T* c = (in ? in : w)->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    // Reads a widget's text by trying one class after another, so MaskEdBox answers with its own
    // text() before the general line edit is tried. Another class, or a missing widget, gives
    // "<?>", which no expectation matches.
    QString text(const char* name) const
    {
        QWidget* c = child(name);
        if (auto* m = qobject_cast<MaskEdBox*>(c)) return m->text();
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
        if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
        if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
        return QStringLiteral("<?>");
    }
    QStringList items(const char* name) const
    {
        QStringList out;
        auto* b = child<QComboBox>(name);
        for (int i = 0; i < b->count(); ++i) out << b->itemText(i);
        return out;
    }
    // Row 0 is the heading, so reading starts at 1. For the same reason a list with no entries has
    // rows() equal to 1, not 0.
    QStringList column(const char* grid, int col) const
    {
        QStringList out;
        auto* g = child<FlexGrid>(grid);
        for (int r = 1; r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
    // Leaves a field by a real Tab, as the checks under test run when focus moves away. Events are
    // processed before the key, so that the focus has arrived, and after it, so that the leaving
    // handlers have run.
    void leave(QWidget* field) const
    {
        field->setFocus();
        QApplication::processEvents();
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // Sends real key presses instead of setting the text, so that the box passes through the same
    // edit and leave events as with a person.
    void typeInto(QLineEdit* box, const QString& text) const
    {
        box->setFocus();
        box->clear();
        QTest::keyClicks(box, text);
        leave(box);
    }
    void searchAna()
    {
        child<QComboBox>("r1")->setEditText(QStringLiteral("ANA SOUZA"));
        child<QAbstractButton>("Command4")->click();
    }
    // The menu action opens the print window, which is then found by its registered name. The
    // caller gets the window itself, because its buttons must be looked up inside it.
    QWidget* printWindow()
    {
        child<QAction>("cvg")->trigger();
        QWidget* p = windows.find(QStringLiteral("impereci"));
        EXPECT_TRUE(p);
        return p;
    }
    // Null until open() has run; child() without a parent argument looks inside it.
    fees::ReceiptWindow* w = nullptr;
};

TEST(ReceiptWindow, LoadFillsTheListsAndNumbersTheReceipt)
{
    Recibo t;
    t.open();
    EXPECT_EQ(t.w->windowTitle(), QStringLiteral("Recibo"));
    EXPECT_EQ(t.items("r1"), (QStringList{"ANA SOUZA", "BRUNO LIMA", "DIEGO ROCHA"}));
    EXPECT_EQ(t.items("R4"), (QStringList{"MUSCULAÇÃO", "NATAÇÃO"}));
    EXPECT_EQ(t.items("R12"), (QStringList{"CARLOS", "JOSE"}));
    EXPECT_EQ(t.items("A4"), QStringList{"DINHEIRO"});
    EXPECT_EQ(t.items("R3"), QStringList{"MENSALIDADE"});
    EXPECT_EQ(t.text("R11"), QStringLiteral("DEZEMBRO"));
    EXPECT_EQ(t.text("R12"), QString());
    EXPECT_EQ(t.text("A4"), QString());
    EXPECT_EQ(t.text("R6"), QStringLiteral("10/12/2026"));
    EXPECT_EQ(t.child<MaskEdBox>("R7")->value(), QStringLiteral("0,00"));
    EXPECT_EQ(t.text("NN"), QStringLiteral("000124"));
    EXPECT_EQ(t.text("N1"), QStringLiteral("ACADEMIA MODELO"));
    QStringList menus;
    for (const char* name : {"bgh", "WERFDS", "cvg", "vbfg"}) menus << t.child<QAction>(name)->text();
    // The trailing spaces are part of the labels and are compared too.
    EXPECT_EQ(menus, (QStringList{"Grava", "Novo   ", "Imprime   ", "Volta"}));

    // A search with no payer chosen asks for one and puts the focus on the payer's box.
    t.child<QAbstractButton>("Command4")->click();
    EXPECT_EQ(t.prompt.lastText(), QStringLiteral("Selecione o nome do aluno antes."));
    EXPECT_EQ(QApplication::focusWidget(), t.child("r1"));
}

// A receipt's data that cannot be read is told once, and no receipt window
// opens half-filled (a receipt numbered from nothing, no payers listed).
TEST(ReceiptWindow, ADataFileThatCannotBeReadKeepsTheWindowShut)
{
    using kv::test::FileFault;
    const struct {
        const char* file;
        FileFault fault;
        const char* told;
    } cases[] = {{"PRO.Mdb", FileFault::Damaged, "O arquivo PRO.Mdb está danificado"},
                 {"RECI.Mdb", FileFault::Damaged, "O arquivo RECI.Mdb está danificado"},
                 {"ALU.Mdb", FileFault::Locked, "O arquivo ALU.Mdb está em uso"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        // A fresh fixture for each case keeps the prompt count at one and leaves no window of the
        // case before.
        Recibo t;
        {
            // The fault is set after the fixture has written its rows and lasts for this block, so
            // it covers just the opening.
            FaultOnFile fault(t.folder, QString::fromLatin1(c.file), c.fault);
            EXPECT_EQ(t.windows.open(QStringLiteral("RECIBO"), OpenMode::Modal), nullptr);
        }
        EXPECT_EQ(t.windows.find(QStringLiteral("RECIBO")), nullptr);
        ASSERT_EQ(t.prompt.shown().size(), 1);
        EXPECT_TRUE(t.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << t.prompt.lastText().toStdString();
        // The registry may have forgotten a window that is still on screen, so the application's
        // top-level widgets are looked through as well.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible() && top->objectName() == QLatin1String("RECIBO"));
    }
}

// A pick takes the fee the list was filled from, whatever its cells came to
// read since: the amount due, the month and the entry's number are the fee's.
TEST(ReceiptWindow, APickTakesTheListedFeeNotItsCellsText)
{
    Recibo t;
    t.open();
    t.searchAna();
    auto* fees = t.child<FlexGrid>("Grid1");
    ASSERT_EQ(t.column("Grid1", 4), QStringList{"1"});
    // Each planted text differs from the fee's own value, so that reading a cell would show. The
    // planted date would make the fee 9 days late on 10/12/2026, where the real one, 30/11/2026,
    // gives 10; 999,99 stands against 110,00, MARÇO against NOVEMBRO and 77 against 1.
    const char* planted[] = {"01/12/2026", "999,99", "OUTRA", "MARÇO", "77"};
    for (int c = 0; c < 5; ++c) fees->setTextMatrix(1, c, QString::fromUtf8(planted[c]));
    t.prompt.clear();
    // The cell's rectangle is in the viewport's coordinates, so the mouse events go to the
    // viewport and not to the grid.
    const QPoint row = fees->cellRect(1, 1).center();
    QTest::mouseClick(fees->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(fees->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(t.prompt.texts(), QStringList{"Conta vencida a: 10  dia(s)."});
    EXPECT_EQ(t.child<MaskEdBox>("RR7")->value(), QStringLiteral("110,00"));
    EXPECT_EQ(t.text("R4"), QStringLiteral("MUSCULAÇÃO"));
    EXPECT_EQ(t.text("R11"), QStringLiteral("NOVEMBRO"));
    EXPECT_EQ(t.text("CONTROLE"), QStringLiteral("1"));
}

TEST(ReceiptWindow, SearchPickEnrolmentAndSurcharge)
{
    Recibo t;
    t.open();
    t.searchAna();
    EXPECT_EQ(t.text("R2"), QStringLiteral("12.345.678-9"));
    EXPECT_EQ(t.text("tt"), QStringLiteral("0001"));
    // The search narrows the list to what the payer is enrolled in: on opening it also offered
    // NATAÇÃO.
    EXPECT_EQ(t.items("R4"), QStringList{"MUSCULAÇÃO"});
    EXPECT_EQ(t.column("Grid1", 0), QStringList{"30/11/2026"});
    EXPECT_EQ(t.column("Grid1", 4), QStringList{"1"});

    // Leaving tt after the search loads no receipt.
    t.leave(t.child("tt"));
    EXPECT_EQ(t.text("tt"), QStringLiteral("0001"));
    EXPECT_EQ(t.text("r1"), QStringLiteral("ANA SOUZA"));

    // Filled beforehand to show that a pick empties it; otherwise the next receipt would carry an
    // earlier cheque.
    t.child<QLineEdit>("R8")->setText(QStringLiteral("CHEQUE 1"));
    t.prompt.clear();
    // The signal is raised directly, with 1 for the first fee under the heading, which skips the
    // mouse handling that other tests cover.
    emit t.child<FlexGrid>("Grid1")->rowDoubleClicked(1);
    EXPECT_EQ(t.prompt.texts(), QStringList{"Conta vencida a: 10  dia(s)."});
    // An overdue fee puts two amounts on the form: 110,00 in RR7, the base that the percentage
    // below is applied to, and 120,00 in R7, the amount the receipt is saved and printed with.
    EXPECT_EQ(t.child<MaskEdBox>("R7")->value(), QStringLiteral("120,00"));
    EXPECT_EQ(t.child<MaskEdBox>("RR7")->value(), QStringLiteral("110,00"));
    EXPECT_EQ(t.text("R4"), QStringLiteral("MUSCULAÇÃO"));
    EXPECT_EQ(t.text("R11"), QStringLiteral("NOVEMBRO"));
    EXPECT_EQ(t.text("R10"), QStringLiteral("31"));
    EXPECT_EQ(t.text("R5"), QStringLiteral("0001"));
    EXPECT_EQ(t.text("R8"), QString());
    EXPECT_EQ(t.text("CONTROLE"), QStringLiteral("1"));
    // The condition only asks whether R3 has a line edit. If it has, R3 itself must hold the
    // focus; if not, the expected value is null and the check fails as long as anything is
    // focused.
    EXPECT_EQ(QApplication::focusWidget(), t.child<QComboBox>("R3")->lineEdit()
                  ? static_cast<QWidget*>(t.child<QComboBox>("R3")) : nullptr);

    // An entry due today gives no message.
    t.folder.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("UPDATE CADA SET A1 = '2026-12-10' WHERE CONTROLE = 1"));
    t.searchAna();
    t.prompt.clear();
    emit t.child<FlexGrid>("Grid1")->rowDoubleClicked(1);
    EXPECT_TRUE(t.prompt.texts().isEmpty());

    // The new amount is the base plus its percentage: 120,00 at 10 gives 120,00 + 12,00 = 132,00,
    // and 100,00 at 1,5 gives 101,50. In the last row a percentage of zero leaves R7 at 132,00 and
    // does not set it back to the base of 100,00.
    struct Case {
        const char* base;
        const char* percent;
        const char* before;
        const char* after;
    } cases[] = {
        {"120,00", "10", "120,00", "132,00"},
        {"100,00", "1,5", "100,00", "101,50"},
        {"100,00", "0,50", "100,00", "100,50"},
        {"100,00", "0", "132,00", "132,00"},
    };
    auto* rr8 = t.child<MaskEdBox>("RR8");
    for (const Case& c : cases) {
        t.child<MaskEdBox>("RR7")->setValue(QString::fromLatin1(c.base));
        t.child<MaskEdBox>("R7")->setValue(QString::fromLatin1(c.before));
        // Setting the value alone is not the trigger tested here; the amount is checked once the
        // box has been left.
        rr8->setValue(QString::fromLatin1(c.percent));
        t.leave(rr8);
        EXPECT_EQ(t.child<MaskEdBox>("R7")->value(), QString::fromLatin1(c.after)) << c.percent;
    }
}

// A fee is paid by keys alone: the name typed, Tab to the search button and
// Enter, Tab on to the list of fees and Enter on the highlighted fee, which
// takes it as a double click does.
TEST(ReceiptWindow, AFeeIsTakenFromTheListByKeysAlone)
{
    Recibo t;
    t.open();
    // Presses Tab until the target has the focus, asking anew after each press who holds it. The
    // bound of 40 makes a widget that Tab cannot reach fail the test, where an open loop would
    // never end.
    auto tabTo = [](QWidget* target) {
        for (int i = 0; i < 40 && QApplication::focusWidget() != target; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QApplication::processEvents();
        }
        return QApplication::focusWidget() == target;
    };
    auto* payer = t.child<QComboBox>("r1");
    ASSERT_TRUE(payer->hasFocus());
    // Keys go to whatever holds the focus and not to a named widget, so a wrong focus shows up as
    // a failure, as it would for a person.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ANA SOUZA"));
    ASSERT_TRUE(tabTo(t.child("Command4")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    auto* fees = t.child<FlexGrid>("Grid1");
    ASSERT_EQ(t.column("Grid1", 0), QStringList{"30/11/2026"});
    ASSERT_TRUE(tabTo(fees));
    t.prompt.clear();
    QTest::keyClick(fees, Qt::Key_Return);
    EXPECT_EQ(t.prompt.texts(), QStringList{"Conta vencida a: 10  dia(s)."});
    EXPECT_EQ(t.child<MaskEdBox>("R7")->value(), QStringLiteral("120,00"));
    EXPECT_EQ(t.text("R11"), QStringLiteral("NOVEMBRO"));
    EXPECT_EQ(t.text("CONTROLE"), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), t.child<QComboBox>("R3"));

    // The rest of the receipt typed, and stored: the fee leaves the list.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("MENSALIDADE"));
    // R3 holds the focus after the pick, and the remaining boxes are reached from there by Tab,
    // with no mouse and no direct focus call.
    for (const auto& [box, typed] : {std::pair{"A4", "DINHEIRO"}, std::pair{"R12", "JOSE"}}) {
        ASSERT_TRUE(tabTo(t.child(box))) << box;
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
    }
    t.prompt.clear();
    t.child<QAction>("bgh")->trigger();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Operação realizada."});
    EXPECT_EQ(fees->rows(), 1);
}

// A member owing more fees than the list shows: reached by Tab, the list
// highlights a fee on screen, the first, and Enter takes that one, not the
// last fee, where the striping left the current cell out of sight.
TEST(ReceiptWindow, EnterTakesTheFeeTheListShowsHighlighted)
{
    Recibo t;
    const char* months[] = {"JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO", "DEZEMBRO"};
    // Adds eight entries, due on the 10th of January to August 2026, with numbers padded to seven
    // digits: i = 0 gives 0000010. With the fixture's own open fee the list has 8 + 1 = 9 rows.
    // None of the eight months is NOVEMBRO, so that month identifies the fixture's fee when it is
    // taken.
    for (int i = 0; i < 8; ++i)
        t.folder.exec(QStringLiteral("CAIXA1.Mdb"),
                      QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1, A3, A4, A5, A6) "
                                     "VALUES (?, 'ANA SOUZA', ?, ?, 'A', 8000, 'JUDÔ')"),
                      {QStringLiteral("%1").arg(i + 10, 7, 10, QLatin1Char('0')), QDate(2026, i + 1, 10),
                       QString::fromUtf8(months[i])});
    t.open();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ANA SOUZA"));
    auto* fees = t.child<FlexGrid>("Grid1");
    for (int i = 0; i < 40 && QApplication::focusWidget() != t.child("Command4"); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(fees->dataRows(), 9);
    // Without a scroll range every row would be visible, and the check for a highlighted fee out
    // of sight would pass without proving anything.
    ASSERT_GT(fees->verticalScrollBar()->maximum(), 0) << "the list shows every fee: too few to tell";
    for (int i = 0; i < 40 && QApplication::focusWidget() != fees; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), fees);

    const QModelIndex highlighted = fees->currentIndex();
    // The current cell and the selection are separate in a Qt view: Enter acts on the one, the eye
    // follows the other, so they must agree.
    ASSERT_TRUE(fees->selectionModel()->isSelected(highlighted));
    // This rectangle is relative to the visible area, so a row scrolled out above has a negative
    // top, and one below ends past the viewport's height.
    const QRect shown = fees->visualRect(highlighted);
    EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < fees->viewport()->height()) << "the fee highlighted is out of sight";
    // The model counts fees from 0 and has no heading row, while textMatrix() counts the heading
    // as row 0. Model row 0 is therefore grid row 1.
    const int row = highlighted.row() + 1;
    EXPECT_EQ(row, 1) << "the list shows its first fees at the top";
    QTest::keyClick(fees, Qt::Key_Return);
    EXPECT_EQ(t.text("CONTROLE"), fees->textMatrix(row, 4));
    EXPECT_EQ(t.text("R11"), QStringLiteral("NOVEMBRO"));
}

// "Grava" has no access key here: Alt+G, pressed by a hand used to it,
// must not end up in the payment form that a save then stores.
TEST(ReceiptWindow, AltWithALetterLeavesThePaymentFormAsTyped)
{
    Recibo t;
    t.open();
    auto* form = t.child<QComboBox>("A4");
    QTest::mouseClick(form->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("DINHEIRO"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::AltModifier);
    // The whole text is compared, so a single letter added by the shortcut, as in DINHEIROg,
    // fails.
    EXPECT_EQ(form->currentText(), QStringLiteral("DINHEIRO"));
}

TEST(ReceiptWindow, TypedReceiptNumberShowsTheStoredReceipt)
{
    Recibo t;
    // Gives one stored receipt values that differ from what a newly opened form shows, so that
    // each field checked below must have come from the record. The date is stored year first and
    // shown day first.
    t.folder.exec(QStringLiteral("RECI.Mdb"),
                  QStringLiteral("UPDATE RECI SET R3 = 'AVULSO', R6 = '2026-11-05', R7 = '75,00', R4 = 'NATAÇÃO' WHERE CODIGO = '000012'"));
    t.open();
    // Leaving the box pads the number to six digits, 12 to 000012, and this padded form is the key
    // the receipt is stored under.
    t.typeInto(t.child<QLineEdit>("tt"), QStringLiteral("12"));
    EXPECT_EQ(t.text("tt"), QStringLiteral("000012"));
    EXPECT_EQ(t.text("r1"), QStringLiteral("BRUNO LIMA"));
    EXPECT_EQ(t.text("R3"), QStringLiteral("AVULSO"));
    EXPECT_EQ(t.text("R4"), QStringLiteral("NATAÇÃO"));
    EXPECT_EQ(t.text("R6"), QStringLiteral("05/11/2026"));
    EXPECT_EQ(t.child<MaskEdBox>("R7")->value(), QStringLiteral("75,00"));
    // Showing an old receipt does not change the number offered for the next new one.
    EXPECT_EQ(t.text("NN"), QStringLiteral("000124"));
}

TEST(ReceiptWindow, SavePrintSearchAndDelete)
{
    Recibo t;
    t.open();
    // Nothing stored yet under the tab's number.
    QWidget* p = t.printWindow();
    // The report and the coupon are refused alike. The prompt is cleared for each button, so that
    // the count of one belongs to that button.
    for (const char* button : {"Command1", "Command2"}) {
        t.prompt.clear();
        t.child<QAbstractButton>(button, p)->click();
        ASSERT_EQ(t.prompt.shown().size(), 1);
        EXPECT_EQ(t.prompt.shown()[0].text, QStringLiteral("Este recibo ainda não foi gravado."));
        EXPECT_EQ(t.prompt.shown()[0].caption, QStringLiteral("Verifique"));
    }
    EXPECT_TRUE(t.reports.requests.isEmpty());
    EXPECT_TRUE(t.coupons.jobs.isEmpty());
    p->close();

    t.searchAna();
    emit t.child<FlexGrid>("Grid1")->rowDoubleClicked(1);
    t.child<QComboBox>("R3")->setEditText(QStringLiteral("MENSALIDADE"));
    t.child<QComboBox>("A4")->setEditText(QStringLiteral("DINHEIRO"));
    t.child<QComboBox>("R12")->setEditText(QStringLiteral("JOSE"));
    t.prompt.clear();
    t.child<QAction>("bgh")->trigger();
    EXPECT_EQ(t.prompt.texts(), QStringList{"Operação realizada."});
    EXPECT_EQ(t.text("NN"), QStringLiteral("000124"));
    // PROF is filled without having been typed, and it differs from the JOSE entered in R12, so
    // the two cannot be mistaken for each other.
    EXPECT_EQ(t.text("PROF"), QStringLiteral("CARLOS"));
    EXPECT_EQ(t.child<FlexGrid>("Grid1")->rows(), 1);  // the settled entry is gone from the list

    p = t.printWindow();
    t.child<QAbstractButton>("Command1", p)->click();
    ASSERT_EQ(t.reports.requests.size(), 1);
    const ReportRequest request = t.reports.requests[0];
    EXPECT_EQ(request.templateName, QStringLiteral("RECIb.rpt"));
    EXPECT_EQ(request.dataFile, QStringLiteral("RECI.MDB"));
    ASSERT_EQ(request.filters.size(), 1);
    EXPECT_EQ(request.filters[0].column, QStringLiteral("CODIGO"));
    // The filter holds the number just saved, so the report prints this receipt alone.
    EXPECT_EQ(request.filters[0].value.toString(), QStringLiteral("000124"));
    // The window's service only recorded the request. The same request, sent to a PDF file, now
    // goes through the real report service, which shows that the template name, data file and
    // filter really yield the receipt.
    ReportRequest pdf = request;
    pdf.destination = ReportDestination::Pdf;
    pdf.pdfPath = t.folder.file(QStringLiteral("recibo.pdf"));
    QtReportService service(t.folder.data(), &t.clock, [d = t.folder.data()] { return gymName(d); });
    QString error;
    ASSERT_TRUE(service.run(pdf, &error)) << error.toStdString();
    const QString page = pdfText(pdf.pdfPath);
    for (const char* words : {"RECIBO Nº 000124", "ANA SOUZA", "R$ 120,00"})
        EXPECT_TRUE(page.contains(QString::fromUtf8(words))) << words << "\n" << page.toStdString();

    // The coupon: No prints nothing; Yes prints the stored receipt.
    t.prompt.clear();
    t.prompt.answerNo();
    t.child<QAbstractButton>("Command2", p)->click();
    EXPECT_TRUE(t.coupons.jobs.isEmpty());
    t.prompt.answerYes();
    t.child<QAbstractButton>("Command2", p)->click();
    ASSERT_EQ(t.coupons.jobs.size(), 1);
    const QString hyphens = QString(38, QLatin1Char('-')) + QLatin1Char(' ');
    // The full coupon, line by line, because order and blank lines count on paper. The heading is
    // the record's name, not the old one on the main window's label, and date and time come from
    // the fixed clock.
    QStringList expected{" ", " ", hyphens, " ACADEMIA MODELO", hyphens, " Nr......: 000124",
                         " Data....: 10/12/2026  Hora: 14:05:09", hyphens, " Recebemos de: ANA SOUZA",
                         " R.G.: 12.345.678-9", " Modalidade: MUSCULAÇÃO", " Turma: 0001 Venc.: 31", " Referente: MENSALIDADE",
                         " Referencia: NOVEMBRO", " Forma pagamento: DINHEIRO", " ", "         -----------------",
                         "     Valor: R$120,00", "         -----------------", " ", "    -----------------------",
                         " Recebido por: JOSE"};
    for (int i = 0; i < 10; ++i) expected << QStringLiteral(" ");
    // ESC and the letter i close the job. The hex escape ends at 1b because i is no hex digit.
    expected << QStringLiteral("\x1bi");
    EXPECT_EQ(t.coupons.jobs[0].lines, expected);
    EXPECT_EQ(t.coupons.jobs[0].font.family, QStringLiteral("ARIAL"));
    EXPECT_TRUE(t.coupons.jobs[0].font.bold);
    EXPECT_EQ(t.coupons.jobs[0].font.pointSize, 9);

    // A failing printer shows its reason.
    t.coupons.fail = true;
    t.prompt.clear();
    t.prompt.answerYes();
    t.child<QAbstractButton>("Command2", p)->click();
    EXPECT_EQ(t.prompt.lastText(), QStringLiteral("falha simulada"));
    p->close();

    // The search lists the day's receipt; deleting it removes the receipt only.
    t.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    t.child<QAbstractButton>("Command3")->click();
    EXPECT_EQ(t.column("Grid2", 0), QStringList{"10/12/2026"});
    EXPECT_EQ(t.column("Grid2", 1), QStringList{"120,00"});
    EXPECT_EQ(t.column("Grid2", 2), QStringList{"ANA SOUZA"});
    EXPECT_EQ(t.column("Grid2", 3), QStringList{"MUSCULAÇÃO"});
    EXPECT_EQ(t.column("Grid2", 4), QStringList{"000124"});
    t.prompt.clear();
    // The answer is queued first: the question is asked and answered while the signal is being
    // handled.
    t.prompt.answerYes();
    emit t.child<FlexGrid>("Grid2")->rowDoubleClicked(1);
    EXPECT_EQ(t.prompt.shown().first().text, QStringLiteral("Confirma exclusão do recibo número: 000124"));
    EXPECT_EQ(t.child<FlexGrid>("Grid2")->rows(), 1);
    EXPECT_EQ(t.folder.value(QStringLiteral("RECI.Mdb"), QStringLiteral("SELECT COUNT(*) FROM RECI WHERE CODIGO = '000124'")),
              QStringLiteral("0"));
    // Deleting does not undo the payment: the fee stays settled and the cash entry that carries
    // the receipt's number stays too, so the member does not owe the fee again.
    EXPECT_EQ(t.folder.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT A4 FROM CADA WHERE CONTROLE = 1")),
              QStringLiteral("F"));
    EXPECT_EQ(t.folder.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT COUNT(*) FROM CADA WHERE A3 = '000124'")),
              QStringLiteral("1"));

    // From a later to an earlier date nothing is listed.
    t.child<MaskEdBox>("D1")->setValue(QStringLiteral("11/12/2026"));
    t.child<QAbstractButton>("Command3")->click();
    EXPECT_EQ(t.child<FlexGrid>("Grid2")->rows(), 1);
}

// Two desks (windows of two computers on one data folder) with the same
// member: a fee is taken once, and each receipt gets a number of its own.
TEST(ReceiptWindow, TwoWindowsTakeAFeeOnceAndNumberTheirReceiptsApart)
{
    Recibo t;
    fees::ReceiptWindow* a = t.open();
    // Declared before the second window, so that it is destroyed after it and outlives its last
    // use.
    ScriptedPrompt otherPrompt;
    // A copy of the services with just the prompt replaced: both windows work on the same folder
    // and clock, but each one's messages can be told apart.
    Services otherDesk = t.services;
    otherDesk.prompt = &otherPrompt;
    fees::ReceiptWindow b(otherDesk);
    b.QWidget::show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
    const auto save = [&](QWidget* w) { QTest::mouseClick(t.child<QAbstractButton>("Command1", w), Qt::LeftButton); };
    const auto fill = [&](QWidget* w, const char* payer, const char* reference) {
        t.child<QComboBox>("r1", w)->setEditText(QString::fromUtf8(payer));
        t.child<QComboBox>("R3", w)->setEditText(QString::fromUtf8(reference));
        t.child<QComboBox>("A4", w)->setEditText(QStringLiteral("DINHEIRO"));
    };
    const auto count = [&](const char* file, const char* sql) {
        return t.folder.value(QString::fromLatin1(file), QString::fromLatin1(sql));
    };

    // Both windows take the fee and show 000124 before either saves. This is the conflict to be
    // settled: the second save works from a list that is out of date by then.
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(&b)}) {
        fill(w, "ANA SOUZA", "MENSALIDADE");
        QTest::mouseClick(t.child<QAbstractButton>("Command4", w), Qt::LeftButton);
        auto* grid = t.child<FlexGrid>("Grid1", w);
        ASSERT_EQ(grid->dataRows(), 1);
        // A double click is a press, a release, then the double click itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 0).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->cellRect(1, 0).center());
        EXPECT_EQ(t.child<QLabel>("CONTROLE", w)->text(), QStringLiteral("1"));
        EXPECT_EQ(t.child<MaskEdBox>("R7", w)->value(), QStringLiteral("120,00"));
        EXPECT_EQ(t.child<QLineEdit>("NN", w)->text(), QStringLiteral("000124"));
    }
    t.prompt.clear();
    otherPrompt.clear();
    save(a);
    EXPECT_EQ(t.prompt.texts(), QStringList{"Operação realizada."});
    save(&b);
    ASSERT_EQ(otherPrompt.shown().size(), 1);
    // The refusal must rest on the stored state of the fee, since the second window still shows it
    // as open.
    EXPECT_TRUE(otherPrompt.lastText().startsWith(QStringLiteral("Esta parcela já foi paga."))) << otherPrompt.lastText().toStdString();
    EXPECT_EQ(otherPrompt.shown()[0].caption, QStringLiteral("Verifique"));
    // Receipt numbers are text, but padded to one length, so comparing them as text gives the
    // order of the numbers.
    EXPECT_EQ(count("RECI.Mdb", "SELECT COUNT(*) FROM RECI WHERE CODIGO > '000123'"), QStringLiteral("1"));
    // The queries from here on show that the refused save left nothing behind. The fee is settled
    // once, its table still has two rows because paying updates a row and adds none, and there is
    // one new credit of 12000, that is 120,00.
    EXPECT_EQ(count("CAIXA1.Mdb", "SELECT A4 || ' ' || DP FROM CADA WHERE CONTROLE = 1"), QStringLiteral("F 2026-12-10"));
    EXPECT_EQ(count("CAIXA1.Mdb", "SELECT COUNT(*) FROM CADA"), QStringLiteral("2"));
    EXPECT_EQ(count("Caixa.Mdb", "SELECT COUNT(*) || ' ' || SUM(A5) FROM CADA WHERE codigo > '0000050'"), QStringLiteral("1 12000"));

    // Both start new receipts under the same shown number: the second to save
    // takes the next one; saving a stored receipt again is still refused.
    for (QWidget* w : {static_cast<QWidget*>(a), static_cast<QWidget*>(&b)}) {
        QTest::mouseClick(t.child<QAbstractButton>("Command7", w), Qt::LeftButton);
        EXPECT_EQ(t.child<QLineEdit>("NN", w)->text(), QStringLiteral("000125"));
    }
    fill(a, "DIEGO ROCHA", "AVULSO");
    t.child<MaskEdBox>("R7", a)->setValue(QStringLiteral("50,00"));
    fill(&b, "BRUNO LIMA", "AVULSO");
    t.child<MaskEdBox>("R7", &b)->setValue(QStringLiteral("30,00"));
    t.prompt.clear();
    otherPrompt.clear();
    save(a);
    save(&b);
    EXPECT_EQ(t.prompt.texts(), QStringList{"Operação realizada."});
    EXPECT_EQ(otherPrompt.texts(), QStringList{"Operação realizada."});
    // The window showed 000125, which the other desk had used by then, so the save moved on to
    // 000126 and put the number really stored on the form.
    EXPECT_EQ(t.child<QLineEdit>("NN", &b)->text(), QStringLiteral("000126"));
    EXPECT_EQ(count("RECI.Mdb", "SELECT group_concat(CODIGO || ' ' || R1, ', ') FROM RECI WHERE CODIGO > '000124'"),
              QStringLiteral("000125 DIEGO ROCHA, 000126 BRUNO LIMA"));

    // Counted before the repeated saves, so that a refusal which still wrote to one of the three
    // files would show.
    const QString receipts = count("RECI.Mdb", "SELECT COUNT(*) FROM RECI");
    const QString credits = count("Caixa.Mdb", "SELECT COUNT(*) FROM CADA");
    const QString ledger = count("CAIXA1.Mdb", "SELECT COUNT(*) FROM CADA");
    t.prompt.clear();
    otherPrompt.clear();
    save(&b);
    // A number typed over the stored one makes it no new receipt.
    auto* nn = t.child<QLineEdit>("NN", a);
    nn->setFocus();
    nn->selectAll();
    QTest::keyClicks(nn, QStringLiteral("000300"));
    save(a);
    EXPECT_EQ(otherPrompt.texts(), QStringList{"Este recibo já foi incluido."});
    EXPECT_EQ(t.prompt.texts(), QStringList{"Este recibo já foi incluido."});
    EXPECT_EQ(count("RECI.Mdb", "SELECT COUNT(*) FROM RECI"), receipts);
    EXPECT_EQ(count("Caixa.Mdb", "SELECT COUNT(*) FROM CADA"), credits);
    EXPECT_EQ(count("CAIXA1.Mdb", "SELECT COUNT(*) FROM CADA"), ledger);
}

TEST(ReceiptWindow, TheCouponShowsTheChequeLineWhenThereIsOne)
{
    Recibo t;
    t.open();
    t.child<QComboBox>("r1")->setEditText(QStringLiteral("DIEGO ROCHA"));
    t.child<QComboBox>("R3")->setEditText(QStringLiteral("AVULSO"));
    // Typed without a thousands separator and with one decimal, to show the coupon's formatting:
    // 1234,5 is printed as 1.234,50.
    t.child<MaskEdBox>("R7")->setValue(QStringLiteral("1234,5"));
    t.child<QLineEdit>("R8")->setText(QStringLiteral("CHEQUE 123"));
    t.prompt.clear();
    t.child<QAction>("bgh")->trigger();
    ASSERT_EQ(t.prompt.texts(), QStringList{"Operação realizada."});
    QWidget* p = t.printWindow();
    t.prompt.answerYes();
    t.child<QAbstractButton>("Command2", p)->click();
    ASSERT_EQ(t.coupons.jobs.size(), 1);
    const QStringList lines = t.coupons.jobs[0].lines;
    const int form = int(lines.indexOf(QStringLiteral(" Forma pagamento: ")));
    ASSERT_GE(form, 0);
    EXPECT_EQ(lines.value(form + 1), QStringLiteral(" Banco/Cheque: CHEQUE 123"));
    EXPECT_TRUE(lines.contains(QStringLiteral("     Valor: R$1.234,50")));
}

// A receipt of a member whose name, and a reference, hold letters the
// printer's code page lacks, printed through the print queue.
struct RawPrinting : Recibo {
    // The real coupon printer replaces the recording one before the window opens. The receipt must
    // then be saved, as an unsaved one is refused for printing.
    RawPrinting()
    {
        services.coupons = &raw;
        open();
        child<QComboBox>("r1")->setEditText(QStringLiteral("ŁUKASZ NOWAK"));
        child<QComboBox>("R3")->setEditText(QStringLiteral("MENSALIDADE ŁÓDŹ 😀"));
        child<MaskEdBox>("R7")->setValue(QStringLiteral("10"));
        prompt.clear();
        child<QAction>("bgh")->trigger();
        EXPECT_EQ(prompt.texts(), QStringList{"Operação realizada."});
        prompt.clear();
        print = printWindow();
    }
    void printCoupon()
    {
        prompt.answerYes();
        child<QAbstractButton>("Command2", print)->click();
    }
    RawCouponPrinter raw;
    QWidget* print = nullptr;
    QTemporaryDir dir;
    // Built from dir, so it has to be declared after it: members are initialised in the order of
    // their declaration.
    const QString job = dir.filePath(QStringLiteral("job"));
};

// What the code page lacks never reaches the printer as a byte it takes for
// a command (the converter's 0x1A): the coupon carries the stated
// substitution, and the person is told which text was printed so.
TEST(ReceiptWindow, ACouponNeverSendsWhatTheCodePageLacksAsControlBytes)
{
    RawPrinting t;
    // Must exist before the coupon is printed; what it was sent is then read back from the job
    // file.
    const FakeLp lp("", 0, t.job);
    t.printCoupon();
    QFile sent(t.job);
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    QByteArray bytes = sent.readAll();
    ASSERT_TRUE(bytes.endsWith("\x1bi\r\n"));
    // Drops the closing command, ESC, i, CR and LF, four bytes, since its ESC is a control byte
    // that belongs there and would fail the check below.
    bytes.chop(4);
    // The replacement changes the array itself, so the line ends are gone for the later checks as
    // well. The cast to unsigned matters: where char is signed, a letter such as D3 would be
    // negative and look like a control byte.
    for (const char b : bytes.replace("\r\n", ""))
        EXPECT_GE(uchar(b), 0x20) << "control byte " << int(uchar(b));
    // Ł and Ź lose their marks, the emoji becomes one question mark, and Ó, which the code page
    // has, is sent as byte D3. The literal is split because D is a hex digit and would otherwise
    // be read as part of the escape.
    EXPECT_TRUE(bytes.contains(" Referente: MENSALIDADE L\xD3" "DZ ?")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains(" Recebemos de: LUKASZ NOWAK"));
    ASSERT_EQ(t.prompt.shown().size(), 2);  // the question, then what was replaced
    const QString told = t.prompt.shown()[1].text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("O cupom foi impresso com letras trocadas"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Referente: MENSALIDADE ŁÓDŹ 😀\" saiu como \"Referente: MENSALIDADE LÓDZ ?\"")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\"Recebemos de: ŁUKASZ NOWAK\" saiu como \"Recebemos de: LUKASZ NOWAK\"")));
}

// A print queue that never answers: the window answers all along under the
// busy dialog, the failure is told at the printer's time-out, and
// "Cancelar" ends the wait at once.
TEST(ReceiptWindow, APrintQueueThatNeverAnswersNeverHoldsTheDesk)
{
    RawPrinting t;
    // The last argument makes the fake queue hang, so the print command never finishes by itself.
    const FakeLp hanging("", 0, t.job, true);
    // Two seconds keeps the test short. The same figure is passed on below as the moment by which
    // the failure has to be told.
    t.raw.setTimeout(2000);
    expectNeverHeld(
        [&] {
            // Cleared before printing, so that the text read afterwards comes from this attempt.
            t.prompt.clear();
            t.printCoupon();
        },
        [&] { return t.prompt.lastText(); }, 2000, QStringLiteral("O sistema de impressão não respondeu a tempo."),
        QStringLiteral("A impressão do cupom foi interrompida."));
}

TEST(ReceiptWindow, TheReferenceListEditor)
{
    Recibo t;
    t.open();
    auto* r3 = t.child<QComboBox>("R3");
    // The text in the box is offered in the prompt as typed, in small letters, while the list
    // stores it in capitals.
    r3->setEditText(QStringLiteral("avulso"));
    t.prompt.type(QStringLiteral("avulso"));
    t.child<QAbstractButton>("Command2")->click();
    ASSERT_EQ(t.prompt.shown().size(), 1);
    EXPECT_EQ(t.prompt.shown()[0].text, QStringLiteral("Digite a nova opção e clique no botão OK "));
    EXPECT_EQ(t.prompt.shown()[0].caption, QStringLiteral("Cadastro"));
    EXPECT_EQ(t.prompt.shown()[0].proposed, QStringLiteral("avulso"));
    EXPECT_EQ(t.items("R3"), (QStringList{"AVULSO", "MENSALIDADE"}));

    t.prompt.clear();
    // Typing an option that is already listed, in either case, asks whether to delete it; this is
    // how the one button both adds and removes.
    t.prompt.type(QStringLiteral("mensalidade"));
    t.prompt.answerYes();
    t.child<QAbstractButton>("Command2")->click();
    EXPECT_EQ(t.prompt.texts(), (QStringList{"Digite a nova opção e clique no botão OK ", "Confirma exclusão: mensalidade?",
                                             "Operação realizada com sucesso."}));
    EXPECT_EQ(t.items("R3"), QStringList{"AVULSO"});

    // A cancelled prompt and an empty entry are different answers, and neither may add a blank
    // option or remove one.
    t.prompt.cancelInput();
    t.child<QAbstractButton>("Command2")->click();
    t.prompt.type(QString());
    t.child<QAbstractButton>("Command2")->click();
    EXPECT_EQ(t.items("R3"), QStringList{"AVULSO"});
}

// An amount past the limit is told when its box is left, not only at "Grava":
// the box takes the focus again, emptied, and what is typed next replaces it.
TEST(ReceiptWindow, AnAmountPastTheLimitIsToldWhenItsBoxIsLeft)
{
    Recibo t;
    t.open();
    // The two boxes are emptied differently: R7 goes back to 0,00 and RR7 to no text.
    const struct {
        const char* box;
        const char* left;
    } cases[] = {{"R7", "0,00"}, {"RR7", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box);
        auto* box = t.child<MaskEdBox>(c.box);
        t.prompt.clear();
        QTest::mouseClick(box, Qt::LeftButton);
        ASSERT_TRUE(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("123456789012"));
        QTest::keyClick(box, Qt::Key_Tab);
        // A person's next key comes after the event loop has had its turn.
        QTest::qWait(20);
        EXPECT_EQ(t.prompt.texts(), QStringList{QStringLiteral("Valor acima do limite de 99.999.999,99.")});
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->value(), QString::fromLatin1(c.left));
        QTest::keyClicks(box, QStringLiteral("50"));
        // The 50 stands alone, so the 0,00 left in the box was replaced and not added to.
        EXPECT_EQ(box->value(), QStringLiteral("50"));
        QTest::keyClick(box, Qt::Key_Tab);
        // Still the one message from before: leaving with an amount within the limit tells
        // nothing.
        EXPECT_EQ(t.prompt.texts().size(), 1);
    }
}

TEST(ReceiptWindow, AnInvalidDateBecomesTodayWhenLeft)
{
    Recibo t;
    t.open();
    for (const char* name : {"R6", "D1"}) {
        // D1 is on the second tab, and a widget on a hidden page cannot take the focus, so leaving
        // it would trigger nothing.
        if (QByteArray(name) == "D1") t.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
        auto* box = t.child<MaskEdBox>(name);
        // February has no 31st, so the box falls back to the clock's date. The second value is a
        // real date in the past and must stay, which shows that only an invalid date is replaced.
        box->setValue(QStringLiteral("31/02/2026"));
        t.leave(box);
        EXPECT_EQ(box->text(), QStringLiteral("10/12/2026")) << name;
        box->setValue(QStringLiteral("15/01/2026"));
        t.leave(box);
        EXPECT_EQ(box->text(), QStringLiteral("15/01/2026")) << name;
    }
}

}  // namespace
