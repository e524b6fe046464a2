/*
 * Drives the cash book window through clicks, typed keys and menu actions, then checks the result
 * on screen, in the prompts shown and in the rows stored in the data files. A test builds its own
 * Caixa fixture, plants rows by SQL and opens the window; a row planted after that shows only once
 * the list is filled again. Answers to a question are queued on the prompt before the click that
 * raises it. Money is stored in whole cents and shown with a decimal comma, so 100,00 on screen is
 * 10000 in CADA.
 */
#include "cashbook/CashBookWindow.h"
#include "cashbook/Windows.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "sales/Sales.h"
#include "sales/Windows.h"
#include "widgets/FlexGrid.h"
#include "widgets/TextFit.h"
#include "widgets/MaskEdBox.h"
#include "support/Clicks.h"
#include "support/FileFaults.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::cashbook;
using kv::test::TestServices;

namespace {

// The fixed current day handed to the services. The window's date box opens on it as 10/03/2026,
// so rows planted with 2026-03-10 belong to the day first listed and rows of 8 or 9 March do not.
const QDate kToday(2026, 3, 10);

// Fixture of the tests below: the services of TestServices (windows, prompt, data folder) plus
// short ways to reach a widget by its object name, plant an entry and read back what was stored.
struct Caixa : TestServices {
    Caixa() : TestServices(kToday)
    {
        // The registration has to come before open(), which asks for the window by the name
        // "CAIXA".
        registerWindows(services);
        sales::registerWindows(services);  // the counter sale's deletion is the sale's rule
    }

