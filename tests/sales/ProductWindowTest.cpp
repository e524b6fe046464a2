/*
 * Works the product register the way a person does, with keys, clicks, menu commands and answered
 * prompts, then compares the boxes, the list and the rows of PRODU.MDB. The Produ fixture
 * registers the sales windows on its test services, opens the register by name and reaches each
 * box by the column it belongs to. Prompts and reports are recorded by the test services, and an
 * answer has to be set before the action that asks for it. Rows put in with add are in the file
 * before the window opens, unless a test wants them to appear behind its back.
 */
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "services/WindowService.h"
#include "sales/ProductWindow.h"
#include "sales/StockMovements.h"
#include "sales/SalesWindowParts.h"
#include "sales/Windows.h"
#include "shell/PasswordWindows.h"
#include "shell/StartupWindows.h"
#include "shell/WindowNavigation.h"
#include "support/Clicks.h"
#include "support/PdfText.h"
#include "support/TestServices.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <functional>

using namespace kv;
using namespace kv::sales;
using kv::test::TestServices;

namespace {

const QString kProducts = QStringLiteral("PRODU.MDB");

// The services with the date fixed at 10/03/2025, which a new product then shows as its
// registration date.
struct Produ : TestServices {
    // The windows must be registered before open can ask for one by its name.
    Produ() : TestServices(QDate(2025, 3, 10)) { registerWindows(services); }

    ProductRegister* open()
    {
        auto* w = qobject_cast<ProductRegister*>(windows.open(QStringLiteral("PRODU"), OpenMode::Modal));
        // A box reports focus only while its window is the active one, so the focus checks and
        // typed keys depend on this activation and on the wait after it.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Puts a row straight into the file. The barcode equals the code, so one text serves to look a
    // product up by either. Descriptions and groups are read as UTF-8 because they carry accents.
    void add(const char* code, const char* description, const char* price, const char* stock, const char* group = "")
    {
        folder.exec(kProducts, QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A7, A9, A20) VALUES (?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(description), QString::fromLatin1(code),
                     QString::fromLatin1(price), QString::fromLatin1(stock), QString::fromUtf8(group)});
    }
    QString text(ProductRegister* w, const char* column) const { return textOf(w->field(QString::fromLatin1(column))); }
    // Places the text without moving the focus, so nothing that happens on leaving a box takes
    // place; typeAndLeave is for that.
    void set(ProductRegister* w, const char* column, const QString& value) const
    {
        setTextOf(w->field(QString::fromLatin1(column)), value);
    }
    // The field gets the focus, takes the text and is left with Tab.
    void typeAndLeave(ProductRegister* w, const char* column, const QString& value) const
    {
        QWidget* f = w->field(QString::fromLatin1(column));
        f->setFocus();
        kv::test::typeOver(f, value);
        QTest::keyClick(f, Qt::Key_Tab);
        // Lets anything queued by leaving the box run before the caller looks at the window.
        QApplication::processEvents();
    }
    // Commands go by their object names: as saves, sd starts a new product, fg deletes, sdfsdf
    // opens the movements and drrt prints. trigger() does not move the focus, so the box being
    // edited is not left first.
    void menu(ProductRegister* w, const char* name) const { w->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    // The five cells of a list row: stock, code, description, price and the value of the stock.
    // Row 0 holds the headings, so products start at row 1 and rows() is one more than their
    // number.
    QStringList row(ProductRegister* w, int r) const
    {
        QStringList out;
        for (int c = 0; c < 5; ++c) out << w->list()->textMatrix(r, c);
        return out;
    }
    // Reads the statement as UTF-8, since some of them compare with accented text.
    QString stored(const char* sql, const QVariantList& params = {}) const
    {
        return folder.value(kProducts, QString::fromUtf8(sql), params);
    }
    int count() const { return stored("SELECT count(*) FROM Cliente").toInt(); }
};

TEST(ProductWindow, OpensAsANewProductWithItsCommands)
{
    Produ p;
    // ZETA goes in first and with the higher code, so finding ALFA on top shows that the suppliers
    // are sorted and not listed as inserted.
    p.folder.exec(QStringLiteral("FORNEx.MDB"), QStringLiteral("INSERT INTO CLI (A1, A2) VALUES ('000002', 'ZETA'), ('000001', 'ALFA')"));
    ProductRegister* w = p.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Produtos - Cadastro - Estoque"));
    EXPECT_TRUE(w->isModal());
    EXPECT_EQ(w->code(), QStringLiteral("00001"));
    for (auto [column, value] : std::initializer_list<std::pair<const char*, const char*>>{
             {"A9", "0"}, {"A6", "0"}, {"A7", "0,00"}, {"A8", "0,00"}, {"des", "0,00"}, {"A11", "ATIVO"}, {"A3", "10/03/2025"},
             {"A1", ""}, {"A20", ""}})
        EXPECT_EQ(p.text(w, column), QString::fromUtf8(value)) << column;
    EXPECT_EQ(w->totalCount(), QStringLiteral("0"));
    // With nothing to add up the total reads 0, not 0,00.
    EXPECT_EQ(w->totalValue(), QStringLiteral("0"));
    EXPECT_TRUE(w->field(QStringLiteral("A1"))->hasFocus());
    auto* suppliers = qobject_cast<QComboBox*>(w->field(QStringLiteral("A5")));
    ASSERT_EQ(suppliers->count(), 2);
    EXPECT_EQ(suppliers->itemText(0), QStringLiteral("ALFA"));
    QStringList captions;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) captions << a->text();
    // The trailing spaces are part of the captions and have to match.
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Grava  "), QStringLiteral("Novo   "), QStringLiteral("Exclui  "),
                                     QStringLiteral("Movimento"), QStringLiteral("Relatório"), QStringLiteral("Volta")}));
    QStringList headers;
    for (int c = 0; c < 5; ++c) headers << w->list()->textMatrix(0, c);
    EXPECT_EQ(headers, (QStringList{QStringLiteral("Estoque"), QStringLiteral("Código"), QStringLiteral("Produto"),
                                    QStringLiteral("Vlr. Venda"), QStringLiteral("Sub. Total")}));
    // The movement command and its picture button open the stock movements.
    p.menu(w, "sdfsdf");
    w->findChild<QToolButton*>(QStringLiteral("Command37"))->click();
    ASSERT_GE(p.windows.history().size(), 2);
    EXPECT_EQ(p.windows.history().last().name, QStringLiteral("MOVI"));
    EXPECT_EQ(p.windows.history().last().mode, OpenMode::Modal);
}

