// Every window that looks a record up when a box is left acts on the record
// it shows. Each such window of the registry shows a record that has a
// namesake (stored before it, so that a look-up by name would find the
// namesake first), by its code and by picking it, has one of its boxes
// changed, and then gets the focus in each of its look-up boxes, as a person
// clicks into one on the way to a command. Then each command is taken: every
// button on screen, every menu entry, the menu's access keys and the
// window's own keys. The namesake stays as it was stored, a save writes the
// record shown with the change, a delete takes that record away, and every
// other command leaves the window showing what it showed.

#include "app/EveryWindow.h"
#include "support/Clicks.h"
#include "support/EveryWindow.h"
#include "support/TestServices.h"
#include "widgets/Calendar.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <iostream>

namespace {

using namespace kv;

// Every question answered yes and every message read. The one input that
// matters, the choice among namesakes, takes what the person is scripted
// to pick; unscripted, it takes the namesake proposed, the worst a hurried
// person could do. Any other input is cancelled.
class DeskPrompt final : public Prompt {
public:
    QString pick;  // the next choice among namesakes
    QStringList texts;

    PromptAnswer ask(const QString& text, const QString&, PromptButtons buttons, PromptIcon) override
    {
        texts << text;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok
            : buttons == PromptButtons::OkCancel ? PromptAnswer::Ok : PromptAnswer::Yes;
    }
    std::optional<QString> input(const QString& text, const QString&, const QString& proposed) override
    {
        texts << text;
        if (!text.contains(QStringLiteral("do que deseja ver"))) return std::nullopt;
        const QString chosen = pick.isEmpty() ? proposed : pick;
        pick.clear();
        return chosen;
    }
};

struct Desk : test::TestServices {
    Desk() : test::TestServices(QDate(2026, 12, 10))
    {
        services.prompt = &prompt;
        registerEveryWindow(services);
    }
    void run(const char* file, const char* statements) const
    {
        for (const QString& s : QString::fromUtf8(statements).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            folder.exec(QString::fromLatin1(file), s);
    }
    QString value(const char* file, const char* sql, const QString& key) const
    {
        return folder.value(QString::fromLatin1(file), QString::fromUtf8(sql), {key});
    }
    DeskPrompt prompt;
};

// The page of a tab box or a stack that holds the box, brought forward.
void bringForward(QWidget* box)
{
    for (QWidget* w = box; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        auto* stack = qobject_cast<QStackedWidget*>(parent);
        if (!stack) continue;
        const int page = stack->indexOf(w);
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
        } else {
            // A stack driven by a tab bar of the window's own.
            for (QTabBar* bar : box->window()->findChildren<QTabBar*>())
                if (bar->count() == stack->count() && bar->isVisible())
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        }
        QApplication::processEvents();
    }
}

// Into the box as a person gets there: its page forward, and a click.
void enter(QWidget* box)
{
    bringForward(box);
    kv::test::clickInto(box);
    QApplication::processEvents();
}

// A box of the window by its name, letter case aside, as the windows name their boxes.
QWidget* field(QWidget* window, const char* name)
{
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return w;
    ADD_FAILURE() << window->objectName().toStdString() << " has no " << name;
    return nullptr;
}

void typeAndTab(QWidget* window, const char* box, const QString& text)
{
    QWidget* w = field(window, box);
    if (!w) return;
    enter(w);
    kv::test::typeOver(w, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QApplication::processEvents();
}

// Typed over the box's text, as a person changes a field.
void typeInto(QWidget* window, const char* box, const QString& text)
{
    QWidget* w = field(window, box);
    if (!w) return;
    enter(w);
    if (qobject_cast<QPlainTextEdit*>(w)) {
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        kv::test::typeKeys(w, text);
    } else {
        kv::test::typeOver(w, text);
    }
    QApplication::processEvents();
}

// A double click on the row of a list that shows the text, as the mouse gives it.
void pickRow(QWidget* window, const char* grid, const QString& text, int column = 0)
{
    auto* g = window->findChild<FlexGrid*>(QString::fromLatin1(grid));
    ASSERT_TRUE(g) << grid;
    bringForward(g);
    for (int r = g->fixedRows(); r < g->rows(); ++r) {
        if (g->textMatrix(r, column).trimmed() != text) continue;
        g->scrollTo(g->model()->index(r - g->fixedRows(), column));
        const QPoint at = g->cellRect(r, column).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        return;
    }
    ADD_FAILURE() << grid << " shows no row " << text.toStdString();
}

// The entry of a list box chosen by keys.
void chooseText(QWidget* window, const char* box, const QString& text)
{
    auto* list = qobject_cast<QComboBox*>(field(window, box));
    ASSERT_TRUE(list) << box;
    enter(list);
    kv::test::chooseEntry(list, list->findText(text));
}

QString shownText(QWidget* window, const char* name)
{
    QWidget* w = nullptr;
    for (QWidget* c : window->findChildren<QWidget*>())
        if (!w && c->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) w = c;
    if (!w) return QStringLiteral("<no %1>").arg(QLatin1String(name));
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) return notes->toPlainText();
    return kv::textOf(w);
}

// What a command does to the record shown.
enum class Act {
    Keeps,    // the window goes on showing the record, as it was
    Saves,    // writes the record shown, with the change
    Deletes,  // takes the record shown away
    Leaves,   // the person's own move elsewhere: a new record, another one, the window closed
};

struct Way {
    const char* name;
    std::function<void(Desk&, QWidget*)> show;  // shows the record stored second
};

struct LookUpWindow {
    const char* window;
    const char* lay;  // statements, a line each, on the file of their own line "file NAME"
    QList<Way> ways;
    std::function<void(Desk&, QWidget*)> change;  // a box of the record shown, changed by the person
    // The namesake and the record shown, each as stored, one text each
    // ("<none>" when gone).
    std::function<QString(Desk&)> namesake;
    std::function<QString(Desk&)> record;
    const char* recordSaved;  // the record shown, saved with the change
    const char* shown;        // the boxes that show the record: compared before and after a command
    QMap<QString, Act> acts;  // by button or menu entry name; Keeps when unnamed
    QList<QKeyCombination> keys = {};
    // How a look-up box changes what the commands see when the focus is put
    // into it (entering the settlement's code box clears the settlement).
    std::function<Act(const QString& box, const QString& command, Act act)> inBox = {};
};

void lay(Desk& d, const char* text)
{
    QString file;
    for (const QString& line : QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QStringLiteral("file "))) {
            file = line.mid(5).trimmed();
            continue;
        }
        d.folder.exec(file, line);
    }
}

