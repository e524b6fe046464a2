/*
 * Drives the supplier window with simulated keys and clicks, then compares what it shows, which
 * prompts it raised and which rows lie in the two database files. Each test, or each table-driven
 * case that needs a clean start, builds its own fixture, stores its rows, opens the window and
 * acts on it. Most scenarios hinge on focus: leaving the code or name box is what looks a supplier
 * up, so how a field is left matters as much as what was typed. A menu action or a direct method
 * call leaves no field, and several tests rely on that difference.
 */
#include "services/WindowService.h"
#include "widgets/FieldText.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "registers/RegisterWindow.h"
#include "registers/SupplierWindow.h"
#include "registers/Windows.h"
#include "support/Clicks.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>
#include <functional>

using namespace kv;
using namespace kv::registers;
using kv::test::TestServices;

namespace {

// Both files hold a table called CLI with different columns. In this one A1 is the supplier code
// and A2 the name.
const QString kSuppliers = QStringLiteral("FORNEx.MDB");
// Here CD is the code of the supplier a contact belongs to, and A1, A2 and A3 fill the three
// columns of the contact grid. A query run against the wrong file may still find a column A1, but
// with another meaning.
const QString kContacts = QStringLiteral("FORNE2.Mdb");

// The test services plus the registered windows; without that registration the window service
// would have nothing to open under the name FORNE. Tests usually store rows before opening,
// because the name list and the supplier grid are filled at that moment and not refreshed by later
// inserts from outside.
struct Forne : TestServices {
    Forne() { registerWindows(services); }

    // Waits until the window is active, since the focus checks and the look-ups that run on
    // leaving a field need an active window. A failed wait is recorded but does not end the test.
    SupplierRegister* open()
    {
        auto* w = qobject_cast<SupplierRegister*>(windows.open(QStringLiteral("FORNE"), OpenMode::Modal));
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // The fixed date 01/02/2020 differs from the date an empty form shows, so a test can tell a
    // loaded supplier from a blank one. A3 is not in the insert and therefore stays NULL, while an
    // omitted phone or tax number is stored as empty text.
    void add(const char* code, const char* name, const char* phone = "", const char* tax = "")
    {
        folder.exec(kSuppliers, QStringLiteral("INSERT INTO CLI (A1, A2, A4, A5, A8, A20) VALUES (?, ?, '01/02/2020', ?, ?, 'LINHA')"),
                    {QString::fromLatin1(code), QString::fromUtf8(name), QString::fromLatin1(phone), QString::fromLatin1(tax)});
    }
    void addContact(const char* code, const char* name)
    {
        folder.exec(kContacts, QStringLiteral("INSERT INTO CLI (CD, A1, A2, A3) VALUES (?, ?, 'x@y.com', '01/01')"),
                    {QString::fromLatin1(code), QString::fromUtf8(name)});
    }
    // Object names are case-sensitive, and the window mixes both cases: "a2" and "a8" but "A3" and
    // "A5". A wrong name records a failure and returns null, which the caller then uses, so copy
    // names exactly.
    template <typename T = QWidget>
    T* child(SupplierRegister* w, const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    QString text(SupplierRegister* w, const char* name) const { return kv::textOf(child(w, name)); }
    // The field gets the focus, takes the text and is left with Tab.
    void typeAndLeave(SupplierRegister* w, const char* name, const QString& value) const
    {
        QWidget* f = child(w, name);
        f->setFocus();
        // A masked box takes its keys one by one so that its mask handles them. Entering the tax
        // box selects its content, so the keys replace what was there. Other fields go through
        // typeOver.
        if (auto* mask = qobject_cast<MaskEdBox*>(f))
            QTest::keyClicks(mask, value);
        else
            kv::test::typeOver(f, value);
        QTest::keyClick(f, Qt::Key_Tab);
        // Events still queued by the change of focus run here, before the caller reads the
        // outcome.
        QApplication::processEvents();
    }
    // Gives the contact grid as one "a|b|c" string per line. Row 0 is the header, so a grid with
    // rows() equal to 1 gives an empty list.
    QStringList contactLines(SupplierRegister* w) const
    {
        QStringList out;
        FlexGrid* g = w->contactList();
        for (int r = 1; r < g->rows(); ++r)
            out << g->textMatrix(r, 0) + QLatin1Char('|') + g->textMatrix(r, 1) + QLatin1Char('|') + g->textMatrix(r, 2);
        return out;
    }
    QString stored(const QString& file, const char* sql) const { return folder.value(file, QString::fromUtf8(sql)); }
};

TEST(SupplierWindow, OpensEmptyWithTodayAndItsLists)
{
    Forne f;
    // ZETA goes in before ALFA so that a list in order of insertion would fail. Name order and
    // code order agree for these two rows, so the test does not tell which of them the window
    // sorts by.
    f.add("000002", "ZETA", "1111", "");
    f.add("000001", "ALFA", "2222", "");
    SupplierRegister* w = f.open();
    EXPECT_EQ(w->objectName(), QStringLiteral("FORNE"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Fornecedores"));
    EXPECT_TRUE(w->isModal());
    auto* tabs = f.child<QTabWidget>(w, "SSTab1");
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Cadastro"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Pesquisa"));
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The blanks that pad the menu captions are part of the expected text.
    QStringList captions;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Grava "), QStringLiteral("Novo   "), QStringLiteral("Apaga  "),
                                     QStringLiteral("Volta")}));