    // Opens the window and waits until it is active. It expects a window to come, so the test
    // where opening must be refused calls windows.open itself.
    CashBookWindow* open()
    {
        auto* w = qobject_cast<CashBookWindow*>(windows.open(QStringLiteral("CAIXA"), OpenMode::Modal));
        EXPECT_TRUE(w);
        // Focus checks such as hasFocus() and focusWidget() hold only in the active window, hence
        // the activation and the wait before a test goes on.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Looks through all descendants for the object name and the type together: a widget of the
    // right name but another class counts as not found. The plain QWidget default is enough where
    // only the focus matters.
    template <typename T = QWidget>
    T* child(QWidget* w, const char* name) const
    {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    QString label(QWidget* w, const char* name) const { return child<QLabel>(w, name)->text(); }
    // The whole book's totals are summed aside: read once they are in.
    QString totals(QWidget* w) const
    {
        // The window flags a sum still running with the kvTotalsPending property; when the
        // property is unset it reads as false and the labels are read at once. After ten seconds
        // the text "pending" is returned, so the comparison in the test fails with a readable
        // value instead of hanging.
        if (!QTest::qWaitFor([w] { return !w->property("kvTotalsPending").toBool(); }, 10000)) return QStringLiteral("pending");
        return label(w, "A7") + QLatin1Char('|') + label(w, "A8") + QLatin1Char('|') + label(w, "A9");
    }
    // Presses the button in code, which leaves the keyboard focus where it was. Tests that depend
    // on what a real press does use QTest::mouseClick instead.
    void click(QWidget* w, const char* name) const { child<QAbstractButton>(w, name)->click(); }
    void menu(QWidget* w, const char* name) const { child<QAction>(w, name)->trigger(); }
    // Writes an entry straight into the book's file, past the window and its checks. The date is
    // given in ISO form and the amount as shown on screen: "1.250,00" is parsed and stored as
    // 125000. The amount must be one Money::parse accepts, because its result is used unchecked.
    // The payment form (A4) and the cost centre (NOME) are not set.
    void add(const char* code, const char* date, const char* kind, const char* amount, const char* document = "",
             const char* description = "X")
    {
        folder.exec(kCashFile, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A5, A6) VALUES (?, ?, ?, ?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromLatin1(date), QString::fromUtf8(kind), QString::fromLatin1(document),
                     qlonglong(Money::parse(QString::fromLatin1(amount))->cents()), QString::fromUtf8(description)});
    }
    // Codes in the order the list shows them, so comparing the result checks the sorting as well
    // as the content. Row 0 is the heading and column 6 holds the code.
    QStringList gridCodes(CashBookWindow* w) const
    {
        QStringList out;
        for (int r = 1; r < w->grid()->rows(); ++r) out << w->grid()->textMatrix(r, 6);
        return out;
    }
    // Reads the book's file, not the window, and gives the value as text: a count of one compares
    // equal to "1".
    QString stored(const char* sql, const QVariantList& params = {}) const
    {
        return folder.value(kCashFile, QString::fromUtf8(sql), params);
    }
    // Leaves the field by Tab, as a person would, so that the rule tied to losing the focus runs;
    // the events still queued are then handled before the test reads the field.
    void leave(QWidget* field) const
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A double click on a row of the list, as the mouse gives it: a click, then the double click.
    static void doubleClickRow(CashBookWindow* w, int row)
    {
        // Rows count as in textMatrix, with the heading as 0, so the first entry is row 1. The
        // cell's rectangle is relative to the viewport, and the viewport is also the widget that
        // has to receive the mouse events.
        const QPoint at = w->grid()->cellRect(row, 0).center();
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w->grid()->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }
    // Gives null when no such dialog is open, so it serves both to fetch a till dialog and to show
    // that it is gone. After a close, the pending deletions must be sent before asking.
    TillDialog* till(const char* name) const
    {
        return qobject_cast<TillDialog*>(windows.find(QString::fromLatin1(name)));
    }
};

TEST(CashBookWindow, OpensOnAnEmptyDay)
{
    Caixa f;
    const BusyPointer leftOn;  // the password prompt leaves the hourglass on
    CashBookWindow* w = f.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Caixa"));
    EXPECT_TRUE(w->isModal());
    // The pointer object above is still alive here, so the plain pointer can only come from the
    // opening of the window.
    EXPECT_FALSE(isBusyPointer());
    QStringList menus;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Grava", "Pesquisa", QStringLiteral("Relatórios"), "Apaga", "Volta"}));
    // The heading counts as a row, so one row means no entries.
    EXPECT_EQ(w->grid()->rows(), 1);
    EXPECT_EQ(w->grid()->cols(), 8);
    EXPECT_EQ(w->grid()->textMatrix(0, 7), QStringLiteral("Centro de custos"));
    EXPECT_EQ(f.totals(w), QStringLiteral("0,00|0,00|0,00"));
    auto* kind = f.child<QComboBox>(w, "A2");
    EXPECT_EQ(kind->currentText(), QStringLiteral("Débito"));
    EXPECT_EQ(kind->count(), 2);
    EXPECT_EQ(f.child<MaskEdBox>(w, "A1")->text(), QStringLiteral("10/03/2026"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A5")->text(), QStringLiteral("0,00"));
    auto* forms = f.child<QComboBox>(w, "A4");
    // Six payment forms is the starting point PaymentFormListButton counts from, when it adds one
    // and removes one.
    EXPECT_EQ(forms->count(), 6);
    EXPECT_TRUE(forms->currentText().isEmpty());
    EXPECT_EQ(f.child<QComboBox>(w, "Combo1")->count(), 3);
}

TEST(CashBookWindow, SaveChecksTheDescriptionThenAddsTheEntry)
{
    Caixa f;
    // An entry of the day before: it stays out of the day's list and totals, yet its code is
    // counted, so the entry saved below gets 0000002.
    f.add("0000001", "2026-03-09", "Crédito", "5,00");
    CashBookWindow* w = f.open();
    f.click(w, "Command16");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("O campo [Histórico], não pode ficar em branco."));
    // The refusal sends the focus to the kind box, the start of the entry line, though the blank
    // field is the description.
    EXPECT_TRUE(f.child(w, "A2")->hasFocus());
    EXPECT_EQ(f.stored("SELECT count(*) FROM CADA"), QStringLiteral("1"));

    f.prompt.clear();
    f.child<QComboBox>(w, "A2")->setCurrentIndex(1);
    f.child<QComboBox>(w, "A4")->setEditText(QStringLiteral("PIX"));
    f.child<MaskEdBox>(w, "A5")->setValue(QStringLiteral("100,00"));
    f.child<QComboBox>(w, "A6")->setEditText(QStringLiteral("MENSALIDADE"));
    // The apostrophe would end a quoted SQL text if the value were pasted into the statement; it
    // has to come back whole from the file.
    f.child<QComboBox>(w, "Combo1")->setEditText(QStringLiteral("D'ÁGUA"));
    f.click(w, "Command16");
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    EXPECT_EQ(f.stored("SELECT A1 || '|' || A2 || '|' || A4 || '|' || A5 || '|' || A6 || '|' || NOME FROM CADA WHERE codigo = '0000002'"),
              QStringLiteral("2026-03-10|Crédito|PIX|10000|MENSALIDADE|D'ÁGUA"));
    EXPECT_EQ(f.gridCodes(w), QStringList{QStringLiteral("0000002")});
    EXPECT_EQ(w->grid()->textMatrix(1, 4), QStringLiteral("100,00"));
    // Debits, credits and balance of the day listed: 100,00 of credit less nothing. The 5,00 of 9
    // March is left out, so the totals follow the view.
    EXPECT_EQ(f.totals(w), QStringLiteral("0,00|100,00|100,00"));
    EXPECT_TRUE(f.child<QComboBox>(w, "A6")->currentText().isEmpty());
    EXPECT_TRUE(f.child<QComboBox>(w, "A4")->currentText().isEmpty());
    EXPECT_TRUE(f.child<QComboBox>(w, "Combo1")->currentText().isEmpty());
    // After a save the kind returns to its first choice and the texts are emptied, while NN keeps
    // the code just stored. The two counts after it show that refilling the boxes does not double
    // their choices.
    EXPECT_EQ(f.child<QComboBox>(w, "A2")->currentText(), QStringLiteral("Débito"));
    EXPECT_EQ(f.child<QComboBox>(w, "A4")->count(), 6);
    EXPECT_EQ(f.child<QComboBox>(w, "A2")->count(), 2);
    EXPECT_EQ(f.child<QLineEdit>(w, "NN")->text(), QStringLiteral("0000002"));
}

// Selecting an entry copies it into the entry line, and a save from there adds a new row under the
// next code. The selected row itself is not rewritten.
TEST(CashBookWindow, ASelectedEntryOfAnotherDaySavesAsACopyOfThatDay)
{
    Caixa f;
    f.add("0000001", "2026-03-09", "Débito", "12,50", "77", "LUZ");
    CashBookWindow* w = f.open();
    f.child<MaskEdBox>(w, "A1")->setValue(QStringLiteral("09/03/2026"));
    f.click(w, "Command3");
    ASSERT_EQ(f.gridCodes(w), QStringList{QStringLiteral("0000001")});

    // Row 0 must select nothing: no message is shown, whereas selecting row 1 answers with "Conta
    // selecionada.".
    emit w->grid()->rowDoubleClicked(0);  // the heading
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    w->selectRow(1);
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Conta selecionada."));
    EXPECT_EQ(f.child<QComboBox>(w, "A6")->currentText(), QStringLiteral("LUZ"));
    EXPECT_EQ(f.child<QLineEdit>(w, "NN")->text(), QStringLiteral("0000001"));
    f.click(w, "Command16");
    // The copy carries over the day, the kind, the document 77 and the amount, 12,50 as 1250
    // cents. It is stored under 0000002 although NN showed 0000001 before the save.
    EXPECT_EQ(f.stored("SELECT A1 || '|' || A2 || '|' || A3 || '|' || A5 FROM CADA WHERE codigo = '0000002'"),
              QStringLiteral("2026-03-09|Débito|77|1250"));
    // Both rows are dated 9 March, so an empty list shows that the window no longer lists that day
    // once the save is done.
    EXPECT_TRUE(f.gridCodes(w).isEmpty());
}

// A selected entry is the one the list was filled from, whatever its cells
// came to read since: the boxes show it, and it is the one deleted.
TEST(CashBookWindow, ASelectionTakesTheListedEntryNotItsCellsText)
{
    Caixa f;
    f.add("0000001", "2026-03-09", "Débito", "12,50", "77", "LUZ");
    f.add("0000002", "2026-03-09", "Crédito", "30,00", "78", "ÁGUA");
    CashBookWindow* w = f.open();
    f.child<MaskEdBox>(w, "A1")->setValue(QStringLiteral("09/03/2026"));
    f.click(w, "Command3");
    FlexGrid* g = w->grid();
    ASSERT_EQ(f.gridCodes(w), (QStringList{QStringLiteral("0000001"), QStringLiteral("0000002")}));
    // One text for each of the eight columns, all different from what the entry holds. The code
    // planted is that of the other real entry, so a deletion that trusted the cells would take
    // 0000002 and leave 0000001.
    const char* planted[] = {"10/03/2026", "Crédito", "99", "PIX", "999,99", "OUTRA", "0000002", "GERAL"};
    for (int c = 0; c < 8; ++c) g->setTextMatrix(1, c, QString::fromUtf8(planted[c]));
    const QPoint row = g->cellRect(1, 0).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row);
    QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Conta selecionada."));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A1")->text(), QStringLiteral("09/03/2026"));
    EXPECT_EQ(f.child<QComboBox>(w, "A2")->currentText(), QStringLiteral("Débito"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A5")->value(), QStringLiteral("12,50"));
    EXPECT_EQ(f.child<QComboBox>(w, "A6")->currentText(), QStringLiteral("LUZ"));
    EXPECT_EQ(f.child<QLineEdit>(w, "NN")->text(), QStringLiteral("0000001"));
    // The answer is queued first because the question comes up inside the click. What remains in
    // the file afterwards tells which of the two entries was taken.
    f.prompt.answerYes();
    f.click(w, "Command11");
    EXPECT_EQ(f.stored("SELECT group_concat(codigo) FROM CADA"), QStringLiteral("0000002"));
}

// An entry is selected by keys alone, as by a double click: the list is
// reached by Tab after the buttons that choose what it shows (not after the
// entry line, where a second Enter would put an entry over the one being
// typed), highlights the first entry on screen, and Enter selects that one.
TEST(CashBookWindow, AnEntryIsSelectedByTabAndEnter)
{
    Caixa f;
    // Twenty entries are planted to make the list longer than its viewport. The number is padded
    // to seven digits, so 1 becomes "0000001". Both byte arrays are named variables because add()
    // takes bare pointers into them.
    for (int i = 1; i <= 20; ++i) {
        const QByteArray code = QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')).toLatin1();
        const QByteArray description = QStringLiteral("ENTRADA %1").arg(i).toLatin1();
        f.add(code.constData(), "2026-03-10", "Crédito", "10,00", "", description.constData());
    }
    CashBookWindow* w = f.open();
    FlexGrid* g = w->grid();
    ASSERT_EQ(g->dataRows(), 20);
    ASSERT_GT(g->verticalScrollBar()->maximum(), 0) << "the list shows every entry: too few to tell";
    // Combo1 is the last field of the entry line; Tab from it goes round to the date box and
    // passes the list by.
    f.leave(f.child(w, "Combo1"));
    EXPECT_EQ(QApplication::focusWidget(), f.child(w, "A1"));
    // The focused widget is asked for again at each step, since every Tab moves it. The limit of
    // five ends the loop when the list cannot be reached, and the assertion after it then fails.
    for (int i = 0; i < 5 && QApplication::focusWidget() != g; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), g);

    const QModelIndex highlighted = g->currentIndex();
    ASSERT_TRUE(g->selectionModel()->isSelected(highlighted));
    const QRect shown = g->visualRect(highlighted);
    EXPECT_TRUE(shown.top() >= 0 && shown.bottom() < g->viewport()->height()) << "the entry highlighted is out of sight";
    // The model's rows start at 0 without the heading, while the grid counts the heading as row 0;
    // adding one turns model row 0 into grid row 1.
    EXPECT_EQ(highlighted.row() + 1, 1) << "the list shows its first entries at the top";
    QTest::keyClick(g, Qt::Key_Return);
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Conta selecionada."));
    EXPECT_EQ(f.child<QComboBox>(w, "A6")->currentText(), QStringLiteral("ENTRADA 1"));
    EXPECT_EQ(f.child<QLineEdit>(w, "NN")->text(), QStringLiteral("0000001"));
}

TEST(CashBookWindow, DeleteAsksFirst)
{
    // Each answer runs on a fresh fixture, because a Yes changes the book the other case needs
    // whole.
    for (const bool yes : {false, true}) {
        Caixa f;
        f.add("0000001", "2026-03-10", "Crédito", "10,00");
        f.add("0000002", "2026-03-10", "Crédito", "20,00");
        CashBookWindow* w = f.open();
        w->selectRow(1);
        // Drops the "Conta selecionada." message of the selection, so that the first text shown
        // from here on is the question.
        f.prompt.clear();
        f.prompt.answer(yes ? PromptAnswer::Yes : PromptAnswer::No);
        f.menu(w, "mnuApaga");
        EXPECT_EQ(f.prompt.shown().first().text, QStringLiteral("Deseja realmente apagar este lançamento?"));
        if (yes) {
            EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Exclusão realizada com sucesso."));
            EXPECT_EQ(f.gridCodes(w), QStringList{QStringLiteral("0000002")});
            EXPECT_EQ(f.totals(w), QStringLiteral("0,00|20,00|20,00"));
        } else {
            // After a No the question stands alone: no success message follows it, and both rows
            // are still in the file.
            EXPECT_EQ(f.prompt.shown().size(), 1);
            EXPECT_EQ(f.stored("SELECT count(*) FROM CADA"), QStringLiteral("2"));
        }
    }
}

// An entry chosen by a double click is deleted as the list showed it, under
// the day's view or every entry's, with its code or stored without one; one
// another desk changed, or deleted and replaced, while the question stood
// stays, and the person is told.
TEST(CashBookWindow, TheDeleteTakesTheEntryTheListShowedWithOrWithoutACode)
{
    // A replaced entry comes back with the same rowid and the same code but other contents, so
    // neither key is enough to tell it from the one listed; only comparing the contents does.
    enum class Meanwhile { Nothing, Changed, Replaced };
    for (const bool everyEntry : {false, true}) {
        for (const bool withCode : {true, false}) {
            for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::Changed, Meanwhile::Replaced}) {
                SCOPED_TRACE(std::string(everyEntry ? "every entry" : "the day") + (withCode ? ", with a code" : ", without a code")
                             + (meanwhile == Meanwhile::Nothing ? ", untouched"
                                : meanwhile == Meanwhile::Changed ? ", changed meanwhile" : ", replaced meanwhile"));
                Caixa f;
                f.add("0000001", "2026-03-09", "Crédito", "50,00", "", "ABERTURA");
                // The empty QVariant is bound as NULL, which makes an entry stored without a code.
                const QVariant code = withCode ? QVariant(QStringLiteral("0000002")) : QVariant();
                // The rowid is set by hand so that the statements run during the question can
                // reach this entry even when it has no code.
                f.folder.exec(kCashFile, QStringLiteral("INSERT INTO CADA (rowid, codigo, A1, A2, A5, A6) VALUES (2, ?, '2026-03-10', 'Débito', 1000, 'LUZ')"),
                              {code});
                CashBookWindow* w = f.open();
                if (everyEntry) QTest::mouseClick(f.child<QAbstractButton>(w, "Command4"), Qt::LeftButton);
                // The whole book is listed by date, which puts the entry of 9 March first and this
                // one in row 2. Under the day's view it is the only entry, in row 1.
                const int row = everyEntry ? 2 : 1;
                ASSERT_EQ(w->grid()->textMatrix(row, 5), QStringLiteral("LUZ"));
                Caixa::doubleClickRow(w, row);
                ASSERT_EQ(f.prompt.lastText(), QStringLiteral("Conta selecionada."));

                f.prompt.clear();
                // The callback runs while the question is on screen: after the entry was selected,
                // before the deletion is carried out. It stands for another desk writing to the
                // same file.
                f.prompt.whileAsking([&] {
                    if (meanwhile == Meanwhile::Changed) f.folder.exec(kCashFile, QStringLiteral("UPDATE CADA SET A5 = 1500 WHERE rowid = 2"));
                    if (meanwhile != Meanwhile::Replaced) return;
                    f.folder.exec(kCashFile, QStringLiteral("DELETE FROM CADA WHERE rowid = 2"));
                    f.folder.exec(kCashFile, QStringLiteral("INSERT INTO CADA (rowid, codigo, A1, A2, A5, A6) VALUES (2, ?, '2026-03-10', 'Crédito', 9000, 'ANA SOUZA')"),
                                  {code});
                });
                f.prompt.answerYes();
                QTest::mouseClick(f.child<QAbstractButton>(w, "Command11"), Qt::LeftButton);
                QApplication::processEvents();

                // In SQL, joining text to NULL gives NULL, and group_concat skips NULLs. Without
                // the coalesce an entry with no code would vanish from the result and look
                // deleted; here it shows as "-".
                const QString stored = f.stored("SELECT group_concat(coalesce(codigo, '-') || '|' || A5 || '|' || A6) FROM CADA");
                const QString told = f.prompt.texts().join(QLatin1Char('\n'));
                switch (meanwhile) {
                case Meanwhile::Nothing:
                    EXPECT_EQ(stored, QStringLiteral("0000001|5000|ABERTURA"));
                    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Exclusão realizada com sucesso.")) << told.toStdString();
                    break;
                case Meanwhile::Changed:
                    EXPECT_EQ(stored, QStringLiteral("0000001|5000|ABERTURA,%1|1500|LUZ").arg(withCode ? "0000002" : "-"));
                    EXPECT_TRUE(told.contains(QStringLiteral("Nada foi apagado"))) << told.toStdString();
                    break;
                case Meanwhile::Replaced:
                    EXPECT_EQ(stored, QStringLiteral("0000001|5000|ABERTURA,%1|9000|ANA SOUZA").arg(withCode ? "0000002" : "-"));
                    EXPECT_TRUE(told.contains(QStringLiteral("Nada foi apagado"))) << told.toStdString();
                    break;
                }
                // The success message may appear only when the entry was left untouched, even if
                // another message came after it.
                EXPECT_FALSE(told.contains(QStringLiteral("Exclusão realizada")) && meanwhile != Meanwhile::Nothing);
                // A queued answer left over would mean that the question was not asked.
                EXPECT_TRUE(f.prompt.scriptUsedUp());
            }
        }
    }
}

