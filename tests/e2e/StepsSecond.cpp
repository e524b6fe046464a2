// The second half of the month: sales, bills and the till, training, the
// agenda and its notices, the backup.
#include "GymMonth.h"
#include "widgets/FieldText.h"

#include "agenda/AgendaListing.h"
#include "agenda/EmailTemplatesWindow.h"
#include "agenda/EmailWindow.h"
#include "agenda/NoticesWindow.h"
#include "base/Money.h"
#include "cashbook/CashBookWindow.h"
#include "fees/ReceiptWindow.h"
#include "members/MemberWindow.h"
#include "payables/PayablesSearchWindow.h"
#include "payables/PayablesWindow.h"
#include "data/Database.h"
#include "registers/RegisterWindow.h"
#include "sales/InstalmentDialogs.h"
#include "sales/SaleWindow.h"
#include "sales/SalesWindowParts.h"
#include "sales/StockMovementWindow.h"
#include "shell/DataBackup.h"
#include "shell/PasswordWindows.h"
#include "support/SmtpSink.h"
#include "training/CardLookupWindow.h"
#include "training/ExerciseCardWindow.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace kv::e2e {

namespace {

// The day the goods are sold and the bills come in; the next day the cards
// are made; on the payer's birthday the agenda and the notices.
QDate gSalesDay;
// Both dates are set at the start of step06Sales and read by the steps after it, so steps 7 to 9
// need step 6 to have run first in the same process. Before that they are null dates.
QDate gNoticesDay;
// The members' e-mail addresses, new to the SMTP sink in each run.
QHash<QString, QString> gAddresses;

// The cast gives null when the field is missing or is of another class, and no failure is recorded
// here. Several callers use the result at once, so the class given must be the widget's real one:
// SSTab2 is asked for as a QTabWidget but SSTab1 as a QTabBar.
template <class T = QWidget>
T* child(QWidget* w, const char* name)
{
    return qobject_cast<T*>(GymMonth::field(w, QString::fromLatin1(name)));
}

// Writes the value straight into the widget, without key presses. The first class that matches
// decides which setter is used. A null pointer or a widget of another class is passed over without
// a failure, so a wrong field name shows up only in a later check.
void set(QWidget* f, const QString& text)
{
    if (auto* m = qobject_cast<MaskEdBox*>(f)) m->setValue(text);
    else if (auto* c = qobject_cast<QComboBox*>(f)) c->setEditText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(f)) e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(f)) p->setPlainText(text);
}
void set(QWidget* w, const char* name, const QString& text) { set(child(w, name), text); }

// A window from the main window's menu; where the screen asks for its
// password, the password typed in lower case.
template <class W = QWidget>
W* openFromMenu(GymMonth& g, const char* entry, const char* window, const QString& password = {})
{
    // Without a password the entry leads straight to the window, and its class is checked by the
    // cast.
    if (password.isEmpty()) return qobject_cast<W*>(g.fromMenu(QString::fromLatin1(entry), QString::fromLatin1(window)));
    // With a password the menu entry first brings up the prompt senhax. The wanted window is
    // looked for only after the prompt is confirmed, closed and settled, so that a refused
    // password ends in the failure below and a null result. Callers must therefore test the
    // pointer.
    QWidget* prompt = g.fromMenu(QString::fromLatin1(entry), QStringLiteral("senhax"));
    if (!prompt) return nullptr;
    GymMonth::type(prompt, QStringLiteral("SENHA"), password.toLower());
    GymMonth::click(prompt, QStringLiteral("ENTRAR"));
    prompt->close();
    GymMonth::settle();
    auto* w = qobject_cast<W*>(g.find(QString::fromLatin1(window)));
    EXPECT_TRUE(w) << window << " did not open";
    if (w) GymMonth::activate(w);
    return w;
}

// Accepts null, so a caller can hand over a window that did not open. The events are settled in
// either case before the next step goes on.
void closeWindow(QWidget* w)
{
    if (w) w->close();
    GymMonth::settle();
}

// One value of the first row of a query on a data file.
QString stored(GymMonth& g, const char* file, const char* sql, const QVariantList& params = {})
{
    // The SQL is read as UTF-8 because some queries hold accented literals such as 'Débito'; the
    // file names are plain ASCII. Columns joined inside the SQL with || come back as stored, for
    // example an ISO date and 4500, where rowsOf on the same kind of column gives dd/MM/yyyy and
    // 45,00.
    return g.value(QString::fromLatin1(file), QString::fromUtf8(sql), params);
}

// Every row of a query, its columns joined by "|".
QStringList rowsOf(const QString& folder, const QString& file, const QString& sql, const QVariantList& params = {})
{
    // Opens its own connection on the folder it is given, which lets step10Backup read the backup
    // copy while the program still works on another folder. A query without rows gives an empty
    // list, and the rows keep the order of the query, so lists to be compared need an ORDER BY.
    QStringList out;
    const Connection db = Connection::open(DataFolder(folder), file);
    Rows rows = db.query(sql, params);
    while (rows.next()) {
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c) cells << rows.text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}
// The same row format, but read through the GymMonth object instead of a connection opened here.
QStringList rowsOf(GymMonth& g, const char* file, const char* sql, const QVariantList& params = {})
{
    return g.rows(QString::fromLatin1(file), QString::fromUtf8(sql), params);
}