TEST(ProductWindow, SaveNeedsADescriptionAndStoresTheProduct)
{
    Produ p;
    ProductRegister* w = p.open();
    // Saving without a description stores nothing and takes the person to the empty box. The
    // barcode has been filled with the product's code by then all the same.
    p.menu(w, "as");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("O campo [Nome], não pode ficar em branco."));
    EXPECT_TRUE(w->field(QStringLiteral("A1"))->hasFocus());
    EXPECT_EQ(p.count(), 0);
    EXPECT_EQ(p.text(w, "A2"), QStringLiteral("00001"));

    // Emptied again, so that the save which succeeds also has to put the code in as barcode.
    p.set(w, "A2", QString());
    p.set(w, "A1", QStringLiteral("água mineral"));
    p.set(w, "A7", QStringLiteral("2,5"));
    p.set(w, "A9", QStringLiteral("3"));
    p.set(w, "A20", QStringLiteral("BEBIDAS"));
    // Stays in small letters in the file, while the description typed in small letters is stored
    // in capitals.
    p.set(w, "A12", QStringLiteral("oculto"));
    p.menu(w, "as");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(p.stored("SELECT A1 || '|' || A2 || '|' || A7 || '|' || A9 || '|' || A3 || '|' || A11 || '|' || A12 || '|' || A20 FROM Cliente WHERE CD = '00001'"),
              QStringLiteral("ÁGUA MINERAL|00001|2,5|3|10/03/2025|ATIVO|oculto|BEBIDAS"));
    // The save leaves the window on the product, which the list now shows.
    EXPECT_EQ(w->code(), QStringLiteral("00001"));
    EXPECT_EQ(w->list()->rows(), 2);
    // A second save of the same product rewrites its row: the count stays at 1 and the list gains
    // no line.
    p.menu(w, "as");
    EXPECT_EQ(p.count(), 1);
    EXPECT_EQ(w->list()->rows(), 2);

    p.menu(w, "sd");
    EXPECT_EQ(w->code(), QStringLiteral("00002"));
    ASSERT_EQ(w->list()->rows(), 2);
    // The price is stored as 2,5 but listed as 2,50, and 3 x 2,50 makes 7,50.
    EXPECT_EQ(p.row(w, 1), (QStringList{"3", "00001", "ÁGUA MINERAL", "2,50", "7,50"}));
    EXPECT_EQ(w->totalCount(), QStringLiteral("1"));
    EXPECT_EQ(w->totalValue(), QStringLiteral("7,50"));
    EXPECT_EQ(p.text(w, "A20"), QString());
    EXPECT_EQ(p.text(w, "A12"), QString());
    auto* descriptions = qobject_cast<QComboBox*>(w->field(QStringLiteral("A1")));
    // The stored description has joined the choices of the description box.
    EXPECT_EQ(descriptions->findText(QStringLiteral("ÁGUA MINERAL")), 0);
}