TEST(CashBookWindow, CounterSaleDeletion)
{
    Caixa f;
    f.folder.exec(QStringLiteral("C20.Mdb"), QStringLiteral("INSERT INTO C20 (CODIGO) VALUES ('000045')"));
    // Both entries carry the document 000045, but only the one described "Venda rapida" belongs to
    // the counter sale. The entry of MARIA has to outlive the deletion.
    f.add("0000001", "2026-03-10", "Crédito", "30,00", "000045", "Venda rapida");
    f.add("0000002", "2026-03-10", "Crédito", "80,00", "000045", "MARIA");
    CashBookWindow* w = f.open();
    ASSERT_EQ(f.totals(w), QStringLiteral("0,00|110,00|110,00"));
    auto* nv = f.child<QLineEdit>(w, "nv");

    f.click(w, "Command2");  // empty: the box takes the focus, nothing else
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    EXPECT_TRUE(nv->hasFocus());

    // The number is typed short and completed to six digits: 45 finds the sale 000045.
    nv->setText(QStringLiteral("45"));
    f.prompt.answerYes();
    f.click(w, "Command2");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Operação realizada."));
    EXPECT_TRUE(nv->text().isEmpty());
    EXPECT_EQ(f.folder.value(QStringLiteral("C20.Mdb"), QStringLiteral("SELECT count(*) FROM C20")), QStringLiteral("0"));
    EXPECT_EQ(f.stored("SELECT group_concat(codigo) FROM CADA"), QStringLiteral("0000002"));
    // The list and the totals on display lose the sale at once.
    EXPECT_EQ(f.gridCodes(w), QStringList{QStringLiteral("0000002")});
    EXPECT_EQ(f.totals(w), QStringLiteral("0,00|80,00|80,00"));

    // A number with no sale stays in the box, in its completed form, so it can be corrected; after
    // a deletion that went through, the box is emptied.
    nv->setText(QStringLiteral("46"));
    f.click(w, "Command2");
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Venda não encontrada."));
    EXPECT_EQ(nv->text(), QStringLiteral("000046"));
    EXPECT_EQ(f.stored("SELECT count(*) FROM CADA"), QStringLiteral("1"));

    // Under "> VER TODOS" the whole book is listed again, less the sale.
    f.add("0000003", "2026-03-08", "Crédito", "25,00", "000047", "Venda rapida");
    f.add("0000004", "2026-03-08", "Débito", "5,00");
    QTest::mouseClick(f.child<QAbstractButton>(w, "Command4"), Qt::LeftButton);
    // Credits are 80,00 plus 25,00, debits 5,00, which leaves 100,00. The two entries just planted
    // count because the whole book is now read again.
    ASSERT_EQ(f.totals(w), QStringLiteral("5,00|105,00|100,00"));
    nv->clear();
    QTest::mouseClick(nv, Qt::LeftButton);
    QTest::keyClicks(nv, QStringLiteral("47"));
    // The question names the sale found: here its entry alone, with its day and amount.
    f.prompt.clear();
    f.prompt.answerNo();
    QTest::mouseClick(f.child<QAbstractButton>(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Confirma exclusão da venda número 000047, de 08/03/2026, total R$ 25,00?")});
    EXPECT_EQ(f.stored("SELECT count(*) FROM CADA WHERE codigo = '0000003'"), QStringLiteral("1"));
    f.prompt.answerYes();
    QTest::mouseClick(f.child<QAbstractButton>(w, "Command2"), Qt::LeftButton);
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Operação realizada."));
    // The entry of 8 March comes before that of 10 March, so 0000004 is listed ahead of 0000002.
    // Without the 25,00 of the sale the credits fall to 80,00 and the balance to 75,00.
    EXPECT_EQ(f.gridCodes(w), (QStringList{"0000004", "0000002"}));
    EXPECT_EQ(f.totals(w), QStringLiteral("5,00|80,00|75,00"));
}

// The counter sale 45 is read and named in the question; while it stands,
// another desk changes the sale's own cash entry, deletes it, or adds a
// second one of the number. Nothing of the sale is deleted, its stock stays
// given, and the person is told.
TEST(CashBookWindow, ACounterSaleWhoseEntryChangedWhileAskedStaysWhole)
{
    // Each case gives the statement run during the question and the rows expected afterwards.
    // Amounts are in cents: the changed entry holds 100, which is 1,00, in place of the 3000 the
    // question was asked about.
    const struct {
        const char* name;
        const char* meanwhile;
        const char* entries;  // code|amount of the book's entries afterwards
    } cases[] = {
        {"its entry changed", "UPDATE CADA SET A5 = 100 WHERE A6 = 'Venda rapida'", "0000001|100"},
        {"its entry deleted", "DELETE FROM CADA WHERE A6 = 'Venda rapida'", ""},
        {"another entry of its number added",
         "INSERT INTO CADA (codigo, A1, A2, A3, A5, A6) VALUES ('0000009', '2026-03-10', 'Crédito', '000045', 700, 'Venda rapida')",
         "0000001|3000,0000009|700"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Caixa f;
        const QString sales = QStringLiteral("C20.Mdb");
        f.folder.exec(sales, QStringLiteral("INSERT INTO C20 (CODIGO, DATA, T3, QT, A1, A2, ST) VALUES "
                                            "('000045', '2026-03-10', '30,00', '2', 'ÁGUA MINERAL', '15,00', '30,00')"));
        f.add("0000001", "2026-03-10", "Crédito", "30,00", "000045", "Venda rapida");
        CashBookWindow* w = f.open();
        auto* nv = f.child<QLineEdit>(w, "nv");
        test::clickInto(nv);
        QTest::keyClicks(nv, QStringLiteral("45"));
        // The change is made after the sale was read and named, so the deletion meets a cash book
        // different from the one the person agreed to.
        f.prompt.whileAsking([&] { f.folder.exec(kCashFile, QString::fromUtf8(c.meanwhile)); });
        f.prompt.answerYes();
        QTest::mouseClick(f.child<QAbstractButton>(w, "Command2"), Qt::LeftButton);
        QApplication::processEvents();

        const QString told = f.prompt.texts().join(QLatin1Char('\n'));
        EXPECT_TRUE(told.startsWith(QStringLiteral("Confirma exclusão da venda número 000045"))) << told.toStdString();
        EXPECT_TRUE(f.prompt.lastText().contains(QStringLiteral("Nada foi apagado"))) << told.toStdString();
        EXPECT_EQ(f.folder.value(sales, QStringLiteral("SELECT count(*) FROM C20 WHERE CODIGO = '000045'")), QStringLiteral("1"));
        // The inner query sorts the rows before they are joined. For an empty table group_concat
        // gives NULL, which the coalesce turns into the empty text expected when the entry was
        // deleted.
        EXPECT_EQ(f.stored("SELECT coalesce(group_concat(codigo || '|' || A5), '') FROM (SELECT * FROM CADA ORDER BY codigo)"),
                  QString::fromLatin1(c.entries));
        // The number stays in the box, since the sale was not deleted.
        EXPECT_EQ(nv->text(), QStringLiteral("000045"));
        EXPECT_TRUE(f.prompt.scriptUsedUp());
    }
}

// An amount typed into "VALOR:" and saved shows whole in the list, up to the
// largest the box accepts, and its totals show whole too.
TEST(CashBookWindow, EveryAmountShowsWhole)
{
    // The second amount is the largest the box accepts; the first is an ordinary one that already
    // needs a thousands separator.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {{"123456,78", "123.456,78"}, {"99999999,99", "99.999.999,99"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Caixa f;
        f.add("0000001", "2026-03-10", "Débito", "1.250,00");
        CashBookWindow* w = f.open();
        // Tab from the payment form into "VALOR:", which takes the typed
        // amount in place of its "0,00", then on to "DESCRITIVO:".
        f.child(w, "A4")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.child(w, "A5"));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("VENDA"));
        QTest::mouseClick(f.child<QAbstractButton>(w, "Command16"), Qt::LeftButton);
        ASSERT_TRUE(f.prompt.shown().isEmpty()) << f.prompt.lastText().toStdString();
        FlexGrid* g = w->grid();
        ASSERT_EQ(g->textMatrix(2, 4), QString::fromLatin1(c.shown));
        // The fit is worked out from the width of the text in the list's own font. The column is
        // shared, so it must hold the planted 1.250,00 in row 1 as well as the new amount in row
        // 2.
        const QFontMetrics fm(g->font());
        for (int row : {1, 2})
            EXPECT_GE(g->columnWidth(4), fm.horizontalAdvance(g->textMatrix(row, 4)) + 6) << g->textMatrix(row, 4).toStdString();
        for (const char* total : {"A7", "A8", "A9"}) {
            auto* l = f.child<QLabel>(w, total);
            // contentsRect is the room left inside the label's frame; text wider than that would
            // be cut on screen.
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width()) << total;
        }
    }
}