QString rowOf(Desk& d, const char* file, const char* sql, const char* key)
{
    return d.value(file, sql, QString::fromUtf8(key));
}

// A member's card: its exercise lines that hold a series, and its first measure.
QString card(Desk& d, const char* code)
{
    const QString lines = rowOf(d, "ficha.MDB", "SELECT group_concat(P1 || ':' || P2 || ':' || P3, ',') FROM ficha "
                                                 "WHERE codigo = ? AND P2 <> ''", code);
    if (lines == QLatin1String("<null>")) return QStringLiteral("<none>");
    return lines + QLatin1Char('|') + rowOf(d, "ficha.MDB", "SELECT max(e1) FROM ficha WHERE codigo = ?", code);
}

const QMap<QString, Act> kRegisterActs{
    {"SSCommand1", Act::Saves}, {"SSCommand2", Act::Leaves}, {"SSCommand5", Act::Deletes}, {"SSCommand8", Act::Leaves},
};

// The windows that look a record up when a box is left, each with its
// namesakes. Codes: the namesake is stored first, the record shown second.
const QList<LookUpWindow>& lookUpWindows()
{
    static const QList<LookUpWindow> windows{
        {"MODA",
         "file MODA.Mdb\n"
         "INSERT INTO moda (m1, m2, m5) VALUES ('0003', 'JUDÔ', '07:00')\n"
         "INSERT INTO moda (m1, m2, m5) VALUES ('0005', 'JUDÔ', '08:00')",
         {{"by code", [](Desk&, QWidget* w) { typeAndTab(w, "M1", QStringLiteral("5")); }},
          {"picked on the list", [](Desk&, QWidget* w) { pickRow(w, "Grid1", QStringLiteral("0005")); }}},
         [](Desk&, QWidget* w) { typeInto(w, "M5", QStringLiteral("21:00")); },
         [](Desk& d) { return rowOf(d, "MODA.Mdb", "SELECT m2 || '|' || m5 FROM moda WHERE m1 = ?", "0003"); },
         [](Desk& d) { return rowOf(d, "MODA.Mdb", "SELECT m2 || '|' || m5 FROM moda WHERE m1 = ?", "0005"); },
         "JUDÔ|21:00",
         "M1 M5",
         {{"SSCommand1", Act::Saves}, {"xa1", Act::Saves}, {"SSCommand2", Act::Leaves}, {"xa2", Act::Leaves},
          {"SSCommand5", Act::Deletes}, {"xa3", Act::Deletes}, {"SSCommand8", Act::Leaves}, {"xa4", Act::Leaves}}},
        {"PRO",
         "file PRO.Mdb\n"
         "INSERT INTO PRO (p1, p2, p3) VALUES ('0003', 'JOSE SILVA', '1111')\n"
         "INSERT INTO PRO (p1, p2, p3) VALUES ('0005', 'JOSE SILVA', '5555')",
         {{"by code", [](Desk&, QWidget* w) { typeAndTab(w, "P1", QStringLiteral("5")); }},
          {"picked on the list", [](Desk&, QWidget* w) { pickRow(w, "Grid1", QStringLiteral("0005")); }}},
         [](Desk&, QWidget* w) { typeInto(w, "P3", QStringLiteral("9999")); },
         [](Desk& d) { return rowOf(d, "PRO.Mdb", "SELECT p2 || '|' || p3 FROM PRO WHERE p1 = ?", "0003"); },
         [](Desk& d) { return rowOf(d, "PRO.Mdb", "SELECT p2 || '|' || p3 FROM PRO WHERE p1 = ?", "0005"); },
         "JOSE SILVA|9999",
         "P1 P2 P3",
         {{"SSCommand1", Act::Saves}, {"df", Act::Saves}, {"SSCommand2", Act::Leaves}, {"ghdf", Act::Leaves},
          {"SSCommand5", Act::Deletes}, {"hj", Act::Deletes}, {"SSCommand8", Act::Leaves}, {"gh", Act::Leaves}}},
        {"VISI",
         "file VISI.Mdb\n"
         "INSERT INTO PRO (p1, p2, p3) VALUES ('0003', 'JOSE SILVA', '1111')\n"
         "INSERT INTO PRO (p1, p2, p3) VALUES ('0005', 'JOSE SILVA', '5555')",
         {{"by code", [](Desk&, QWidget* w) { typeAndTab(w, "P1", QStringLiteral("5")); }},
          {"picked among the namesakes", [](Desk& d, QWidget* w) {
               d.prompt.pick = QStringLiteral("0005");
               typeAndTab(w, "P2", QStringLiteral("JOSE SILVA"));
           }}},
         [](Desk&, QWidget* w) { typeInto(w, "P3", QStringLiteral("9999")); },
         [](Desk& d) { return rowOf(d, "VISI.Mdb", "SELECT p2 || '|' || p3 FROM PRO WHERE p1 = ?", "0003"); },
         [](Desk& d) { return rowOf(d, "VISI.Mdb", "SELECT p2 || '|' || p3 FROM PRO WHERE p1 = ?", "0005"); },
         "JOSE SILVA|9999",
         "P1 P2 P3",
         {{"SSCommand1", Act::Saves}, {"df", Act::Saves}, {"SSCommand2", Act::Leaves}, {"ghdf", Act::Leaves},
          {"SSCommand5", Act::Deletes}, {"hj", Act::Deletes}, {"SSCommand8", Act::Leaves}, {"gh", Act::Leaves},
          // Browsing shows another visitor, by the person's own step.
          {"Command9", Act::Leaves}, {"Command10", Act::Leaves}, {"Command11", Act::Leaves}, {"Command12", Act::Leaves}}},
        {"FORNE",
         "file FORNEx.MDB\n"
         "INSERT INTO CLI (A1, A2, A5) VALUES ('000003', 'BETA LTDA', '1111')\n"
         "INSERT INTO CLI (A1, A2, A5) VALUES ('000005', 'BETA LTDA', '5555')\n"
         "file FORNE2.Mdb\n"
         "INSERT INTO CLI (CD, A1) VALUES ('000003', 'JOÃO')\n"
         "INSERT INTO CLI (CD, A1) VALUES ('000003', 'MARIA')\n"
         "INSERT INTO CLI (CD, A1) VALUES ('000005', 'PEDRO')",
         {{"by code", [](Desk&, QWidget* w) { typeAndTab(w, "A1", QStringLiteral("5")); }},
          {"picked on the list", [](Desk&, QWidget* w) { pickRow(w, "Grid2", QStringLiteral("000005")); }}},
         [](Desk&, QWidget* w) { typeInto(w, "A5", QStringLiteral("9999")); },
         [](Desk& d) {
             return rowOf(d, "FORNEx.MDB", "SELECT A2 || '|' || A5 FROM CLI WHERE A1 = ?", "000003") + QLatin1Char('|') +
                 rowOf(d, "FORNE2.Mdb", "SELECT group_concat(A1, ',') FROM CLI WHERE CD = ?", "000003");
         },
         [](Desk& d) {
             return rowOf(d, "FORNEx.MDB", "SELECT A2 || '|' || A5 FROM CLI WHERE A1 = ?", "000005") + QLatin1Char('|') +
                 rowOf(d, "FORNE2.Mdb", "SELECT group_concat(A1, ',') FROM CLI WHERE CD = ?", "000005");
         },
         "BETA LTDA|9999|PEDRO",
         "A1 a2 A5",
         {{"Command16", Act::Saves}, {"mnuGrava", Act::Saves}, {"Command3", Act::Leaves}, {"mnuNovo", Act::Leaves},
          {"Command2", Act::Deletes}, {"mnuApaga", Act::Deletes}, {"Command7", Act::Leaves}, {"mnuVolta", Act::Leaves},
          {"Command9", Act::Leaves}, {"Command10", Act::Leaves}, {"Command11", Act::Leaves}, {"Command12", Act::Leaves}}},
        {"ALUNO",
         "file ALU.Mdb\n"
         "INSERT INTO alu (m1, m2, m14, m13) VALUES ('0003', 'ANA SOUZA', 'RUA A', 'ATIVO')\n"
         "INSERT INTO alu (m1, m2, m14, m13) VALUES ('0002', 'Ana Souza', 'RUA B', 'ATIVO')\n"
         "file MOALU.MDB\n"
         "INSERT INTO MOALU (NUMERO, P1, P5, mm1) VALUES ('0003', 'NATAÇÃO', '80,00', '1')\n"
         "INSERT INTO MOALU (NUMERO, P1, P5, mm1) VALUES ('0002', 'JUDÔ', '70,00', '1')\n"
         "file CAIXA1.Mdb\n"
         "INSERT INTO CADA (CODIGO, A1, A2, A4, A5, NOME) VALUES ('000001', '2026-11-10', '10112026', 'F', 8000, 'ANA SOUZA')\n"
         "INSERT INTO CADA (CODIGO, A1, A2, A4, A5, NOME) VALUES ('000002', '2026-12-10', '10122026', 'A', 8000, 'ANA SOUZA')",
         {{"by code", [](Desk&, QWidget* w) { typeAndTab(w, "M1", QStringLiteral("2")); }},
          {"picked among the namesakes", [](Desk& d, QWidget* w) {
               d.prompt.pick = QStringLiteral("0002");
               typeAndTab(w, "M2", QStringLiteral("ana souza"));
           }}},
         [](Desk&, QWidget* w) { typeInto(w, "M14", QStringLiteral("RUA EDITADA")); },
         [](Desk& d) {
             return rowOf(d, "ALU.Mdb", "SELECT m2 || '|' || m14 FROM alu WHERE m1 = ?", "0003") + QLatin1Char('|') +
                 rowOf(d, "MOALU.MDB", "SELECT group_concat(P1, ',') FROM MOALU WHERE NUMERO = ?", "0003") +
                 QLatin1Char('|') +
                 rowOf(d, "CAIXA1.Mdb", "SELECT group_concat(CODIGO || A4, ',') FROM CADA WHERE NOME = ?", "ANA SOUZA");
         },
         [](Desk& d) {
             return rowOf(d, "ALU.Mdb", "SELECT m2 || '|' || m14 FROM alu WHERE m1 = ?", "0002") + QLatin1Char('|') +
                 rowOf(d, "MOALU.MDB", "SELECT group_concat(P1, ',') FROM MOALU WHERE NUMERO = ?", "0002");
         },
         "Ana Souza|RUA EDITADA|JUDÔ",
         "M1 M2 M14",
         {{"SSCommand1", Act::Saves}, {"mnuConfirma", Act::Saves}, {"SSCommand2", Act::Leaves}, {"mnuNovo", Act::Leaves},
          {"SSCommand5", Act::Deletes}, {"mnuExclui", Act::Deletes}, {"SSCommand8", Act::Leaves}, {"mnuVolta", Act::Leaves},
          // F1 sets every enrolment's status and closes the window.
          {"F1", Act::Leaves}},
         {Qt::Key_F1}},
        {"FICHA",
         "file ALU.Mdb\n"
         "INSERT INTO alu (m1, m2) VALUES ('0001', 'ANA SOUZA')\n"
         "INSERT INTO alu (m1, m2) VALUES ('0002', 'ANA SOUZA')\n"
         "file ficha.MDB\n"
         "INSERT INTO ficha (codigo, m2, dt, P1, P2, P3, e1) VALUES ('0001', 'ANA SOUZA', '10/12/2026', 'SUPINO', '3x10', '40', '70')\n"
         "INSERT INTO ficha (codigo, m2, dt, P1, P2, P3, e1) VALUES ('0002', 'ANA SOUZA', '10/12/2026', 'SUPINO', '4x8', '50', '60')",
         {{"picked among the namesakes", [](Desk& d, QWidget* w) {
              d.prompt.pick = QStringLiteral("0002");
              typeAndTab(w, "M2", QStringLiteral("ANA SOUZA"));
          }}},
         [](Desk&, QWidget* w) { typeInto(w, "E1", QStringLiteral("77")); },
         [](Desk& d) { return card(d, "0001"); },
         [](Desk& d) { return card(d, "0002"); },
         "SUPINO:4x8:50|77",
         "M1 M2 E1",
         {{"SSCommand1", Act::Saves}, {"hjk", Act::Saves}, {"SSCommand2", Act::Leaves}, {"jkl", Act::Leaves},
          {"SSCommand5", Act::Deletes}, {"fghgfh", Act::Deletes}, {"SSCommand8", Act::Leaves}, {"vbn", Act::Leaves}},
         // F1 adds the typed exercise line to the card on screen.
         {Qt::Key_F1}},
        {"PRODU",
         "file PRODU.MDB\n"
         "INSERT INTO Cliente (CD, A1, A2, A7, A9) VALUES ('00001', 'LUVA', '00001', '5,00', '1')\n"
         "INSERT INTO Cliente (CD, A1, A2, A7, A9) VALUES ('00002', 'LUVA', '00002', '6,00', '2')",
         {{"picked on the list", [](Desk&, QWidget* w) { pickRow(w, "Grid1", QStringLiteral("00002"), 1); }}},
         [](Desk&, QWidget* w) { typeInto(w, "A7", QStringLiteral("7,50")); },
         [](Desk& d) { return rowOf(d, "PRODU.MDB", "SELECT A1 || '|' || A7 FROM Cliente WHERE CD = ?", "00001"); },
         [](Desk& d) { return rowOf(d, "PRODU.MDB", "SELECT A1 || '|' || A7 FROM Cliente WHERE CD = ?", "00002"); },
         "LUVA|7,50",
         "nr1 A1 A7",
         {{"Command20", Act::Saves}, {"as", Act::Saves}, {"Command19", Act::Leaves}, {"sd", Act::Leaves},
          {"Command18", Act::Deletes}, {"fg", Act::Deletes}, {"Command16", Act::Leaves}, {"kl", Act::Leaves}}},
        {"PAGBUS",
         "file Pagar.mdb\n"
         "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C9) VALUES ('000001', 'A', '01/12/2026', '2026-12-20', 'NF-1', 7000, 'FORN DOIS', 'CONTA')\n"
         "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C9) VALUES ('000002', 'A', '01/12/2026', '2026-12-20', 'NF-2', 9900, 'FORN DOIS', 'CONTA')",
         {{"by code", [](Desk&, QWidget* w) { typeAndTab(w, "CD", QStringLiteral("2")); }}},
         [](Desk&, QWidget* w) { typeInto(w, "Q6", QStringLiteral("50,00")); },
         [](Desk& d) { return rowOf(d, "Pagar.mdb", "SELECT TP || '|' || coalesce(C14, '') FROM CADA WHERE CODIGO = ?", "000001"); },
         [](Desk& d) { return rowOf(d, "Pagar.mdb", "SELECT TP || '|' || coalesce(C14, '') FROM CADA WHERE CODIGO = ?", "000002"); },
         "B|5000",
         "CD Q1 Q3 Q6",
         {{"Command3", Act::Saves}, {"Command2", Act::Leaves}, {"mnuVolta", Act::Leaves}},
         {},
         // Entering the code box empties the settlement: "< BAIXAR" then settles nothing.
         [](const QString& box, const QString&, Act act) {
             return box == QLatin1String("CD") && act == Act::Saves ? Act::Keeps : act;
         }},
        {"AGENDA",
         "file AGENDA.Mdb\n"
         "INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5, X1, OB) VALUES ('0000001', '2026-12-10', '10:00', 'ABERTA', 'Aula', 'x1', 'nota')\n"
         "INSERT INTO AGENDA (CODIGO, A1, A2, A4, A5, X1, OB) VALUES ('0000002', '2026-12-10', '11:00', 'ABERTA', 'Aula', 'x1', 'nota')",
         {{"picked on the day list", [](Desk&, QWidget* w) { pickRow(w, "Grid1", QStringLiteral("0000002"), 3); }}},
         [](Desk&, QWidget* w) { typeInto(w, "X1", QStringLiteral("9h")); },
         [](Desk& d) { return rowOf(d, "AGENDA.Mdb", "SELECT A2 || '|' || A5 || '|' || X1 FROM AGENDA WHERE CODIGO = ?", "0000001"); },
         [](Desk& d) { return rowOf(d, "AGENDA.Mdb", "SELECT A2 || '|' || A5 || '|' || X1 FROM AGENDA WHERE CODIGO = ?", "0000002"); },
         "11:00|Aula|9h",
         "CODIGO A1 A2 X1",
         {{"Command1", Act::Saves}, {"mnuGrava", Act::Saves}, {"Command2", Act::Leaves}, {"mnuNovo", Act::Leaves},
          {"Command3", Act::Deletes}, {"mnuApaga", Act::Deletes}, {"Command8", Act::Leaves}, {"mnuVolta", Act::Leaves},
          {"Command11", Act::Leaves}, {"Command12", Act::Leaves}, {"Command13", Act::Leaves}, {"Command14", Act::Leaves}}},
        {"RECIBO",
         "file RECI.Mdb\n"
         "INSERT INTO RECI (CODIGO, R1, R3, R6, R7) VALUES ('000001', 'ANA SOUZA', 'MENSALIDADE', '2026-12-01', '80,00')\n"
         "INSERT INTO RECI (CODIGO, R1, R3, R6, R7) VALUES ('000002', 'ANA SOUZA', 'MENSALIDADE', '2026-12-02', '70,00')",
         {{"by number", [](Desk&, QWidget* w) { typeAndTab(w, "tt", QStringLiteral("2")); }}},
         [](Desk&, QWidget* w) { typeInto(w, "R8", QStringLiteral("BANCO X")); },
         [](Desk& d) { return rowOf(d, "RECI.Mdb", "SELECT R1 || '|' || R7 || '|' || coalesce(R8, '') FROM RECI WHERE CODIGO = ?", "000001"); },
         [](Desk& d) { return rowOf(d, "RECI.Mdb", "SELECT R1 || '|' || R7 || '|' || coalesce(R8, '') FROM RECI WHERE CODIGO = ?", "000002"); },
         "",
         "tt r1 R7 R8",
         // A receipt is saved as a new one, numbered anew; the one shown is kept.
         {{"Command1", Act::Leaves}, {"bgh", Act::Leaves}, {"Command7", Act::Leaves}, {"WERFDS", Act::Leaves},
          {"Command6", Act::Leaves}, {"vbfg", Act::Leaves}}},
        {"CADEMAIL",
         "file EMAIL.Mdb\n"
         "INSERT INTO EMAIL (A1, A2) VALUES ('Boas-vindas', 'Olá')\n"
         "INSERT INTO EMAIL (A1, A2) VALUES ('Reajuste', 'Novos valores')",
         {{"chosen on its list", [](Desk&, QWidget* w) { chooseText(w, "A1", QStringLiteral("Reajuste")); }}},
         [](Desk&, QWidget* w) { typeInto(w, "A2", QStringLiteral("OUTRO TEXTO")); },
         [](Desk& d) { return rowOf(d, "EMAIL.Mdb", "SELECT A2 FROM EMAIL WHERE A1 = ?", "Boas-vindas"); },
         [](Desk& d) { return rowOf(d, "EMAIL.Mdb", "SELECT A2 FROM EMAIL WHERE A1 = ?", "Reajuste"); },
         "OUTRO TEXTO",
         "A1 A2",
         {{"Command3", Act::Saves}, {"mnuAltera", Act::Saves}, {"Command2", Act::Leaves}, {"mnuNovo", Act::Leaves},
          {"Command4", Act::Deletes}, {"mnuExclui", Act::Deletes}, {"Command5", Act::Leaves}, {"mnuVolta", Act::Leaves},
          // "Grava" adds a subject not stored yet: this one is, and stays as it was.
          {"Command1", Act::Leaves}, {"mnuGrava", Act::Leaves}}},
        {"SERVER",
         "file EMAIL.Mdb\n"
         "INSERT INTO EMAIL (A1, A2) VALUES ('Boas-vindas', 'Olá')\n"
         "INSERT INTO EMAIL (A1, A2) VALUES ('Reajuste', 'Novos valores')",
         {{"chosen on its list", [](Desk&, QWidget* w) { chooseText(w, "Assunto", QStringLiteral("Reajuste")); }}},
         [](Desk&, QWidget* w) { typeInto(w, "Mensagem", QStringLiteral("OUTRO TEXTO")); },
         [](Desk& d) { return rowOf(d, "EMAIL.Mdb", "SELECT A2 FROM EMAIL WHERE A1 = ?", "Boas-vindas"); },
         [](Desk& d) { return rowOf(d, "EMAIL.Mdb", "SELECT A2 FROM EMAIL WHERE A1 = ?", "Reajuste"); },
         "",
         "Assunto Mensagem",
         {}},
    };
    return windows;
}