TEST(ProductWindow, ASavedProductJoinsTheListAndItsTotalsAtOnce)
{
    Produ p;
    p.add("00001", "SUCO", "2,50", "3");
    ProductRegister* w = p.open();
    ASSERT_EQ(w->list()->rows(), 2);
    // Tab on to the field, which then takes the typed text in place of its own.
    const auto typeInto = [&](const char* column, const char* text) {
        QWidget* f = w->field(QString::fromLatin1(column));
        // The focus may sit on a widget inside the field, such as the edit line of a combo box,
        // hence the test for an ancestor. The limit of 20 keeps a field that Tab never reaches
        // from looping for ever.
        for (int tabs = 0; tabs < 20 && !f->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != f; ++tabs)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
    };
    ASSERT_TRUE(w->field(QStringLiteral("A1"))->hasFocus());
    typeInto("A1", "LUVA");
    typeInto("A7", "10");
    typeInto("A9", "2");
    // The picture button saves just as the menu command does.
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("Command20")), Qt::LeftButton);
    ASSERT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    ASSERT_EQ(w->list()->rows(), 3);
    // The new product is sorted in by description, ahead of SUCO, and not added at the end.
    EXPECT_EQ(p.row(w, 1), (QStringList{"2", "00002", "LUVA", "10,00", "20,00"}));
    EXPECT_EQ(p.row(w, 2), (QStringList{"3", "00001", "SUCO", "2,50", "7,50"}));
    EXPECT_EQ(w->totalCount(), QStringLiteral("2"));
    // 2 x 10,00 + 3 x 2,50 = 27,50.
    EXPECT_EQ(w->totalValue(), QStringLiteral("27,50"));
    // The window stays on the product just saved.
    EXPECT_EQ(w->code(), QStringLiteral("00002"));
    EXPECT_EQ(p.text(w, "A1"), QStringLiteral("LUVA"));
}

// Two desks add a product at once, both windows showing the same free code:
// the second takes the next code, its barcode with it, and says so.
TEST(ProductWindow, TwoWindowsAddingAtOnceKeepBothProducts)
{
    Produ p;
    // Both windows are built directly on the same services, so they stand side by side and each
    // has read its free code before the other saves.
    ProductRegister first(p.services);
    ProductRegister second(p.services);
    EXPECT_EQ(first.code(), QStringLiteral("00001"));
    EXPECT_EQ(second.code(), QStringLiteral("00001"));
    p.set(&first, "A1", QStringLiteral("SUCO"));
    p.set(&second, "A1", QStringLiteral("LUVA"));
    p.menu(&first, "as");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    p.menu(&second, "as");
    // The success message goes on to name both codes, because the person has so far seen only
    // 00001 on screen.
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso. O código 00001 já estava em uso: "
                                                  "o produto foi gravado com o código 00002."));
    EXPECT_EQ(first.code(), QStringLiteral("00001"));
    EXPECT_EQ(second.code(), QStringLiteral("00002"));
    EXPECT_EQ(p.text(&second, "A2"), QStringLiteral("00002"));
    // The inner query sorts by code, so that the joined text can be compared as a whole.
    const char* products = "SELECT group_concat(CD || ' ' || A1 || ' ' || A2, ',') FROM (SELECT * FROM Cliente ORDER BY CD)";
    EXPECT_EQ(p.stored(products), QStringLiteral("00001 SUCO 00001,00002 LUVA 00002"));
    // Each window now shows its stored product, and saves it in place.
    p.set(&second, "A9", QStringLiteral("4"));
    p.menu(&second, "as");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(p.stored(products), QStringLiteral("00001 SUCO 00001,00002 LUVA 00002"));
    // The stock of a stored product is the movements' and sales', not the box's.
    EXPECT_EQ(p.stored("SELECT A9 FROM Cliente WHERE CD = '00002'"), QStringLiteral("0"));
}