TEST(CashBookWindow, AFeeReceiptsCostCentreShowsWholeWithoutScrollingSideways)
{
    Caixa f;
    CashBookWindow* w = f.open();
    FlexGrid* g = w->grid();
    const int cell = g->columnWidth(7);
    // The column must be at least as wide as columnWidthToShow asks for each of these month names.
    for (const char* month : {"MENSALIDADE FEVEREIRO", "MENSALIDADE SETEMBRO", "MENSALIDADE DEZEMBRO"})
        EXPECT_GE(cell, columnWidthToShow(g, QString::fromUtf8(month))) << month;
    // Column 7 is the last of the eight, so its right edge is the width of the whole list. Within
    // the viewport, that leaves nothing to scroll sideways.
    const int end = g->horizontalHeader()->sectionPosition(7) + cell;
    EXPECT_LE(end, g->viewport()->width());
}

TEST(CashBookWindow, CounterSaleDeletionGivesTheStockBack)
{
    Caixa f;
    f.folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("INSERT INTO Cliente (CD, A1, A7, A9) VALUES ('00001', 'LUVA', '5,00', '10')"));
    const auto stock = [&f] { return f.folder.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente")); };
    // The sale is made through the real store, so that C20, the cash book and the stock are
    // written together. Three pieces at 5,00 make 1500 cents and take the stock from 10 to 7.
    const QString number = sales::SaleStore(f.folder.data())
                               .save({{}, QStringLiteral("DINHEIRO"), {sales::saleLine("3", QStringLiteral("LUVA"), *Money::parse(QStringLiteral("5,00")), {})},
                                      Money(), Money::fromCents(1500), QStringLiteral("15")},
                                     kToday);
    ASSERT_EQ(stock(), QStringLiteral("7"));
    // Rows of the sale in C20, then rows of its entry in the cash book: "1|1" while the sale
    // stands whole and "0|0" once it is gone. A mixed result would mean a deletion done by halves.
    const auto sold = [&f, &number] {
        return f.folder.value(QStringLiteral("C20.Mdb"), QStringLiteral("SELECT count(*) FROM C20 WHERE CODIGO = ?"), {number}) +
               QLatin1Char('|') + f.stored("SELECT count(*) FROM CADA WHERE A3 = ?", {number});
    };
    ASSERT_EQ(sold(), QStringLiteral("1|1"));
    CashBookWindow* w = f.open();
    auto* nv = f.child<QLineEdit>(w, "nv");
    auto* ok = f.child<QAbstractButton>(w, "Command2");

    // A file that fails halfway: the sale, its entry and the stock stay.
    f.folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("ALTER TABLE Cliente RENAME TO Cliente_old"));
    QTest::mouseClick(nv, Qt::LeftButton);
    QTest::keyClicks(nv, QStringLiteral("1"));
    f.prompt.answerYes();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_NE(f.prompt.lastText(), QStringLiteral("Operação realizada."));
    EXPECT_EQ(sold(), QStringLiteral("1|1"));
    // The name has to be put back before the stock is read, because stock() queries the table
    // under its usual name.
    f.folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("ALTER TABLE Cliente_old RENAME TO Cliente"));
    EXPECT_EQ(stock(), QStringLiteral("7"));

    f.prompt.clear();
    // The box is emptied so that the typed 1 is the whole number and is not added to what the
    // first try left there.
    nv->clear();
    QTest::mouseClick(nv, Qt::LeftButton);
    QTest::keyClicks(nv, QStringLiteral("1"));
    f.prompt.answerYes();
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Operação realizada."));
    EXPECT_EQ(sold(), QStringLiteral("0|0"));
    // The three pieces sold are given back: 7 plus 3 is 10. The failed try before added nothing,
    // or the result would be 13.
    EXPECT_EQ(stock(), QStringLiteral("10"));
}

