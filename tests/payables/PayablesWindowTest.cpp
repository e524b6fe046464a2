/*
 * Drives the payables window as a person would, through menu actions, tool buttons and typed keys,
 * and checks the fields it shows, the prompts it raises and the rows left in the CADA table. Tests
 * build their own Pagar, which fixes the day at 10 March 2026, usually seed bills by plain SQL,
 * then open the window and act on it. Seeding and checking go round the window, straight to the
 * data folder, so a mistake in its load cannot hide one in its save. Changes made by SQL after the
 * opening stand for another desk at work.
 */
#include "payables/PayablesLedger.h"
#include "payables/PayablesWindow.h"
#include "payables/Windows.h"
#include "services/WindowService.h"
#include "widgets/MaskEdBox.h"
#include "support/Clicks.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::payables;
using kv::test::TestServices;

namespace {

struct Pagar : TestServices {
    // The fixed day is what the tests expect as 10/03/2026 in the date fields. The windows are
    // registered here because open() asks for its window by name.
    Pagar() : TestServices(QDate(2026, 3, 10)) { registerWindows(services); }

    PayablesWindow* open()
    {
        auto* w = qobject_cast<PayablesWindow*>(windows.open(QStringLiteral("Pagar"), OpenMode::Modal));
        EXPECT_TRUE(w);
        // A widget has the focus only in the active window, so the hasFocus() checks and the typed
        // keys need the window active before a test goes on.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    void supplier(const char* code, const char* name)
    {
        folder.exec(QStringLiteral("FORNEx.MDB"), QStringLiteral("INSERT INTO CLI (A1, A2) VALUES (?, ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(name)});
    }
    // extra: the values of C7, C11, C12, C14 and C20, led by a comma.
    void bill(const char* code, const char* due = "2024-01-31", const char* extra = "")
    {
        // The three-argument arg() fills %1 to %3 in one pass. The code "000001" gives document
        // NF-000001, supplier FORN 000001 and history CONTA 000001, so a test can tell which bill
        // it sees. The amount is held in cents: 1000 is 10,00. C1 is kept as day/month/year text,
        // while C2 is year-month-day. A non-empty extra adds all five columns, so it must bring
        // five values in that order.
        folder.exec(PayablesLedger::kFile,
                    QStringLiteral("INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9%1) VALUES (?, 'A', '05/01/2024', ?, 'NF-%2', 1000, 'FORN %2', 'SIM', 'CONTA %2'%3)")
                        .arg(QString::fromLatin1(*extra ? ", C7, C11, C12, C14, C20" : ""), QString::fromLatin1(code),
                             QString::fromLatin1(extra)),
                    {QString::fromLatin1(code), QString::fromLatin1(due)});
    }
    QString stored(const char* code, const char* expression) const
    {
        // The expression goes into the SQL as it is, so one call can join several columns with ||.
        // One NULL makes the whole joined text NULL, so wrap in coalesce any column that may hold
        // none.
        return folder.value(PayablesLedger::kFile, QStringLiteral("SELECT %1 FROM CADA WHERE CODIGO = ?").arg(QString::fromUtf8(expression)),
                            {QString::fromLatin1(code)});
    }
    QString count() const { return folder.value(PayablesLedger::kFile, QStringLiteral("SELECT count(*) FROM CADA")); }
    // The name must be that of an object in the window, as the pointer found is used directly.
    // Neither trigger() nor click() moves the focus, so a field being typed in still has it when
    // the command runs.
    void menu(QWidget* w, const char* name) const { w->findChild<QAction*>(QString::fromLatin1(name))->trigger(); }
    void click(QWidget* w, const char* name) const { w->findChild<QToolButton*>(QString::fromLatin1(name))->click(); }
    void leave(QWidget* field) const
    {
        // Rules applied on leaving a field need a real loss of focus: the field takes it first,
        // then Tab moves it on. Pending events are run before the caller looks at the result.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
};

TEST(PayablesWindow, OpensForANewBill)
{
    Pagar f;
    f.supplier("000001", "BETA");
    f.supplier("000002", "ALFA");
    f.supplier("000003", "BETA");  // another supplier of the same name: a row of its own
    f.supplier("000004", "");      // a supplier whose name was left empty: a row all the same
    PayablesWindow* w = f.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Contas a Pagar"));
    EXPECT_TRUE(w->isModal());
    QStringList menus;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) menus << a->text();
    // The trailing spaces belong to the captions and are compared too.
    EXPECT_EQ(menus, (QStringList{"Grava ", "Novo   ", QStringLiteral("Relança "), "Exclui   ", "Pesquisa", "Volta"}));
    EXPECT_EQ(w->text("C1"), QStringLiteral("10/03/2026"));
    EXPECT_EQ(w->text("C2"), QStringLiteral("10/03/2026"));
    EXPECT_EQ(qobject_cast<MaskEdBox*>(w->field("C5"))->text(), QStringLiteral("0,00"));
    EXPECT_EQ(w->text("C8"), QStringLiteral("SIM"));
    EXPECT_TRUE(w->text("CD").isEmpty());
    auto* suppliers = qobject_cast<QComboBox*>(w->field("C6"));
    QStringList listed;
    for (int i = 0; i < suppliers->count(); ++i) listed << suppliers->itemText(i);
    // Four suppliers give exactly four entries, sorted by name and not by code. The empty first
    // entry is therefore supplier 000004 and not an extra blank line, and neither BETA is merged
    // into the other.
    EXPECT_EQ(listed, (QStringList{"", "ALFA", "BETA", "BETA"}));
    EXPECT_TRUE(w->text("C6").isEmpty());
    EXPECT_EQ(qobject_cast<QComboBox*>(w->field("C4"))->count(), 6);
    EXPECT_EQ(qobject_cast<QComboBox*>(w->field("C10"))->count(), 3);
    EXPECT_TRUE(w->field("C1")->hasFocus());
}

TEST(PayablesWindow, SaveChecksTheRequiredFieldsThenStoresOneRow)
{
    Pagar f;
    PayablesWindow* w = f.open();
    f.menu(w, "mnuGrava");
    // One save tells one missing field and puts the focus there. The supplier comes before the
    // history, so the second message appears only once C6 is filled. The count of 0 further down
    // shows that neither refused save left a row.
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("O campo [Fornecedor], não pode ficar em branco.")});
    EXPECT_TRUE(w->field("C6")->hasFocus());
    f.prompt.clear();
    w->setText("C6", QStringLiteral("ALFA"));
    f.click(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("O campo [Histórico], não pode ficar em branco.")});
    EXPECT_TRUE(w->field("C9")->hasFocus());
    EXPECT_EQ(f.count(), QStringLiteral("0"));