// A command of a window, as a person gives it.
struct Command {
    enum class Kind { Button, MenuEntry, AccessKey, Key } kind;
    QString name;  // the button's or the menu entry's name; the key's text
    QKeyCombination key = {};
};

// The menu entries of the window's menu bars, entries of their menus included.
QList<QAction*> menuEntries(QWidget* window)
{
    QList<QAction*> out;
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible()) continue;
            if (a->menu())
                walk(a->menu()->actions());
            else
                out << a;
        }
    };
    for (QMenuBar* bar : window->findChildren<QMenuBar*>()) walk(bar->actions());
    return out;
}

// Every command the window offers with the focus in a box: the buttons on
// screen, the menu entries, the menu's access keys and the window's keys.
QList<Command> commandsOf(QWidget* window, const QList<QKeyCombination>& keys)
{
    QList<Command> out;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && !b->objectName().isEmpty() && !qobject_cast<QTabBar*>(b->parentWidget()))
            out.append({Command::Kind::Button, b->objectName()});
    for (QAction* a : menuEntries(window)) {
        out.append({Command::Kind::MenuEntry, a->objectName()});
        const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
        const bool topLevel = !a->parent() || qobject_cast<QMenuBar*>(a->parent());
        if (topLevel && amp >= 0 && amp + 1 < a->text().size() && a->text()[amp + 1].isLetter()) {
            const Qt::Key letter = Qt::Key(Qt::Key_A + (a->text()[amp + 1].toUpper().unicode() - u'A'));
            out.append({Command::Kind::AccessKey, a->objectName(), QKeyCombination(Qt::AltModifier, letter)});
        }
    }
    for (const QKeyCombination k : keys) out.append({Command::Kind::Key, QKeySequence(k).toString(), k});
    return out;
}

