/*
 * Drives the stock movement window with focus changes, keys, grid signals and menu actions, then
 * checks what it shows, what it tells the person, and what is stored in movi.MDB and PRODU.MDB.
 * Each test builds its own Movi, which holds one product with a stock of 12 and two suppliers;
 * data goes in through typeAndLeave() and line(), and comes back out through text(), gridRow(),
 * stock() and rows(). A window has to be active before anything is typed, because the lookups and
 * sums run when a box loses the focus. Expected stocks are worked from 12: entries add, exits
 * subtract, and a movement saved again replaces what it moved before.
 */
#include "services/WindowService.h"
#include "sales/SalesWindowParts.h"
#include "sales/StockMovementWindow.h"
#include "sales/Windows.h"
#include "support/TestServices.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using namespace kv;
using namespace kv::sales;
using kv::test::TestServices;

namespace {

// Movements are stored apart from the stock, which is in PRODU.MDB, so a test of a save has to
// look at both files to see that they agree.
const QString kMovi = QStringLiteral("movi.MDB");

// Held as a local by each test, and built anew for each pass where the cases of a loop would
// otherwise inherit the stock and rows left by the case before.
struct Movi : TestServices {
    // The day is fixed, so a new entry is expected to show 10/03/2025 whenever the tests run.
    Movi() : TestServices(QDate(2025, 3, 10))
    {
        // open() asks for the window by the name MOVI, so the windows have to be registered before
        // it is called.
        registerWindows(services);
        // A9 is the stock and A7 the cost that the window brings into p4 once the product is
        // found. Both are written as text, with a decimal comma.
        folder.exec(QStringLiteral("PRODU.MDB"),
                    QStringLiteral("INSERT INTO Cliente (CD, A1, A7, A9) VALUES ('00001', 'ÁGUA MINERAL', '2,50', '12')"));
        // The rows go in against the order of both code and name, so finding BETA LTDA first in
        // the list shows that the list is sorted and not just read as inserted.
        folder.exec(QStringLiteral("FORNEx.MDB"),
                    QStringLiteral("INSERT INTO CLI (A1, A2) VALUES ('000002', 'DISTRIBUIDORA ALFA'), ('000001', 'BETA LTDA')"));
    }
    // Returns with the window shown and active although it is modal, so the test carries on and
    // drives it from the same thread.
    StockMovementWindow* open()
    {
        auto* w = qobject_cast<StockMovementWindow*>(windows.open(QStringLiteral("MOVI"), OpenMode::Modal));
        // Without an active window no box truly gains or loses the focus, and hasFocus() would be
        // false everywhere.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    QString text(StockMovementWindow* w, const char* name) const
    {
        QWidget* f = w->field(QString::fromLatin1(name));
        // Fields that are labels are read here; whatever else the window returns goes through
        // textOf().
        if (auto* l = qobject_cast<QLabel*>(f)) return l->text();
        return textOf(f);
    }
    // Puts the whole text in at once and leaves by Tab, so the work done on leaving the box runs
    // as it does for a user. Where the filtering of single keys matters, use QTest::keyClicks
    // instead.
    void typeAndLeave(StockMovementWindow* w, const char* name, const QString& value) const
    {
        QWidget* f = w->field(QString::fromLatin1(name));
        f->setFocus();
        setTextOf(f, value);
        QTest::keyClick(f, Qt::Key_Tab);
        // Lets whatever the focus change has queued finish before the caller reads the other
        // boxes.
        QApplication::processEvents();
    }
    // A product line entered as a user would: product, quantity, cost, "< LANÇA".
    void line(StockMovementWindow* w, const char* product, const char* quantity, const char* cost = nullptr) const
    {
        typeAndLeave(w, "p1", QString::fromUtf8(product));
        typeAndLeave(w, "p3", QString::fromLatin1(quantity));
        // With no cost given, p4 keeps what leaving p1 brought in from the product, 2,50 for the
        // one in this fixture.
        if (cost) typeAndLeave(w, "p4", QString::fromLatin1(cost));
        w->addLine();
    }
    // Compares as stored text, so a stock written as "17,0" would fail against "17".
    QString stock() const
    {
        return folder.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente WHERE CD = '00001'"));
    }
    // Counts lines, not movements: a movement of two lines counts as 2. The default condition, 1,
    // holds for every row.
    QString rows(const char* where = "1") const
    {
        return folder.value(kMovi, QStringLiteral("SELECT count(*) FROM movi WHERE %1").arg(QString::fromLatin1(where)));
    }
    // Takes in every column, so comparing with a full list also catches a column too many or too
    // few.
    QStringList gridRow(FlexGrid* g, int r) const
    {
        QStringList out;
        for (int c = 0; c < g->cols(); ++c) out << g->textMatrix(r, c);
        return out;
    }
};

TEST(StockMovements, OpensAsANewEntryWithItsLists)
{
    Movi m;
    StockMovementWindow* w = m.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Movimento de Estoque"));
    EXPECT_TRUE(w->isModal());
    // No movement is stored yet, so the numbering starts at 000001.
    EXPECT_EQ(w->number(), QStringLiteral("000001"));
    EXPECT_EQ(m.text(w, "A1"), QStringLiteral("ENTRADA"));
    EXPECT_EQ(m.text(w, "a2"), QStringLiteral("10/03/2025"));
    for (const char* f : {"a6", "p4", "p5"}) EXPECT_EQ(m.text(w, f), QStringLiteral("0,00")) << f;
    auto* suppliers = qobject_cast<QComboBox*>(w->field(QStringLiteral("A5")));
    ASSERT_EQ(suppliers->count(), 2);
    EXPECT_EQ(suppliers->itemText(0), QStringLiteral("BETA LTDA"));
    EXPECT_EQ(qobject_cast<QComboBox*>(w->field(QStringLiteral("p1")))->itemText(0), QStringLiteral("ÁGUA MINERAL"));
    QStringList captions;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) captions << a->text();
    // The blanks at the end are part of the captions and are compared too.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Grava  "), QStringLiteral("Novo  "), QStringLiteral("Excluir  "),
                                     QStringLiteral("Volta")}));
    EXPECT_EQ(m.gridRow(w->lines(), 0), (QStringList{QStringLiteral("Descrição do  Produto"), QStringLiteral("Código"),
                                                     QStringLiteral("Quantidade"), QStringLiteral("Valor Custo"),
                                                     QStringLiteral("Sub Total")}));
    // Enter walks the header into the entry row and on to "< LANÇA".
    QStringList walked;
    // Records where each Return lands, so the box that had the focus at the start is not in the
    // list. The eighth lands on Command1 and none is sent to it, so no line is launched.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, (QStringList{"a2", "a4", "A5", "a6", "p1", "p3", "p4", "Command1"}));
}