    f.prompt.clear();
    w->setText("C9", QStringLiteral("Aluguel"));
    f.menu(w, "mnuGrava");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação gravada com sucesso.")});
    EXPECT_EQ(w->text("CD"), QStringLiteral("000001"));
    // An amount left at 0,00 is accepted and stored as 0. EMPE and USU must be empty texts here,
    // since a NULL in either would turn the whole joined value into NULL.
    EXPECT_EQ(f.stored("000001", "TP || '|' || C5 || '|' || EMPE || '|' || USU || '|' || C2"), QStringLiteral("A|0|||2026-03-10"));
    // The first save put its new code into CD, so this one writes to the same bill again and the
    // count stays at 1.
    f.menu(w, "mnuGrava");
    EXPECT_EQ(f.count(), QStringLiteral("1"));
}

// The window opens with the focus in "DATA EMISSÃO:": a click into it and
// a date typed give that date, not the digits run into the proposed one.
TEST(PayablesWindow, AnIssueDateClickedAndTypedAtOpeningIsStoredAsTyped)
{
    Pagar f;
    PayablesWindow* w = f.open();
    ASSERT_TRUE(w->field("C1")->hasFocus());
    kv::test::clickInto(w->field("C1"));
    QTest::keyClicks(w->field("C1"), QStringLiteral("01112026"));
    EXPECT_EQ(w->text("C1"), QStringLiteral("01/11/2026"));
    for (const auto& [box, typed] : {std::pair{"C6", "ALFA"}, std::pair{"C9", "Aluguel"}}) {
        kv::test::clickInto(w->field(box));
        // The click may give the focus to an editor inside the field, as with an editable combo
        // box, so the keys go to whichever widget holds it.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
    }
    f.menu(w, "mnuGrava");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação gravada com sucesso.")});
    EXPECT_EQ(f.stored("000001", "C1"), QStringLiteral("01/11/2026"));
}

TEST(PayablesWindow, AmountKeysAndDateRule)
{
    Pagar f;
    PayablesWindow* w = f.open();
    auto* amount = qobject_cast<MaskEdBox*>(w->field("C5"));
    amount->setFocus();
    amount->selectAll();
    // The point is taken as the decimal comma and the comma after it is dropped: 1500, then a
    // comma, then 5 and 9 give 1500,59. Had the point been ignored instead, the value would be
    // 15005,9.
    QTest::keyClicks(amount, "1500.5,9");
    // value() is the plain entry, without thousands points; text() is the form shown, which gains
    // them once the field is left.
    EXPECT_EQ(amount->value(), QStringLiteral("1500,59"));
    f.leave(amount);
    EXPECT_EQ(amount->text(), QStringLiteral("1.500,59"));
    amount->setFocus();
    amount->setValue(QString());
    f.leave(amount);
    EXPECT_EQ(amount->text(), QStringLiteral("0,00"));

    auto* due = qobject_cast<MaskEdBox*>(w->field("C2"));
    due->setFocus();
    // 31 February is no day of the calendar, so leaving the field brings back 10/03/2026.
    due->setValue(QStringLiteral("31022024"));
    f.leave(due);
    EXPECT_EQ(w->text("C2"), QStringLiteral("10/03/2026"));

    // Half typed, then "Grava" from the menu with the focus still there.
    w->setText("C6", QStringLiteral("ALFA"));
    w->setText("C9", QStringLiteral("Luz"));
    w->setText("C5", QStringLiteral("1500,59"));
    due->setFocus();
    due->setValue(QStringLiteral("120"));
    // The focus never leaves the due date here, so the save itself has to settle the half-typed
    // 120. It stores 2026-03-10, just as leaving the field would have given, and 1500,59 as 150059
    // cents.
    f.menu(w, "mnuGrava");
    EXPECT_EQ(f.stored("000001", "C2 || '|' || C5"), QStringLiteral("2026-03-10|150059"));
    // The save left the code in CD, so this reads the row back and shows that 150059 cents return
    // as 1.500,59.
    w->loadBillOfCode();
    EXPECT_EQ(amount->text(), QStringLiteral("1.500,59"));
}

TEST(PayablesWindow, RepeatedDocumentNumberOnlyWarns)
{
    Pagar f;
    f.bill("000001");  // document NF-000001
    PayablesWindow* w = f.open();
    auto* doc = qobject_cast<QLineEdit*>(w->field("C3"));
    doc->setFocus();
    // Typed in small letters on purpose: the search for a repeated number ignores case and still
    // finds NF-000001.
    doc->setText(QStringLiteral("nf-000001"));
    f.leave(doc);
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Já existe uma conta com este número de documento.")});
    f.prompt.clear();
    doc->setFocus();
    // The apostrophe would end a text pasted into SQL. Both the search on leaving the field and
    // the later save must carry it as data.
    doc->setText(QStringLiteral("D'Ávila-1"));
    f.leave(doc);
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    w->setText("C6", QStringLiteral("ALFA"));
    w->setText("C9", QStringLiteral("Luz"));
    f.menu(w, "mnuGrava");
    // The form is emptied first so that the document number checked below can only come from the
    // stored row.
    w->clearForm();
    w->setText("CD", QStringLiteral("000002"));
    w->loadBillOfCode();
    EXPECT_EQ(w->text("C3"), QStringLiteral("D'Ávila-1"));
}

TEST(PayablesWindow, RepeatCopiesTheNewestBillAMonthLater)
{
    struct Case {
        const char* due;
        const char* expected;
    };
    // The month later is thirty days, not the same day of the next month. From 31 January 2024,
    // with 29 days in February, thirty days reach 1 March; from 31 January 2023, with 28, they
    // reach 2 March.
    for (const Case& c : {Case{"2024-01-31", "01/03/2024"}, Case{"2023-01-31", "02/03/2023"}}) {
        Pagar f;
        f.bill("000001", "2020-01-01");
        f.bill("000002", c.due);
        PayablesWindow* w = f.open();
        // The older bill is put on screen to show that the repeat ignores it and copies 000002,
        // the one with the highest code.
        w->setText("CD", QStringLiteral("000001"));
        w->loadBillOfCode();
        f.menu(w, "mnuRelanca");
        EXPECT_EQ(w->text("C2"), QString::fromLatin1(c.expected));
        // With CD empty the copy counts as a new bill, so the save below gives it 000003 instead
        // of writing over its source. Only the due date moves; the issue date and the document
        // number stay as they were.
        EXPECT_TRUE(w->text("CD").isEmpty());
        EXPECT_EQ(w->text("C1"), QStringLiteral("05/01/2024"));
        EXPECT_EQ(w->text("C3"), QStringLiteral("NF-000002"));
        EXPECT_TRUE(w->field("C2")->hasFocus());
        f.menu(w, "mnuGrava");
        EXPECT_EQ(w->text("CD"), QStringLiteral("000003"));
    }
}

TEST(PayablesWindow, RepeatOfAPaidBillGivesAnOpenCopy)
{
    Pagar f;
    f.bill("000001", "2024-01-31", ", 'x', '2024-01-05', 100, 9990, 'BANCO'");
    PayablesWindow* w = f.open();
    f.click(w, "Command3");
    f.click(w, "Command1");
    // The copy loses what records the payment: TP is A, C11 is NULL, and C12 and C14 are 0 instead
    // of 100 and 9990. C7 and C20 are carried over. The coalesce keeps the NULL day from blanking
    // the whole text.
    EXPECT_EQ(f.stored("000002", "TP || '|' || coalesce(C11, 'NULL') || '|' || C12 || '|' || C14 || '|' || C7 || '|' || C20"),
              QStringLiteral("A|NULL|0|0|x|BANCO"));
}

TEST(PayablesWindow, ALoadedPaidBillSavedAgainStaysPaid)
{
    Pagar f;
    f.bill("000001", "2024-01-31", ", 'x', '2024-01-05', 100, 9990, 'BANCO'");
    // bill() stores TP as 'A', so the paid state is set here. The save must neither put TP back to
    // A nor empty EMPE, and must keep C12 and C14 as loaded.
    f.folder.exec(PayablesLedger::kFile, QStringLiteral("UPDATE CADA SET TP = 'B', EMPE = 'X'"));
    PayablesWindow* w = f.open();
    w->setText("CD", QStringLiteral("000001"));
    w->loadBillOfCode();
    EXPECT_EQ(w->text("C11"), QStringLiteral("05/01/2024"));
    f.menu(w, "mnuGrava");
    EXPECT_EQ(f.stored("000001", "TP || '|' || C11 || '|' || C12 || '|' || C14 || '|' || EMPE"),
              QStringLiteral("B|2024-01-05|100|9990|X"));
}

// Another desk changes or deletes the bill the register shows: its save
// writes nothing and says why; a changed bill is shown again as stored.
TEST(PayablesWindow, ASaveOverABillChangedOrDeletedElsewhereWritesNothing)
{
    struct Case {
        const char* name;
        const char* meanwhile;
        QString told;
        const char* stored;  // C9|C15 after the save
        const char* shown;   // C9 in the window after the save
    };
    const Case cases[] = {
        {"changed", "UPDATE CADA SET C9 = 'LUZ' WHERE CODIGO = '000001'",
         QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado de novo: refaça a "
                        "alteração e grave."),
         "LUZ|", "LUZ"},
        {"deleted", "DELETE FROM CADA WHERE CODIGO = '000001'",
         QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado."), "<none>",
         "CONTA 000001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pagar f;
        f.bill("000001");
        PayablesWindow* w = f.open();
        w->setText("CD", QStringLiteral("000001"));
        w->loadBillOfCode();
        ASSERT_EQ(w->text("C9"), QStringLiteral("CONTA 000001"));
        // The row changes after the window has read it and before the note is typed, so the save
        // starts from an outdated copy.
        f.folder.exec(PayablesLedger::kFile, QString::fromLatin1(c.meanwhile));
        auto* notes = w->field("C15");
        QTest::mouseClick(notes, Qt::LeftButton);
        QTest::keyClicks(notes, QStringLiteral("minha nota"));
        f.click(w, "Command1");
        EXPECT_EQ(f.prompt.texts(), QStringList{c.told});
        EXPECT_EQ(f.stored("000001", "C9 || '|' || coalesce(C15, '')"), QString::fromLatin1(c.stored));
        // A stored text that starts with '<' marks the deleted case, where no row may come back;
        // the changed case keeps its one row.
        EXPECT_EQ(f.count(), QString::fromLatin1(*c.stored == '<' ? "0" : "1"));
        EXPECT_EQ(w->text("C9"), QString::fromLatin1(c.shown));
    }
}

TEST(PayablesWindow, DeleteAsksAndClears)
{
    Pagar f;
    f.bill("000001");
    PayablesWindow* w = f.open();
    w->setText("CD", QStringLiteral("000001"));
    w->loadBillOfCode();
    f.prompt.answerNo();
    f.menu(w, "mnuExclui");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Deseja realmente apagar este registro?")});
    EXPECT_EQ(f.count(), QStringLiteral("1"));
    f.prompt.clear();
    f.prompt.answerYes();
    f.click(w, "Command4");
    EXPECT_EQ(f.prompt.shown().size(), 1);
    EXPECT_EQ(f.count(), QStringLiteral("0"));
    EXPECT_TRUE(w->text("CD").isEmpty());
    // After the delete the form is that of a new bill again, with the proposed date and no
    // supplier.
    EXPECT_EQ(w->text("C1"), QStringLiteral("10/03/2026"));
    EXPECT_TRUE(w->text("C6").isEmpty());
}

// The register shows an open bill; another desk settles it with a cash
// debit, before "Exclui" or while its question stands. The bill is not
// deleted, so its debit is not left without it; the person is told it was
// paid, and the register shows it as stored. Deleting it again, knowing so,
// deletes it.
TEST(PayablesWindow, ABillPaidElsewhereIsNotDeletedUnawares)
{
    for (const bool whileAsking : {false, true}) {
        SCOPED_TRACE(whileAsking ? "while the question stands" : "before the click");
        Pagar f;
        f.bill("000001");
        PayablesWindow* w = f.open();
        QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("Command7")), Qt::LeftButton);  // "Primeiro"
        ASSERT_EQ(w->text("CD"), QStringLiteral("000001"));
        ASSERT_TRUE(w->text("C11").isEmpty());
        const auto settle = [&f] {
            // A second ledger on the same folder plays the other desk. It pays the full 1000
            // cents, which is why C14 reads 1000 below, and it needs the bill to be there, as the
            // loaded result is dereferenced at once.
            const PayablesLedger other(f.folder.data());
            ASSERT_EQ(other.settle(*other.loadToSettle(QStringLiteral("000001")), QDate(2026, 3, 10), Money::fromCents(1000), true,
                                   QDate(2026, 3, 10)),
                      PayablesLedger::Settled::Done);
        };
        if (whileAsking)
            f.prompt.whileAsking(settle);
        else
            settle();
        f.prompt.answerYes();
        QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("Command4")), Qt::LeftButton);
        EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Deseja realmente apagar este registro?"),
                                                 QStringLiteral("Esta conta foi baixada em outra tela desde que foi aberta. "
                                                                "Nada foi apagado.")}));
        EXPECT_EQ(f.stored("000001", "TP || '|' || C11 || '|' || C14"), QStringLiteral("B|2026-03-10|1000"));
        EXPECT_EQ(f.folder.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = '000001'")),
                  QStringLiteral("1"));
        EXPECT_EQ(w->text("CD"), QStringLiteral("000001"));
        EXPECT_EQ(w->text("C11"), QStringLiteral("10/03/2026"));

        // The refusal loaded the bill again with its payment day, so window and table now agree
        // and the same button deletes it after the usual question alone.
        f.prompt.clear();
        f.prompt.answerYes();
        QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("Command4")), Qt::LeftButton);
        EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Deseja realmente apagar este registro?")});
        EXPECT_EQ(f.count(), QStringLiteral("0"));
        EXPECT_TRUE(f.prompt.scriptUsedUp());
    }
}

