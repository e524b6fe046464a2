/*
 * Checks the reminders window and the daily notices against real files in a test folder. One
 * fixture adds reminders straight to the file and works the window through its boxes and buttons;
 * a second builds on it, sets the date taken as today and fills the other files that the notices
 * count. Where two desks meet, a second window is opened on the same services and saves or deletes
 * between the first one's pick and its "Grava". The notices are checked first as plain counts for
 * a day, then in the window that lists them.
 */
#include "agenda/AgendaTestSupport.h"
#include "agenda/Notices.h"
#include "agenda/NoticesWindow.h"
#include "agenda/RemindersWindow.h"
#include "services/QtPointer.h"
#include "shell/WindowNavigation.h"
#include "widgets/Calendar.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include "base/Dates.h"

#include <QAction>
#include <QHeaderView>
#include <QMenuBar>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QToolButton>

using namespace kv;
using namespace kv::agenda;
using kv::test::child;

namespace {

// The inherited constructors let a test choose today's date. With none given, today is 10 December
// 2025, which the expected dates below rely on.
struct RemindersFixture : test::AgendaServices {
    using AgendaServices::AgendaServices;
    // The number is left to the file, which counts up from 1 in order of insertion; tests use that
    // number to tell which reminder was picked.
    void add(const char* isoDay, const char* text)
    {
        folder.exec(QStringLiteral("lembra.mdb"), QStringLiteral("INSERT INTO lembra (A4, A13) VALUES (?, ?)"),
                    {QString::fromLatin1(isoDay), QString::fromUtf8(text)});
    }
    // Ordered by number, not by day, so a changed reminder keeps its place and a new one comes
    // last. Days go in as 2025-12-10 and come back as 10/12/2025.
    QStringList stored() const
    {
        QStringList out;
        Rows rows = folder.open(QStringLiteral("lembra.mdb")).query(QStringLiteral("SELECT A4, A13 FROM lembra ORDER BY CD"));
        while (rows.next()) out << rows.text(0) + QLatin1Char(' ') + rows.text(1);
        return out;
    }
    RemindersWindow* open() { return AgendaServices::open<RemindersWindow>("LEMBRA", OpenMode::Modeless); }
    static QString date(QWidget* w) { return child<MaskEdBox>(w, "A4")->text(); }
    // Takes digits without separators, since the mask supplies the slashes: "31012025" reads as
    // 31/01/2025.
    static void setDate(QWidget* w, const QString& digits) { child<MaskEdBox>(w, "A4")->setValue(digits); }
    static void setText(QWidget* w, const QString& text) { child<QPlainTextEdit>(w, "A13")->setPlainText(text); }
    static QString text(QWidget* w) { return child<QPlainTextEdit>(w, "A13")->toPlainText(); }
    // The number of the picked reminder, empty when none is picked. Whether "Grava" changes a
    // reminder or adds one depends on it.
    static QString picked(QWidget* w) { return child<QLabel>(w, "CD")->text(); }
    // The names used below: Command1 saves, Command3 deletes, Command5 opens the calendar and
    // Command6 searches by day.
    static void press(QWidget* w, const char* button) { QTest::mouseClick(child<QToolButton>(w, button), Qt::LeftButton); }
    // Starts after the fixed rows, so the headings are left out and index 0 is the first reminder.
    static QStringList column(FlexGrid* g, int col)
    {
        QStringList out;
        for (int r = g->fixedRows(); r < g->rows(); ++r) out << g->textMatrix(r, col);
        return out;
    }
};

}  // namespace