TEST(ProductWindow, AStoredDescriptionOrBarcodeIsOfferedEveryTime)
{
    Produ p;
    p.add("00001", "ÁGUA MINERAL", "2,50", "3");
    ProductRegister* w = p.open();
    // Set before the box is left, since it is the leaving that asks.
    p.prompt.answerNo();
    p.typeAndLeave(w, "A1", QStringLiteral("água mineral"));
    ASSERT_EQ(p.prompt.texts().count(QStringLiteral("Nome encontrado deseja consultar?")), 1);
    // After a No nothing of the stored product is taken over: the window keeps its new code and a
    // stock of 0, not the 3 of product 00001.
    EXPECT_EQ(w->code(), QStringLiteral("00002"));
    EXPECT_EQ(p.text(w, "A9"), QStringLiteral("0"));
    // No keeps the new code: a save stores a second product of the same name.
    p.menu(w, "as");
    EXPECT_EQ(p.stored("SELECT count(*) FROM Cliente WHERE A1 = 'ÁGUA MINERAL'"), QStringLiteral("2"));

    // The product on screen has that description: it stays, nothing asked.
    p.prompt.clear();
    p.typeAndLeave(w, "A1", QStringLiteral("água mineral"));
    EXPECT_TRUE(p.prompt.shown().isEmpty());
    EXPECT_EQ(w->code(), QStringLiteral("00002"));
    // From a new product, two of that description: the person picks one by its code.
    p.menu(w, "sd");
    // The code can be typed without its zeros: 1 picks product 00001.
    p.prompt.type(QStringLiteral("1"));
    p.typeAndLeave(w, "A1", QStringLiteral("água mineral"));
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Há 2 produtos com a descrição \"ÁGUA MINERAL\" (códigos 00001 e 00002).\n"
                                                  "Digite o código do que deseja ver:"));
    EXPECT_EQ(w->code(), QStringLiteral("00001"));
    EXPECT_EQ(p.text(w, "A9"), QStringLiteral("3"));
    EXPECT_EQ(p.text(w, "A7"), QStringLiteral("2,50"));

    p.menu(w, "sd");
    p.prompt.clear();
    // add gave the product its code as barcode, so this text is found. set asks nothing by itself;
    // the click on the button does the lookup.
    p.set(w, "A2", QStringLiteral("00001"));
    p.prompt.answerYes();
    w->findChild<QToolButton*>(QStringLiteral("Label1"))->click();
    // Compares the whole list of prompts, so the question has to come once and alone.
    EXPECT_EQ(p.prompt.texts(), QStringList{QStringLiteral("Nome encontrado deseja consultar?")});
    EXPECT_EQ(w->code(), QStringLiteral("00001"));
    // An empty barcode asks nothing.
    p.prompt.clear();
    p.set(w, "A2", QString());
    w->lookUpBarcode();
    EXPECT_TRUE(p.prompt.shown().isEmpty());
}

// A product on screen while a movement moves its stock, or another desk
// changes or deletes it: its save never writes the stock back, and writes
// nothing over a product changed or deleted meanwhile.
TEST(ProductWindow, ASaveKeepsTheStockMovedMeanwhileAndTellsAProductChangedOrDeleted)
{
    struct Case {
        const char* name;
        // Runs once the product is on screen and before it is saved, as another window or desk
        // would.
        std::function<void(Produ&)> meanwhile;
        QString told;
        const char* stored;  // A7|A9 after the save; "<none>" when gone
        const char* shown;   // A7|A9 in the window after the save
    };
    // The window ends up differently in each case. After a stock movement it shows 5 + 3 = 8
    // beside the new price. After a foreign price change it shows the reloaded 3,00, and the typed
    // 9,90 is gone. After a deletion it keeps 9,90 and 5 on screen, though nothing is stored.
    const Case cases[] = {
        {"stock moved",
         [](Produ& p) {
             // An entry of 3 units goes through the movement store, so the stock changes the way
             // it does in real use and not by a bare UPDATE.
             StockMovement m{QStringLiteral("000001"), QDate(2025, 3, 10), MovementKind::Entry, {}, {}, {}, Money::fromCents(300),
                             {movementLine(QStringLiteral("SUCO"), QStringLiteral("00001"), Quantity::units(3),
                                           Money::fromCents(100))}};
             ASSERT_TRUE(MovementStore(p.services.data).save(m).written());
         },
         QStringLiteral("Operação realizada com sucesso."), "9,90|8", "9,90|8"},
        {"price changed", [](Produ& p) { p.folder.exec(kProducts, QStringLiteral("UPDATE Cliente SET A7 = '3,00'")); },
         QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado de novo: refaça a "
                        "alteração e grave."),
         "3,00|5", "3,00|5"},
        {"deleted", [](Produ& p) { p.folder.exec(kProducts, QStringLiteral("DELETE FROM Cliente")); },
         QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado."), "<none>", "9,90|5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Produ p;
        p.add("00001", "SUCO", "2,50", "5");
        ProductRegister* w = p.open();
        p.prompt.answerYes();
        // Leaving the box with a stored description and answering Yes loads the product, and with
        // it the row the save compares.
        p.typeAndLeave(w, "A1", QStringLiteral("suco"));
        ASSERT_EQ(w->code(), QStringLiteral("00001"));
        c.meanwhile(p);
        p.prompt.clear();
        QWidget* price = w->field(QStringLiteral("A7"));
        kv::test::clickInto(price);
        // Selects the whole price, so that the keys replace 2,50 instead of adding to it.
        QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(price, QStringLiteral("9,90"));
        p.menu(w, "as");
        EXPECT_EQ(p.prompt.lastText(), c.told);
        EXPECT_EQ(p.stored("SELECT A7 || '|' || A9 FROM Cliente WHERE CD = '00001'"), QString::fromLatin1(c.stored));
        EXPECT_EQ(p.text(w, "A7") + QLatin1Char('|') + p.text(w, "A9"), QString::fromLatin1(c.shown));
    }
}