// A caller puts a code no bill holds into CD and runs BUSCA: the window keeps
// the bill it showed, with that bill's code, so that its save never lands on
// a bill another desk stores under the code afterwards.
TEST(PayablesWindow, ALookUpOfACodeNoBillHoldsKeepsTheBillShown)
{
    Pagar f;
    f.bill("000001");
    PayablesWindow* w = f.open();
    for (const auto& [box, typed] : {std::pair{"C6", "ALFA"}, std::pair{"C9", "ALUGUEL"}}) {
        kv::test::clickInto(w->field(QString::fromLatin1(box)));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
    }
    w->setText("CD", QStringLiteral("000002"));
    w->loadBillOfCode();
    // The bill on screen was new and had no code, so CD goes back to empty, not to the 000002 that
    // was asked for.
    EXPECT_TRUE(w->text("CD").isEmpty());
    EXPECT_EQ(w->text("C6"), QStringLiteral("ALFA"));
    f.bill("000002");  // another desk
    f.click(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação gravada com sucesso.")});
    // 000001 and 000002 are both taken by now, so the new bill gets the next code and the other
    // desk's row stays untouched.
    EXPECT_EQ(w->text("CD"), QStringLiteral("000003"));
    EXPECT_EQ(f.stored("000002", "C6 || '|' || C9"), QStringLiteral("FORN 000002|CONTA 000002"));

    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("Command7")), Qt::LeftButton);  // "Primeiro"
    w->setText("CD", QStringLiteral("000009"));
    w->loadBillOfCode();
    // Now a stored bill is on screen, so the failed look-up brings back its code instead of an
    // empty one.
    EXPECT_EQ(w->text("CD"), QStringLiteral("000001"));
    EXPECT_EQ(w->text("C6"), QStringLiteral("FORN 000001"));
}