TEST(RemindersWindow, OpensOnTodayWithEveryReminderEarliestFirstStriped)
{
    RemindersFixture r;
    r.add("2026-01-05", "Renovar alvará");
    r.add("2025-01-02", "Ligar fornecedor");
    r.add("2025-12-10", "Trocar\r\nlâmpadas");
    RemindersWindow* w = r.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Lembretes"));
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(r.date(w), QStringLiteral("10/12/2025"));
    EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));
    FlexGrid* list = w->list();
    EXPECT_EQ(list->textMatrix(0, 0).trimmed(), QStringLiteral("Data"));
    EXPECT_EQ(list->textMatrix(0, 1).trimmed(), QStringLiteral("Lembrete"));
    EXPECT_EQ(list->textMatrix(0, 2).trimmed(), QStringLiteral("Controle"));
    // Sorted by day and not by the text shown: as text, 05/01/2026 would come before 10/12/2025.
    EXPECT_EQ(r.column(list, 0), (QStringList{QStringLiteral("02/01/2025"), QStringLiteral("10/12/2025"), QStringLiteral("05/01/2026")}));
    EXPECT_EQ(r.column(list, 1)[1], QStringLiteral("Trocar\r\nlâmpadas"));
    // The earliest reminder was the second one added, so the first row carries number 2: row and
    // number are different things.
    EXPECT_EQ(r.column(list, 2)[0], QStringLiteral("2"));
    EXPECT_EQ(list->cellBackColor(2, 0), kStripeColor);
    EXPECT_NE(list->cellBackColor(1, 0), kStripeColor);
    QStringList menu;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{QStringLiteral("Grava"), QStringLiteral("Novo"), QStringLiteral("Exclui"), QStringLiteral("Volta")}));
}