TEST(CashBookWindow, DateRuleAndTheThreeViews)
{
    Caixa f;
    f.add("0000001", "2026-03-10", "Crédito", "100,00");
    f.add("0000002", "2026-03-08", "Débito", "150,00");
    f.add("0000003", "2026-03-10", "Débito", "30,00");
    CashBookWindow* w = f.open();
    auto* day = f.child<MaskEdBox>(w, "A1");
    // Only the entries of the current day are listed on opening; 0000002 is dated 8 March. The
    // totals are 100,00 of credit less 30,00 of debit.
    EXPECT_EQ(f.gridCodes(w), (QStringList{"0000001", "0000003"}));
    EXPECT_EQ(f.totals(w), QStringLiteral("30,00|100,00|70,00"));

    day->setFocus();
    // The digits read as 31 February, a day that does not exist. Leaving the box puts the current
    // day back.
    day->setValue(QStringLiteral("31022026"));
    f.leave(day);
    EXPECT_EQ(day->text(), QStringLiteral("10/03/2026"));

    // A valid day without entries empties both the list and the totals, so nothing of the view
    // before stays on display.
    day->setValue(QStringLiteral("07032026"));
    f.click(w, "Command3");
    EXPECT_TRUE(f.gridCodes(w).isEmpty());
    EXPECT_EQ(f.totals(w), QStringLiteral("0,00|0,00|0,00"));

    f.click(w, "Command4");
    // The whole book goes by date first, then by code. Debits are 150,00 plus 30,00 and credits
    // 100,00, so the balance is -80,00.
    EXPECT_EQ(f.gridCodes(w), (QStringList{"0000002", "0000001", "0000003"}));
    EXPECT_EQ(f.totals(w), QStringLiteral("180,00|100,00|-80,00"));

    // "Grava" from the menu with an impossible day still in the focused box.
    f.child<QComboBox>(w, "A6")->setEditText(QStringLiteral("AJUSTE"));
    day->setFocus();
    day->setValue(QStringLiteral("31022026"));
    // Triggering the action does not take the focus from the date box, so the save starts without
    // the box having been left.
    f.menu(w, "mnuGrava");
    EXPECT_EQ(f.stored("SELECT A1 FROM CADA WHERE codigo = '0000004'"), QStringLiteral("10/03/2026"));
}