TEST(PayablesWindow, Browsing)
{
    Pagar f;
    f.bill("000001");
    // The codes have gaps, so moving back or on must go to the nearest stored bill: back from
    // 000007 is 000003, not 000006.
    f.bill("000003");
    f.bill("000007", "2024-01-31", ", 'x', '2024-01-05', 100, 9990, 'BANCO'");
    PayablesWindow* w = f.open();
    f.click(w, "Command8");  // nothing on screen: no move
    f.click(w, "Command9");
    EXPECT_TRUE(w->text("CD").isEmpty());
    f.click(w, "Command10");
    EXPECT_EQ(w->text("CD"), QStringLiteral("000007"));
    EXPECT_EQ(w->text("C20"), QStringLiteral("BANCO"));
    f.click(w, "Command8");
    EXPECT_EQ(w->text("CD"), QStringLiteral("000003"));
    EXPECT_TRUE(w->isVisible());
    // 000007 filled C20 and C11 just before. A load must also empty the fields for which the new
    // bill has no value, or they would show the last one's.
    EXPECT_TRUE(w->text("C20").isEmpty());
    EXPECT_TRUE(w->text("C11").isEmpty());
    EXPECT_EQ(w->text("C6"), QStringLiteral("FORN 000003"));
    f.click(w, "Command9");
    EXPECT_EQ(w->text("CD"), QStringLiteral("000007"));
    // At either end a further move stays on the same bill and raises no prompt.
    f.click(w, "Command9");
    EXPECT_EQ(w->text("CD"), QStringLiteral("000007"));
    f.click(w, "Command7");
    EXPECT_EQ(w->text("CD"), QStringLiteral("000001"));
    f.click(w, "Command8");
    EXPECT_EQ(w->text("CD"), QStringLiteral("000001"));
    EXPECT_TRUE(f.prompt.shown().isEmpty());
}