TEST(RemindersWindow, GravaStoresAndMovesTheDateThirtyDaysOn)
{
    const struct {
        const char* typed;
        // Thirty days are added, not a month. From 31/01/2025, 28 days reach 28/02 and two more
        // give 02/03; in the leap year 2024 the same start gives 01/03; 15/12/2025 passes the
        // year's end to 14/01/2026.
        const char* then;
    } cases[] = {{"31012025", "02/03/2025"}, {"31012024", "01/03/2024"}, {"15122025", "14/01/2026"}};
    for (const auto& c : cases) {
        RemindersFixture r;
        RemindersWindow* w = r.open();
        r.setDate(w, QString::fromLatin1(c.typed));
        r.press(w, "Command1");
        // A blank text stops the save before anything is written and sends the focus to the text
        // box. The date is not moved either, as the next save still stores the typed day.
        EXPECT_EQ(r.prompt.texts(), QStringList{QStringLiteral("O campo [Lembrete], não pode ficar em branco.")});
        EXPECT_EQ(QApplication::focusWidget(), child(w, "A13"));
        EXPECT_TRUE(r.stored().isEmpty());

        r.prompt.clear();
        r.setText(w, QStringLiteral("Ligar fornecedor"));
        r.press(w, "Command1");
        EXPECT_EQ(r.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
        EXPECT_EQ(r.date(w), QString::fromLatin1(c.then)) << c.typed;
        EXPECT_EQ(QApplication::focusWidget(), child(w, "A4"));
        EXPECT_EQ(r.text(w), QStringLiteral("Ligar fornecedor"));
        EXPECT_EQ(w->list()->dataRows(), 0);  // not refreshed

        // The text stayed in place and no reminder is picked, so a second press adds another
        // reminder on the moved date. This is how a repeating reminder is entered.
        r.press(w, "Command1");
        const QString first = dates::show(*dates::parse(QString::fromLatin1(c.typed)));
        EXPECT_EQ(r.stored(), (QStringList{first + QStringLiteral(" Ligar fornecedor"),
                                           QString::fromLatin1(c.then) + QStringLiteral(" Ligar fornecedor")}));
    }
}

TEST(RemindersWindow, APickedReminderIsMovedNotCopied)
{
    RemindersFixture r;
    r.add("2025-12-10", "Pagar luz");
    RemindersWindow* w = r.open();
    emit w->list()->rowDoubleClicked(1);
    EXPECT_EQ(r.picked(w), QStringLiteral("1"));
    EXPECT_EQ(r.text(w), QStringLiteral("Pagar luz"));
    // Two saves of a picked reminder change the same record. The first stores 10/12/2025 and moves
    // the box to 09/01/2026; the second stores that day and moves the box to 08/02/2026.
    r.press(w, "Command1");
    r.press(w, "Command1");
    EXPECT_EQ(r.stored(), QStringList{QStringLiteral("09/01/2026 Pagar luz")});
    EXPECT_EQ(r.date(w), QStringLiteral("08/02/2026"));
}

TEST(RemindersWindow, BuscaListsOneDayAndExcluiDeletesOnlyAPickedReminder)
{
    RemindersFixture r;
    r.add("2025-03-02", "A");
    r.add("2025-03-02", "B");
    r.add("2025-03-03", "C");
    RemindersWindow* w = r.open();
    r.setDate(w, QStringLiteral("02032025"));
    r.press(w, "Command6");
    EXPECT_EQ(r.column(w->list(), 1), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    r.setDate(w, QStringLiteral("04032025"));
    // The same search as the button runs, called directly. A day without reminders gives an empty
    // list and not the full one.
    w->search();
    EXPECT_EQ(w->list()->dataRows(), 0);

    // Nothing picked: the question, and nothing deleted.
    r.prompt.answerYes();
    r.press(w, "Command3");
    EXPECT_EQ(r.prompt.lastText(), QStringLiteral("Confirma exclusão?"));
    EXPECT_EQ(r.stored().size(), 3);

    // The last search left the list empty. Starting anew lists every reminder again, which row 3
    // in the next line needs.
    w->startNew();
    emit w->list()->rowDoubleClicked(3);
    r.prompt.answerNo();
    r.press(w, "Command3");
    EXPECT_EQ(r.stored().size(), 3);
    // Answering no keeps the reminder picked, so the menu entry below can delete it without
    // another pick.
    EXPECT_EQ(r.picked(w), QStringLiteral("3"));
    r.prompt.answerYes();
    child<QAction>(w, "mnuExclui")->trigger();
    EXPECT_EQ(r.stored(), (QStringList{QStringLiteral("02/03/2025 A"), QStringLiteral("02/03/2025 B")}));
    // After a deletion the list is read again in full and the entry fields start afresh: no text,
    // no number, and today's date in place of the deleted reminder's.
    EXPECT_EQ(w->list()->dataRows(), 2);
    EXPECT_EQ(r.text(w), QString());
    EXPECT_EQ(r.picked(w), QString());
    EXPECT_EQ(r.date(w), QStringLiteral("10/12/2025"));
    EXPECT_EQ(r.prompt.shown().last().icon, PromptIcon::Question);
}

// The picked reminder was deleted from another window before the change
// was saved: nothing is saved, the desk is told, and the text on screen can
// still be kept as a new reminder.
TEST(RemindersWindow, AChangeToAReminderDeletedElsewhereSavesNothingAndSaysSo)
{
    RemindersFixture r;
    r.add("2025-12-10", "Pagar luz");
    r.add("2025-12-11", "Ligar contador");
    RemindersWindow* w = r.open();
    // Uses real mouse events instead of emitting the grid's signal, so the pick passes through the
    // same press and release handling as a person's.
    const auto pickFirst = [](RemindersWindow* in) {
        FlexGrid* g = in->list();
        // A double click is a press, a release, then the double click itself.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(1, 0).center());
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(1, 0).center());
    };
    pickFirst(w);
    ASSERT_EQ(r.picked(w), QStringLiteral("1"));

    // Built directly and not through the fixture's open, so that two reminder windows stand side
    // by side on the same services and file.
    RemindersWindow other(r.services);
    other.QWidget::show();
    // The clicks are aimed at a cell's position, which is only dependable once the window is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    pickFirst(&other);
    r.prompt.answerYes();
    r.press(&other, "Command3");
    ASSERT_EQ(r.stored(), QStringList{QStringLiteral("11/12/2025 Ligar contador")});

    const QString file = *r.folder.data().find(QStringLiteral("lembra.mdb"));
    // The whole file is compared byte by byte, which would also show a write that leaves the
    // reminders looking the same.
    const QByteArray before = test::bytesOf(file);
    r.setText(w, QStringLiteral("Pagar luz e água"));
    r.prompt.clear();
    r.press(w, "Command1");
    ASSERT_EQ(r.prompt.shown().size(), 1);
    EXPECT_EQ(r.prompt.lastText(), QStringLiteral("Este lembrete foi excluído em outra janela ou computador; nada foi gravado. "
                                                  "Clique em Grava para incluí-lo como novo lembrete."));
    EXPECT_EQ(r.prompt.shown()[0].icon, PromptIcon::Warning);
    EXPECT_EQ(test::bytesOf(file), before);
    // The date moves on only after a successful save. Here it stays, so the next "Grava" keeps the
    // reminder on its own day.
    EXPECT_EQ(r.date(w), QStringLiteral("10/12/2025"));
    EXPECT_EQ(r.text(w), QStringLiteral("Pagar luz e água"));
    // The number is dropped because its record is gone. That turns the next "Grava" into an
    // insertion, which is why the reminder then comes after number 2 although its day is earlier.
    EXPECT_EQ(r.picked(w), QString());

    r.prompt.clear();
    r.press(w, "Command1");
    EXPECT_EQ(r.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
    EXPECT_EQ(r.stored(), (QStringList{QStringLiteral("11/12/2025 Ligar contador"), QStringLiteral("10/12/2025 Pagar luz e água")}));
}

// Another window changes a reminder between this window's listing and its
// "Grava": the picked reminder changed is not written over; another one is
// no matter.
struct ReminderMeanwhile {
    const char* name;
    int otherPicks;       // the row the other window picks
    const char* otherDate;  // digits typed in its date box, empty to keep
    const char* otherText;
    // Whether this window's first "Grava" goes through. When false, the test also makes a second
    // one, which must succeed.
    bool saved;
    QStringList stored;   // afterwards, in number order
    const char* shown;    // the text this window shows afterwards
};

TEST(RemindersWindow, AChangeToAReminderChangedElsewhereSavesNothingAndShowsItAsStored)
{
    // The second and third cases change the very reminder picked here. In the third only the day
    // differs, so comparing the text alone would miss it and write over the new day.
    const ReminderMeanwhile cases[] = {
        {"another reminder changed", 2, "", "Ligar contador amanhã", true,
         {QStringLiteral("10/12/2025 Pagar luz e água"), QStringLiteral("11/12/2025 Ligar contador amanhã")},
         "Pagar luz e água"},
        {"its text changed", 1, "", "Pagar luz hoje", false,
         {QStringLiteral("10/12/2025 Pagar luz hoje"), QStringLiteral("11/12/2025 Ligar contador")}, "Pagar luz hoje"},
        {"its day moved", 1, "12122025", "Pagar luz", false,
         {QStringLiteral("12/12/2025 Pagar luz"), QStringLiteral("11/12/2025 Ligar contador")}, "Pagar luz"},
    };
    for (const ReminderMeanwhile& c : cases) {
        SCOPED_TRACE(c.name);
        RemindersFixture r;
        r.add("2025-12-10", "Pagar luz");
        r.add("2025-12-11", "Ligar contador");
        RemindersWindow* w = r.open();
        const auto pick = [](RemindersWindow* in, int row) {
            FlexGrid* g = in->list();
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, 0).center());
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, g->cellRect(row, 0).center());
        };
        // Picked before the other window saves, so this window still holds the old day and text
        // when it tries its own save.
        pick(w, 1);
        ASSERT_EQ(r.picked(w), QStringLiteral("1"));

        RemindersWindow other(r.services);
        other.QWidget::show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        pick(&other, c.otherPicks);
        // An empty string means the day is left alone, so the other window saves the reminder on
        // the day it loaded.
        if (*c.otherDate) r.setDate(&other, QString::fromLatin1(c.otherDate));
        r.setText(&other, QString::fromUtf8(c.otherText));
        r.press(&other, "Command1");

        r.setText(w, QStringLiteral("Pagar luz e água"));
        // Drops the prompt of the other window's successful save, so the count below covers only
        // this window's.
        r.prompt.clear();
        r.press(w, "Command1");
        ASSERT_EQ(r.prompt.shown().size(), 1);
        if (c.saved)
            EXPECT_EQ(r.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
        else
            EXPECT_TRUE(r.prompt.lastText().startsWith(QStringLiteral("Este registro foi alterado em outra tela")))
                << r.prompt.lastText().toStdString();
        EXPECT_EQ(r.stored(), c.stored);
        EXPECT_EQ(r.text(w), QString::fromUtf8(c.shown));
        if (c.saved) continue;
        // Shown as stored, it is changed by the next "Grava".
        EXPECT_EQ(r.picked(w), QStringLiteral("1"));
        r.setText(w, QStringLiteral("Pagar luz e água"));
        r.prompt.clear();
        r.press(w, "Command1");
        EXPECT_EQ(r.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
        // Only the text after the first space is compared, as the stored day differs between the
        // cases. Index 0 is number 1, the reminder that was picked.
        EXPECT_EQ(r.stored().value(0).section(QLatin1Char(' '), 1), QStringLiteral("Pagar luz e água"));
    }
}

TEST(RemindersWindow, TheDateBoxTakesTodayForAnImpossibleDayAndTheCalendarFillsIt)
{
    RemindersFixture r;
    RemindersWindow* w = r.open();
    auto* box = child<MaskEdBox>(w, "A4");
    // A day that April does not have, a date without its year and an empty box: each becomes today
    // once the box is left with Tab.
    for (const char* typed : {"31042025", "1012", ""}) {
        box->setFocus();
        box->setValue(QString::fromLatin1(typed));
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(r.date(w), QStringLiteral("10/12/2025")) << typed;
    }
    // Typed and never left: the menu's save checks it first.
    box->setFocus();
    // A menu entry is triggered without moving the focus, so the check made on leaving the box has
    // not run yet. The save has to make it, or this half date would be stored.
    box->setValue(QStringLiteral("3104"));
    r.setText(w, QStringLiteral("x"));
    child<QAction>(w, "mnuGrava")->trigger();
    EXPECT_EQ(r.stored(), QStringList{QStringLiteral("10/12/2025 x")});

    box->setValue(QStringLiteral("05032025"));
    {
        // Set up before the button is pressed, because the function has to act while the calendar
        // is open. The block limits its life, so the next calendar gets a driver of its own.
        const Calendar::ScopedDriver d([box](Calendar& c) {
            EXPECT_EQ(c.windowTitle(), QStringLiteral("Data"));
            // The calendar has to open below the date box and not cover it; one pixel of slack is
            // allowed.
            EXPECT_GE(c.frameGeometry().top(), box->mapToGlobal(QPoint(0, box->height())).y() - 1);
            // Starts from the day in the box: right moves from 5 to 6 March and Return takes it.
            // In the second run Escape leaves that date as it is.
            QTest::keyClick(c.month(), Qt::Key_Right);
            QTest::keyClick(c.month(), Qt::Key_Return);
        });
        r.press(w, "Command5");
    }
    EXPECT_EQ(r.date(w), QStringLiteral("06/03/2025"));
    EXPECT_EQ(QApplication::focusWidget(), box);
    {
        const Calendar::ScopedDriver d([](Calendar& c) { QTest::keyClick(c.month(), Qt::Key_Escape); });
        r.press(w, "Command5");
    }
    EXPECT_EQ(r.date(w), QStringLiteral("06/03/2025"));
}

namespace {

// Adds one writer for each further file the notices count from. The date is a required argument,
// since every count depends on the day taken as today.
struct NoticesFixture : RemindersFixture {
    explicit NoticesFixture(QDate today) : RemindersFixture(today) {}
    // The birth date is stored as text just as given, unlike the other helpers' days, because the
    // count cuts day and month out of that text.
    void member(const char* code, const char* born, const char* status = "ATIVO")
    {
        folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m3, m13) VALUES (?, ?, ?, ?)"),
                    {QString::fromLatin1(code), QStringLiteral("ALUNO ") + QString::fromLatin1(code), QString::fromLatin1(born),
                     QString::fromLatin1(status)});
    }
    void appointment(const char* code, const char* isoDay)
    {
        folder.exec(QStringLiteral("AGENDA.Mdb"), QStringLiteral("INSERT INTO AGENDA (CODIGO, A1, A5) VALUES (?, ?, 'x')"),
                    {QString::fromLatin1(code), QString::fromLatin1(isoDay)});
    }
    void bill(const char* code, const char* isoDue, const char* state)
    {
        folder.exec(QStringLiteral("Pagar.mdb"), QStringLiteral("INSERT INTO CADA (CODIGO, C2, TP) VALUES (?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromLatin1(isoDue), QString::fromLatin1(state)});
    }
    // Bills and fees both go into a table called CADA, but in different files and with different
    // columns for the due day and the state.
    void fee(const char* code, const char* isoDue, const char* state)
    {
        folder.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("INSERT INTO CADA (CODIGO, A1, A4) VALUES (?, ?, ?)"),
                    {QString::fromLatin1(code), QString::fromLatin1(isoDue), QString::fromLatin1(state)});
    }
    // Stock and minimum are passed as text, so a test can store a decimal comma, an empty value or
    // letters.
    void product(const char* name, const char* stock, const char* minimum)
    {
        folder.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("INSERT INTO Cliente (A1, A9, A6) VALUES (?, ?, ?)"),
                    {QString::fromLatin1(name), QString::fromLatin1(stock), QString::fromLatin1(minimum)});
    }
    void visitor(const char* code, const char* isoDay)
    {
        folder.exec(QStringLiteral("VISI.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2, data) VALUES (?, 'V', ?)"),
                    {QString::fromLatin1(code), QString::fromLatin1(isoDay)});
    }
    // Asks for the counts without opening a window and joins label and count with a tab, the form
    // that notices() builds for comparison.
    QStringList shown() const
    {
        QStringList rows;
        for (const Notice& n : noticesOfTheDay(folder.data(), clock.today())) rows << n.label + QLatin1Char('\t') + QString::number(n.count);
        return rows;
    }
};