TEST(StockMovements, SaveNeedsLinesAndASupplierAndChangesNothingElse)
{
    Movi m;
    StockMovementWindow* w = m.open();
    // Lines and supplier are both missing here, and the lines are asked for first.
    w->findChild<QAction*>(QStringLiteral("dfgdf"))->trigger();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Lance todos os produtos antes de gravar."));
    m.line(w, "ÁGUA MINERAL", "5");
    w->save();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Digite o nome do fornecedor."));
    EXPECT_TRUE(w->field(QStringLiteral("A5"))->hasFocus());
    EXPECT_EQ(m.rows(), QStringLiteral("0"));
    // Still 12 and not 17: the refused save has not moved the 5 units waiting in the grid.
    EXPECT_EQ(m.stock(), QStringLiteral("12"));
    // The only line removed, the grid is back to its header and the save refuses again.
    emit w->lines()->rowDoubleClicked(1);
    // A double click on a line removes it. The header is row 0, so one row means that no line is
    // left.
    EXPECT_EQ(w->lines()->rows(), 1);
    // With the supplier filled in, the missing lines are the only reason left to refuse.
    setTextOf(w->field(QStringLiteral("A5")), QStringLiteral("DISTRIBUIDORA ALFA"));
    w->save();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Lance todos os produtos antes de gravar."));
}