TEST(PayablesWindow, CostCentreButtonStartsEmpty)
{
    Pagar f;
    PayablesWindow* w = f.open();
    auto* centres = qobject_cast<QComboBox*>(w->field("C10"));
    w->setText("C10", QStringLiteral("PESSOAL"));
    // The reply is set before the click because the prompt is answered from the script while the
    // click is still running.
    f.prompt.type(QStringLiteral("Limpeza"));
    f.click(w, "Command11");
    ASSERT_EQ(f.prompt.shown().size(), 1);
    EXPECT_EQ(f.prompt.shown()[0].text, QStringLiteral("Digite a nova opção e clique no botão OK "));
    EXPECT_EQ(f.prompt.shown()[0].caption, QStringLiteral("Cadastro"));
    // PESSOAL is selected at this point, yet it is not proposed as the text to edit.
    EXPECT_TRUE(f.prompt.shown()[0].proposed.isEmpty());
    EXPECT_EQ(centres->itemText(1), QStringLiteral("Limpeza"));
    EXPECT_TRUE(centres->currentText().isEmpty());

    f.prompt.clear();
    f.prompt.type(QStringLiteral("manutenção"));
    f.prompt.answerYes();
    f.click(w, "Command11");
    // Typing an option the list already has asks to remove it instead of adding it. The match
    // ignores case, accented letters included: manutenção removes MANUTENÇÃO. mid(1) leaves out
    // the prompt that asked for the text.
    EXPECT_EQ(f.prompt.texts().mid(1), (QStringList{QStringLiteral("Confirma exclusão: manutenção?"),
                                                    QStringLiteral("Operação realizada com sucesso.")}));
    EXPECT_EQ(centres->findText(QStringLiteral("MANUTENÇÃO")), -1);
}