// The expected rows in the order of the list, which is also the order of the arguments. Row
// numbers in the window tests follow it: reminders are row 6.
QStringList notices(int birthdays, int appointments, int bills, int fees, int products, int reminders, int visitors)
{
    return {QStringLiteral("Aniversariante(s) do dia\t%1").arg(birthdays), QStringLiteral("Agendamento(s)\t%1").arg(appointments),
            QStringLiteral("Conta(s) a pagar\t%1").arg(bills),           QStringLiteral("Conta(s) a receber\t%1").arg(fees),
            QStringLiteral("Produto(s) comprar\t%1").arg(products),      QStringLiteral("Lembrete(s)\t%1").arg(reminders),
            QStringLiteral("Novos visitantes (2 dias)\t%1").arg(visitors)};
}

}  // namespace

TEST(NoticesOfTheDay, CountWhatConcernsToday)
{
    NoticesFixture n(QDate(2025, 12, 10));
    n.member("0001", "10/12/1990");
    // The member's status makes no difference: someone who has left still counts, giving two
    // birthdays with the member above. "10/1/1990" does not match, as it has no two-digit month in
    // the fourth and fifth places.
    n.member("0002", "10/12/2001", "DESISTENTE");
    n.member("0003", "01/12/1990");
    n.member("0004", "");
    n.member("0005", "10/1/1990");
    n.appointment("0000001", "2025-12-10");
    n.appointment("0000002", "2025-12-10");
    n.appointment("0000003", "2025-12-11");
    n.bill("000001", "2025-12-10", "A");
    // The state is not looked at: both bills due today count, while yesterday's does not, even in
    // the same state as the first.
    n.bill("000002", "2025-12-10", "B");
    n.bill("000003", "2025-12-09", "A");
    n.fee("0000001", "2025-12-10", "F");
    // A product counts when its stock is below its minimum: 8 under 9 does, 9 and 10 do not, and
    // 8,5 under 8,6 does because the comma is read as a decimal mark. An empty minimum or a stock
    // that is no number is left out, so the count is 2.
    n.product("LUVA", "8", "9");
    n.product("FAIXA", "9", "9");
    n.product("BARRA", "10", "9");
    n.product("GARRAFA", "8,5", "8,6");
    n.product("TOALHA", "1", "");
    n.product("BONÉ", "abc", "2");
    n.add("2025-12-10", "hoje");
    n.add("2025-12-11", "amanhã");
    // Today and the two days before it count: 8, 9 and 10 December give 3, and 7 December is
    // already too old.
    n.visitor("0001", "2025-12-07");
    n.visitor("0002", "2025-12-08");
    n.visitor("0003", "2025-12-09");
    n.visitor("0004", "2025-12-10");
    EXPECT_EQ(n.shown(), notices(2, 2, 2, 1, 2, 1, 3));
}