    EXPECT_EQ(f.text(w, "A1"), QString());
    // A literal date can only match if the test services supply a fixed current day. The same
    // value returns wherever the window falls back to today.
    EXPECT_EQ(f.text(w, "A4"), QStringLiteral("10/12/2026"));
    EXPECT_TRUE(f.child(w, "a2")->hasFocus());
    auto* names = f.child<QComboBox>(w, "a2");
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), QStringLiteral("ALFA"));
    EXPECT_EQ(names->currentText(), QString());
    FlexGrid* list = w->supplierList();
    ASSERT_EQ(list->rows(), 3);
    EXPECT_EQ(list->textMatrix(0, 1).trimmed(), QStringLiteral("Fornecedor"));
    EXPECT_EQ(list->textMatrix(1, 0), QStringLiteral("000001"));
    EXPECT_EQ(list->textMatrix(1, 2), QStringLiteral("2222"));
    EXPECT_EQ(list->textMatrix(1, 3), QStringLiteral("LINHA"));
    // One row is the header alone. The carrier box below starts without entries because its list
    // is filled on request, by Command8.
    EXPECT_EQ(w->contactList()->rows(), 1);
    EXPECT_EQ(f.child<QComboBox>(w, "A24")->count(), 0);
}

// Starts in the name box, where the window puts the focus on opening, and notes where each Enter
// leads. Eighteen presses reach A34; the nineteenth stays there, because a multi-line box takes
// Enter as text.
TEST(SupplierWindow, EnterWalksTheFieldsInTheirOrder)
{
    Forne f;
    EXPECT_TRUE(f.child(f.open(), "a2")->hasFocus());
    QStringList walked;
    for (int i = 0; i < 19; ++i) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at, Qt::Key_Return);
        QApplication::processEvents();
        walked << QApplication::focusWidget()->objectName();
    }
    EXPECT_EQ(walked, (QStringList{"A3", "A5", "a6", "a7", "a8", "A9", "A10", "A11", "A20", "A14", "A15", "A16", "A17",
                                   "A18", "A19", "A21", "A24", "A34", "A34"}));
    // Exactly one line break shows that the Enter which arrived in A34 left no character behind
    // and only the next one typed into it. From here only Tab moves on.
    EXPECT_EQ(qobject_cast<QPlainTextEdit*>(QApplication::focusWidget())->toPlainText(), QStringLiteral("\n"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("A31"));
}

// Seventeen Tabs after the starting field give eighteen names. The walk passes the buttons, the
// tab bar, Command8 and Grid1 before it comes back to the date and code boxes.
TEST(SupplierWindow, TabWalksOnFromTheContactLineToTheCodeBox)
{
    Forne f;
    SupplierRegister* w = f.open();
    f.add("000001", "ACME");
    f.child(w, "A31")->setFocus();
    QStringList walked{QStringLiteral("A31")};
    for (int i = 0; i < 17; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        QWidget* at = QApplication::focusWidget();
        // A tab widget passes the focus to its inner tab bar, which carries another object name,
        // so the bar is noted under the name of the widget that owns it.
        walked << (qobject_cast<QTabBar*>(at) ? QStringLiteral("SSTab1") : at->objectName());
    }
    EXPECT_EQ(walked, (QStringList{"A31", "A32", "A33", "Command1", "Command16", "Command3", "Command2", "Command7",
                                   "Command9", "Command10", "Command11", "Command12", "SSTab1", "Command8", "Grid1", "A4",
                                   "A1", "Command17"}));
}

TEST(SupplierWindow, SaveNeedsTheCompanyNameThenStoresSupplierAndContacts)
{
    Forne f;
    SupplierRegister* w = f.open();
    // Nothing has been filled in, so the save stops at the missing name: it prompts, moves the
    // focus to that box and stores no row.
    w->save();
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("O campo Razão Social, não pode ficar em branco."));
    EXPECT_TRUE(f.child(w, "a2")->hasFocus());
    EXPECT_EQ(f.stored(kSuppliers, "SELECT count(*) FROM CLI"), QStringLiteral("0"));

    f.child<QComboBox>(w, "a2")->setEditText(QStringLiteral("ACME LTDA"));
    // Text set from code does not pass through the keyboard or the leaving of a field. The state
    // is therefore expected in the database exactly as given, in lower case.
    kv::setTextOf(f.child(w, "A15"), QStringLiteral("sp"));
    kv::setTextOf(f.child(w, "A34"), QStringLiteral("linha 1\nlinha 2"));
    kv::setTextOf(f.child(w, "a8"), QStringLiteral("11222333000181"));
    kv::setTextOf(f.child(w, "A31"), QStringLiteral("JOÃO"));
    // The contact name is only text in an entry field until this button turns it into a grid line,
    // and the save writes grid lines.
    QTest::mouseClick(f.child(w, "Command1"), Qt::LeftButton);
    w->findChild<QAction*>(QStringLiteral("mnuGrava"))->trigger();
    const auto& shown = f.prompt.shown().last();
    EXPECT_EQ(shown.text, QStringLiteral(" Operação realizada com  sucesso."));
    EXPECT_EQ(shown.caption, QStringLiteral("Fornecedores"));
    EXPECT_EQ(shown.icon, PromptIcon::Information);
    // The code was empty before the save, which assigned the first free one, padded to six digits.
    // The contact row checked below must carry that same code in CD.
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000001"));
    EXPECT_EQ(f.stored(kSuppliers, "SELECT A2 || '|' || A4 || '|' || A8 || '|' || A15 || '|' || A34 FROM CLI WHERE A1 = '000001'"),
              QStringLiteral("ACME LTDA|10/12/2026|11222333000181|sp|linha 1\nlinha 2"));
    EXPECT_EQ(f.stored(kContacts, "SELECT group_concat(CD || ':' || A1) FROM CLI"), QStringLiteral("000001:JOÃO"));
    // The lists show a new supplier only after New.
    EXPECT_EQ(w->supplierList()->rows(), 1);

    // Saved again, the same supplier is rewritten.
    w->save();
    EXPECT_EQ(f.stored(kSuppliers, "SELECT count(*) FROM CLI"), QStringLiteral("1"));
    EXPECT_EQ(f.stored(kContacts, "SELECT count(*) FROM CLI"), QStringLiteral("1"));
}