TEST(PayablesWindow, AFailedSaveLeavesTheNewBillNew)
{
    Pagar f;
    PayablesWindow* w = f.open();
    // Renamed only after the window is open, so the opening works and it is the save that finds no
    // table.
    f.folder.exec(PayablesLedger::kFile, QStringLiteral("ALTER TABLE CADA RENAME TO CADA_OLD"));
    w->setText("C6", QStringLiteral("ALFA"));
    w->setText("C9", QStringLiteral("Luz"));
    f.menu(w, "mnuGrava");
    ASSERT_EQ(f.prompt.shown().size(), 1);
    EXPECT_TRUE(f.prompt.lastText().startsWith(QStringLiteral("Erro ao gravar a conta.\n")));
    // A code left here would make the next save treat the bill as one already stored.
    EXPECT_TRUE(w->text("CD").isEmpty());
}

// An amount past the limit, typed into "VALOR:", is told by that caption,
// never by the column the register keeps it in.
TEST(PayablesWindow, AnAmountRefusedOnSaveIsToldByItsCaption)
{
    Pagar f;
    PayablesWindow* w = f.open();
    w->setText("C6", QStringLiteral("ALFA"));
    w->setText("C9", QStringLiteral("Luz"));
    auto* amount = qobject_cast<MaskEdBox*>(w->field("C5"));
    test::clickInto(amount);
    // Selecting everything makes the typed digits replace the proposed 0,00. They give
    // 100.000.000,00, just one cent above the limit.
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(amount, QStringLiteral("100000000"));
    f.menu(w, "mnuGrava");
    ASSERT_EQ(f.prompt.shown().size(), 1);
    EXPECT_TRUE(f.prompt.lastText().startsWith(
        QStringLiteral("Erro ao gravar a conta.\nO campo [VALOR] tem um valor acima do limite de 99.999.999,99")))
        << f.prompt.lastText().toStdString();
    EXPECT_FALSE(f.prompt.lastText().contains(QStringLiteral("C5")));
    EXPECT_EQ(f.count(), QStringLiteral("0"));
}

}  // namespace