// Three forms of expected value: iso for dates joined inside SQL, dmy for dates on screen and in
// plain columns, and money for cents, so that 25980 becomes 259,80.
QString iso(const QDate& d) { return d.toString(Qt::ISODate); }
QString dmy(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
QString money(qint64 cents) { return Money::fromCents(cents).format(); }

// The cash book of a day from the file: each entry's signed amount in cents.
qint64 cashBalance(const QString& folder, const QDate& from, const QDate& to)
{
    // BETWEEN takes in both ends, so passing the same day twice gives the balance of that one day.
    // The sum is kept in whole cents to avoid rounding. For the sales day before the till closes
    // it is 5000 + 700 + 5980 - 4500 = 7180, that is 71,80.
    qint64 sum = 0;
    for (const QString& row : rowsOf(folder, QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT A2, A5 FROM CADA WHERE A1 BETWEEN ? AND ?"),
                                     {from, to})) {
        const QStringList f = row.split(QLatin1Char('|'));
        const qint64 cents = Money::parseOrZero(f[1]).cents();
        // The sign comes from the A2 text alone, as the amounts themselves are stored positive.
        // Another text adds nothing to the sum and fails the test, so a new kind of entry cannot
        // slip by and leave a wrong balance.
        if (f[0] == QStringLiteral("Crédito")) sum += cents;
        else if (f[0] == QStringLiteral("Débito")) sum -= cents;
        else ADD_FAILURE() << "an entry that is neither credit nor debit: " << row.toStdString();
    }
    return sum;
}

// A product that is not found, or a stock that is not a whole number, makes toInt fail: the
// failure is recorded and 0 is returned, so the caller's own comparison goes on with that 0.
int stockOf(GymMonth& g, const QString& product)
{
    bool ok = false;
    const int n = g.value(QStringLiteral("PRODU.MDB"), QStringLiteral("SELECT A9 FROM Cliente WHERE A1 = ?"), {product}).toInt(&ok);
    EXPECT_TRUE(ok) << "the stock of " << product.toStdString() << " is no whole number";
    return n;
}

// Looks the code up by the exact full name and keeps it as text, since it is later typed into
// fields and compared as text.
QString memberCode(GymMonth& g, const QString& name)
{
    return g.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m1 FROM alu WHERE m2 = ?"), {name});
}

// Starts after the fixed rows, so headings are left out and index 0 of the result is the first
// data row. Whoever goes back from an index to a grid row must add the fixed rows again, as
// step09AgendaAndNotices does before its double click.
QStringList gridRows(FlexGrid* grid, int columns)
{
    QStringList out;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < columns; ++c) cells << grid->textMatrix(r, c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// A sale line as the cashier types it: the quantity, then the description left.
void saleLine(sales::SaleWindow* w, const QString& quantity, const QString& description)
{
    // The quantity is set before the description because leaving the description with Tab is what
    // enters the line. Setting the text alone would not do it, hence the real key press. With 2
    // and the water at 3,50 the total t1 then reads 7,00.
    w->field(QStringLiteral("un"))->setFocus();
    sales::setTextOf(w->field(QStringLiteral("un")), quantity);
    QWidget* a1 = w->field(QStringLiteral("a1"));
    a1->setFocus();
    sales::setTextOf(a1, description);
    QTest::keyClick(a1, Qt::Key_Tab);
    GymMonth::settle();
}

// Fills one line of the split and adds it. The days are counted from the day of the sale, so 0
// falls due on that day and 32 falls on day.addDays(32). The destination must be spelled as in the
// combo box: CAIXA goes to the cash book, CONTAS to the receivables.
void instalment(sales::InstalmentDialog* d, const char* value, const char* destination, int days)
{
    GymMonth::type(d, QStringLiteral("C5"), QString::fromLatin1(value));
    qobject_cast<QComboBox*>(d->field(QStringLiteral("C6")))->setCurrentText(QString::fromLatin1(destination));
    GymMonth::type(d, QStringLiteral("C8"), QString::number(days));
    d->addLine();
    GymMonth::settle();
}

}  // namespace

// Two products sold: water over the counter, whey charged to a member and
// split into instalments, one to the cash book and two to the receivables.
void step06Sales(GymMonth& g)
{
    g.advanceTo(g.today().addDays(1), QTime(8, 0));
    gSalesDay = g.today();
    // The birthday is taken in the year of the sale. It must lie at least two days ahead, because
    // step08Training uses the day after the sale and the clock has to move forward again for
    // step09AgendaAndNotices.
    gNoticesDay = QDate(gSalesDay.year(), kPayerBirthDate.month(), kPayerBirthDate.day());
    ASSERT_GT(gSalesDay.daysTo(gNoticesDay), 1) << "the payer's birthday comes after the card day";
    const QDate day = gSalesDay;
    // Used as the term of the second instalment, which makes it fall due exactly on the day the
    // notices are counted.
    const int toNotices = int(day.daysTo(gNoticesDay));
    EXPECT_EQ(stockOf(g, kWater.name), kWater.stock);
    EXPECT_EQ(stockOf(g, kWhey.name), kWhey.stock);
    // The later sums name only the entries made by these steps. Anything already in the book for
    // this day would upset the closing balance checked in step07BillsAndTill.
    ASSERT_EQ(cashBalance(g.folder.path(), day, day), 0) << "the day starts with an empty cash book";

    // The till opens with 50,00 of change.
    auto* caixa = openFromMenu<cashbook::CashBookWindow>(g, "kjkio", "CAIXA", kTillPassword);
    ASSERT_TRUE(caixa);
    GymMonth::click(caixa, QStringLiteral("Command10"));
    auto* opening = qobject_cast<cashbook::TillDialog*>(g.find(QStringLiteral("ABRECX")));
    ASSERT_TRUE(opening);
    opening->amountBox()->setValue(QStringLiteral("50,00"));
    // Confirming writes a credit of 50,00 whose A3 holds the time of the clock, 08:00:00, where a
    // sale has its number. The file check at the end of this step relies on that hour.
    opening->confirm();
    GymMonth::settle();
    EXPECT_EQ(caixa->balanceShown(), QStringLiteral("50,00"));
    closeWindow(caixa);

    // The supplier delivers a box of twelve waters.
    g.prompt.clear();
    auto* movi = qobject_cast<sales::StockMovementWindow*>(g.open(QStringLiteral("MOVI")));
    ASSERT_TRUE(movi);
    // The movement is already set to incoming goods when the window opens, so the kind is not
    // chosen here. Were another kind preset, the twelve waters could not be expected on top of the
    // stock.
    EXPECT_EQ(sales::textOf(movi->field(QStringLiteral("A1"))), QStringLiteral("ENTRADA"));
    sales::setTextOf(movi->field(QStringLiteral("A5")), kSupplier);
    GymMonth::type(movi, QStringLiteral("p1"), kWater.name);
    GymMonth::type(movi, QStringLiteral("p3"), QStringLiteral("12"));
    GymMonth::type(movi, QStringLiteral("p4"), QStringLiteral("1,20"));
    movi->addLine();
    // The stock is read only after the save and is then twelve higher than the starting stock.
    movi->save();
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Movimentação gravada com sucesso.")});
    closeWindow(movi);
    EXPECT_EQ(stockOf(g, kWater.name), kWater.stock + 12);

    // Over the counter: two waters, paid with 10,00.
    g.prompt.clear();
    auto* sale = openFromMenu<sales::SaleWindow>(g, "jkljkl", "Venda");
    ASSERT_TRUE(sale);
    saleLine(sale, QStringLiteral("2"), kWater.name);
    EXPECT_EQ(sale->text(QStringLiteral("t1")), QStringLiteral("7,00"));
    sales::setTextOf(sale->field(QStringLiteral("A4")), QStringLiteral("DINHEIRO"));
    GymMonth::type(sale, QStringLiteral("t2"), QStringLiteral("10"));
    // The change is worked out while the amount is typed: 10,00 paid less 7,00 due gives 3,00. The
    // same three figures must come out on the coupon.
    EXPECT_EQ(sale->text(QStringLiteral("t3")), QStringLiteral("3,00"));
    // The clock is set to the second just before saving, because the coupon prints the hour and is
    // compared as a whole line, 08:15:30.
    g.advanceTo(day, QTime(8, 15, 30));
    sale->save();
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Venda registrada sob nr. 000001")});
    const QString counterSale = sale->number();
    ASSERT_EQ(counterSale, QStringLiteral("000001"));
    // Emptied once here and not again in this step, so the counter sale is job 0 and the member's
    // sale job 1.
    g.coupons.jobs.clear();
    sale->print();
    ASSERT_EQ(g.coupons.jobs.size(), 1);
    const QStringList coupon = g.coupons.jobs[0].lines;
    for (const QString& line : {QStringLiteral(" ") + kGymName, QStringLiteral(" Nr......: 000001"),
                                QStringLiteral(" Data....: %1  Hora: 08:15:30").arg(dmy(day)), QStringLiteral(" Total R$: 7,00"),
                                QStringLiteral(" Valor Pago R$: 10,00"), QStringLiteral(" Troco R$: 3,00")})
        EXPECT_TRUE(coupon.contains(line)) << line.toStdString() << "\n" << coupon.join(QLatin1Char('\n')).toStdString();
    // The product is looked for in the whole coupon as a piece of text, not as a full line, so the
    // check does not depend on how the item line is laid out.
    EXPECT_TRUE(coupon.join(QLatin1Char('\n')).contains(QStringLiteral("AGUA MINERAL"))) << coupon.join(QLatin1Char('\n')).toStdString();

    // Charged to the member: two wheys, in three instalments.
    g.prompt.clear();
    // F2 starts a new sale in the same window. The items of the first one must be gone, since the
    // second is expected to hold two wheys alone and to take the next number, 000002.
    QTest::keyClick(sale, Qt::Key_F2);
    saleLine(sale, QStringLiteral("2"), kWhey.name);
    sales::setTextOf(sale->field(QStringLiteral("alu")), kPayer);
    EXPECT_EQ(sale->text(QStringLiteral("alu")), kPayer);
    sales::setTextOf(sale->field(QStringLiteral("A4")), QStringLiteral("CARTÃO DE CRÉDITO"));
    sale->save();
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Venda registrada sob nr. 000002")});
    ASSERT_EQ(sale->number(), QStringLiteral("000002"));
    sale->print();
    ASSERT_EQ(g.coupons.jobs.size(), 2);
    EXPECT_TRUE(g.coupons.jobs[1].lines.contains(QStringLiteral(" NOME:") + kPayer)) << g.coupons.jobs[1].lines.join(u'\n').toStdString();
    EXPECT_TRUE(g.coupons.jobs[1].lines.contains(QStringLiteral(" Total R$: 259,80")));

    // The split is opened only after the sale is saved, since the instalments carry its number.
    // The dialog brings over the total, 2 x 129,90 = 259,80, and the member's name.
    GymMonth::click(sale, QStringLiteral("Command3"));
    auto* split = qobject_cast<sales::InstalmentDialog*>(g.find(QStringLiteral("vendaparcela")));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->text(QStringLiteral("D1")), QStringLiteral("259,80"));
    EXPECT_EQ(split->text(QStringLiteral("D2")), kPayer);
    // The three values must add up to the sale: 59,80 + 100,00 + 100,00 = 259,80. The first is due
    // at once in the cash book, the second on the payer's birthday and the third later. The
    // birthday has to come before day 32, because the receivables are read back in order of date
    // with the birthday first.
    instalment(split, "59,80", "CAIXA", 0);
    instalment(split, "100,00", "CONTAS", toNotices);
    instalment(split, "100,00", "CONTAS", 32);
    EXPECT_EQ(gridRows(split->lines(), 3),
              (QStringList{dmy(day) + QStringLiteral("|59,80|CAIXA"), dmy(gNoticesDay) + QStringLiteral("|100,00|CONTAS"),
                           dmy(day.addDays(32)) + QStringLiteral("|100,00|CONTAS")}));
    g.prompt.clear();
    split->confirmInstalments();
    GymMonth::settle();
    // An accepted split closes without any message. A refusal would show either as a prompt or as
    // a dialog still open, so both are checked.
    EXPECT_TRUE(g.prompt.shown().isEmpty()) << g.prompt.texts().join(u'\n').toStdString();
    EXPECT_FALSE(g.find(QStringLiteral("vendaparcela")));
    closeWindow(sale);

    // The files: the items, the stock, the cash book and the receivables.
    EXPECT_EQ(rowsOf(g, "C20.Mdb", "SELECT CODIGO, DATA, PLACA, QT, A1, A2, ST, T1, T3 FROM C20 ORDER BY CODIGO"),
              (QStringList{QStringLiteral("000001|%1||2|%2|3,50|7,00|7,00|7,00").arg(dmy(day), kWater.name),
                           QStringLiteral("000002|%1|%2|2|%3|129,90|259,80|259,80|259,80").arg(dmy(day), kPayer, kWhey.name)}));
    EXPECT_EQ(stockOf(g, kWater.name), kWater.stock + 12 - 2);
    EXPECT_EQ(stockOf(g, kWhey.name), kWhey.stock - 2);
    // The two wheys sold bring the stock under its minimum. This is what gives the one product to
    // buy among the notices in step09AgendaAndNotices, so changing the quantity or the minimum
    // would change that count too.
    EXPECT_LT(kWhey.stock - 2, kWhey.minimum);
    // Sorted by codigo, the entries come in the order they were made: the opening, the counter
    // sale and the first instalment. The instalment stands at 59,80 and not at the full 259,80,
    // and has no means of payment.
    EXPECT_EQ(rowsOf(g, "Caixa.Mdb", "SELECT A2, A3, A4, A5, A6, NOME FROM CADA WHERE A1 = ? ORDER BY codigo", {day}),
              (QStringList{QStringLiteral("Crédito|08:00:00||50,00|Abertura de cx - saldo inicial.|"),
                           QStringLiteral("Crédito|000001|DINHEIRO|7,00|Venda rapida|"),
                           QStringLiteral("Crédito|000002||59,80|Venda %1|Venda Produto").arg(kPayer)}));
    EXPECT_EQ(rowsOf(g, "CAIXA1.Mdb", "SELECT A1, A3, A4, A5, A6 FROM CADA WHERE NOME = ? AND A6 LIKE 'Venda%' ORDER BY A1", {kPayer}),
              (QStringList{QStringLiteral("%1|000002|A|100,00|Venda Nr. 000002").arg(dmy(gNoticesDay)),
                           QStringLiteral("%1|000002|A|100,00|Venda Nr. 000002").arg(dmy(day.addDays(32)))}));
    // The instalments add up to the sale, to the cent.
    EXPECT_EQ(5980 + stored(g, "CAIXA1.Mdb", "SELECT sum(A5) FROM CADA WHERE A6 = 'Venda Nr. 000002'").toLongLong(),
              Money::parse(QStringLiteral("259,80"))->cents());

    // The receipt window lists the member's open instalments like fees.
    auto* recibo = openFromMenu<fees::ReceiptWindow>(g, "jkluio", "RECIBO");
    ASSERT_TRUE(recibo);
    set(recibo, "r1", kPayer);
    GymMonth::click(recibo, QStringLiteral("Command4"));
    // The first column, the due date, is enough to recognise an instalment. The dates are looked
    // for one by one, so other open rows of the member do not disturb the check.
    const QStringList open = gridRows(child<FlexGrid>(recibo, "Grid1"), 1);
    EXPECT_TRUE(open.contains(dmy(gNoticesDay))) << open.join(u',').toStdString();
    EXPECT_TRUE(open.contains(dmy(day.addDays(32)))) << open.join(u',').toStdString();
    closeWindow(recibo);
}