TEST(NoticesOfTheDay, DaysCompareAsDays)
{
    {
        NoticesFixture n(QDate(2025, 4, 3));
        // 4 March against 3 April: with day and month swapped the two would look alike, so the
        // count must stay 0.
        n.appointment("0000001", "2025-03-04");
        EXPECT_EQ(n.shown(), notices(0, 0, 0, 0, 0, 0, 0));
    }
    {
        // Two days back from 1 March 2025 is 27 February, as that year has no 29th. A visitor of
        // the 26th falls outside.
        NoticesFixture n(QDate(2025, 3, 1));
        n.visitor("0001", "2025-02-27");
        n.visitor("0002", "2025-02-26");
        EXPECT_EQ(n.shown().last(), QStringLiteral("Novos visitantes (2 dias)\t1"));
    }
    // Someone born on 29 February counts only on that very day; in a common year neither 28
    // February nor 1 March stands in for it.
    for (const QDate& day : {QDate(2024, 2, 29), QDate(2025, 2, 28), QDate(2025, 3, 1)}) {
        NoticesFixture n(day);
        n.member("0001", "29/02/2000");
        EXPECT_EQ(n.shown().first(), QStringLiteral("Aniversariante(s) do dia\t%1").arg(day.day() == 29 ? 1 : 0))
            << day.toString().toStdString();
    }
}