QString nameOf(const Command& c)
{
    switch (c.kind) {
    case Command::Kind::Button: return QStringLiteral("botão ") + c.name;
    case Command::Kind::MenuEntry: return QStringLiteral("menu ") + c.name;
    case Command::Kind::AccessKey: return QKeySequence(c.key).toString() + QStringLiteral(" (menu ") + c.name + QLatin1Char(')');
    case Command::Kind::Key: return QStringLiteral("tecla ") + c.name;
    }
    return {};
}

// Gives the command as a person does: a click on the button or on the menu
// entry (an entry of a menu is triggered as the open menu does), a key.
bool give(QWidget* window, const Command& c)
{
    switch (c.kind) {
    case Command::Kind::Button: {
        auto* b = window->findChild<QAbstractButton*>(c.name);
        if (!b || !b->isVisible() || !b->isEnabled()) return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }
    case Command::Kind::MenuEntry: {
        for (QAction* a : menuEntries(window)) {
            if (a->objectName() != c.name) continue;
            if (auto* bar = qobject_cast<QMenuBar*>(a->parent()); bar && !bar->actionGeometry(a).isEmpty())
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(a).center());
            else
                a->trigger();
            return true;
        }
        return false;
    }
    case Command::Kind::AccessKey:
    case Command::Kind::Key:
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, c.key.key(),
                        c.key.keyboardModifiers());
        return true;
    }
    return false;
}