TEST(StockMovements, TheEntryRowFindsTheProductAndBecomesALine)
{
    Movi m;
    StockMovementWindow* w = m.open();
    // The lookup ignores case. The line launched below keeps the text as typed, in small letters,
    // and not the registered spelling.
    m.typeAndLeave(w, "p1", QStringLiteral("água mineral"));
    EXPECT_EQ(m.text(w, "p2"), QStringLiteral("00001"));
    EXPECT_EQ(m.text(w, "es"), QStringLiteral("12"));
    EXPECT_EQ(m.text(w, "p4"), QStringLiteral("2,50"));
    QWidget* quantity = w->field(QStringLiteral("p3"));
    quantity->setFocus();
    // Sent key by key so that the box can turn each one down: the letter, the minus and the comma
    // leave no trace and only the 3 stays.
    QTest::keyClicks(quantity, QStringLiteral("3x-,"));
    EXPECT_EQ(m.text(w, "p3"), QStringLiteral("3"));
    m.typeAndLeave(w, "p4", QStringLiteral("2,5"));
    // Leaving p4 works out the sub total, 3 × 2,50 = 7,50; the 2,5 typed reaches the grid as 2,50.
    EXPECT_EQ(m.text(w, "p5"), QStringLiteral("7,50"));
    w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    ASSERT_EQ(w->lines()->rows(), 2);
    EXPECT_EQ(m.gridRow(w->lines(), 1), (QStringList{"água mineral", "00001", "3", "2,50", "7,50"}));
    // A launched line empties the entry row for the next one. The two amounts go back to 0,00
    // rather than to nothing, and the focus returns to the product.
    for (const char* f : {"p1", "es", "p2", "p3"}) EXPECT_EQ(m.text(w, f), QString()) << f;
    EXPECT_EQ(m.text(w, "p4"), QStringLiteral("0,00"));
    EXPECT_EQ(m.text(w, "p5"), QStringLiteral("0,00"));
    EXPECT_TRUE(w->field(QStringLiteral("p1"))->hasFocus());

    // A description that is not registered leaves the code empty: "< LANÇA" goes back to the product.
    m.typeAndLeave(w, "p1", QStringLiteral("NADA"));
    EXPECT_EQ(m.text(w, "p2"), QString());
    m.typeAndLeave(w, "p3", QStringLiteral("2"));
    w->addLine();
    EXPECT_TRUE(w->field(QStringLiteral("p1"))->hasFocus());
    // A product and no quantity: the focus goes to the quantity.
    m.typeAndLeave(w, "p1", QStringLiteral("ÁGUA MINERAL"));
    setTextOf(w->field(QStringLiteral("p3")), QString());
    w->addLine();
    EXPECT_TRUE(w->field(QStringLiteral("p3"))->hasFocus());
    // Neither of the two refused launches has added a row: the header and the first line are all
    // there is.
    EXPECT_EQ(w->lines()->rows(), 2);

    // A quantity changed after the cost was left: the line takes quantity × cost as it is.
    m.typeAndLeave(w, "p3", QStringLiteral("5"));
    m.typeAndLeave(w, "p4", QStringLiteral("2,50"));
    EXPECT_EQ(m.text(w, "p5"), QStringLiteral("12,50"));
    // The box is not left after this change, so a line that copied the 12,50 shown for 5 units
    // would be wrong. It has to be worked out again at the launch: 6 × 2,50 = 15,00.
    setTextOf(w->field(QStringLiteral("p3")), QStringLiteral("6"));
    w->addLine();
    EXPECT_EQ(w->lines()->textMatrix(2, 4), QStringLiteral("15,00"));
}

