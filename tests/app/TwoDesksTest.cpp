// Two desks on one data folder, each running its own copy of the program's
// windows, both driven by clicks and keys only. While desk 1 shows a record,
// desk 2 deletes, replaces, settles or changes it through its own windows;
// desk 1's next click must then leave the rows desk 2 left as they were, tell
// the person, and write nothing of its own half way (no cash debit for a bill
// not paid, no sale half deleted).

#include "app/EveryWindow.h"
#include "support/Clicks.h"
#include "support/TestServices.h"
#include "widgets/BoundGrid.h"
#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace kv;

namespace {

// Desk 1 is the fixture's own window service; desk 2 a second one over the
// same folder, clock and prompt, as a second computer of the gym runs it.
struct Desks : test::TestServices {
    Desks() : TestServices(QDate(2026, 3, 10))
    {
        registerEveryWindow(services);
        deskTwoWindows.setModalBlocking(false);
        deskTwo = services;
        deskTwo.windows = &deskTwoWindows;
        registerEveryWindow(deskTwo);
    }
    ~Desks()
    {
        deskTwoWindows.endProgram();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Desks(const Desks&) = delete;
    Desks& operator=(const Desks&) = delete;

    WindowService& windowsOf(int desk) { return desk == 1 ? windows : deskTwoWindows; }
    // A window of the desk, opened by name. Modeless: one computer's window
    // never holds up another computer's.
    QWidget* open(int desk, const char* name)
    {
        QWidget* w = windowsOf(desk).open(QString::fromLatin1(name), OpenMode::Modeless);
        EXPECT_TRUE(w) << name;
        if (w) {
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << name;
        }
        return w;
    }
    QWidget* window(int desk, const char* name)
    {
        QWidget* w = windowsOf(desk).find(QString::fromLatin1(name));
        EXPECT_TRUE(w) << "desk " << desk << ": " << name;
        return w;
    }
    void run(const char* file, const char* statements) const
    {
        for (const QString& s : QString::fromUtf8(statements).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            folder.exec(QString::fromLatin1(file), s);
    }
    std::string value(const char* file, const char* sql) const
    {
        return folder.value(QString::fromLatin1(file), QString::fromUtf8(sql)).toStdString();
    }
    // Every column of the rows the query selects, as stored, a row a line.
    std::string rows(const char* file, const char* sql) const
    {
        const Connection db = folder.open(QString::fromLatin1(file));
        Rows r = db.query(QString::fromUtf8(sql));
        QStringList out;
        while (r.next()) {
            QStringList cells;
            for (int c = 0; c < r.columnCount(); ++c) cells << (r.isNull(c) ? QStringLiteral("NULL") : r.value(c).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out.join(QLatin1Char('\n')).toStdString();
    }
    std::string told() const { return prompt.texts().join(QLatin1Char('\n')).toStdString(); }
    std::string lastTold() const { return prompt.lastText().toStdString(); }

    WindowService deskTwoWindows;
    Services deskTwo;
};

template <class W = QWidget>
W* child(QWidget* window, const char* name)
{
    W* w = window ? window->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    EXPECT_TRUE(w) << name;
    return w;
}

// What a box or a label of the window shows.
std::string shown(QWidget* window, const char* name)
{
    const QWidget* w = child(window, name);
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text().toStdString();
    return w ? textOf(w).toStdString() : std::string();
}

// The person turns to the window: it comes to the front first.
void toFront(QWidget* window)
{
    if (window->isActiveWindow()) return;
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window)) << window->objectName().toStdString();
}

void click(QWidget* window, const char* button)
{
    auto* b = child<QAbstractButton>(window, button);
    if (!b) return;
    toFront(window);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

// A click into the box and the text typed over what it held.
void typeInto(QWidget* window, const char* box, const QString& text)
{
    QWidget* b = child(window, box);
    if (!b) return;
    toFront(window);
    test::clickInto(b);
    test::typeOver(b, text);
}

// The text typed into the box and the box left with Tab.
void typeAndLeave(QWidget* window, const char* box, const QString& text)
{
    typeInto(window, box, text);
    if (QWidget* b = child(window, box)) QTest::keyClick(b, Qt::Key_Tab);
    QApplication::processEvents();
}

// The first row of the list whose column shows the text; -1 for none.
int rowShowing(FlexGrid* grid, int column, const QString& text)
{
    for (int r = grid->fixedRows(); r < grid->rows(); ++r)
        if (grid->textMatrix(r, column) == text) return r;
    ADD_FAILURE() << "no row shows " << text.toStdString();
    return -1;
}

// A double click on the row that shows the text, as the mouse gives it: a
// click, then the double click.
void doubleClickRow(QWidget* window, const char* list, int column, const QString& text)
{
    auto* grid = child<FlexGrid>(window, list);
    if (!grid) return;
    const int row = rowShowing(grid, column, text);
    if (row < 0) return;
    toFront(window);
    const QPoint at = grid->cellRect(row, 0).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
}

void closeWindow(QWidget* window, const char* back)
{
    click(window, back);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- The payables ------------------------------------------------------

const char* const kPayables = "Pagar.mdb";
const char* const kCash = "Caixa.Mdb";

// FORN UM (120,00) and FORN DOIS (70,00), both open.
const char* const kTwoBills =
    "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9, C12, C13, C14) VALUES "
    "('000001', 'A', '01/03/2026', '2026-03-12', 'NF-1', 12000, 'FORN UM', 'SIM', 'LUZ', 0, 0, 0), "
    "('000002', 'A', '01/03/2026', '2026-03-15', 'NF-2', 7000, 'FORN DOIS', 'SIM', 'GÁS', 0, 0, 0)";
const char* const kBillTwo = "SELECT * FROM CADA WHERE CODIGO = '000002'";
const char* const kBillTwoShort = "SELECT C6 || '|' || C5 || '|' || TP FROM CADA WHERE CODIGO = '000002'";

// The register brings up the last bill by its browsing button, 000002.
QWidget* registerShowingBillTwo(Desks& d, int desk)
{
    QWidget* w = d.open(desk, "Pagar");
    click(w, "Command10");
    EXPECT_EQ(shown(w, "CD"), "000002");
    EXPECT_EQ(shown(w, "C6"), "FORN DOIS");
    return w;
}

// Desk 2's register deletes bill 000002 and saves a bill typed anew, which
// takes the code given back.
void replaceBillTwo(Desks& d)
{
    QWidget* w = registerShowingBillTwo(d, 2);
    d.prompt.answerYes();
    click(w, "Command4");  // "Exclui"
    typeInto(w, "C6", QStringLiteral("PROVEDOR INTERNET"));
    typeInto(w, "C5", QStringLiteral("99,00"));
    typeInto(w, "C9", QStringLiteral("INTERNET"));
    click(w, "Command1");  // "Grava"
    EXPECT_EQ(d.lastTold(), "Operação gravada com sucesso.");
    EXPECT_EQ(d.value(kPayables, kBillTwoShort), "PROVEDOR INTERNET|9900|A");
}

// The settlement box shows bill 000002, typed by its number.
QWidget* settlementShowingBillTwo(Desks& d, int desk)
{
    QWidget* w = d.open(desk, "pagbus");
    typeAndLeave(w, "CD", QStringLiteral("2"));
    EXPECT_EQ(shown(w, "Q1"), "FORN DOIS");
    EXPECT_EQ(shown(w, "Q3"), "70,00");
    return w;
}

// Desk 2 settles bill 000002 from its own search window, debiting the cash.
void settleBillTwo(Desks& d)
{
    QWidget* w = settlementShowingBillTwo(d, 2);
    d.prompt.answerYes();  // "Deseja debitar o caixa?"
    click(w, "Command3");  // "< BAIXAR"
    EXPECT_EQ(d.lastTold(), "Operação realizada com sucesso.");
    EXPECT_EQ(d.value(kCash, "SELECT count(*) FROM CADA WHERE A4 = '000002'"), "1");
}

void deskOneSettles(Desks& d)
{
    d.prompt.answerYes();  // "Deseja debitar o caixa?"
    click(d.window(1, "pagbus"), "Command3");
}

void deskOneDeletesTheBill(Desks& d)
{
    d.prompt.answerYes();
    click(d.window(1, "Pagar"), "Command4");  // "Exclui"
}

// ---- The agenda --------------------------------------------------------

const char* const kAgenda = "AGENDA.Mdb";
const char* const kThreeAppointments =
    "INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5) VALUES "
    "('0000001', '2026-03-10', '07:00', 'ABERTA', 'Aula'), "
    "('0000002', '2026-03-10', '08:00', 'ABERTA', 'Aula'), "
    "('0000003', '2026-03-10', '09:00', 'ABERTA', 'Avaliação')";
const char* const kAppointmentThree = "SELECT * FROM AGENDA WHERE CODIGO = '0000003'";
// The day list's column of the codes.
constexpr int kAgendaCode = 3;

// Desk 2's agenda deletes appointment 0000003 from its day list and saves a
// new one, which takes the code given back.
void replaceAppointmentThree(Desks& d)
{
    QWidget* w = d.open(2, "AGENDA");
    doubleClickRow(w, "Grid1", kAgendaCode, QStringLiteral("0000003"));
    d.prompt.answerYes();
    click(w, "Command3");  // "Apaga"
    typeInto(w, "A2", QStringLiteral("10:00"));
    typeInto(w, "A5", QStringLiteral("Aula experimental"));
    click(w, "Command1");  // "Grava"
    EXPECT_EQ(d.value(kAgenda, "SELECT A2 || '|' || A5 FROM AGENDA WHERE CODIGO = '0000003'"), "10:00|Aula experimental");
}

// Desk 1 types a new appointment into what its window shows and saves it.
void deskOneSavesANewAppointment(Desks& d)
{
    QWidget* w = d.window(1, "AGENDA");
    typeInto(w, "A2", QStringLiteral("11:00"));
    typeInto(w, "A5", QStringLiteral("Reuniao de pais"));
    click(w, "Command1");  // "Grava"
}

// ---- The cash book -----------------------------------------------------

// ABERTURA with its code, LUZ with the highest code, and AGUA stored
// before the book numbered its entries, in the highest row.
const char* const kThreeEntries =
    "INSERT INTO CADA (rowid, codigo, A1, A2, A5, A6) VALUES (1, '0000001', '2026-03-10', 'Crédito', 5000, 'ABERTURA')\n"
    "INSERT INTO CADA (rowid, codigo, A1, A2, A5, A6) VALUES (2, '0000002', '2026-03-10', 'Débito', 1000, 'LUZ')\n"
    "INSERT INTO CADA (rowid, codigo, A1, A2, A5, A6) VALUES (3, NULL, '2026-03-10', 'Débito', 2000, 'AGUA')";
// The list's column of the descriptions.
constexpr int kCashDescription = 5;

// Desk 2's cash book deletes the entry it shows with the description.
void deleteEntry(Desks& d, const char* description)
{
    QWidget* w = d.open(2, "CAIXA");
    doubleClickRow(w, "Grid1", kCashDescription, QString::fromUtf8(description));
    d.prompt.answerYes();
    click(w, "Command11");  // "Apaga"
    EXPECT_EQ(d.lastTold(), "Exclusão realizada com sucesso.");
}

// Then types a credit of ANA SOUZA and saves it: the next code, the next row.
void deleteEntryAndSaveAnother(Desks& d, const char* description)
{
    deleteEntry(d, description);
    QWidget* w = d.window(2, "CAIXA");
    toFront(w);
    child(w, "A2")->setFocus();
    test::chooseEntry(child<QComboBox>(w, "A2"), 1);  // "Crédito"
    typeInto(w, "A5", QStringLiteral("90,00"));
    typeInto(w, "A6", QStringLiteral("ANA SOUZA"));
    click(w, "Command16");  // "Grava"
    EXPECT_EQ(d.value(kCash, "SELECT count(*) FROM CADA WHERE A6 = 'ANA SOUZA'"), "1");
}

// Desk 1's cash book chooses the entry its list showed and deletes it.
void deskOneDeletesEntry(Desks& d, const char* description)
{
    QWidget* w = d.window(1, "CAIXA");
    doubleClickRow(w, "Grid1", kCashDescription, QString::fromUtf8(description));
    EXPECT_EQ(d.lastTold(), "Conta selecionada.");
    d.prompt.answerYes();
    click(w, "Command11");  // "Apaga"
}

// A counter sale of two waters, 30,00, its cash entry, and another entry.
const char* const kSales = "C20.Mdb";
const char* const kProducts = "PRODU.MDB";
const char* const kCounterSale =
    "INSERT INTO C20 (CODIGO, DATA, T3, QT, A1, A2, ST) "
    "VALUES ('000045', '2026-03-10', '30,00', '2', 'AGUA MINERAL', '15,00', '30,00')";
const char* const kWater =
    "INSERT INTO Cliente (CD, A1, A2, A7, A9, A11) VALUES ('00001', 'AGUA MINERAL', '7890001', '15,00', '10', 'ATIVO')";
const char* const kSaleEntries =
    "INSERT INTO CADA (codigo, A1, A2, A3, A5, A6) VALUES ('0000001', '2026-03-10', 'Crédito', '000045', 3000, 'Venda rapida')\n"
    "INSERT INTO CADA (codigo, A1, A2, A3, A5, A6) VALUES ('0000002', '2026-03-10', 'Crédito', '', 8000, 'MARIA')";

// ---- The scenarios -----------------------------------------------------

struct Laid {
    const char* file;
    const char* statements;  // a line each
};

struct Holds {
    const char* file;
    const char* sql;
    const char* value;
};

struct Scenario {
    const char* name;
    QList<Laid> laid;
    std::function<void(Desks&)> deskOneShows;
    std::function<void(Desks&)> deskTwoDoes;  // none: desk 2 leaves the record alone
    bool whileDeskOneAsks;                     // else before desk 1's click
    std::function<void(Desks&)> deskOneClicks;
    Laid staying;       // rows that stay as desk 2 left them through desk 1's click (file, query)
    const char* told;   // what desk 1 is told, its first words
    QList<Holds> holds;
};

const Scenario kScenarios[] = {
    // 1. The settlement box shows a bill another desk replaces.
    {"a bill shown to settle, replaced by another desk's register",
     {{kPayables, kTwoBills}},
     [](Desks& d) { settlementShowingBillTwo(d, 1); },
     replaceBillTwo, false, deskOneSettles,
     {kPayables, kBillTwo},
     "Esta conta foi alterada em outra tela desde que foi mostrada aqui. Nada foi baixado",
     {{kCash, "SELECT count(*) FROM CADA", "0"}, {kPayables, kBillTwoShort, "PROVEDOR INTERNET|9900|A"}}},
    {"the same while the debit question stands",
     {{kPayables, kTwoBills}},
     [](Desks& d) { settlementShowingBillTwo(d, 1); },
     replaceBillTwo, true, deskOneSettles,
     {kPayables, kBillTwo},
     "Esta conta foi alterada em outra tela desde que foi mostrada aqui. Nada foi baixado",
     {{kCash, "SELECT count(*) FROM CADA", "0"}, {kPayables, kBillTwoShort, "PROVEDOR INTERNET|9900|A"}}},
    {"a bill shown to settle, settled by another desk while the question stands",
     {{kPayables, kTwoBills}},
     [](Desks& d) { settlementShowingBillTwo(d, 1); },
     settleBillTwo, true, deskOneSettles,
     {kCash, "SELECT * FROM CADA"},
     "Esta conta foi baixada em outra tela desde que foi mostrada aqui. Nada foi baixado.",
     {{kCash, "SELECT count(*) || '|' || A4 || '|' || A5 FROM CADA", "1|000002|7000"},
      {kPayables, "SELECT TP || '|' || C14 FROM CADA WHERE CODIGO = '000002'", "B|7000"}}},

    // 2. The register shows a bill another desk settles.
    {"a bill in the register, settled by another desk",
     {{kPayables, kTwoBills}},
     [](Desks& d) { registerShowingBillTwo(d, 1); },
     settleBillTwo, false, deskOneDeletesTheBill,
     {kPayables, kBillTwo},
     "Esta conta foi baixada em outra tela desde que foi aberta. Nada foi apagado.",
     {{kCash, "SELECT count(*) || '|' || A4 || '|' || A5 FROM CADA", "1|000002|7000"},
      {kPayables, "SELECT TP || '|' || C14 FROM CADA WHERE CODIGO = '000002'", "B|7000"}}},
    {"the same while the delete question stands",
     {{kPayables, kTwoBills}},
     [](Desks& d) { registerShowingBillTwo(d, 1); },
     settleBillTwo, true, deskOneDeletesTheBill,
     {kPayables, kBillTwo},
     "Esta conta foi baixada em outra tela desde que foi aberta. Nada foi apagado.",
     {{kCash, "SELECT count(*) || '|' || A4 || '|' || A5 FROM CADA", "1|000002|7000"},
      {kPayables, "SELECT TP || '|' || C14 FROM CADA WHERE CODIGO = '000002'", "B|7000"}}},

    // 3. The search list shows a bill another desk replaces: the register
    //    it was picked for stays empty, and its next save takes a code of
    //    its own.
    {"a bill picked from a list read before another desk replaced it",
     {{kPayables, kTwoBills}},
     [](Desks& d) {
         d.open(1, "Pagar");
         QWidget* w = d.open(1, "pagbus");
         EXPECT_EQ(rowShowing(child<FlexGrid>(w, "DBGrid1"), 0, QStringLiteral("000002")), 1);
     },
     replaceBillTwo, false,
     [](Desks& d) {
         QWidget* list = d.window(1, "pagbus");
         doubleClickRow(list, "DBGrid1", 0, QStringLiteral("000002"));
         EXPECT_EQ(d.windowsOf(1).find(QStringLiteral("pagbus")), list) << "the list stays open";
         QWidget* bills = d.window(1, "Pagar");
         EXPECT_EQ(shown(bills, "CD"), "");
         EXPECT_EQ(shown(bills, "C6"), "");
         closeWindow(list, "Command2");
         typeInto(bills, "C6", QStringLiteral("ALFA"));
         typeInto(bills, "C9", QStringLiteral("ALUGUEL"));
         click(bills, "Command1");  // "Grava"
         EXPECT_EQ(d.lastTold(), "Operação gravada com sucesso.");
     },
     {kPayables, kBillTwo},
     "Esta conta foi alterada em outra tela depois que a lista foi lida: ela não foi aberta.",
     {{kPayables, "SELECT C6 || '|' || C9 FROM CADA WHERE CODIGO = '000003'", "ALFA|ALUGUEL"},
      {kPayables, "SELECT count(*) FROM CADA", "3"}}},

    // 4. The agenda's day list shows an appointment another desk replaces.
    {"an appointment on a day list read before another desk replaced it",
     {{kAgenda, kThreeAppointments}},
     [](Desks& d) { d.open(1, "AGENDA"); },
     replaceAppointmentThree, false,
     [](Desks& d) {
         QWidget* w = d.window(1, "AGENDA");
         doubleClickRow(w, "Grid1", kAgendaCode, QStringLiteral("0000003"));
         EXPECT_EQ(shown(w, "CODIGO"), "") << "nothing opened";
         deskOneSavesANewAppointment(d);
     },
     {kAgenda, kAppointmentThree},
     "Este registro foi alterado em outra tela depois que a lista foi mostrada. Nada foi aberto",
     {{kAgenda, "SELECT CODIGO || '|' || A2 FROM AGENDA WHERE A5 = 'Reuniao de pais'", "0000004|11:00"},
      {kAgenda, "SELECT count(*) FROM AGENDA", "4"}}},
    {"an appointment opened from the day list, replaced by another desk before the save",
     {{kAgenda, kThreeAppointments}},
     [](Desks& d) {
         QWidget* w = d.open(1, "AGENDA");
         doubleClickRow(w, "Grid1", kAgendaCode, QStringLiteral("0000003"));
         EXPECT_EQ(shown(w, "CODIGO"), "0000003");
     },
     replaceAppointmentThree, false,
     [](Desks& d) {
         QWidget* w = d.window(1, "AGENDA");
         typeInto(w, "A5", QStringLiteral("Avaliacao fisica"));
         click(w, "Command1");  // "Grava"
     },
     {kAgenda, kAppointmentThree},
     "Este registro foi alterado em outra tela desde que foi aberto. Ele foi carregado de novo",
     {{kAgenda, "SELECT count(*) FROM AGENDA WHERE A5 = 'Avaliacao fisica'", "0"},
      {kAgenda, "SELECT count(*) FROM AGENDA", "3"}}},

    // 5. The cash book lists entries with and without a code.
    {"an entry stored without a code, deleted by another desk, which saves one in its row",
     {{kCash, kThreeEntries}},
     [](Desks& d) { d.open(1, "CAIXA"); },
     [](Desks& d) { deleteEntryAndSaveAnother(d, "AGUA"); }, false,
     [](Desks& d) { deskOneDeletesEntry(d, "AGUA"); },
     {kCash, "SELECT rowid, * FROM CADA"},
     "Este registro foi alterado em outra tela desde que foi aberto. Nada foi apagado",
     {{kCash, "SELECT rowid || '|' || codigo || '|' || A5 FROM CADA WHERE A6 = 'ANA SOUZA'", "3|0000003|9000"},
      {kCash, "SELECT count(*) FROM CADA", "3"}}},
    {"an entry with a code, deleted by another desk, which saves one under its code",
     {{kCash, kThreeEntries}},
     [](Desks& d) { d.open(1, "CAIXA"); },
     [](Desks& d) { deleteEntryAndSaveAnother(d, "LUZ"); }, false,
     [](Desks& d) { deskOneDeletesEntry(d, "LUZ"); },
     {kCash, "SELECT rowid, * FROM CADA"},
     "Este registro foi alterado em outra tela desde que foi aberto. Nada foi apagado",
     {{kCash, "SELECT codigo || '|' || A5 FROM CADA WHERE A6 = 'ANA SOUZA'", "0000002|9000"},
      {kCash, "SELECT count(*) FROM CADA", "3"}}},
    {"an entry without a code, deleted by another desk",
     {{kCash, kThreeEntries}},
     [](Desks& d) { d.open(1, "CAIXA"); },
     [](Desks& d) { deleteEntry(d, "AGUA"); }, false,
     [](Desks& d) { deskOneDeletesEntry(d, "AGUA"); },
     {kCash, "SELECT rowid, * FROM CADA"},
     "Este registro não está gravado: foi apagado em outra tela",
     {{kCash, "SELECT group_concat(codigo) FROM CADA", "0000001,0000002"}}},
    {"an entry with a code, its amount corrected in another desk's search while the question stands",
     {{kCash, kThreeEntries}},
     [](Desks& d) { d.open(1, "CAIXA"); },
     [](Desks& d) {
         QWidget* w = d.open(2, "BUSCAIXA");
         auto* grid = child<BoundGrid>(w, "DBGrid1");
         int row = 0;
         while (row < grid->rowCount() && grid->text(row, 6) != QLatin1String("0000002")) ++row;
         ASSERT_LT(row, grid->rowCount());
         const QPoint at = grid->visualRect(grid->model()->index(row, 4)).center();
         QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
         QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
         QWidget* editor = QApplication::focusWidget();
         ASSERT_TRUE(editor && editor != grid);
         test::typeOver(editor, QStringLiteral("15,00"));
         QTest::keyClick(editor, Qt::Key_Return);
         QApplication::processEvents();
         EXPECT_EQ(d.value(kCash, "SELECT '' || A5 FROM CADA WHERE codigo = '0000002'"), "1500");
     },
     true, [](Desks& d) { deskOneDeletesEntry(d, "LUZ"); },
     {kCash, "SELECT rowid, * FROM CADA"},
     "Este registro foi alterado em outra tela desde que foi aberto. Nada foi apagado",
     {{kCash, "SELECT count(*) FROM CADA", "3"}}},
    {"an entry without a code, left alone",
     {{kCash, kThreeEntries}},
     [](Desks& d) { d.open(1, "CAIXA"); },
     {}, false,
     [](Desks& d) { deskOneDeletesEntry(d, "AGUA"); },
     {kCash, "SELECT rowid, * FROM CADA WHERE codigo IS NOT NULL"},
     "Exclusão realizada com sucesso.",
     {{kCash, "SELECT count(*) FROM CADA WHERE codigo IS NULL", "0"}, {kCash, "SELECT count(*) FROM CADA", "2"}}},

    // 6. A counter sale deleted by its number while another desk deletes
    //    its cash entry.
    {"a counter sale whose cash entry another desk deletes while the question stands",
     {{kSales, kCounterSale}, {kProducts, kWater}, {kCash, kSaleEntries}},
     [](Desks& d) {
         QWidget* w = d.open(1, "CAIXA");
         typeInto(w, "nv", QStringLiteral("45"));
     },
     [](Desks& d) { deleteEntry(d, "Venda rapida"); }, true,
     [](Desks& d) {
         d.prompt.answerYes();  // "Confirma exclusão da venda número 000045…?"
         click(d.window(1, "CAIXA"), "Command2");
     },
     {kCash, "SELECT rowid, * FROM CADA"},
     "A venda 000045 foi alterada em outra tela desde que foi lida",
     {{kSales, "SELECT count(*) FROM C20 WHERE CODIGO = '000045'", "1"},
      {kProducts, "SELECT A9 FROM Cliente WHERE CD = '00001'", "10"},
      {kCash, "SELECT group_concat(A6) FROM CADA", "MARIA"}}},
};

TEST(TwoDesks, AClickOnWhatAnotherDeskChangedLeavesItsRowsAndTellsThePerson)
{
    for (const Scenario& s : kScenarios) {
        SCOPED_TRACE(s.name);
        Desks d;
        for (const Laid& l : s.laid) d.run(l.file, l.statements);
        s.deskOneShows(d);

        std::string left;
        const auto deskTwoActs = [&] {
            if (s.deskTwoDoes) s.deskTwoDoes(d);
            left = d.rows(s.staying.file, s.staying.statements);
        };
        d.prompt.clear();
        if (s.whileDeskOneAsks) {
            d.prompt.whileAsking(deskTwoActs);
        } else {
            deskTwoActs();
            d.prompt.clear();
        }
        s.deskOneClicks(d);

        EXPECT_TRUE(d.prompt.scriptUsedUp()) << "desk 2 never acted, or a question went unasked";
        EXPECT_FALSE(left.empty());
        EXPECT_EQ(d.rows(s.staying.file, s.staying.statements), left) << "desk 1 changed what desk 2 left";
        const QStringList texts = d.prompt.texts();
        EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                                [&](const QString& t) { return t.startsWith(QString::fromUtf8(s.told)); }))
            << d.told();
        for (const Holds& h : s.holds) EXPECT_EQ(d.value(h.file, h.sql), h.value) << h.sql;
    }
}

}  // namespace