// The birthday is the text as typed: the first two characters and the fourth
// and fifth, whatever stands between them and after them.
TEST(NoticesOfTheDay, BirthdaysCutOutOfTheTypedText)
{
    const struct {
        const char* born;  // UTF-8; nullptr: no value
        int count;
    } cases[] = {
        {"10/12/1990", 1}, {"10-12-1990", 1}, {"10/12", 1},      {"10x12", 1},   {"10\xc3\xa9" "12", 1},
        {"10/1/1990", 0},  {"1012", 0},       {"10/1", 0},       {" 10/12/1990", 0},
        {"10/11/1990", 0}, {"11/12/1990", 0}, {"10\xf0\x9f\x98\x80" "12", 0}, {nullptr, 0},
    };
    for (const auto& c : cases) {
        NoticesFixture n(QDate(2025, 12, 10));
        // Inserted directly because the member helper takes plain Latin-1 text and cannot store a
        // missing value; an empty QVariant is bound as NULL.
        n.folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m3) VALUES ('0001', 'ANA', ?)"),
                      {c.born ? QVariant(QString::fromUtf8(c.born)) : QVariant()});
        EXPECT_EQ(n.shown().first().toStdString(), QStringLiteral("Aniversariante(s) do dia\t%1").arg(c.count).toStdString())
            << (c.born ? c.born : "null");
    }
}