TEST(ProductWindow, DoubleClickTakesTheDescriptionOfTheRow)
{
    Produ p;
    // Two products with one description and different prices, so that the price shows which of
    // them was loaded.
    p.add("00001", "LUVA", "5,00", "1");
    p.add("00002", "LUVA", "6,00", "2");
    ProductRegister* w = p.open();
    // The row's product is offered, by its code: a namesake is another row.
    p.prompt.answerNo();
    // Row 2 is product 00002: namesakes are listed in the order of their codes. The signal is sent
    // directly, without a mouse.
    emit w->list()->rowDoubleClicked(2);
    EXPECT_EQ(p.prompt.texts(), QStringList{QStringLiteral("Nome encontrado deseja consultar?")});
    // A No still copies the description into its box, but the code stays the new one, 00003.
    EXPECT_EQ(p.text(w, "A1"), QStringLiteral("LUVA"));
    EXPECT_EQ(w->code(), QStringLiteral("00003"));
    EXPECT_TRUE(w->field(QStringLiteral("A1"))->hasFocus());
    p.prompt.answerYes();
    emit w->list()->rowDoubleClicked(2);
    // A Yes loads the product of the row itself. Going by the description alone could have brought
    // up 00001.
    EXPECT_EQ(w->code(), QStringLiteral("00002"));
    EXPECT_EQ(p.text(w, "A7"), QStringLiteral("6,00"));
    // The row of the product on screen asks nothing.
    p.prompt.clear();
    emit w->list()->rowDoubleClicked(2);
    EXPECT_TRUE(p.prompt.shown().isEmpty());
}

TEST(ProductWindow, DeleteAsksThenClearsAndTakesTheNextCode)
{
    Produ p;
    // Codes up to 00041 with 00010 left out: 40 products, and 00042 as the next code. The
    // temporary byte array lives until the end of the full expression, so the pointer is valid for
    // the whole call of add.
    for (int i = 1; i <= 41; ++i)
        if (i != 10) p.add(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1().constData(), "PRODUTO", "1,00", "1");
    ProductRegister* w = p.open();
    EXPECT_EQ(w->code(), QStringLiteral("00042"));
    EXPECT_EQ(w->totalCount(), QStringLiteral("40"));
    p.prompt.answerYes();
    p.typeAndLeave(w, "A2", QStringLiteral("00041"));
    w->lookUpBarcode();
    ASSERT_EQ(w->code(), QStringLiteral("00041"));
    // Answered No, the deletion leaves all 40 products in place.
    p.prompt.answerNo();
    p.menu(w, "fg");
    EXPECT_EQ(p.count(), 40);
    p.prompt.answerYes();
    p.menu(w, "fg");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Confirma exclusão?"));
    EXPECT_EQ(p.count(), 39);
    // The highest code was the one deleted, so the cleared window offers 00041 again.
    EXPECT_EQ(w->code(), QStringLiteral("00041"));
    EXPECT_EQ(p.text(w, "A1"), QString());
    // The barcode box is left empty here; it is a save that fills it with the code.
    EXPECT_EQ(p.text(w, "A2"), QString());
    EXPECT_EQ(w->totalCount(), QStringLiteral("39"));

    p.add("99999", "ÚLTIMO", "1,00", "1");
    // Clearing the form reads the next code from the file again, so it follows the product just
    // added behind the window's back: 99999 + 1.
    w->clearForm();
    EXPECT_EQ(w->code(), QStringLiteral("100000"));
}