// A bill from the supplier settled with a debit of the cash book, another
// left for later; the till closes and the day and period reports are staged.
void step07BillsAndTill(GymMonth& g)
{
    const QDate day = gSalesDay;
    // The hour matters: the closing entry is later found by its A3 of 17:30:00.
    g.advanceTo(day, QTime(17, 30));
    g.prompt.clear();
    auto* pagar = openFromMenu<payables::PayablesWindow>(g, "hjkuyi", "Pagar");
    ASSERT_TRUE(pagar);
    // Enters one bill and returns its code. The code is read after the save and before mnuNovo
    // makes the form ready for the next bill. Only the last prompt is compared, as the prompts are
    // not cleared between the two bills.
    const auto enterBill = [&](const char* document, const char* amount, const QDate& due, const char* history) {
        pagar->setText(QStringLiteral("C6"), kSupplier);
        pagar->setText(QStringLiteral("C3"), QString::fromLatin1(document));
        pagar->setText(QStringLiteral("C5"), QString::fromLatin1(amount));
        pagar->setText(QStringLiteral("C2"), dmy(due));
        pagar->setText(QStringLiteral("C9"), QString::fromUtf8(history));
        GymMonth::click(pagar, QStringLiteral("mnuGrava"));
        EXPECT_EQ(g.prompt.lastText(), QStringLiteral("Operação gravada com sucesso."));
        const QString code = pagar->text(QStringLiteral("CD"));
        GymMonth::click(pagar, QStringLiteral("mnuNovo"));
        return code;
    };
    const QString freight = enterBill("NF-1234", "45,00", day, "Frete das mercadorias");
    // Due on the notices day and left open on purpose, so that exactly one bill is due when
    // step09AgendaAndNotices counts them. The freight is settled below and must not be counted.
    const QString stock = enterBill("NF-1300", "800,00", gNoticesDay, "Reposição do estoque");
    EXPECT_EQ(rowsOf(g, "Pagar.mdb", "SELECT CODIGO, TP, C2, C3, C5, C6 FROM CADA ORDER BY CODIGO"),
              (QStringList{QStringLiteral("%1|A|%2|NF-1234|45,00|%3").arg(freight, dmy(day), kSupplier),
                           QStringLiteral("%1|A|%2|NF-1300|800,00|%3").arg(stock, dmy(gNoticesDay), kSupplier)}));

    // The freight is paid from the till.
    GymMonth::click(pagar, QStringLiteral("mnuPesquisa"));
    auto* search = qobject_cast<payables::PayablesSearchWindow*>(g.find(QStringLiteral("pagbus")));
    ASSERT_TRUE(search);
    GymMonth::type(search, QStringLiteral("CD"), freight);
    EXPECT_EQ(GymMonth::text(search, QStringLiteral("Q1")), kSupplier);
    EXPECT_EQ(GymMonth::text(search, QStringLiteral("Q3")), QStringLiteral("45,00"));
    EXPECT_EQ(GymMonth::text(search, QStringLiteral("Q5")), dmy(day));
    g.prompt.clear();
    // The answer is given before the click, because the question comes up while the click is being
    // handled. With yes the bill is settled and also debited to the cash book, which the balance
    // further down needs.
    g.prompt.answerYes();
    GymMonth::click(search, QStringLiteral("Command3"));
    EXPECT_EQ(g.prompt.texts(), (QStringList{QStringLiteral("Deseja debitar o caixa?"), QStringLiteral("Operação realizada com sucesso.")}));
    closeWindow(search);
    closeWindow(pagar);
    // Settling turns TP from A to B and fills in the payment date and the amount paid. Both are
    // joined inside the SQL, so they read as an ISO date and as 4500 cents. The other bill must
    // keep its A.
    EXPECT_EQ(stored(g, "Pagar.mdb", "SELECT TP || '|' || C11 || '|' || C14 FROM CADA WHERE CODIGO = ?", {freight}),
              QStringLiteral("B|%1|4500").arg(iso(day)));
    EXPECT_EQ(stored(g, "Pagar.mdb", "SELECT TP FROM CADA WHERE CODIGO = ?", {stock}), QStringLiteral("A"));
    // Read before the till closes, while the freight is the debit to be found; the closing adds a
    // debit of its own, after which this query could give either.
    EXPECT_EQ(stored(g, "Caixa.Mdb", "SELECT A1 || '|' || A3 || '|' || A5 || '|' || A6 FROM CADA WHERE A2 = 'Débito'"),
              QStringLiteral("%1|NF-1234|4500|%2").arg(iso(day), kSupplier));

    // The till closes with what the day left in it.
    const qint64 balance = cashBalance(g.folder.path(), day, day);
    // Opening 50,00, counter sale 7,00 and first instalment 59,80, less the freight of 45,00,
    // leave 71,80. The two later instalments are not in the book yet.
    EXPECT_EQ(balance, 5000 + 700 + 5980 - 4500);
    auto* caixa = openFromMenu<cashbook::CashBookWindow>(g, "kjkio", "CAIXA", kTillPassword);
    ASSERT_TRUE(caixa);
    // One row of the grid is the heading. The four entries are the opening, two credits from sales
    // and the freight. A7 shows the debits, 45,00, and A8 the credits, 116,80.
    EXPECT_EQ(caixa->grid()->rows() - 1, 4);
    EXPECT_EQ(caixa->balanceShown(), money(balance));
    EXPECT_EQ(GymMonth::text(caixa, QStringLiteral("A7")), QStringLiteral("45,00"));
    EXPECT_EQ(GymMonth::text(caixa, QStringLiteral("A8")), money(5000 + 700 + 5980));
    GymMonth::click(caixa, QStringLiteral("Command9"));
    auto* closing = qobject_cast<cashbook::TillDialog*>(g.find(QStringLiteral("FECHACX")));
    ASSERT_TRUE(closing);
    // The dialog proposes the whole balance. Confirmed as it stands, it is written as a withdrawal
    // of 71,80, which brings both the window and the file to zero.
    EXPECT_EQ(closing->amountBox()->text(), money(balance));
    closing->confirm();
    GymMonth::settle();
    EXPECT_EQ(caixa->balanceShown(), QStringLiteral("0,00"));
    EXPECT_EQ(rowsOf(g, "Caixa.Mdb", "SELECT A2, A5, A6 FROM CADA WHERE A1 = ? AND A3 = '17:30:00'", {day}),
              QStringList{QStringLiteral("Débito|%1|Fechamento de cx - retirada.").arg(money(balance))});
    EXPECT_EQ(cashBalance(g.folder.path(), day, day), 0);

    // The day report: the day's entries, with the day's own balance.
    g.reports.requests.clear();
    GymMonth::click(caixa, QStringLiteral("Command8"));
    ASSERT_EQ(g.reports.requests.size(), 1);
    EXPECT_EQ(g.reports.requests[0].templateName, QStringLiteral("cximpe.rpt"));
    const QStringList dayCodes = rowsOf(g, "Caixa.Mdb", "SELECT codigo FROM CADA WHERE A1 = ? ORDER BY codigo", {day});
    // The report is fed from a data file of its own, so the codes there are compared with those of
    // the day in the cash book. The balance repeated on its rows is 0,00 because the till is
    // already closed.
    EXPECT_EQ(rowsOf(g, "Rela2cx.Mdb", "SELECT CODIGO FROM Rela2 ORDER BY CODIGO"), dayCodes);
    EXPECT_EQ(rowsOf(g, "Rela2cx.Mdb", "SELECT DISTINCT NOME, SALDO FROM Rela2"), QStringList{kGymName + QStringLiteral("|0,00")});
    closeWindow(caixa);

    // The period report from the first day of the month: every entry, and
    // the balance of them all.
    auto* period = g.open(QStringLiteral("Impecx"));
    ASSERT_TRUE(period);
    set(period, "A2", dmy(kFirstDay));
    set(period, "A3", dmy(day));
    g.reports.requests.clear();
    GymMonth::click(period, QStringLiteral("SSCommand7"));
    ASSERT_EQ(g.reports.requests.size(), 1);
    EXPECT_EQ(g.reports.requests[0].templateName, QStringLiteral("R5.rpt"));
    // Both limits belong to the period. DISTINCT then shows that every row carries one and the
    // same balance, which must equal the sum worked out by cashBalance for the same days.
    EXPECT_EQ(rowsOf(g, "Rela2.Mdb", "SELECT CODIGO FROM Rela2 ORDER BY CODIGO"),
              rowsOf(g, "Caixa.Mdb", "SELECT codigo FROM CADA WHERE A1 BETWEEN ? AND ? ORDER BY codigo", {kFirstDay, day}));
    EXPECT_EQ(rowsOf(g, "Rela2.Mdb", "SELECT DISTINCT SALDO FROM Rela2"),
              QStringList{money(cashBalance(g.folder.path(), kFirstDay, day))});
    closeWindow(period);
}