// A line removed from among others: the save stores the lines left, in
// their order, and moves the stock by them alone.
TEST(StockMovements, ALineRemovedFromAmongOthersIsNeitherStoredNorMoved)
{
    Movi m;
    StockMovementWindow* w = m.open();
    // The four lines differ only by quantity, which is what tells them apart in the checks below.
    for (const char* quantity : {"1", "2", "3", "4"}) m.line(w, "ÁGUA MINERAL", quantity);
    emit w->lines()->rowDoubleClicked(2);
    // Removing row 2 took the line of 2 units and moved the 3 up into its place, so row 3 is now
    // the line of 4. The lines of 1 and 3 remain.
    emit w->lines()->rowDoubleClicked(3);
    setTextOf(w->field(QStringLiteral("A5")), QStringLiteral("DISTRIBUIDORA ALFA"));
    w->save();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Movimentação gravada com sucesso."));
    // The inner SELECT sorts by rowid, so the joined text shows the order in which the lines were
    // written.
    EXPECT_EQ(m.folder.value(kMovi, QStringLiteral("SELECT group_concat(p3, ',') FROM (SELECT p3 FROM movi ORDER BY rowid)")),
              QStringLiteral("1,3"));
    // 12 + 1 + 3 = 16. Counting the removed lines as well would give 22.
    EXPECT_EQ(m.stock(), QStringLiteral("16"));
    QStringList shown;
    // Starts after the header. The save leaves the stored lines on the screen.
    for (int r = w->lines()->fixedRows(); r < w->lines()->rows(); ++r) shown << w->lines()->textMatrix(r, 2);
    EXPECT_EQ(shown, (QStringList{"1", "3"}));
}

TEST(StockMovements, SavingAgainOrReloadingNeverCountsAMovementTwice)
{
    Movi m;
    StockMovementWindow* w = m.open();
    m.line(w, "ÁGUA MINERAL", "5");
    setTextOf(w->field(QStringLiteral("A5")), QStringLiteral("DISTRIBUIDORA ALFA"));
    w->save();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Movimentação gravada com sucesso."));
    // 12 + 5 = 17.
    EXPECT_EQ(m.stock(), QStringLiteral("17"));
    EXPECT_EQ(m.rows("cd = '000001'"), QStringLiteral("1"));
    // The window now shows a stored movement, so a second save replaces it: the stock stays at 17
    // instead of going to 22, and there is still one row.
    w->save();
    EXPECT_EQ(m.stock(), QStringLiteral("17"));
    EXPECT_EQ(m.rows(), QStringLiteral("1"));

    w->startNew();
    EXPECT_EQ(w->number(), QStringLiteral("000002"));
    // The header and the one stored movement, which the double click on row 1 loads back.
    ASSERT_EQ(w->registeredList()->rows(), 2);
    emit w->registeredList()->rowDoubleClicked(1);
    EXPECT_EQ(w->number(), QStringLiteral("000001"));
    EXPECT_EQ(m.text(w, "A5"), QStringLiteral("DISTRIBUIDORA ALFA"));
    ASSERT_EQ(w->lines()->rows(), 2);
    emit w->lines()->rowDoubleClicked(1);
    m.line(w, "ÁGUA MINERAL", "20");
    // Turns the stored entry of 5 into an exit of 20, so both the kind and the quantity differ
    // from what the stock was moved by.
    setTextOf(w->field(QStringLiteral("A1")), QStringLiteral("SAÍDA"));
    w->save();
    // The stored entry is undone first, 17 - 5 = 12, and then the exit is taken, 12 - 20 = -8. A
    // stock below zero is kept as it is.
    EXPECT_EQ(m.stock(), QStringLiteral("-8"));
    EXPECT_EQ(m.rows(), QStringLiteral("1"));

    // The answer is set beforehand because the question is asked, and answered, inside trigger().
    m.prompt.answerNo();
    w->findChild<QAction*>(QStringLiteral("sdfsdf"))->trigger();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Confirma exclusão?"));
    EXPECT_EQ(m.rows(), QStringLiteral("1"));
    m.prompt.answerYes();
    w->remove();
    EXPECT_EQ(m.rows(), QStringLiteral("0"));
    // Deleting an exit gives its units back: -8 + 20 = 12. With nothing stored, the window also
    // goes back to number 000001.
    EXPECT_EQ(m.stock(), QStringLiteral("12"));
    EXPECT_EQ(w->number(), QStringLiteral("000001"));
    EXPECT_EQ(w->lines()->rows(), 1);
    EXPECT_EQ(w->registeredList()->rows(), 1);
}