// A bill stored by an old file or another program with a day or an amount
// the program cannot read: a save of its note writes the note and leaves
// every such value as it was stored, never as an empty day, NULL or 0.
TEST(PayablesWindow, ASaveKeepsTheStoredValuesItCouldNotRead)
{
    const struct {
        const char* column;
        const char* stored;
    } cases[] = {
        {"C2", "2026-02-31"},  // the due day, a date column
        {"C1", "31/02/2026"},  // the issue day, kept as shown
        {"C5", "abc"},         // the amount
        {"C5", "1.234,5x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + "=" + c.stored);
        Pagar f;
        f.bill("000001");
        // The value is bound as text, so even the amount column holds exactly these characters.
        f.folder.exec(PayablesLedger::kFile, QStringLiteral("UPDATE CADA SET %1 = ?").arg(QString::fromLatin1(c.column)),
                      {QString::fromLatin1(c.stored)});
        PayablesWindow* w = f.open();
        w->setText("CD", QStringLiteral("000001"));
        w->loadBillOfCode();
        w->setText("C15", QStringLiteral("NOTA NOVA"));
        f.menu(w, "mnuGrava");
        EXPECT_EQ(f.stored("000001", "C15"), QStringLiteral("NOTA NOVA")) << f.prompt.lastText().toStdString();
        // typeof shows that the value is still text: the last case must give "text|1.234,5x". A
        // save that wrote back what it managed to read would leave a number or a null there.
        EXPECT_EQ(f.stored("000001", QStringLiteral("typeof(%1) || '|' || %1").arg(QString::fromLatin1(c.column)).toUtf8().constData()),
                  QStringLiteral("text|") + QString::fromLatin1(c.stored));
        // What the window could read is as it was too.
        EXPECT_EQ(f.stored("000001", "C3 || '|' || C6 || '|' || C9"), QStringLiteral("NF-000001|FORN 000001|CONTA 000001"));
    }
}