TEST(NoticesWindow, ShowsTheSevenCountsOnceWithoutAHeader)
{
    NoticesFixture n(QDate(2025, 12, 10));
    n.add("2025-12-10", "hoje");
    // A busy pointer is already on when the window opens and this object still lives at the end,
    // so the window itself has to switch it off.
    const BusyPointer leftOn;
    auto* w = n.AgendaServices::open<NoticesWindow>("veraviso", OpenMode::Modeless);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Avisos do dia"));
    EXPECT_FALSE(w->isModal());
    EXPECT_FALSE(w->list()->horizontalHeader()->isVisible());
    QStringList rows;
    // The heading is hidden, but its fixed row still counts in the grid, so reading starts after
    // it.
    for (int r = w->list()->fixedRows(); r < w->list()->rows(); ++r)
        rows << w->list()->textMatrix(r, 0) + QLatin1Char('\t') + w->list()->textMatrix(r, 1);
    EXPECT_EQ(rows, notices(0, 0, 0, 0, 0, 1, 0));
    EXPECT_EQ(w->list()->cellBackColor(2, 0), kStripeColor);
    EXPECT_EQ(QApplication::focusWidget(), child(w, "Text1"));
    EXPECT_EQ(child<QLineEdit>(w, "Text1")->text(), QStringLiteral("0"));
    EXPECT_FALSE(isBusyPointer());
    EXPECT_TRUE(n.prompt.shown().isEmpty());
}