// Two desks enter a movement at once, both windows showing the same free
// number: the second takes the next number and says so; neither movement
// undoes the other's stock.
TEST(StockMovements, TwoWindowsSavingAtOnceKeepBothMovements)
{
    // Declared before the windows, so it is destroyed after them and their services outlive them.
    Movi m;
    StockMovementWindow first(m.services);
    StockMovementWindow second(m.services);
    // Both windows exist before either saves, and both show 000001: opening a window reserves no
    // number. The clash is settled only when the second one saves.
    for (auto [w, quantity] : {std::pair{&first, "5"}, std::pair{&second, "3"}}) {
        EXPECT_EQ(w->number(), QStringLiteral("000001"));
        w->show();
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        m.line(w, "ÁGUA MINERAL", quantity);
        setTextOf(w->field(QStringLiteral("A5")), QStringLiteral("DISTRIBUIDORA ALFA"));
    }
    first.save();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Movimentação gravada com sucesso."));
    second.save();
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Movimentação gravada com sucesso. O controle 000001 já estava em uso: "
                                                  "a movimentação foi gravada com o controle 000002."));
    EXPECT_EQ(first.number(), QStringLiteral("000001"));
    EXPECT_EQ(second.number(), QStringLiteral("000002"));
    // 12 + 5 + 3 = 20: the second save adds its own movement and does not take back the 5 of the
    // first.
    EXPECT_EQ(m.stock(), QStringLiteral("20"));
    const QString movements = QStringLiteral("SELECT group_concat(cd || ' ' || p3, ',') FROM (SELECT * FROM movi ORDER BY cd)");
    EXPECT_EQ(m.folder.value(kMovi, movements), QStringLiteral("000001 5,000002 3"));
    // Each window now shows its stored movement, and saves it in place.
    second.save();
    // Saved in the opposite order to the first time. The window that was renumbered has to write
    // to 000002 from now on, or it would replace the movement of the other one.
    first.save();
    EXPECT_EQ(m.stock(), QStringLiteral("20"));
    EXPECT_EQ(m.folder.value(kMovi, movements), QStringLiteral("000001 5,000002 3"));
}