// The opening adds a credit entry to the book and refreshes the list behind the dialog. Confirming
// the proposed 0,00 stores an entry of zero, with a time in the document column.
TEST(CashBookWindow, TillOpening)
{
    Caixa f;
    f.add("0000001", "2026-03-10", "Crédito", "10,00");
    CashBookWindow* w = f.open();
    f.click(w, "Command10");
    TillDialog* d = f.till("ABRECX");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Abre Caixa"));
    EXPECT_EQ(d->amountBox()->value(), QStringLiteral("0,00"));
    f.click(d, "Command28");
    // A closed dialog is deleted later, through a posted event that plain event processing may
    // leave waiting. Sending it here makes the lookup that follows reliable.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(f.till("ABRECX"));
    EXPECT_EQ(f.stored("SELECT A2 || '|' || A3 || '|' || A4 || '|' || A5 || '|' || A6 || '|' || NOME FROM CADA WHERE codigo = '0000002'"),
              QStringLiteral("Crédito|09:00:00||0|Abertura de cx - saldo inicial.|"));
    EXPECT_EQ(f.gridCodes(w), (QStringList{"0000001", "0000002"}));

    // The close box adds nothing.
    f.click(w, "Command10");
    // Closing the dialog without confirming must leave the two entries already stored and add no
    // third.
    f.till("ABRECX")->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(f.stored("SELECT count(*) FROM CADA"), QStringLiteral("2"));
}