// The payer's exercise card and assessment, printed; the payer then finds
// the card with the password the reception gave her.
void step08Training(GymMonth& g)
{
    g.advanceTo(gSalesDay.addDays(1), QTime(7, 30));
    const QString code = memberCode(g, kPayer);
    ASSERT_FALSE(code.isEmpty());
    // Mixed case on purpose: the look-up at the end of this step types it all in capitals and must
    // still find the card.
    const QString password = QStringLiteral("Ana2026");

    // The reception gives the payer her password and records her e-mail
    // address, and that of the member with the photo.
    g.prompt.clear();
    auto* aluno = openFromMenu<members::MemberWindow>(g, "sdjjj", "ALUNO");
    ASSERT_TRUE(aluno);
    const QStringList mailed{kPayer, kWithPhoto};
    for (const QString& name : mailed) {
        GymMonth::type(aluno, QStringLiteral("M1"), memberCode(g, name));
        // Typing the code loads the member. The name is checked first, so that a password or
        // address written to the wrong person is noticed. The same window serves both members in
        // turn.
        EXPECT_EQ(GymMonth::text(aluno, QStringLiteral("M2")), name);
        if (name == kPayer) set(aluno, "M21", password);
        // The address is kept in the map before it is typed, as step09AgendaAndNotices later
        // compares the mailing list with it and reads the messages sent to it. The member called
        // kLate gets none and so must stay off that list.
        gAddresses[name] = kv::test::SmtpSink::freshAddress(name.section(u' ', 0, 0).toLower());
        set(aluno, "M23", gAddresses[name]);
        GymMonth::click(aluno, QStringLiteral("mnuConfirma"));
    }
    EXPECT_EQ(g.prompt.texts(), QStringList(mailed.size(), QStringLiteral("Operação confirmada.")));
    closeWindow(aluno);
    EXPECT_EQ(rowsOf(g, "ALU.Mdb", "SELECT m2, m13, m21, m23 FROM alu ORDER BY m1"),
              (QStringList{line({kPayer, QStringLiteral("ATIVO"), password, gAddresses[kPayer]}),
                           line({kLate, QStringLiteral("ATIVO"), QString(), QString()}),
                           line({kWithPhoto, QStringLiteral("ATIVO"), QString(), gAddresses[kWithPhoto]})}));

    // The card: two exercises of the catalogue and a measure.
    g.prompt.clear();
    auto* ficha = openFromMenu<training::ExerciseCardWindow>(g, "fwrasd", "FICHA");
    ASSERT_TRUE(ficha);
    GymMonth::type(ficha, QStringLiteral("M2"), kPayer);
    EXPECT_EQ(GymMonth::text(ficha, QStringLiteral("M1")), code);
    // Return in the weight field is what enters the exercise, so that field needs the focus before
    // the key is pressed. The exercise name is set as edited text in the combo box.
    const auto exercise = [&](const char* type, const char* series, const char* weight) {
        child<QComboBox>(ficha, "P1")->setEditText(QString::fromUtf8(type));
        set(ficha, "P2", QString::fromLatin1(series));
        auto* p3 = child<QLineEdit>(ficha, "P3");
        p3->setText(QString::fromLatin1(weight));
        p3->setFocus();
        QTest::keyClick(p3, Qt::Key_Return);
        GymMonth::settle();
    };
    exercise("SUPINO RETO", "3x12", "40");
    exercise("LEG PRESS", "4x10", "120");
    // Both tabs are turned before the measure is typed into E1. The exercises and the measure are
    // then saved together by one confirmation.
    child<QTabWidget>(ficha, "SSTab2")->setCurrentIndex(1);
    child<QTabBar>(ficha, "SSTab1")->setCurrentIndex(0);
    GymMonth::settle();
    GymMonth::type(ficha, QStringLiteral("E1"), QStringLiteral("72,5"));
    GymMonth::click(ficha, QStringLiteral("SSCommand1"));
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Operação confirmada com sucesso.")});
    // Rows without a series are left out, so only the exercises count. Sorting by name puts LEG
    // PRESS first although it was entered second; the look-up window further down shows them in
    // the order of entry.
    EXPECT_EQ(rowsOf(g, "ficha.MDB", "SELECT P1, P2, P3 FROM ficha WHERE codigo = ? AND P2 <> '' ORDER BY P1", {code}),
              (QStringList{QStringLiteral("LEG PRESS|4x10|120"), QStringLiteral("SUPINO RETO|3x12|40")}));
    // The measure and the date are repeated on the rows of the card: one distinct value in e1
    // means no row holds a different weight. Even joined in the SQL the date reads dd/MM/yyyy, so
    // it is expected with dmy and not with iso.
    EXPECT_EQ(stored(g, "ficha.MDB", "SELECT count(DISTINCT e1) || '|' || max(e1) || '|' || max(dt) FROM ficha WHERE codigo = ?", {code}),
              QStringLiteral("1|72,5|%1").arg(dmy(g.today())));

    // Printed: the sheet, the assessment and the coupon.
    g.prompt.clear();
    g.reports.requests.clear();
    // The two reports are told apart by position, so the sheet must be asked for before the
    // assessment.
    GymMonth::click(ficha, QStringLiteral("FFDD"));
    GymMonth::click(ficha, QStringLiteral("Command5"));
    ASSERT_EQ(g.reports.requests.size(), 2);
    EXPECT_EQ(g.reports.requests[0].templateName, QStringLiteral("ficha.rpt"));
    EXPECT_EQ(g.reports.requests[1].templateName, QStringLiteral("serie.rpt"));
    EXPECT_EQ(rowsOf(g, "fichax.MDB", "SELECT nome, codigo, m2, P1 FROM ficha ORDER BY P1"),
              (QStringList{QStringLiteral("%1|%2|%3|LEG PRESS").arg(kGymName, code, kPayer),
                           QStringLiteral("%1|%2|%3|SUPINO RETO").arg(kGymName, code, kPayer)}));
    EXPECT_EQ(rowsOf(g, "serie.MDB", "SELECT nome, M1, e1 FROM A1"), QStringList{QStringLiteral("%1|%2|72,5").arg(kGymName, code)});
    g.prompt.answerYes();
    // The coupons of the sales are still in the list, so the new one is found by counting up from
    // here and taking the last.
    const int couponsBefore = g.coupons.jobs.size();
    GymMonth::click(ficha, QStringLiteral("dfdfd"));
    ASSERT_EQ(g.coupons.jobs.size(), couponsBefore + 1);
    const QStringList coupon = g.coupons.jobs.last().lines;
    EXPECT_TRUE(coupon.contains(QStringLiteral("Nome:   ") + kPayer)) << coupon.join(u'\n').toStdString();
    EXPECT_TRUE(coupon.contains(QStringLiteral(" SUPINO RETO  3x12  40"))) << coupon.join(u'\n').toStdString();
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Confirma impressão, formato cupom?")});
    closeWindow(ficha);

    // The member at the card look-up, her password typed as she remembers it.
    auto* lookup = openFromMenu<training::CardLookupWindow>(g, "fghfgh", "FICHAver");
    ASSERT_TRUE(lookup);
    auto* box = child<QLineEdit>(lookup, "M1");
    box->setFocus();
    // In this window M1 takes the password, not the member's code as in the member window. Return
    // starts the search, and the name and the card then appear together.
    box->setText(password.toUpper());
    QTest::keyClick(box, Qt::Key_Return);
    GymMonth::settle();
    EXPECT_EQ(GymMonth::text(lookup, QStringLiteral("NOME")), kPayer);
    EXPECT_EQ(gridRows(lookup->grid(), 3),
              (QStringList{QStringLiteral("SUPINO RETO|3x12|40"), QStringLiteral("LEG PRESS|4x10|120")}));
    closeWindow(lookup);
}