// Two windows show the same stored movement; one saves it changed, or
// deletes it, before the other saves its own change: nothing is written over
// the movement, the person is told, a changed movement is shown as stored,
// and the stock stays what the stored movements make it.
TEST(StockMovements, ASaveWritesNothingOverAMovementChangedOrDeletedInAnotherWindow)
{
    const QString changed = QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado "
                                           "de novo: refaça a alteração e grave.");
    const QString deleted = QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado.");
    // One thing that happens in the second window while the first holds an unsaved change, then
    // what the first must say, store and show when it saves.
    struct Case {
        const char* name;
        std::function<void(Movi&, StockMovementWindow&)> meanwhile;
        QString told;
        const char* stored;  // quantities of 000001, "" when gone
        const char* stock;
        const char* shown;  // quantities on the first window's lines after its save
    };
    // Each case starts from a stored entry of 5 and a stock of 17, and the first window wants 3.
    // Undisturbed, 12 + 3 = 15. If the other saved 8, that stays, 12 + 8 = 20, and the first
    // window is reloaded with 8. If the other deleted it, the stock is 12 and the first window
    // still shows its own 3.
    const Case cases[] = {
        {"nothing", [](Movi&, StockMovementWindow&) {}, QStringLiteral("Movimentação gravada com sucesso."), "3", "15", "3"},
        {"saved changed",
         [](Movi& m, StockMovementWindow& other) {
             // Replaces the line of 5 with one of 8, and checks that this save went through, since
             // without it there would be no conflict to test.
             emit other.lines()->rowDoubleClicked(1);
             m.line(&other, "ÁGUA MINERAL", "8");
             other.findChild<QAction*>(QStringLiteral("dfgdf"))->trigger();
             EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Movimentação gravada com sucesso."));
         },
         changed, "8", "20", "8"},
        {"deleted",
         [](Movi& m, StockMovementWindow& other) {
             m.prompt.answerYes();
             other.findChild<QAction*>(QStringLiteral("sdfsdf"))->trigger();
         },
         deleted, "", "12", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Movi m;
        // Written straight through the store, so that neither window was the one that entered it.
        const StockMovement stored{QStringLiteral("000001"), QDate(2025, 3, 10), MovementKind::Entry, {}, {},
                                   QStringLiteral("BETA LTDA"), Money(),
                                   {movementLine(QStringLiteral("ÁGUA MINERAL"), QStringLiteral("00001"), Quantity::units(5),
                                                 Money::fromCents(250))}};
        ASSERT_TRUE(MovementStore(m.services.data).save(stored).written());
        ASSERT_EQ(m.stock(), QStringLiteral("17"));
        StockMovementWindow first(m.services);
        StockMovementWindow second(m.services);
        // Both windows load the movement before either touches it, so each starts from the same
        // stored state.
        for (StockMovementWindow* w : {&first, &second}) {
            w->show();
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            ASSERT_EQ(w->registeredList()->rows(), 2);
            emit w->registeredList()->rowDoubleClicked(1);
            ASSERT_EQ(w->number(), QStringLiteral("000001"));
        }
        QApplication::setActiveWindow(&first);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
        // The first window changes its line from 5 to 3 and stops short of saving, which leaves it
        // holding a change based on the older state.
        emit first.lines()->rowDoubleClicked(1);
        m.line(&first, "ÁGUA MINERAL", "3");
        QApplication::setActiveWindow(&second);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
        c.meanwhile(m, second);

        // From here on the prompt holds only what the first window's save says. Comparing the full
        // list of texts also catches a second message.
        m.prompt.clear();
        first.findChild<QAction*>(QStringLiteral("dfgdf"))->trigger();
        EXPECT_EQ(m.prompt.texts(), QStringList{c.told});
        // group_concat gives NULL when there are no rows; coalesce turns that into text that can
        // be compared for the deleted case.
        EXPECT_EQ(m.folder.value(kMovi, QStringLiteral("SELECT coalesce(group_concat(p3, ','), '') FROM movi WHERE cd = '000001'")),
                  QString::fromLatin1(c.stored));
        // A save that was turned away must not slip in under another number either.
        EXPECT_EQ(m.rows("cd <> '000001'"), QStringLiteral("0"));
        EXPECT_EQ(m.stock(), QString::fromLatin1(c.stock));
        QStringList shown;
        for (int r = first.lines()->fixedRows(); r < first.lines()->rows(); ++r) shown << first.lines()->textMatrix(r, 2);
        EXPECT_EQ(shown.join(QLatin1Char(',')), QString::fromLatin1(c.shown));
    }
}