TEST(ProductWindow, EmptiedBoxesAreRefilledWhenLeftAndWhenSavedFromTheMenu)
{
    Produ p;
    ProductRegister* w = p.open();
    p.typeAndLeave(w, "A7", QString());
    EXPECT_EQ(p.text(w, "A7"), QStringLiteral("0,00"));
    p.typeAndLeave(w, "A9", QString());
    EXPECT_EQ(p.text(w, "A9"), QStringLiteral("0"));
    // 31/02/2025 does not exist, so the box falls back to today's date when it is left.
    p.typeAndLeave(w, "A3", QStringLiteral("31022025"));
    EXPECT_EQ(p.text(w, "A3"), QStringLiteral("10/03/2025"));

    p.set(w, "A1", QStringLiteral("TOALHA"));
    QWidget* price = w->field(QStringLiteral("A7"));
    // The focus stays in the emptied box while the command runs, so the refill on leaving never
    // happens and the save has to put 0,00 in itself.
    price->setFocus();
    setTextOf(price, QString());
    p.menu(w, "as");
    EXPECT_EQ(p.stored("SELECT A7 FROM Cliente"), QStringLiteral("0,00"));
    w->field(QStringLiteral("A9"))->setFocus();
    setTextOf(w->field(QStringLiteral("A9")), QString());
    // The save rounds the price to two decimals and shows the rounded one: both the file and the
    // box hold 2,56.
    setTextOf(price, QStringLiteral("2,555"));
    p.menu(w, "as");
    EXPECT_EQ(p.stored("SELECT A9 || '|' || A7 FROM Cliente"), QStringLiteral("0|2,56"));
    EXPECT_EQ(p.text(w, "A7"), QStringLiteral("2,56"));
}

TEST(ProductWindow, KeyFiltersOfTheNumberBoxes)
{
    Produ p;
    ProductRegister* w = p.open();
    struct Case {
        const char* column;
        const char* keys;
        const char* expected;
    };
    // Keys a box does not take are dropped. The stock box ignores the comma, so 1,5x becomes 15.
    // The price box turns the first dot into a comma and drops the second: 2.5.0 becomes 2,50.
    const Case cases[] = {{"A2", "78a9-", "789"}, {"A9", "1,5x", "15"}, {"A6", "2.", "2"}, {"A7", "2.5.0", "2,50"}};
    for (const Case& c : cases) {
        QWidget* f = w->field(QString::fromLatin1(c.column));
        f->setFocus();
        // Emptied first, so the result comes from the typed keys alone.
        setTextOf(f, QString());
        QTest::keyClicks(f, QString::fromLatin1(c.keys));
        EXPECT_EQ(textOf(f), QString::fromLatin1(c.expected)) << c.column;
    }
}

TEST(ProductWindow, AClickIntoAnAmountBoxTypesOverItsZero)
{
    Produ p;
    ProductRegister* w = p.open();
    p.set(w, "A1", QStringLiteral("TOALHA"));
    for (auto [column, typed, stored] : {std::tuple{"A7", "3,50", "3,50"}, std::tuple{"A9", "12", "12"}}) {
        QWidget* box = w->field(QString::fromLatin1(column));
        // The click has to select what the box holds; otherwise the keys would mix with the 0,00
        // or 0 already there.
        kv::test::clickInto(box);
        ASSERT_TRUE(box->hasFocus()) << column;
        QTest::keyClicks(box, QString::fromLatin1(typed));
        EXPECT_EQ(p.text(w, column), QString::fromLatin1(stored)) << column;
    }
    p.menu(w, "as");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(p.stored("SELECT A7 || '|' || A9 FROM Cliente"), QStringLiteral("3,50|12"));
}