TEST(CashBookWindow, TillClosingTakesTheShownBalance)
{
    struct Case {
        const char* credit;
        const char* debit;
        const char* proposed;
        qint64 storedCents;
    };
    // The closing stores the balance as a debit, which brings the day to zero. From 1.300,00 less
    // 50,00 it takes 1.250,00. With 50,00 less 100,00 the debit is itself negative, -50,00: debits
    // fall to 50,00 and equal the credits.
    const Case cases[] = {{"1.300,00", "50,00", "1.250,00", 125000}, {"50,00", "100,00", "-50,00", -5000}};
    for (const Case& c : cases) {
        Caixa f;
        f.add("0000001", "2026-03-10", "Crédito", c.credit);
        f.add("0000002", "2026-03-10", "Débito", c.debit);
        CashBookWindow* w = f.open();
        EXPECT_EQ(w->balanceShown(), QString::fromLatin1(c.proposed));
        f.click(w, "Command9");
        TillDialog* d = f.till("FECHACX");
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Fecha Caixa"));
        EXPECT_EQ(d->amountBox()->text(), QString::fromLatin1(c.proposed));
        // Confirms without a change to the amount box, so what is stored is the proposed balance.
        d->confirm();
        EXPECT_EQ(f.stored("SELECT A2 || '|' || A5 || '|' || A6 FROM CADA WHERE codigo = '0000003'"),
                  QStringLiteral("Débito|%1|Fechamento de cx - retirada.").arg(c.storedCents));
        EXPECT_EQ(w->balanceShown(), QStringLiteral("0,00"));
    }
}

// The till boxes open with the focus in their amount: the click into it
// and the amount typed take the place of the proposed one, so the opening
// stores 150,00 (not 0,00) and the closing withdraws 100,00 (not 668,85).
TEST(CashBookWindow, TillAmountsClickedAndTypedAreStoredAsTyped)
{
    struct Case {
        const char* button;
        const char* till;
        const char* typed;
        const char* stored;
    };
    // The amounts are typed without a comma and count as whole units: 150 is stored as 15000 cents
    // and 100 as 10000.
    for (const Case& c : {Case{"Command10", "ABRECX", "150", "Crédito|15000|Abertura de cx - saldo inicial."},
                          Case{"Command9", "FECHACX", "100", "Débito|10000|Fechamento de cx - retirada."}}) {
        Caixa f;
        // The single credit of the day, so 668,85 is the balance the closing proposes and the
        // typed 100 has to replace.
        f.add("0000001", "2026-03-10", "Crédito", "668,85");
        CashBookWindow* w = f.open();
        QTest::mouseClick(f.child<QAbstractButton>(w, c.button), Qt::LeftButton);
        TillDialog* d = f.till(c.till);
        ASSERT_TRUE(d) << c.till;
        // The dialog is now the window that takes the keys; it must be active before its amount
        // box can be said to have the focus.
        QApplication::setActiveWindow(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        ASSERT_TRUE(d->amountBox()->hasFocus()) << c.till;
        kv::test::clickInto(d->amountBox());
        QTest::keyClicks(d->amountBox(), QString::fromLatin1(c.typed));
        QTest::mouseClick(f.child<QAbstractButton>(d, "Command28"), Qt::LeftButton);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(f.stored("SELECT A2 || '|' || A5 || '|' || A6 FROM CADA WHERE codigo = '0000002'"), QString::fromUtf8(c.stored))
            << c.till;
    }
}

TEST(CashBookWindow, ATillEntryThatCannotBeStoredKeepsTheDialogOpen)
{
    Caixa f;
    CashBookWindow* w = f.open();
    // The table is renamed only after the window has opened, so the opening succeeds and the
    // failure falls on the storing of the till entry.
    f.folder.exec(kCashFile, QStringLiteral("ALTER TABLE CADA RENAME TO CADA_OLD"));
    f.click(w, "Command10");
    TillDialog* d = f.till("ABRECX");
    ASSERT_TRUE(d);
    f.click(d, "Command28");
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The pending deletions were sent just before, so finding the same dialog shows it was not
    // closed. The amount typed in it can be tried again.
    EXPECT_EQ(f.till("ABRECX"), d);
    EXPECT_TRUE(d->isVisible());
    ASSERT_FALSE(f.prompt.shown().isEmpty());
    EXPECT_TRUE(f.prompt.lastText().contains(QStringLiteral("CADA"))) << f.prompt.lastText().toStdString();
    // The rows are counted under the new name of the table: the failed opening left nothing
    // behind.
    EXPECT_EQ(f.folder.value(kCashFile, QStringLiteral("SELECT count(*) FROM CADA_OLD")), QStringLiteral("0"));
}

// An amount box emptied (or left with its comma alone) is no amount: saved
// as 0,00 it would pass for an entry typed so. A typed 0,00 is stored.
TEST(CashBookWindow, AnAmountBoxLeftWithoutAnAmountIsRefusedAndATypedZeroIsStored)
{
    // The comma alone is a case of its own because the box is then not empty as text, yet holds no
    // digit to read an amount from.
    const struct {
        const char* typed;
        bool stored;
    } cases[] = {{"", false}, {",", false}, {"0,00", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Caixa f;
        f.add("0000001", "2026-03-10", "Crédito", "10,00");
        CashBookWindow* w = f.open();
        test::clickInto(f.child(w, "A6"));
        // The description is filled in, so that the amount is what remains to be refused.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TAXA"));
        auto* amount = f.child<MaskEdBox>(w, "A5");
        test::clickInto(amount);
        ASSERT_EQ(QApplication::focusWidget(), amount);
        QTest::keyClick(amount, Qt::Key_End);
        // The box opens with "0,00", four characters, so four Backspaces from the end empty it.
        for (int i = 0; i < 4; ++i) QTest::keyClick(amount, Qt::Key_Backspace);
        QTest::keyClicks(amount, QString::fromLatin1(c.typed));
        // Comparing the bytes of the file before and after shows that a refusal writes nothing at
        // all, which a count of rows would not prove.
        const QByteArray before = test::bytesOf(f.folder.file(kCashFile));
        // The picture button takes no focus: the box is not left before the save.
        QTest::mouseClick(f.child<QAbstractButton>(w, "Command16"), Qt::LeftButton);
        if (c.stored) {
            EXPECT_TRUE(f.prompt.shown().isEmpty()) << f.prompt.lastText().toStdString();
            EXPECT_EQ(f.stored("SELECT A5 || '|' || A6 FROM CADA WHERE codigo = '0000002'"), QStringLiteral("0|TAXA"));
            continue;
        }
        EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("O campo [Valor], não pode ficar em branco.")});
        // The focus stays on the amount, and the description already typed is kept, so only the
        // missing amount has to be entered.
        EXPECT_EQ(QApplication::focusWidget(), amount);
        EXPECT_EQ(test::bytesOf(f.folder.file(kCashFile)), before);
        EXPECT_EQ(f.child<QComboBox>(w, "A6")->currentText(), QStringLiteral("TAXA"));
    }
}