// A barcode scanned into the quantity box, or an amount past the limit typed
// into the cost or the total, is told at the box, which takes back its empty
// text and the focus; a line whose sub total passes the limit is not launched.
TEST(StockMovements, BoxesRefuseNumbersBeyondTheLimits)
{
    Movi m;
    StockMovementWindow* w = m.open();
    m.typeAndLeave(w, "p1", QStringLiteral("ÁGUA MINERAL"));
    struct Case {
        const char* box;
        const char* typed;
        const char* message;
        const char* left;
        const char* retyped;  // typed next: it replaces what the box holds
    };
    // The limits are close by: 100000000 is 0,01 past the largest amount, 99.999.999,99. The
    // scanned barcode is far past the largest quantity.
    for (const Case& c : {Case{"p3", "7891234567890", "Quantidade acima do limite de 999.999.", "", "3"},
                          Case{"p4", "100000000", "Valor acima do limite de 99.999.999,99.", "0,00", "0"},
                          Case{"a6", "123456789012", "Valor acima do limite de 99.999.999,99.", "0,00", "0"}}) {
        QWidget* box = w->field(QString::fromLatin1(c.box));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        QTest::keyClick(box, Qt::Key_Return);
        // A person's next key comes after the event loop has had its turn.
        QTest::qWait(20);
        EXPECT_EQ(m.prompt.lastText(), QString::fromUtf8(c.message)) << c.box;
        EXPECT_TRUE(box->hasFocus()) << c.box;
        EXPECT_EQ(m.text(w, c.box), QString::fromLatin1(c.left)) << c.box;
        // The box has to come back ready to be overwritten: typing 0 over the 0,00 it shows leaves
        // just 0, not the old digits with one more.
        QTest::keyClicks(box, QString::fromLatin1(c.retyped));
        EXPECT_EQ(m.text(w, c.box).toStdString(), c.retyped) << c.box;
        m.prompt.clear();
    }
    EXPECT_EQ(w->lines()->dataRows(), 0);

    // The quantity and the cost are each within their limits, but 2 × 99.999.999,99 =
    // 199.999.999,98 is not, so it is the sub total that stops the line.
    m.line(w, "ÁGUA MINERAL", "2", "99.999.999,99");
    EXPECT_EQ(m.prompt.lastText(), QStringLiteral("Valor acima do limite de 99.999.999,99."));
    EXPECT_EQ(w->lines()->dataRows(), 0);
    // The largest whole quantity at a cost that still fits: 999999 × 99,99 = 99.989.900,01.
    m.line(w, "ÁGUA MINERAL", "999999", "99,99");
    EXPECT_EQ(m.gridRow(w->lines(), 1),
              (QStringList{"ÁGUA MINERAL", "00001", "999999", "99,99", "99.989.900,01"}));
}

TEST(StockMovements, TheOperationBoxKnowsOnlyItsTwoWords)
{
    Movi m;
    StockMovementWindow* w = m.open();
    struct Case {
        const char* typed;
        const char* left;
    };
    // Case does not matter, and a known word is put in capitals. Any other text becomes ENTRADA,
    // not what was there before: xyz is typed over SAÍDA and still leaves ENTRADA.
    for (const Case& c : {Case{"saída", "SAÍDA"}, Case{"xyz", "ENTRADA"}, Case{"Entrada", "ENTRADA"}}) {
        m.typeAndLeave(w, "A1", QString::fromUtf8(c.typed));
        EXPECT_EQ(m.text(w, "A1"), QString::fromUtf8(c.left)) << c.typed;
    }
    // Typed and saved from the menu while the box still has the focus.
    m.line(w, "ÁGUA MINERAL", "1");
    setTextOf(w->field(QStringLiteral("A5")), QStringLiteral("DISTRIBUIDORA ALFA"));
    w->field(QStringLiteral("A1"))->setFocus();
    setTextOf(w->field(QStringLiteral("A1")), QStringLiteral("xyz"));
    // There is no 31 February, and neither this box nor A1 is left before the menu is used, so the
    // save has to settle both texts itself: the kind becomes ENTRADA and the day 10 March 2025.
    setTextOf(w->field(QStringLiteral("a2")), QStringLiteral("31022025"));
    w->findChild<QAction*>(QStringLiteral("dfgdf"))->trigger();
    EXPECT_EQ(m.folder.value(kMovi, QStringLiteral("SELECT a1 || ' ' || a2 FROM movi")), QStringLiteral("ENTRADA 2025-03-10"));
    // 12 + 1 = 13: the unknown word moved the stock as an entry.
    EXPECT_EQ(m.stock(), QStringLiteral("13"));
}

