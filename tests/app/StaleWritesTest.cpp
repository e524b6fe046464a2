// Writes aimed at what a window loaded, made after another window or desk
// changed it: a member's save does not undo a change to her enrolments, and
// a new member's lines survive a look-up that finds nobody.

#include "app/EveryWindow.h"
#include "support/Clicks.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestServices;

namespace {

const QString kMembers = QStringLiteral("ALU.Mdb");
const QString kEnrolments = QStringLiteral("MOALU.MDB");

struct Desk : TestServices {
    Desk() { registerEveryWindow(services); }
    QWidget* open(const char* name, OpenMode mode = OpenMode::Modeless)
    {
        QWidget* w = windows.open(QString::fromLatin1(name), mode);
        EXPECT_TRUE(w) << name;
        if (!w) return nullptr;
        activate(w);
        return w;
    }
    static void activate(QWidget* w)
    {
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    }
    std::string stored(const QString& file, const char* sql) const { return folder.value(file, QString::fromUtf8(sql)).toStdString(); }
};

template <class W = QWidget>
W* child(QWidget* window, const char* name)
{
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

// The box a person types into: the line edit of an editable list.
QWidget* typedInto(QWidget* box)
{
    if (auto* list = qobject_cast<QComboBox*>(box); list && list->lineEdit()) return list->lineEdit();
    return box;
}

void clickAndType(QWidget* window, const char* box, const QString& text)
{
    QWidget* w = typedInto(child(window, box));
    kv::test::clickInto(w);
    if (auto* line = qobject_cast<QLineEdit*>(w)) line->selectAll();
    QTest::keyClicks(w, text);
    QApplication::processEvents();
}

void clickButton(QWidget* window, const char* name)
{
    auto* b = child<QAbstractButton>(window, name);
    QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

void clickTab(QWidget* window, int index)
{
    auto* tabs = window->findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
}

// ANA has two enrolments. A second window applies a readjustment of 10 %
// (or takes NATAÇÃO out of her enrolments) after the member window loaded
// her; the member window then saves a change of her RG: nothing is written
// over the enrolments, the person is told, and the window shows them as stored.
TEST(StaleWrites, AMemberSaveDoesNotUndoAChangeToHerEnrolmentsMadeMeanwhile)
{
    struct Case {
        const char* what;
        std::function<void(Desk&)> meanwhile;
        const char* enrolments;  // P1|P5 of her enrolments after the save
    };
    const Case cases[] = {
        {"raised 10 % from the ledger browser",
         [](Desk& d) {
             QWidget* browser = d.open("TODO", OpenMode::Modal);
             ASSERT_TRUE(browser);
             clickAndType(browser, "A5", QStringLiteral("10"));
             clickButton(browser, "Command1");
             EXPECT_EQ(d.prompt.texts().size(), 1) << "the readjustment's own message";
         },
         "MUSCULAÇÃO|110,00,NATAÇÃO|88,00"},
        {"NATAÇÃO taken out by another desk", [](Desk& d) {
             d.folder.exec(kEnrolments, QStringLiteral("DELETE FROM MOALU WHERE P1 = 'NATAÇÃO'"));
         },
         "MUSCULAÇÃO|100,00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Desk d;
        d.folder.exec(kMembers, QStringLiteral("INSERT INTO alu (m1, m2, m13) VALUES ('0001', 'ANA', 'ATIVO')"));
        d.folder.exec(kEnrolments, QStringLiteral("INSERT INTO MOALU (NUMERO, m2, P1, P2, P3, P5, mm1) VALUES "
                                                  "('0001', 'ANA', 'MUSCULAÇÃO', '0001', '10', '100,00', '1'), "
                                                  "('0001', 'ANA', 'NATAÇÃO', '0002', '10', '80,00', '1')"));
        QWidget* member = d.open("ALUNO");
        ASSERT_TRUE(member);
        clickAndType(member, "M1", QStringLiteral("1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(child<QComboBox>(member, "M2")->currentText(), QStringLiteral("ANA"));

        c.meanwhile(d);
        Desk::activate(member);
        clickTab(member, 0);
        clickAndType(member, "M12", QStringLiteral("12345"));
        d.prompt.clear();
        clickButton(member, "SSCommand1");

        EXPECT_EQ(d.stored(kEnrolments, "SELECT group_concat(P1 || '|' || P5) FROM (SELECT * FROM MOALU ORDER BY rowid)"),
                  c.enrolments);
        EXPECT_EQ(d.stored(kMembers, "SELECT coalesce(m12, '') FROM alu"), "") << "the RG was saved over the change";
        EXPECT_TRUE(d.prompt.lastText().contains(QStringLiteral("alterado em outra tela"))) << qPrintable(d.prompt.lastText());
        // Saved again, now from what is stored, it is written.
        clickAndType(member, "M12", QStringLiteral("12345"));
        d.prompt.clear();
        clickButton(member, "SSCommand1");
        EXPECT_EQ(d.prompt.lastText(), QStringLiteral("Operação confirmada."));
        EXPECT_EQ(d.stored(kMembers, "SELECT m12 FROM alu"), "12345");
        EXPECT_EQ(d.stored(kEnrolments, "SELECT group_concat(P1 || '|' || P5) FROM (SELECT * FROM MOALU ORDER BY rowid)"),
                  c.enrolments);
    }
}

// "Novo", a name, a line added on "03- Modalidades" with "< Lança", back to
// the first tab and a click into the name box (its look-up finds nobody),
// then "Confirma": the member is stored with her enrolment.
TEST(StaleWrites, ANewMembersLinesSurviveALookUpThatFindsNobody)
{
    for (const bool clickName : {true, false}) {
        SCOPED_TRACE(clickName ? "a click into the name box" : "Confirma with the focus in the name box");
        Desk d;
        QWidget* w = d.open("ALUNO");
        ASSERT_TRUE(w);
        clickButton(w, "SSCommand2");
        clickAndType(w, "M2", QStringLiteral("BEATRIZ NOVA"));
        clickTab(w, 2);
        clickAndType(w, "P1", QStringLiteral("NATACAO"));
        clickAndType(w, "PL", QStringLiteral("MENSAL"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        clickAndType(w, "P5", QStringLiteral("90,00"));
        clickButton(w, "Command4");
        EXPECT_EQ(d.prompt.texts(), QStringList()) << qPrintable(d.prompt.texts().join(QLatin1Char('\n')));
        clickTab(w, 0);
        if (clickName) {
            kv::test::clickInto(child(w, "M2"));
            clickAndType(w, "M12", QStringLiteral("55"));
        } else {
            kv::test::clickInto(child(w, "M2"));
        }
        d.prompt.clear();
        clickButton(w, "SSCommand1");
        EXPECT_EQ(d.prompt.lastText(), QStringLiteral("Operação confirmada."));
        EXPECT_EQ(d.stored(kMembers, "SELECT group_concat(m2) FROM alu"), "BEATRIZ NOVA");
        EXPECT_EQ(d.stored(kEnrolments, "SELECT group_concat(P1 || '|' || P5) FROM MOALU"), "NATACAO|90,00");
    }
}

// "Busca - Caixa" lists a debit of 10,00; another desk deletes it and a
// receipt's credit of 90,00 takes its row id (the book's table numbers rows
// anew); the listed row's "Valor" is then changed to 15,00 by a click and
// keys: the credit keeps its 90,00, and the person is told.
TEST(StaleWrites, ACashCellChangedInPlaceNeverLandsOnTheEntryThatTookItsRowId)
{
    const QString cash = QStringLiteral("Caixa.Mdb");
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "deleted, its row id taken by a credit" : "untouched");
        Desk d;
        d.folder.exec(cash, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A5, A6) VALUES ('0000001', '2026-12-01', 'Crédito', 500, 'ABERTURA'), "
                                           "('0000002', '2026-12-02', 'Débito', 1000, 'LUZ')"));
        QWidget* w = d.open("BUSCAIXA");
        ASSERT_TRUE(w);
        auto* grid = child<QTableView>(w, "DBGrid1");
        ASSERT_EQ(grid->model()->rowCount(), 2);
        ASSERT_EQ(grid->model()->index(1, 4).data().toString(), QStringLiteral("10,00"));
        if (replaced) {
            const QString id = d.folder.value(cash, QStringLiteral("SELECT rowid FROM CADA WHERE codigo = '0000002'"));
            d.folder.exec(cash, QStringLiteral("DELETE FROM CADA WHERE codigo = '0000002'"));
            d.folder.exec(cash, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A5, A6) VALUES ('0000003', '2026-12-10', 'Crédito', 9000, 'ANA SOUZA')"));
            ASSERT_EQ(d.folder.value(cash, QStringLiteral("SELECT rowid FROM CADA WHERE codigo = '0000003'")), id);
        }
        const QRect cell = grid->visualRect(grid->model()->index(1, 4));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        // The first key opens the cell's editor, the others go into it.
        QTest::keyClicks(grid, QStringLiteral("1"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("5,00"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        QApplication::processEvents();
        if (replaced) {
            EXPECT_EQ(d.stored(cash, "SELECT group_concat(codigo || '|' || A5) FROM CADA"), "0000001|500,0000003|9000");
            EXPECT_TRUE(d.prompt.lastText().contains(QStringLiteral("Nada foi gravado"))) << qPrintable(d.prompt.lastText());
        } else {
            EXPECT_EQ(d.stored(cash, "SELECT group_concat(codigo || '|' || A5) FROM CADA"), "0000001|500,0000002|1500");
            EXPECT_TRUE(d.prompt.texts().isEmpty()) << qPrintable(d.prompt.texts().join(QLatin1Char('\n')));
        }
    }
}

}  // namespace