// The agenda of the day, a weekly class, a reminder and a visitor; the
// notices count them with the bills, receivables, birthdays and products of
// today; a template goes by e-mail to every member with an address.
void step09AgendaAndNotices(GymMonth& g)
{
    const QDate day = gNoticesDay;
    g.advanceTo(day, QTime(8, 0));

    g.prompt.clear();
    auto* agenda = openFromMenu(g, "ffe", "AGENDA");
    ASSERT_TRUE(agenda);
    // The date comes filled in with today, so only the hour and the text are given. This is the
    // first of the two appointments the notices count.
    EXPECT_EQ(GymMonth::text(agenda, QStringLiteral("A1")), dmy(day));
    set(agenda, "A2", QStringLiteral("10:00"));
    set(agenda, "A5", QStringLiteral("Avaliação física - ") + kWithPhoto);
    GymMonth::click(agenda, QStringLiteral("Command1"));
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
    closeWindow(agenda);

    g.prompt.clear();
    auto* weekly = g.open(QStringLiteral("AGENDA4"));
    ASSERT_TRUE(weekly);
    // dayOfWeek runs from 1 for Monday to 7, while the list of names starts at 0, hence the minus
    // one. Taking today's own weekday makes the first class fall today; with 4 in C2 the others
    // follow after 7, 14 and 21 days.
    const QString weekday = agenda::weekdayNames().value(day.dayOfWeek() - 1);
    set(weekly, "C1", weekday);
    EXPECT_EQ(GymMonth::text(weekly, QStringLiteral("C1")), weekday);
    set(weekly, "C2", QStringLiteral("4"));
    set(weekly, "C3", QStringLiteral("18:00"));
    set(weekly, "C4", kModality);
    set(weekly, "C5", QStringLiteral("Treino funcional"));
    GymMonth::click(weekly, QStringLiteral("CConfirma"));
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Agendamento realizado com sucesso.")});
    closeWindow(weekly);
    EXPECT_EQ(rowsOf(g, "AGENDA.Mdb", "SELECT A1, A2, A5 FROM AGENDA WHERE A5 = 'Treino funcional' ORDER BY A1"),
              (QStringList{dmy(day) + QStringLiteral("|18:00|Treino funcional"), dmy(day.addDays(7)) + QStringLiteral("|18:00|Treino funcional"),
                           dmy(day.addDays(14)) + QStringLiteral("|18:00|Treino funcional"),
                           dmy(day.addDays(21)) + QStringLiteral("|18:00|Treino funcional")}));

    g.prompt.clear();
    auto* lembra = openFromMenu(g, "fgrtrt", "LEMBRA");
    ASSERT_TRUE(lembra);
    set(lembra, "A13", QStringLiteral("Pagar a reposição do estoque"));
    GymMonth::click(lembra, QStringLiteral("Command1"));
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Operação realizada com sucesso.")});
    closeWindow(lembra);

    g.prompt.clear();
    auto* visi = openFromMenu(g, "fg", "VISI");
    ASSERT_TRUE(visi);
    kv::setTextOf(child(visi, "P2"), QStringLiteral("JOÃO VISITANTE"));
    GymMonth::click(visi, QStringLiteral("SSCommand1"));
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Operação confirmada.")});
    closeWindow(visi);

    auto* main = g.find(QStringLiteral("INI"));
    ASSERT_TRUE(main);
    GymMonth::click(main, QStringLiteral("Command1"));
    auto* notices = qobject_cast<agenda::NoticesWindow*>(g.find(QStringLiteral("veraviso")));
    ASSERT_TRUE(notices);
    // Each count goes back to an earlier entry: the payer's birthday, the assessment and today's
    // class, the 800,00 bill, the 100,00 instalment, the whey under its minimum, the reminder and
    // the visitor. The list must be read before the receipt below, which settles that instalment.
    EXPECT_EQ(gridRows(notices->list(), 2),
              (QStringList{QStringLiteral("Aniversariante(s) do dia|1"), QStringLiteral("Agendamento(s)|2"),
                           QStringLiteral("Conta(s) a pagar|1"), QStringLiteral("Conta(s) a receber|1"),
                           QStringLiteral("Produto(s) comprar|1"), QStringLiteral("Lembrete(s)|1"),
                           QStringLiteral("Novos visitantes (2 dias)|1")}));
    closeWindow(notices);

    // On her birthday the payer pays the instalment due today, with a receipt.
    auto* recibo = openFromMenu<fees::ReceiptWindow>(g, "jkluio", "RECIBO");
    ASSERT_TRUE(recibo);
    // The number is read before the receipt is saved, as it is the key to the rows it leaves in
    // RECI.Mdb and Caixa.Mdb.
    const QString number = GymMonth::text(recibo, QStringLiteral("NN"));
    GymMonth::type(recibo, QStringLiteral("r1"), kPayer);
    GymMonth::click(recibo, QStringLiteral("Command4"));
    const QStringList open = gridRows(child<FlexGrid>(recibo, "Grid1"), 1);
    const int due = open.indexOf(dmy(day));
    ASSERT_GE(due, 0) << open.join(u',').toStdString();
    g.prompt.clear();
    // The list from gridRows leaves out the heading, so one is added: the first open item, index
    // 0, is grid row 1. The signal is emitted directly in place of a mouse double click and fills
    // in the amount of the instalment.
    emit child<FlexGrid>(recibo, "Grid1")->rowDoubleClicked(due + 1);
    GymMonth::settle();
    EXPECT_EQ(g.prompt.texts(), QStringList{});
    EXPECT_EQ(GymMonth::text(recibo, QStringLiteral("R7")), QStringLiteral("100,00"));
    GymMonth::type(recibo, QStringLiteral("R3"), QStringLiteral("PARCELA DA VENDA 000002"));
    GymMonth::type(recibo, QStringLiteral("A4"), QStringLiteral("PIX"));
    GymMonth::type(recibo, QStringLiteral("R12"), kTeacher);
    GymMonth::click(recibo, QStringLiteral("bgh"));
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
    closeWindow(recibo);
    EXPECT_EQ(rowsOf(g, "RECI.Mdb", "SELECT R1, R3, R6, R7 FROM RECI WHERE CODIGO = ?", {number}),
              QStringList{line({kPayer, QStringLiteral("PARCELA DA VENDA 000002"), dmy(day), QStringLiteral("100,00")})});
    // Only the instalment paid turns from A to F and gets its payment date in DP. The one due 32
    // days after the sale must stay open with an empty date.
    EXPECT_EQ(rowsOf(g, "CAIXA1.Mdb", "SELECT A1, A4, A5, DP FROM CADA WHERE A6 = 'Venda Nr. 000002' ORDER BY A1"),
              (QStringList{line({dmy(day), QStringLiteral("F"), QStringLiteral("100,00"), dmy(day)}),
                           line({dmy(gSalesDay.addDays(32)), QStringLiteral("A"), QStringLiteral("100,00"), QString()})}));
    // The receipt also makes one credit in the cash book, tied to it by the receipt number in A3
    // and dated today.
    EXPECT_EQ(rowsOf(g, "Caixa.Mdb", "SELECT A1, A2, A3, A4, A5, A6 FROM CADA WHERE A3 = ?", {number}),
              QStringList{line({dmy(day), QStringLiteral("Crédito"), number, QStringLiteral("PIX"), QStringLiteral("100,00"), kPayer})});

    // A template, then the message to the members' list through the sink.
    g.prompt.clear();
    auto* server = g.open(QStringLiteral("Server"));
    ASSERT_TRUE(server);
    GymMonth::click(server, QStringLiteral("Cadastra"));
    auto* templates = qobject_cast<agenda::EmailTemplatesWindow*>(g.find(QStringLiteral("cademail")));
    ASSERT_TRUE(templates);
    const QString subject = QStringLiteral("Horário de fim de ano");
    const QString message = QStringLiteral("A academia fecha em 25/12 e 01/01. Bons treinos!");
    set(templates, "A1", subject);
    set(templates, "A2", message);
    templates->save();
    GymMonth::settle();
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Inclusão realizada com sucesso.")});
    closeWindow(templates);
    closeWindow(server);

    // The window was closed after the template was saved and is opened again here, so the new
    // subject is looked for in a freshly opened window.
    server = g.open(QStringLiteral("Server"));
    ASSERT_TRUE(server);
    auto* email = qobject_cast<agenda::EmailWindow*>(server);
    auto* assunto = child<QComboBox>(server, "Assunto");
    const int at = assunto->findText(subject);
    ASSERT_GE(at, 0);
    assunto->setCurrentIndex(at);
    // Setting the index from code does not emit activated, which Qt keeps for a choice made by the
    // user. It is emitted by hand so that the window loads the message of the template.
    emit assunto->activated(at);
    EXPECT_EQ(GymMonth::text(server, QStringLiteral("Mensagem")), message);
    set(server, "SMTP", GymMonth::smtpServer());
    set(server, "De", QStringLiteral("academia@example.org"));
    // The button is found by its full text, and that includes the twenty blanks at its end.
    GymMonth::click(server, QStringLiteral("02- Mostrar lista do cadastro") + QString(20, u' '));
    // The list is read aside; the person sends once it has come.
    EXPECT_TRUE(QTest::qWaitFor([server] { return !server->property("kvListPending").toBool(); }, 5000));
    // Two members have an address and are listed in order; the third has none and does not appear.
    // The list is complete only once the pending property has gone false.
    EXPECT_EQ(gridRows(email->recipients(), 2),
              (QStringList{line({gAddresses[kPayer], kPayer}), line({gAddresses[kWithPhoto], kWithPhoto})}));
    g.prompt.clear();
    GymMonth::click(server, QStringLiteral("Enviar para todos"));
    // The messages go out while the window goes on; its summary comes at the end.
    const QDeadlineTimer sent(10000);
    while (email->sending() && !sent.hasExpired()) QTest::qWait(10);
    // Checked after the wait, since the summary comes when the last message is out. If sending
    // takes longer than ten seconds the loop ends and the test fails here rather than hanging.
    EXPECT_EQ(g.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
    for (const QString& address : gAddresses) {
        const QList<QJsonObject> got = kv::test::SmtpSink::messagesTo(address);
        // Exactly one message for each address: none would mean a lost message, two a double
        // sending. Stopping here also protects the reading of got[0] below.
        ASSERT_EQ(got.size(), 1) << address.toStdString();
        EXPECT_EQ(got[0].value(QStringLiteral("subject")).toString(), subject);
        EXPECT_TRUE(got[0].value(QStringLiteral("body")).toString().contains(message)) << got[0].value(QStringLiteral("body")).toString().toStdString();
    }
    closeWindow(server);
}

// The backup of the folder and the repair of every file; then the program
// starts on the backup copy and shows the same members, receipts and cash.
void step10Backup(GymMonth& g)
{
    g.advanceTo(g.today(), QTime(20, 0));
    g.prompt.clear();
    auto* backup = openFromMenu(g, "jhkuyi", "AUTO");
    ASSERT_TRUE(backup);
    // No is the answer to the question whether to open the backup folder. The report of success
    // comes before it, so two prompts are expected in that order, and their number is made sure of
    // before they are read by position.
    g.prompt.answerNo();
    GymMonth::click(backup, QStringLiteral("Realiza BACKUP "));
    ASSERT_EQ(g.prompt.shown().size(), 2) << g.prompt.texts().join(u'\n').toStdString();
    EXPECT_TRUE(g.prompt.shown()[0].text.startsWith(QStringLiteral("Operação realizada com sucesso.")));
    EXPECT_EQ(g.prompt.shown()[1].text, QStringLiteral("Deseja abrir a pasta de backup de hoje?"));
    closeWindow(backup);
    // The folder is named after the day, so the name must be asked for while the clock still
    // stands on the day of the backup.
    const QString copy = g.folder.file(shell::DataBackup::folderName(g.today()));
    ASSERT_TRUE(QDir(copy).exists());

    g.prompt.clear();
    auto* repair = openFromMenu(g, "manutencao", "REPARA");
    ASSERT_TRUE(repair);
    // Counted before the repair starts, because the question names this number and the list of
    // repaired files must reach the same one.
    const int files = child<QListWidget>(repair, "File1")->count();
    EXPECT_GT(files, 30);
    g.prompt.answerYes();
    GymMonth::click(repair, QStringLiteral("&REPARAR"));
    EXPECT_EQ(g.prompt.shown().first().text, QStringLiteral("Deseja reparar os %1 Bancos de Dados existentes?").arg(files));
    EXPECT_EQ(g.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(child<QListWidget>(repair, "List1")->count(), files);
    closeWindow(repair);

    // What the copy must hold, read from the working folder after the repair.
    struct Check {
        const char* file;
        const char* sql;
    };
    const Check checks[] = {
        {"ALU.Mdb", "SELECT m1, m2, m21, m23 FROM alu ORDER BY m1"},
        {"RECI.Mdb", "SELECT * FROM RECI ORDER BY CODIGO"},
        {"Caixa.Mdb", "SELECT * FROM CADA ORDER BY codigo"},
        {"CAIXA1.Mdb", "SELECT * FROM CADA ORDER BY CODIGO"},
        {"C20.Mdb", "SELECT * FROM C20 ORDER BY CODIGO, A1"},
        {"PRODU.MDB", "SELECT * FROM Cliente ORDER BY CD"},
        {"Pagar.mdb", "SELECT * FROM CADA ORDER BY CODIGO"},
    };
    // The copy was made before the repair. Equal rows therefore show two things at once: that the
    // backup took everything over, and that the repair changed nothing. Each query is sorted
    // because the lists are compared row by row.
    for (const Check& c : checks) {
        const QStringList here = rowsOf(g.folder.path(), QString::fromLatin1(c.file), QString::fromLatin1(c.sql));
        // Without this, two empty tables would count as a match.
        EXPECT_FALSE(here.isEmpty()) << c.file;
        EXPECT_EQ(rowsOf(copy, QString::fromLatin1(c.file), QString::fromLatin1(c.sql)), here) << c.file;
    }

    // The photos go with the copy.
    const auto photos = g.services.data.find(QStringLiteral("fotos"));
    ASSERT_TRUE(photos);
    // Built from the last part of the folder's path, so the same relative name serves both the
    // working folder and the copy.
    const QString photo = QFileInfo(*photos).fileName() + QStringLiteral("/%1.jpg").arg(kWithPhotoCode);
    ASSERT_TRUE(QFile::exists(g.folder.file(photo))) << photo.toStdString();
    EXPECT_EQ(kv::test::bytesOf(copy + u'/' + photo), kv::test::bytesOf(g.folder.file(photo)));

    // The program on the copy.
    g.useFolder(copy);
    ASSERT_TRUE(g.startProgram());
    EXPECT_EQ(GymMonth::text(g.find(QStringLiteral("INI")), QStringLiteral("nome")), kGymName);
    auto* aluno = openFromMenu<members::MemberWindow>(g, "sdjjj", "ALUNO");
    ASSERT_TRUE(aluno);
    for (const QString& row : rowsOf(g.folder.path(), QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m1, m2 FROM alu ORDER BY m1"))) {
        // Typing a code loads that member, so one window goes through them all. The receipts below
        // are called up the same way, by their number in tt.
        GymMonth::type(aluno, QStringLiteral("M1"), row.section(u'|', 0, 0));
        EXPECT_EQ(GymMonth::text(aluno, QStringLiteral("M2")), row.section(u'|', 1, 1));
    }
    closeWindow(aluno);

    auto* recibo = openFromMenu<fees::ReceiptWindow>(g, "jkluio", "RECIBO");
    ASSERT_TRUE(recibo);
    for (const QString& row :
         rowsOf(g.folder.path(), QStringLiteral("RECI.Mdb"), QStringLiteral("SELECT CODIGO, R1, R7 FROM RECI ORDER BY CODIGO"))) {
        GymMonth::type(recibo, QStringLiteral("tt"), row.section(u'|', 0, 0));
        EXPECT_EQ(GymMonth::text(recibo, QStringLiteral("r1")), row.section(u'|', 1, 1));
        EXPECT_EQ(child<MaskEdBox>(recibo, "R7")->value(), row.section(u'|', 2, 2));
    }
    closeWindow(recibo);

    auto* caixa = openFromMenu<cashbook::CashBookWindow>(g, "kjkio", "CAIXA", kTillPassword);
    ASSERT_TRUE(caixa);
    // The cash book is switched to all days, since the totals of a single day would not match the
    // count and the sum taken below.
    caixa->showAll();
    GymMonth::settle();
    // The whole book's totals are summed aside.
    ASSERT_TRUE(QTest::qWaitFor([caixa] { return !caixa->property("kvTotalsPending").toBool(); }, 10000));
    const int entries = stored(g, "Caixa.Mdb", "SELECT count(*) FROM CADA").toInt();
    EXPECT_EQ(caixa->grid()->rows() - 1, entries);
    // The early start date takes in the whole book, while entries dated after today would be left
    // out. Credits and debits are added up here independently of the window, whose balance must
    // agree to the cent.
    const qint64 all = cashBalance(g.folder.path(), QDate(2000, 1, 1), g.today());
    EXPECT_EQ(caixa->balanceShown(), money(all));
    closeWindow(caixa);
}

}  // namespace kv::e2e