TEST(NoticesWindow, TheSevenRowsShowAtOnceWithoutAScrollBar)
{
    NoticesFixture n(QDate(2025, 12, 10));
    auto* w = n.AgendaServices::open<NoticesWindow>("veraviso", OpenMode::Modeless);
    ASSERT_NE(w, nullptr);
    // Lets the pending layout and resize events run; measured before that, the sizes could still
    // be provisional.
    QApplication::processEvents();
    FlexGrid* list = w->list();
    ASSERT_EQ(list->dataRows(), 7);
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    // A hidden scroll bar alone proves little, as the list could still be cut off. A maximum of 0
    // means there is nothing to scroll to.
    EXPECT_EQ(list->verticalScrollBar()->maximum(), 0);
    for (int r = 1; r <= 7; ++r) {
        const QRect cell = list->cellRect(r, 1);
        EXPECT_TRUE(list->viewport()->rect().contains(cell)) << "row " << r;
    }
    // "Fecha" below the list, whole, inside the window.
    QWidget* close = test::buttonNamed(w, QStringLiteral("Fecha"));
    EXPECT_GT(close->geometry().top(), list->geometry().bottom());
    EXPECT_TRUE(w->rect().contains(close->geometry()));
}

TEST(NoticesWindow, AvisosBringsTheOpenWindowBackAndCountsAfreshOnlyAfterFecha)
{
    NoticesFixture n(QDate(2025, 12, 10));
    const shell::Destination avisos{QStringLiteral("veraviso"), OpenMode::Modeless, {}, true};
    shell::go(n.services, avisos);
    auto* w = qobject_cast<NoticesWindow*>(n.windows.find(QStringLiteral("veraviso")));
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_FALSE(isBusyPointer());
    EXPECT_EQ(w->list()->textMatrix(6, 1), QStringLiteral("0"));

    // Added after the window has counted. Going there again must bring back the same window with
    // its old count, so the row still shows 0.
    n.add("2025-12-10", "novo");
    shell::go(n.services, avisos);
    EXPECT_EQ(n.windows.find(QStringLiteral("veraviso")), w);
    EXPECT_EQ(w->list()->textMatrix(6, 1), QStringLiteral("0"));
    EXPECT_FALSE(isBusyPointer());

    QTest::mouseClick(test::buttonNamed(w, QStringLiteral("Fecha")), Qt::LeftButton);
    // Carries out the deletion put off by closing. Until then the old window could still be found
    // by its name and be brought back with the old count.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    shell::go(n.services, avisos);
    auto* again = qobject_cast<NoticesWindow*>(n.windows.find(QStringLiteral("veraviso")));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->list()->textMatrix(6, 1), QStringLiteral("1"));
}