void settle()
{
    for (int i = 0; i < 4; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString shownBy(QWidget* window, const char* boxes)
{
    QStringList out;
    for (const QString& name : QString::fromLatin1(boxes).split(QLatin1Char(' ')))
        out << shownText(window, name.toLatin1().constData());
    return out.join(QLatin1Char('|'));
}

// The window opened on its laid folder, the second record shown and changed.
QWidget* openShowing(Desk& d, const LookUpWindow& lw, const Way& way)
{
    lay(d, lw.lay);
    QWidget* w = d.windows.open(QString::fromLatin1(lw.window), OpenMode::Modeless);
    if (!w) return nullptr;
    QApplication::setActiveWindow(w);
    if (!QTest::qWaitForWindowActive(w)) return nullptr;
    settle();
    way.show(d, w);
    settle();
    lw.change(d, w);
    settle();
    return w;
}

// The look-up boxes of every window of the registry, by window name.
QMap<QString, QStringList> lookUpBoxesOfTheRegistry(int& windows)
{
    QMap<QString, QStringList> out;
    test::TestServices ts;
    test::QuietPrompt quiet;
    ts.services.prompt = &quiet;
    const auto swept = test::forEveryWindow(ts, [&](const QString& name, QWidget* w, WindowService&) {
        for (QWidget* box : w->findChildren<QWidget*>())
            if (looksUpOnLeaving(box)) out[name.toUpper()] << box->objectName();
    });
    EXPECT_TRUE(test::openedEveryWindow(swept));
    windows = swept.known;
    return out;
}

TEST(LookUps, EveryCommandActsOnTheRecordTheWindowShows)
{
    const auto started = std::chrono::steady_clock::now();
    // A calendar opened by a command is closed as it opens.
    Calendar::ScopedDriver closed([](Calendar&) {});
    int known = 0;
    const QMap<QString, QStringList> boxes = lookUpBoxesOfTheRegistry(known);
    QStringList tabled;
    for (const LookUpWindow& lw : lookUpWindows()) tabled << QString::fromLatin1(lw.window);
    tabled.sort();
    EXPECT_EQ(tabled, boxes.keys()) << "the windows that look a record up on leaving a box, and the table of them";

    QStringList faults;
    int cases = 0;
    QStringList swept;
    for (const LookUpWindow& lw : lookUpWindows()) {
        const QString window = QString::fromLatin1(lw.window);
        for (const QString& box : boxes.value(window)) {
            for (const Way& way : lw.ways) {
                const QString where = window + QStringLiteral(" (") + QString::fromUtf8(way.name) + QStringLiteral(", foco em ") +
                    box + QStringLiteral("), ");
                // The commands, as the window offers them with the focus in the box.
                QList<Command> commands;
                {
                    Desk d;
                    QWidget* w = openShowing(d, lw, way);
                    if (!w) {
                        faults << where + QStringLiteral("a janela não abriu");
                        continue;
                    }
                    enter(w->findChild<QWidget*>(box));
                    commands = commandsOf(w, lw.keys);
                }
                for (const Command& c : commands) {
                    Desk d;
                    QPointer<QWidget> w = openShowing(d, lw, way);
                    if (!w) {
                        faults << where + QStringLiteral("a janela não abriu");
                        continue;
                    }
                    const QString namesake = lw.namesake(d);
                    const QString record = lw.record(d);
                    enter(w->findChild<QWidget*>(box));
                    const QString shownBefore = shownBy(w, lw.shown);
                    const qsizetype asked = d.prompt.texts.size();
                    Act act = lw.acts.value(c.name, Act::Keeps);
                    if (lw.inBox) act = lw.inBox(box, c.name, act);
                    const QString who = where + nameOf(c) + QStringLiteral(": ");
                    if (!give(w, c)) {
                        faults << who + QStringLiteral("não pôde ser dado");
                        continue;
                    }
                    settle();
                    ++cases;
                    if (lw.namesake(d) != namesake)
                        faults << who + QStringLiteral("o homônimo mudou: ") + namesake + QStringLiteral(" -> ") + lw.namesake(d);
                    for (qsizetype i = asked; i < d.prompt.texts.size(); ++i)
                        if (d.prompt.texts[i].contains(QStringLiteral("do que deseja ver")))
                            faults << who + QStringLiteral("uma busca perguntou pelos homônimos");
                    const QString after = lw.record(d);
                    switch (act) {
                    case Act::Saves:
                        if (after != QString::fromUtf8(lw.recordSaved))
                            faults << who + QStringLiteral("gravou ") + after + QStringLiteral(", não ") + QString::fromUtf8(lw.recordSaved);
                        break;
                    case Act::Deletes:
                        if (!after.startsWith(QStringLiteral("<none>")))
                            faults << who + QStringLiteral("não apagou o registro mostrado: ") + after;
                        break;
                    case Act::Keeps:
                        if (w && w->isVisible() && shownBy(w, lw.shown) != shownBefore)
                            faults << who + QStringLiteral("a janela mostrava ") + shownBefore + QStringLiteral(" e passou a mostrar ") +
                                shownBy(w, lw.shown);
                        [[fallthrough]];
                    case Act::Leaves:
                        if (after != record)
                            faults << who + QStringLiteral("o registro mostrado mudou: ") + record + QStringLiteral(" -> ") + after;
                        break;
                    }
                }
            }
        }
        swept << window;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << known << " janelas, " << swept.size() << " que buscam ao sair de uma caixa, " << cases << " comandos dados; "
              << seconds << " s\n";
    swept.sort();
    EXPECT_EQ(swept, boxes.keys());
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " falhas:\n" << faults.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

namespace {

// A code typed over the record on screen and not looked up (the box left by
// a click on "Exclui") names neither record: nothing is deleted, and the
// person is told how to go on.
TEST(LookUps, ADeleteWithACodeTypedOverTheRecordShownDeletesNothing)
{
    const struct {
        const char* window;
        const char* codeBox;
        const char* typed;  // the namesake's code
        const char* remove;
    } cases[] = {
        {"MODA", "M1", "0003", "SSCommand5"},
        {"PRO", "P1", "0003", "SSCommand5"},
        {"VISI", "P1", "0003", "SSCommand5"},
        {"FORNE", "A1", "000003", "Command2"},
        {"ALUNO", "M1", "0003", "SSCommand5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        const LookUpWindow* lw = nullptr;
        for (const LookUpWindow& w : lookUpWindows())
            if (QLatin1String(w.window) == QLatin1String(c.window)) lw = &w;
        ASSERT_TRUE(lw);
        Desk d;
        QWidget* w = openShowing(d, *lw, lw->ways.first());
        ASSERT_TRUE(w);
        const QString namesake = lw->namesake(d);
        const QString record = lw->record(d);
        enter(field(w, c.codeBox));
        kv::test::typeOver(field(w, c.codeBox), QString::fromLatin1(c.typed));
        d.prompt.texts.clear();
        QTest::mouseClick(field(w, c.remove), Qt::LeftButton);
        settle();
        EXPECT_EQ(lw->namesake(d), namesake);
        EXPECT_EQ(lw->record(d), record);
        ASSERT_EQ(d.prompt.texts.size(), 1) << d.prompt.texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(d.prompt.texts.first().contains(QStringLiteral("ainda não foi buscado. Nada foi apagado")))
            << d.prompt.texts.first().toStdString();
    }
}

}  // namespace