TEST(StockMovements, RegisteredListShowsEachMovementOnceNewestFirst)
{
    Movi m;
    // Number 000001 has two lines, hence two rows that must show as one movement. The older one
    // goes in first, its total is written as 1234,5 to be shown as 1.234,50, and the ISO dates are
    // shown day first.
    m.folder.exec(kMovi, QStringLiteral("INSERT INTO movi (cd, a1, a2, a4, a5, a6, p1, p2, p3) VALUES "
                                        "('000001', 'ENTRADA', '2024-12-15', 'NF1', 'ALFA', '1234,5', 'A', '00001', '1'), "
                                        "('000001', 'ENTRADA', '2024-12-15', 'NF1', 'ALFA', '1234,5', 'B', '00001', '2'), "
                                        "('000002', 'SAÍDA', '2025-01-10', '', 'BETA', '0,00', 'A', '00001', '1')"));
    StockMovementWindow* w = m.open();
    FlexGrid* list = w->registeredList();
    ASSERT_EQ(list->rows(), 3);
    EXPECT_EQ(m.gridRow(list, 1), (QStringList{"SAÍDA", "10/01/2025", "", "BETA", "0,00", "000002"}));
    EXPECT_EQ(m.gridRow(list, 2), (QStringList{"ENTRADA", "15/12/2024", "NF1", "ALFA", "1.234,50", "000001"}));
    EXPECT_EQ(w->number(), QStringLiteral("000003"));
    // A double click on an empty list changes nothing.
    m.folder.exec(kMovi, QStringLiteral("DELETE FROM movi"));
    w->startNew();
    // Row 0 is the header, so there is no movement to load and the new number stays.
    emit list->rowDoubleClicked(0);
    EXPECT_EQ(w->number(), QStringLiteral("000001"));
}

TEST(StockMovements, NumbersFollowTheHighestStoredNumber)
{
    // The number is padded to six digits but not held to them: after 999999 comes 1000000, neither
    // cut nor started again.
    for (auto [highest, next] : {std::pair{"000041", "000042"}, std::pair{"999999", "1000000"}}) {
        Movi m;
        m.folder.exec(kMovi, QStringLiteral("INSERT INTO movi (cd, a1, a2) VALUES (?, 'ENTRADA', '2025-01-01')"),
                      {QString::fromLatin1(highest)});
        EXPECT_EQ(m.open()->number(), QString::fromLatin1(next));
    }
}

TEST(StockMovements, AFailedSaveChangesNeitherFile)
{
    Movi m;
    StockMovementWindow* w = m.open();
    m.line(w, "ÁGUA MINERAL", "5");
    setTextOf(w->field(QStringLiteral("A5")), QStringLiteral("DISTRIBUIDORA ALFA"));
    // Dropped only once the window is open and filled in, so that the failure comes in the middle
    // of the save and not while loading.
    m.folder.exec(kMovi, QStringLiteral("ALTER TABLE movi DROP COLUMN p5"));
    w->save();
    EXPECT_EQ(m.prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_FALSE(m.prompt.texts().contains(QStringLiteral("Movimentação gravada com sucesso.")));
    EXPECT_EQ(m.rows(), QStringLiteral("0"));
    // The stock would read 17 if it had been written although the movement could not be.
    EXPECT_EQ(m.stock(), QStringLiteral("12"));
}

}  // namespace