// An amount past the limit is told by the caption of its box, never by the
// column the book keeps it in, and nothing is stored.
TEST(CashBookWindow, AnAmountPastTheLimitIsToldByItsCaption)
{
    Caixa f;
    CashBookWindow* w = f.open();
    test::clickInto(f.child(w, "A6"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("TAXA"));
    auto* amount = f.child<MaskEdBox>(w, "A5");
    test::clickInto(amount);
    // Selects the proposed text, so that the digits typed next replace it.
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    // Typed without a comma this is 100.000.000,00, a single cent above the limit of
    // 99.999.999,99.
    QTest::keyClicks(amount, QStringLiteral("100000000"));
    QTest::mouseClick(f.child<QAbstractButton>(w, "Command16"), Qt::LeftButton);
    ASSERT_EQ(f.prompt.shown().size(), 1);
    EXPECT_TRUE(f.prompt.lastText().startsWith(QStringLiteral("O campo [VALOR] tem um valor acima do limite de 99.999.999,99")))
        << f.prompt.lastText().toStdString();
    EXPECT_FALSE(f.prompt.lastText().contains(QStringLiteral("A5")));
    EXPECT_EQ(f.stored("SELECT count(*) FROM CADA"), QStringLiteral("0"));
}

// A cash book, or one of its lists, that cannot be read is told once and the
// window does not open over an empty day.
TEST(CashBookWindow, ADataFileThatCannotBeReadKeepsTheWindowShut)
{
    using kv::test::FileFault;
    // Each case names the file made unreadable, how it fails, and the start of the message
    // expected. CC1.Mdb holds the payment forms, so a list that cannot be read stops the opening
    // just as the book itself does.
    const struct {
        const char* file;
        FileFault fault;
        const char* told;
    } cases[] = {{"Caixa.Mdb", FileFault::Damaged, "O arquivo Caixa.Mdb está danificado"},
                 {"Caixa.Mdb", FileFault::Locked, "O arquivo Caixa.Mdb está em uso"},
                 {"CC1.Mdb", FileFault::Damaged, "O arquivo CC1.Mdb está danificado"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        Caixa f;
        f.add("0000001", "2026-03-10", "Crédito", "10,00");
        const BusyPointer leftOn;  // the password prompt leaves the hourglass on
        const QByteArray before = test::bytesOf(f.folder.file(kCashFile));
        {
            // The fault lasts until the end of this block. It has to be over before the bytes of
            // the book are read again and compared.
            test::FaultOnFile fault(f.folder, QString::fromLatin1(c.file), c.fault);
            EXPECT_EQ(f.windows.open(QStringLiteral("CAIXA"), OpenMode::Modal), nullptr);
        }
        EXPECT_EQ(f.windows.find(QStringLiteral("CAIXA")), nullptr);
        ASSERT_EQ(f.prompt.shown().size(), 1);
        EXPECT_TRUE(f.prompt.lastText().startsWith(QString::fromUtf8(c.told))) << f.prompt.lastText().toStdString();
        EXPECT_FALSE(isBusyPointer());
        // Looks through the top-level widgets of the whole application, since a window missing
        // from the register of open windows could still be visible on screen.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible() && top->objectName() == QLatin1String("CAIXA"));
        EXPECT_EQ(test::bytesOf(f.folder.file(kCashFile)), before);
    }
}

// One button does both jobs: an option not yet in the list is added, and one already there is
// offered for deletion. The answers typed into the input box are queued before each click.
TEST(CashBookWindow, PaymentFormListButton)
{
    Caixa f;
    CashBookWindow* w = f.open();
    auto* forms = f.child<QComboBox>(w, "A4");
    f.prompt.type(QStringLiteral("boleto bancário"));
    f.click(w, "Command6");
    ASSERT_EQ(f.prompt.shown().size(), 1);
    EXPECT_EQ(f.prompt.shown()[0].text, QStringLiteral("Digite a nova opção e clique no botão OK "));
    EXPECT_EQ(f.prompt.shown()[0].caption, QStringLiteral("Cadastro"));
    EXPECT_GE(forms->findText(QStringLiteral("boleto bancário")), 0);
    EXPECT_EQ(forms->count(), 7);

    f.prompt.clear();
    // The option is found whatever its case: typed "pix" removes "PIX", and the question repeats
    // it as typed.
    f.prompt.type(QStringLiteral("pix"));
    f.prompt.answerYes();
    f.click(w, "Command6");
    EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Digite a nova opção e clique no botão OK "),
                                              QStringLiteral("Confirma exclusão: pix?"),
                                              QStringLiteral("Operação realizada com sucesso.")}));
    EXPECT_EQ(forms->findText(QStringLiteral("PIX")), -1);

    // No, Cancel or an empty answer change nothing.
    f.prompt.type(QStringLiteral("cheque"));
    // The typed option leads to the deletion question, and a No keeps it. The two tries after it
    // end at the input box, by Cancel and by an empty answer.
    f.prompt.answerNo();
    f.click(w, "Command6");
    f.prompt.cancelInput();
    f.click(w, "Command6");
    f.prompt.type(QString());
    f.click(w, "Command6");
    // Six forms, plus the one added, less the one deleted, is six again. The count in the file
    // must agree with the box, so the changes were stored and not only shown.
    EXPECT_EQ(forms->count(), 6);
    EXPECT_EQ(f.folder.value(QStringLiteral("CC1.Mdb"), QStringLiteral("SELECT count(*) FROM A1")), QStringLiteral("6"));
}

}  // namespace