TEST(ProductWindow, GroupsAreAddedAndDeletedUpperCased)
{
    Produ p;
    ProductRegister* w = p.open();
    auto* groups = qobject_cast<QComboBox*>(w->field(QStringLiteral("A20")));
    // The text to be entered at the next input prompt, set before the click that raises it.
    p.prompt.type(QStringLiteral("suplementos"));
    w->findChild<QToolButton*>(QStringLiteral("Command3"))->click();
    EXPECT_EQ(p.prompt.shown().last().text, QStringLiteral("Digite o novo grupo e clique no botão OK "));
    EXPECT_EQ(p.prompt.shown().last().caption, QStringLiteral("Cadastro"));
    // Adding a group asks for its name and shows nothing else, not even a message of success.
    EXPECT_EQ(p.prompt.shown().size(), 1);
    EXPECT_EQ(p.folder.value(QStringLiteral("grupo.mdb"), QStringLiteral("SELECT group_concat(A1) FROM A1")), QStringLiteral("SUPLEMENTOS"));
    // The new group joins the choices but is not selected for the product on screen.
    EXPECT_EQ(groups->currentText(), QString());
    ASSERT_EQ(groups->count(), 1);
    EXPECT_EQ(groups->itemText(0), QStringLiteral("SUPLEMENTOS"));

    // The same button deletes when the typed group already exists. It is found despite its small
    // letters, and the question repeats it as typed.
    p.prompt.type(QStringLiteral("suplementos"));
    p.prompt.answerYes();
    w->findChild<QToolButton*>(QStringLiteral("Command3"))->click();
    EXPECT_TRUE(p.prompt.texts().contains(QStringLiteral("Confirma exclusão: suplementos?")));
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(groups->count(), 0);
    EXPECT_EQ(p.folder.value(QStringLiteral("grupo.mdb"), QStringLiteral("SELECT count(*) FROM A1")), QStringLiteral("0"));
}

TEST(ProductWindow, GroupViewListsOneGroupExactly)
{
    Produ p;
    p.add("00001", "SUCO", "2,50", "3", "BEBIDAS");
    p.add("00002", "ÁGUA", "4,00", "2", "BEBIDAS");
    p.add("00003", "LUVA", "10,00", "1", "ACESSÓRIOS");
    ProductRegister* w = p.open();
    auto* show = w->findChild<QPushButton*>(QStringLiteral("Command1"));
    EXPECT_EQ(show->text(), QStringLiteral("Mostrar por GRUPO"));
    show->click();
    // With no group chosen the list is not narrowed; the person is sent to the group box instead.
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Selecione o grupo antes da consulta."));
    EXPECT_TRUE(w->field(QStringLiteral("A20"))->hasFocus());

    p.set(w, "A20", QStringLiteral("BEBIDAS"));
    show->click();
    ASSERT_EQ(w->list()->rows(), 3);
    EXPECT_EQ(p.row(w, 1), (QStringList{"2", "00002", "ÁGUA", "4,00", "8,00"}));
    EXPECT_EQ(p.row(w, 2), (QStringList{"3", "00001", "SUCO", "2,50", "7,50"}));
    EXPECT_EQ(w->totalValue(), QStringLiteral("15,50"));
    // The number of products still counts all three, while the total value covers the two of the
    // group: 8,00 + 7,50.
    EXPECT_EQ(w->totalCount(), QStringLiteral("3"));

    // Small letters match no group: only the heading row remains and the total goes back to 0.
    p.set(w, "A20", QStringLiteral("bebidas"));
    show->click();
    EXPECT_EQ(w->list()->rows(), 1);
    EXPECT_EQ(w->totalValue(), QStringLiteral("0"));
}

TEST(ProductWindow, StockPrintoutOfEveryProductOrOfOneGroup)
{
    Produ p;
    p.add("00001", "SUCO", "2,50", "3", "BEBIDAS");
    p.add("00002", "ÁGUA", "4,00", "2", "BEBIDAS");
    p.add("00003", "LUVA", "10,00", "1", "ACESSÓRIOS");
    ProductRegister* w = p.open();
    p.prompt.answerYes();
    // With the group box empty the question is about the whole stock, and the request goes out
    // without a filter.
    p.menu(w, "drrt");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Confirma impressão de estoque geral?"));
    ASSERT_EQ(p.reports.requests.size(), 1);
    EXPECT_EQ(p.reports.requests[0].templateName, QStringLiteral("esto1.rpt"));
    EXPECT_EQ(p.reports.requests[0].dataFile, QStringLiteral("PRODU.MDB"));
    EXPECT_TRUE(p.reports.requests[0].filters.isEmpty());

    p.set(w, "A20", QStringLiteral("BEBIDAS"));
    // After a No no request is made: the number stays at 1.
    p.prompt.answerNo();
    w->findChild<QToolButton*>(QStringLiteral("Command2"))->click();
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Confirma impressão de estoque do grupo: BEBIDAS"));
    EXPECT_EQ(p.reports.requests.size(), 1);
    p.prompt.answerYes();
    p.menu(w, "drrt");
    ASSERT_EQ(p.reports.requests.size(), 2);
    // A copy, so that sending it to a PDF leaves the recorded request as it was.
    ReportRequest request = p.reports.requests[1];
    ASSERT_EQ(request.filters.size(), 1);
    EXPECT_EQ(request.filters[0].column, QStringLiteral("A20"));

    // The group printout holds that group's products only.
    request.destination = ReportDestination::Pdf;
    request.pdfPath = p.folder.file(QStringLiteral("estoque.pdf"));
    // The test services only record requests, so the real report engine runs this one, to show
    // that the filter on A20 truly narrows the printed products.
    QtReportService engine(p.folder.data(), &p.clock, [d = p.folder.data()] { return gymName(d); });
    QString error;
    ASSERT_TRUE(engine.run(request, &error)) << error.toStdString();
    const QString text = kv::test::pdfText(request.pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("SUCO")));
    EXPECT_TRUE(text.contains(QStringLiteral("ÁGUA")));
    EXPECT_FALSE(text.contains(QStringLiteral("LUVA")));

    // A printout that fails says why.
    p.reports.fail = true;
    // Without a group the general printout is asked for, and the error text of the failed report
    // has to reach the person as it is.
    p.set(w, "A20", QString());
    p.prompt.answerYes();
    p.menu(w, "drrt");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("falha simulada"));
}