// The supplier and its contacts lie in separate files, so a save that fails on the contacts must
// also take back the supplier's change. The test forces that failure and reads both files
// afterwards.
TEST(SupplierWindow, AFailedSaveIsReportedAndChangesNothing)
{
    Forne f;
    f.add("000001", "ACME", "", "");
    f.addContact("000001", "JOÃO");
    // The trigger has to come after the stored contact, because it would refuse that insert as
    // well. From here on, reading and deleting contacts still work, but adding one aborts.
    f.folder.exec(kContacts, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON CLI BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    SupplierRegister* w = f.open();
    f.typeAndLeave(w, "A1", QStringLiteral("1"));
    kv::setTextOf(f.child(w, "A3"), QStringLiteral("CHANGED"));
    w->save();
    EXPECT_EQ(f.prompt.shown().last().icon, PromptIcon::Critical);
    EXPECT_FALSE(f.prompt.texts().contains(QStringLiteral(" Operação realizada com  sucesso.")));
    // A3 was NULL from the start, so "<null>" shows that CHANGED did not survive the failed save.
    // The old contact must be there too, even if the save removes rows before writing new ones.
    EXPECT_EQ(f.stored(kSuppliers, "SELECT A3 FROM CLI"), QStringLiteral("<null>"));
    EXPECT_EQ(f.stored(kContacts, "SELECT group_concat(A1) FROM CLI"), QStringLiteral("JOÃO"));

    // A new supplier that could not be stored gets no code.
    w->startNew();
    f.child<QComboBox>(w, "a2")->setEditText(QStringLiteral("BETA"));
    kv::setTextOf(f.child(w, "A31"), QStringLiteral("ANA"));
    QTest::mouseClick(f.child(w, "Command1"), Qt::LeftButton);
    // The new supplier needs a contact line, or the save would insert nothing into the contacts
    // and the trigger would not fire. Two rows are the header and ANA.
    ASSERT_EQ(w->contactList()->rows(), 2);
    w->save();
    EXPECT_EQ(f.text(w, "A1"), QString());
    EXPECT_EQ(f.stored(kSuppliers, "SELECT count(*) FROM CLI"), QStringLiteral("1"));
}

// Clicks the drop-down arrow of a list box, as the mouse would.
void clickArrow(QComboBox* box)
{
    // initFrom copies only general widget state such as size and palette. Whether the box is
    // editable must be set by hand, since a style may place the arrow differently for the two
    // kinds.
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    QApplication::processEvents();
    // Closes the list without choosing an entry, so that it cannot catch the clicks and keys that
    // follow.
    box->hidePopup();
    QApplication::processEvents();
}

TEST(SupplierWindow, OpeningTheNameListKeepsTheWorkOnScreen)
{
    Forne f;
    f.add("000001", "ACME", "1111", "");
    f.add("000002", "BETA", "2222", "");
    SupplierRegister* w = f.open();
    f.typeAndLeave(w, "A1", QStringLiteral("1"));
    ASSERT_EQ(f.text(w, "a2"), QStringLiteral("ACME"));
    // The changed phone and the contact line below exist only on screen. A repeated look-up of
    // ACME would reload the stored 1111 and drop the line, which makes an unwanted reload visible.
    f.child<QLineEdit>(w, "A5")->setText(QStringLiteral("(11)90011-0000"));
    kv::setTextOf(f.child(w, "A31"), QStringLiteral("JOÃO"));
    w->addContact();
    ASSERT_EQ(f.contactLines(w), QStringList{QStringLiteral("JOÃO||")});

    clickArrow(f.child<QComboBox>(w, "a2"));
    EXPECT_EQ(f.text(w, "A5"), QStringLiteral("(11)90011-0000"));
    EXPECT_EQ(f.contactLines(w), QStringList{QStringLiteral("JOÃO||")});

    // Leaving the name box for another field still looks the name up.
    f.child(w, "a2")->setFocus();
    kv::test::typeOver(f.child(w, "a2"), QStringLiteral("BETA"));
    // Moving the focus to another field is a true leave, unlike the opening of the list, so BETA
    // replaces ACME together with everything unsaved.
    f.child(w, "A3")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000002"));
    EXPECT_EQ(f.text(w, "A5"), QStringLiteral("2222"));
}

// Follows a contact line from the entry fields into the grid, then the loading of stored lines,
// their removal and a save of the emptied grid.
TEST(SupplierWindow, ContactLines)
{
    Forne f;
    f.add("000001", "ACME", "", "");
    f.addContact("000001", "JOÃO");
    f.addContact("000001", "ANA");
    SupplierRegister* w = f.open();

    auto* launch = f.child<QToolButton>(w, "Command1");
    EXPECT_EQ(launch->toolTip(), QStringLiteral("Lançar"));
    launch->click();
    EXPECT_EQ(w->contactList()->rows(), 1);  // no contact name: nothing

    kv::setTextOf(f.child(w, "A31"), QStringLiteral("JOÃO"));
    f.child(w, "A33")->setFocus();
    // Only digits are typed; the box adds the slash, so 0512 becomes 05/12. After the line is
    // taken over, the entry fields are empty and the focus is back on the first, ready for the
    // next contact.
    QTest::keyClicks(f.child(w, "A33"), QStringLiteral("0512"));
    launch->click();
    EXPECT_EQ(f.contactLines(w), QStringList{QStringLiteral("JOÃO||05/12")});
    EXPECT_EQ(f.text(w, "A31"), QString());
    EXPECT_EQ(f.text(w, "A33"), QString());
    EXPECT_TRUE(f.child(w, "A31")->hasFocus());

    // A stored supplier: every line removed and saved leaves no contact rows.
    f.typeAndLeave(w, "A1", QStringLiteral("1"));
    EXPECT_EQ(f.contactLines(w), (QStringList{QStringLiteral("JOÃO|x@y.com|01/01"), QStringLiteral("ANA|x@y.com|01/01")}));
    w->removeContact(0);  // the header row stays
    EXPECT_EQ(w->contactList()->rows(), 3);
    // The signal is raised directly, with the grid's row number. Once JOÃO is gone ANA moves up
    // from row 2 to row 1, so the second double click names row 1 again.
    emit w->contactList()->rowDoubleClicked(1);
    EXPECT_EQ(f.contactLines(w), QStringList{QStringLiteral("ANA|x@y.com|01/01")});
    emit w->contactList()->rowDoubleClicked(1);
    EXPECT_EQ(w->contactList()->rows(), 1);
    w->save();
    EXPECT_EQ(f.stored(kContacts, "SELECT count(*) FROM CLI WHERE CD = '000001'"), QStringLiteral("0"));
}

TEST(SupplierWindow, DeleteAsksAndTakesTheContactsWithTheSupplier)
{
    Forne f;
    f.add("000001", "ACME", "", "");
    f.add("000002", "BETA", "", "");
    f.addContact("000001", "JOÃO");
    f.addContact("000002", "ANA");
    SupplierRegister* w = f.open();

    // With no supplier on screen there is nothing to confirm: the window asks for a search first
    // and points to the name box.
    w->remove();
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Faça a busca do cadastro para depois excluir."));
    EXPECT_TRUE(f.child(w, "a2")->hasFocus());

    f.typeAndLeave(w, "A1", QStringLiteral("1"));
    // The answer is set before the click, since the question is put and answered within the same
    // call. A refusal must leave both suppliers stored.
    f.prompt.answerNo();
    f.child<QToolButton>(w, "Command2")->click();
    EXPECT_EQ(f.prompt.shown().last().text, QStringLiteral("Confirma exclusão?"));
    EXPECT_EQ(f.prompt.shown().last().buttons, PromptButtons::YesNo);
    EXPECT_EQ(f.stored(kSuppliers, "SELECT count(*) FROM CLI"), QStringLiteral("2"));

    f.prompt.answerYes();
    w->remove();
    EXPECT_EQ(f.stored(kSuppliers, "SELECT group_concat(A1) FROM CLI"), QStringLiteral("000002"));
    EXPECT_EQ(f.stored(kContacts, "SELECT group_concat(A1) FROM CLI"), QStringLiteral("ANA"));
    // After a deletion the lists are reloaded at once: one name is left in the box, and the grid
    // has its header and BETA. The form itself is empty again, contacts included.
    EXPECT_EQ(f.child<QComboBox>(w, "a2")->count(), 1);
    EXPECT_EQ(w->supplierList()->rows(), 2);
    EXPECT_EQ(f.text(w, "A1"), QString());
    EXPECT_EQ(f.text(w, "a2"), QString());
    EXPECT_EQ(w->contactList()->rows(), 1);
    EXPECT_TRUE(f.child(w, "a2")->hasFocus());
}

// Saved or deleted from the menu bar, which takes no focus, a code typed over
// the loaded supplier's is never looked up: it names no supplier the window
// loaded. The save stores what is shown as a new supplier under a free code
// and says so; the delete asks nothing, deletes nothing and says why. The supplier of the
// typed code keeps its data and its contacts.
TEST(SupplierWindow, ACodeTypedOverTheLoadedOneNeverReachesThatCodesSupplier)
{
    // One menu action with its expected prompt, stored result and final code box. With 000001 and
    // 000002 taken, the next free code is 000003.
    struct Case {
        const char* menu;
        bool answerYes;
        QString told;
        const char* stored;  // A2|A5|contacts of the free code 000003; "" for none
        const char* shown;   // the code box afterwards
    };
    const Case cases[] = {
        {"mnuGrava", false,
         QStringLiteral(" Operação realizada com  sucesso. O código 000002 já estava em uso: o fornecedor foi gravado "
                        "com o código 000003."),
         "ACME|(11)3333-4444|JOÃO", "000003"},
        {"mnuApaga", false,
         QStringLiteral("O código 000002 foi digitado sobre o do registro mostrado (000001) e ainda não foi buscado. "
                        "Nada foi apagado: saia da caixa do código para ver o registro 000002 e então exclua-o."),
         "", "000002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        Forne f;
        f.add("000001", "ACME", "(11)111-2222");
        f.add("000002", "BETA", "(11)222-3333");
        f.addContact("000001", "JOÃO");
        f.addContact("000002", "ANA");
        SupplierRegister* w = f.open();
        auto* code = f.child<QLineEdit>(w, "A1");
        auto* phone = f.child<QLineEdit>(w, "A5");
        // Loads ACME with real clicks and keys. The phone is then changed so that the values on
        // screen differ from both stored suppliers, and writing them to either one would show.
        QTest::mouseClick(code, Qt::LeftButton);
        QTest::keyClicks(code, QStringLiteral("1"));
        QTest::keyClick(code, Qt::Key_Tab);
        ASSERT_EQ(f.text(w, "a2"), QStringLiteral("ACME"));
        QTest::mouseClick(phone, Qt::LeftButton);
        QTest::keyClick(phone, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(phone, QStringLiteral("1133334444"));
        QTest::mouseClick(code, Qt::LeftButton);
        QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
        // The click on the code box has left the phone, so its digits are already formatted. The
        // code box in turn is not left after this typing, which means no look-up has run for
        // 000002.
        QTest::keyClicks(code, QStringLiteral("000002"));
        ASSERT_EQ(f.text(w, "A5"), QStringLiteral("(11)3333-4444"));

        // Drops earlier prompts, so that the last text can only come from the menu action.
        f.prompt.clear();
        if (c.answerYes) f.prompt.answerYes();
        auto* bar = w->findChild<QMenuBar*>();
        // A real click at the menu entry's position, rather than a triggered action, also checks
        // that the menu bar leaves the focus where it was.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(f.child<QAction>(w, c.menu)).center());
        QApplication::processEvents();

        EXPECT_EQ(f.prompt.lastText(), c.told);
        EXPECT_TRUE(f.prompt.scriptUsedUp());
        // Both existing suppliers are compared in a single text, so a change to either one shows,
        // including a phone of 000001 overwritten by the edited value.
        const char* byCode = "SELECT group_concat(A1 || ':' || A2 || '|' || A5, ',') FROM CLI WHERE A1 IN ('000001', '000002')";
        EXPECT_EQ(f.stored(kSuppliers, byCode), QStringLiteral("000001:ACME|(11)111-2222,000002:BETA|(11)222-3333"));
        EXPECT_EQ(f.stored(kContacts, "SELECT group_concat(CD || ':' || A1, ',') FROM CLI WHERE CD IN ('000001', '000002')"),
                  QStringLiteral("000001:JOÃO,000002:ANA"));
        // The aggregate gives one row even for an unknown code, and coalesce turns its NULL into
        // empty text. A stored copy gives "ACME|(11)3333-4444", to which "|JOÃO" is appended; the
        // delete case expects empty text and skips the contact query.
        EXPECT_EQ(f.stored(kSuppliers, "SELECT coalesce(max(A2 || '|' || A5), '') FROM CLI WHERE A1 = '000003'") +
                      (*c.stored ? QLatin1Char('|') + f.stored(kContacts, "SELECT group_concat(A1) FROM CLI WHERE CD = '000003'")
                                 : QString()),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(f.text(w, "A1"), QString::fromLatin1(c.shown));
    }
}

// Two windows show the same supplier; one saves it changed (its contacts
// too), or deletes it, before the other saves its own change: nothing is
// written over the supplier, the person is told, a changed supplier is shown
// as stored, and a deleted one is not added again with its contacts.
TEST(SupplierWindow, ASaveWritesNothingOverASupplierChangedOrDeletedInAnotherWindow)
{
    const QString changed = QStringLiteral("Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado "
                                           "de novo: refaça a alteração e grave.");
    const QString deleted = QStringLiteral("Este registro foi apagado em outra tela desde que foi aberto. Nada foi gravado.");
    struct Case {
        const char* name;
        // What the second window does after both have loaded the supplier and before the first one
        // saves.
        std::function<void(Forne&, SupplierRegister*)> meanwhile;
        QString told;
        const char* stored;    // A3|A5 of 000001; "<none>" when gone
        const char* contacts;  // of 000001
        const char* shown;   // A3|A5 in the first window after its save
    };
    const Case cases[] = {
        {"nothing", [](Forne&, SupplierRegister*) {}, QStringLiteral(" Operação realizada com  sucesso."), "NOVA|(11)111-2222", "JOÃO",
         "NOVA|(11)111-2222"},
        {"supplier saved changed",
         [](Forne& f, SupplierRegister* other) {
             // Leaving the phone box formats the digits as (11)3333-4444. A3 is still NULL in this
             // window's supplier, so the expected text starts with an empty part before the bar.
             f.typeAndLeave(other, "A5", QStringLiteral("1133334444"));
             QTest::mouseClick(f.child(other, "Command16"), Qt::LeftButton);
         },
         changed, "|(11)3333-4444", "JOÃO", "|(11)3333-4444"},
        {"contacts saved changed",
         [](Forne& f, SupplierRegister* other) {
             // Only a contact is added here, and the supplier's own values stay equal. Comparing
             // the supplier row alone would miss this change, yet the first window must still
             // refuse to write.
             f.typeAndLeave(other, "A31", QStringLiteral("ANA"));
             QTest::mouseClick(f.child(other, "Command1"), Qt::LeftButton);
             QTest::mouseClick(f.child(other, "Command16"), Qt::LeftButton);
         },
         changed, "|(11)111-2222", "JOÃO,ANA", "|(11)111-2222"},
        {"deleted",
         [](Forne& f, SupplierRegister* other) {
             // Answers the confirmation of the delete. The first window then has nothing to
             // reload, so it keeps NOVA on screen while both files stay without the supplier.
             f.prompt.answerYes();
             QTest::mouseClick(f.child(other, "Command2"), Qt::LeftButton);
         },
         deleted, "<none>", "", "NOVA|(11)111-2222"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Forne f;
        f.add("000001", "ACME", "(11)111-2222");
        f.addContact("000001", "JOÃO");
        // Two instances shown side by side, without the modal opening of the fixture. They are
        // declared after the fixture and so are destroyed before the services they were given.
        SupplierRegister first(f.services);
        SupplierRegister second(f.services);
        for (SupplierRegister* w : {&first, &second}) {
            w->show();
            QApplication::setActiveWindow(w);
            ASSERT_TRUE(QTest::qWaitForWindowActive(w));
            // Both windows load the supplier before either changes it, so each one starts from the
            // same stored state.
            f.typeAndLeave(w, "A1", QStringLiteral("1"));
            ASSERT_EQ(f.text(w, "a2"), QStringLiteral("ACME"));
        }
        QApplication::setActiveWindow(&first);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
        auto* trade = f.child<QLineEdit>(&first, "A3");
        QTest::mouseClick(trade, Qt::LeftButton);
        QTest::keyClicks(trade, QStringLiteral("NOVA"));
        QApplication::setActiveWindow(&second);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&second));
        c.meanwhile(f, &second);

        // The second window may have prompted during its own save or delete. Clearing here lets
        // the check require exactly one message from the first window.
        f.prompt.clear();
        QApplication::setActiveWindow(&first);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&first));
        QTest::mouseClick(f.child(&first, "Command16"), Qt::LeftButton);
        EXPECT_EQ(f.prompt.texts(), QStringList{c.told});
        EXPECT_EQ(f.stored(kSuppliers, "SELECT coalesce(A3, '') || '|' || A5 FROM CLI WHERE A1 = '000001'"),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(f.stored(kContacts, "SELECT coalesce(group_concat(A1), '') FROM CLI WHERE CD = '000001'"),
                  QString::fromUtf8(c.contacts));
        // A refused save must not fall back to storing the supplier under a new code either.
        EXPECT_EQ(f.stored(kSuppliers, "SELECT count(*) FROM CLI WHERE A1 <> '000001'"), QStringLiteral("0"));
        EXPECT_EQ(f.text(&first, "A3") + QLatin1Char('|') + f.text(&first, "A5"), QString::fromUtf8(c.shown));
    }
}

TEST(SupplierWindow, PhonesDateAndStateWhenLeft)
{
    Forne f;
    SupplierRegister* w = f.open();
    // Nine digits split as 2-3-4 and ten as 2-4-4, so 1111122222 becomes (11)1112-2222, while
    // eight digits or an already formatted number stay as typed. 31 February and the incomplete
    // 1203 both fall back to today's date. The state keeps two characters, and 12345-678901 is cut
    // to its first ten.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"A5", "111112222", "(11)111-2222"},  {"a6", "1111122222", "(11)1112-2222"}, {"a7", "11112222", "11112222"},
        {"A5", "(11)1112-2222", "(11)1112-2222"}, {"A4", "31022020", "10/12/2026"}, {"A4", "1203", "10/12/2026"},
        {"A4", "12032020", "12/03/2020"},      {"A15", "spx", "sp"},               {"A16", "12345-678901", "12345-6789"},
    };
    // One window serves all cases, so a field may still hold the result of an earlier case when it
    // is typed over.
    for (const auto& [name, typed, shown] : cases) {
        f.typeAndLeave(w, name, QString::fromLatin1(typed));
        EXPECT_EQ(f.text(w, name), QString::fromLatin1(shown)) << name << " " << typed;
    }
}

TEST(SupplierWindow, TaxNumberBox)
{
    Forne f;
    SupplierRegister* w = f.open();
    auto* box = f.child<MaskEdBox>(w, "a8");
    struct Case {
        const char* typed;
        const char* shown;  // what the box shows once left
        bool keepsFocus;
    };
    // The length decides between the two kinds of number, and check digits are then tested. For
    // 111444777 the weights 10 down to 2 sum to 162, remainder 8 modulo 11, giving 3; with that
    // digit and weights 11 down to 2 the sum is 204, remainder 6, giving 5. So 35 passes and 36 is
    // emptied with the focus held. Twelve digits are emptied, but the focus may go.
    const Case cases[] = {
        {"11144477735", "111444777-35", false},
        {"11144477736", "", true},
        {"11222333000181", "11222333/0001-81", false},
        {"11222333000182", "", true},
        {"123456789012", "", false},
    };
    for (const Case& c : cases) {
        f.typeAndLeave(w, "a8", QString::fromLatin1(c.typed));
        EXPECT_EQ(box->text().trimmed(), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_EQ(box->hasFocus(), c.keepsFocus) << c.typed;
    }
    // The box emptied after a wrong number lets the focus go.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(box->hasFocus());

    f.typeAndLeave(w, "a8", QStringLiteral("11222333000181"));
    f.child<QComboBox>(w, "a2")->setEditText(QStringLiteral("ACME"));
    w->save();
    // The separators belong to the display only; the table holds the bare digits.
    EXPECT_EQ(f.stored(kSuppliers, "SELECT A8 FROM CLI"), QStringLiteral("11222333000181"));

    // Saved from the menu, which leaves no field, a mistyped number stops the
    // save with a message: nothing is written and the stored number stays.
    f.child<QLineEdit>(w, "A9")->setText(QStringLiteral("ISENTO"));
    box->setFocus();
    // The number is placed while the box has the focus, and triggering the action moves no focus.
    // The check made on leaving therefore does not run, and the save has to test the number
    // itself.
    box->setValue(QStringLiteral("11222333000180"));
    f.prompt.clear();
    w->findChild<QAction*>(QStringLiteral("mnuGrava"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("O CNPJ / CPF digitado não é válido. Corrija o número para gravar."));
    EXPECT_EQ(f.stored(kSuppliers, "SELECT A8 FROM CLI"), QStringLiteral("11222333000181"));
    EXPECT_EQ(f.stored(kSuppliers, "SELECT A9 FROM CLI"), QString());
    EXPECT_TRUE(box->hasFocus());
    // A refused save leaves the mistyped number in place for correction, whereas leaving the box,
    // tried next, empties it.
    EXPECT_EQ(box->value(), QStringLiteral("11222333000180"));
    // Leaving the box keeps its own rule: the wrong number is taken back.
    f.typeAndLeave(w, "a8", QStringLiteral("11222333000180"));
    EXPECT_EQ(box->text().trimmed(), QString());
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("11222333000181"));

    // Entering the box shows the bare digits.
    f.child(w, "A9")->setFocus();
    box->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("11222333000181"));
    EXPECT_EQ(box->selectedText(), box->text());
}

TEST(SupplierWindow, LookUpsByNameAndByCode)
{
    Forne f;
    f.add("000012", "ACME LTDA", "(11)111-2222", "11222333000181");
    f.add("000013", "JOSÉ DA SILVA", "", "11144477735");
    f.addContact("000012", "JOÃO");
    SupplierRegister* w = f.open();

    // An unsaved contact line that has to disappear when a supplier is loaded.
    kv::setTextOf(f.child(w, "A31"), QStringLiteral("PEDRO"));
    w->addContact();
    // The name matches regardless of case, and the box then takes the stored spelling. A loaded
    // tax number shows with dots, unlike one that was just typed and left, which has none.
    f.typeAndLeave(w, "a2", QStringLiteral("acme ltda"));
    EXPECT_EQ(f.text(w, "a2"), QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000012"));
    EXPECT_EQ(f.text(w, "A4"), QStringLiteral("01/02/2020"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "a8")->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(f.contactLines(w), QStringList{QStringLiteral("JOÃO|x@y.com|01/01")});  // the unsaved line is gone

    // The supplier's own name typed again keeps the supplier on screen with
    // what was typed into it.
    kv::setTextOf(f.child(w, "A5"), QStringLiteral("changed"));
    f.typeAndLeave(w, "a2", QStringLiteral("ACME LTDA"));
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000012"));
    EXPECT_EQ(f.text(w, "A5"), QStringLiteral("changed"));

    // A name no supplier has changes no field.
    kv::setTextOf(f.child(w, "A5"), QStringLiteral("999"));
    f.typeAndLeave(w, "a2", QStringLiteral("NINGUÉM"));
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000012"));
    EXPECT_EQ(f.text(w, "A5"), QStringLiteral("999"));

    // 13 is padded to 000013. This supplier has no contacts, so the header-only grid shows that
    // the previous supplier's lines were removed.
    f.typeAndLeave(w, "A1", QStringLiteral("13"));
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000013"));
    EXPECT_EQ(f.text(w, "a2"), QStringLiteral("JOSÉ DA SILVA"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "a8")->text(), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(w->contactList()->rows(), 1);

    // A person's number left in the box under its own mask: a company's
    // number loaded afterwards shows whole.
    f.typeAndLeave(w, "a8", QStringLiteral("11144477735"));
    f.typeAndLeave(w, "A1", QStringLiteral("12"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "a8")->text(), QStringLiteral("11.222.333/0001-81"));

    // The code box takes digits only.
    auto* code = f.child<QLineEdit>(w, "A1");
    code->setFocus();
    code->clear();
    // The letter and the hyphen are dropped as they are typed, leaving 12, which the Tab then
    // looks up as 000012.
    QTest::keyClicks(code, QStringLiteral("1a2-"));
    EXPECT_EQ(code->text(), QStringLiteral("12"));
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(f.text(w, "a2"), QStringLiteral("ACME LTDA"));

    // The look-up button runs the look-up too.
    f.child<QComboBox>(w, "a2")->setEditText(QStringLiteral("josé da silva"));
    f.child<QToolButton>(w, "Command17")->click();
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000013"));
}

TEST(SupplierWindow, PickFromTheSupplierList)
{
    Forne f;
    f.add("000001", "ACME", "", "");
    f.add("000002", "BETA", "", "");
    f.addContact("000002", "ANA");
    SupplierRegister* w = f.open();
    auto* tabs = f.child<QTabWidget>(w, "SSTab1");
    tabs->setCurrentIndex(1);
    w->supplierList()->setFocus();
    // Row 2 is BETA, as row 0 is the header. The pick brings back the first tab, loads the
    // supplier with its contacts and puts the focus on the field after the name.
    emit w->supplierList()->rowDoubleClicked(2);
    QApplication::processEvents();
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000002"));
    EXPECT_EQ(f.contactLines(w), QStringList{QStringLiteral("ANA|x@y.com|01/01")});
    EXPECT_TRUE(f.child(w, "A3")->hasFocus());
}

// Fills the carrier list on request, then checks that New empties the fields while keeping that
// list.
TEST(SupplierWindow, CarriersAndNew)
{
    Forne f;
    f.add("000001", "ACME", "", "11222333000181");
    SupplierRegister* w = f.open();
    f.child<QToolButton>(w, "Command8")->click();
    auto* carrier = f.child<QComboBox>(w, "A24");
    EXPECT_GT(carrier->count(), 0);
    EXPECT_EQ(carrier->findText(QStringLiteral("CORREIOS")), 0);
    carrier->setEditText(QStringLiteral("CORREIOS"));

    f.typeAndLeave(w, "A1", QStringLiteral("1"));
    // A date that is neither the stored one nor today's, so the check below proves that New sets
    // the date again.
    kv::setTextOf(f.child(w, "A4"), QStringLiteral("01/01/2001"));
    kv::setTextOf(f.child(w, "A31"), QStringLiteral("PEDRO"));
    f.child<QToolButton>(w, "Command3")->click();
    for (const char* name : {"A1", "a2", "A3", "a8", "A24", "A31", "A34"}) EXPECT_EQ(f.text(w, name), QString()) << name;
    EXPECT_EQ(f.text(w, "A4"), QStringLiteral("10/12/2026"));
    EXPECT_GT(carrier->count(), 0);  // the carrier list stays
    // The loaded company number had put its own mask on the box. New returns it to fourteen plain
    // places, which leave room for either length of number.
    EXPECT_EQ(f.child<MaskEdBox>(w, "a8")->editMask(), QStringLiteral("##############"));
    EXPECT_TRUE(f.child(w, "a2")->hasFocus());
}

TEST(SupplierWindow, BrowsingButtons)
{
    Forne f;
    // The codes are inserted in descending order, so moving by insertion order would give other
    // results than moving by code. The comparison with a QByteArray compares characters; two plain
    // char pointers would compare addresses. Only 000010 gets a tax number and, below, a contact.
    for (const char* code : {"000010", "000009", "000001"})
        f.add(code, (QByteArray("S") + code).constData(), "", code == QByteArray("000010") ? "11144477735" : "");
    f.addContact("000010", "ANA");
    SupplierRegister* w = f.open();
    auto click = [&](const char* name) {
        QTest::mouseClick(f.child<QToolButton>(w, name), Qt::LeftButton);
        QApplication::processEvents();
    };
    EXPECT_EQ(f.child<QToolButton>(w, "Command11")->toolTip(), QStringLiteral("Avança"));

    click("Command11");  // empty code box: nothing
    EXPECT_EQ(f.text(w, "A1"), QString());

    f.typeAndLeave(w, "A1", QStringLiteral("9"));
    // Typed but not saved: moving to the next supplier drops it, and A3 shows the empty stored
    // value of 000010.
    kv::setTextOf(f.child(w, "A3"), QStringLiteral("typed"));
    click("Command11");
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000010"));
    EXPECT_EQ(f.text(w, "a2"), QStringLiteral("S000010"));
    EXPECT_EQ(f.text(w, "A3"), QString());
    EXPECT_EQ(f.child<MaskEdBox>(w, "a8")->text(), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(f.contactLines(w), QStringList{QStringLiteral("ANA|x@y.com|01/01")});

    // On the last supplier "Avança" changes nothing, unsaved lines included.
    kv::setTextOf(f.child(w, "A31"), QStringLiteral("PEDRO"));
    w->addContact();
    click("Command11");
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000010"));
    // The stored ANA and the unsaved PEDRO. A reload of the same supplier would have left only
    // ANA.
    EXPECT_EQ(f.contactLines(w).size(), 2);

    click("Command10");
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000009"));
    // 000009 has no tax number, so the mask of the person's number shown before must give way to
    // the plain one.
    EXPECT_EQ(f.child<MaskEdBox>(w, "a8")->editMask(), QStringLiteral("##############"));
    EXPECT_EQ(w->contactList()->rows(), 1);
    click("Command9");
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000001"));
    // Already on the lowest code, so going back stays there. Command12 then jumps from 000001
    // straight to 000010, past 000009.
    click("Command10");
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000001"));
    click("Command12");
    EXPECT_EQ(f.text(w, "A1"), QStringLiteral("000010"));
}

}  // namespace