TEST(ProductWindow, TextsWithAnApostropheWorkEverywhere)
{
    Produ p;
    ProductRegister* w = p.open();
    // Stored in capitals, as D'OESTE, the spelling the group box is given below.
    p.prompt.type(QStringLiteral("d'oeste"));
    w->findChild<QToolButton*>(QStringLiteral("Command3"))->click();
    p.set(w, "A1", QStringLiteral("copo d'água"));
    p.set(w, "A20", QStringLiteral("D'OESTE"));
    p.set(w, "A7", QStringLiteral("3"));
    p.set(w, "A9", QStringLiteral("2"));
    w->save();
    w->clearForm();
    p.prompt.answerYes();
    // Clearing emptied the boxes, so loading the product by its description is what brings D'OESTE
    // back into the group box for the group view and the printout.
    p.typeAndLeave(w, "A1", QStringLiteral("COPO D'ÁGUA"));
    EXPECT_EQ(w->code(), QStringLiteral("00001"));
    w->showGroup();
    ASSERT_EQ(w->list()->rows(), 2);
    EXPECT_EQ(w->list()->textMatrix(1, 2), QStringLiteral("COPO D'ÁGUA"));
    p.prompt.answerYes();
    w->printStock();
    ASSERT_EQ(p.reports.requests.size(), 1);
    // The filter carries the bare text, with its apostrophe neither doubled nor escaped.
    EXPECT_EQ(p.reports.requests[0].filters[0].value.toString(), QStringLiteral("D'OESTE"));
    p.prompt.answerYes();
    w->remove();
    EXPECT_EQ(p.count(), 0);
}

TEST(ProductWindow, AFailedSaveShowsTheErrorAndNoSuccess)
{
    Produ p;
    ProductRegister* w = p.open();
    // Dropped after the window has opened, so the opening works and it is the save that runs into
    // the database error.
    p.folder.exec(kProducts, QStringLiteral("ALTER TABLE Cliente DROP COLUMN A13"));
    p.set(w, "A1", QStringLiteral("TOALHA"));
    w->save();
    EXPECT_EQ(p.prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_FALSE(p.prompt.texts().contains(QStringLiteral("Operação realizada com sucesso.")));
    // The failed save leaves no partly filled product behind.
    EXPECT_EQ(p.count(), 0);
}

TEST(ProductWindow, TheScreenPasswordGuardsTheWindow)
{
    Produ p;
    // The password window belongs to the shell and not to the sales windows that Produ registers,
    // so it has to be registered too.
    shell::registerWindows(p.services);
    // Column A8 holds the password of this window; with a text in it, openProtected brings up the
    // password prompt in place of the register.
    p.folder.exec(QStringLiteral("CDSE.Mdb"), QStringLiteral("UPDATE CDSEN SET A8 = 'X1'"));
    shell::openProtected(p.services, QStringLiteral("A8"));
    EXPECT_FALSE(p.windows.find(QStringLiteral("PRODU")));
    auto* prompt = qobject_cast<shell::PasswordPrompt*>(p.windows.find(QStringLiteral("senhax")));
    ASSERT_TRUE(prompt);
    // Typed in small letters against capitals in the file, and accepted: letter case does not
    // matter here.
    prompt->findChild<QLineEdit*>(QStringLiteral("SENHA"))->setText(QStringLiteral("x1"));
    prompt->findChild<QPushButton*>(QStringLiteral("ENTRAR"))->click();
    EXPECT_TRUE(qobject_cast<ProductRegister*>(p.windows.find(QStringLiteral("PRODU"))));
}

}  // namespace
