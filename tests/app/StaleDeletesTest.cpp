// A delete removes the record the window loaded, never whatever stands under
// its key by the time it is pressed: another desk may have changed the record,
// or deleted it and given its code to a new one (a deleted highest code is
// given again). Every delete a window offers is tried three ways, as a person
// does it: untouched (the record goes), changed underneath and replaced
// underneath (the other desk's row stays, and the person is told).

#include "app/EveryWindow.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using kv::test::TestServices;

namespace {

struct Desk : TestServices {
    Desk() { registerEveryWindow(services); }
    // What stands under the key, one text ("" for nothing).
    std::string stored(const char* file, const char* sql) const
    {
        return folder.value(QString::fromLatin1(file), QString::fromUtf8(sql)).toStdString();
    }
    QWidget* open(const char* name, OpenMode mode)
    {
        QWidget* w = windows.open(QString::fromLatin1(name), mode);
        EXPECT_TRUE(w) << name;
        if (!w) return nullptr;
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w)) << name;
        return w;
    }
    // The statements of a text, one per line.
    void run(const char* file, const char* statements) const
    {
        for (const QString& s : QString::fromUtf8(statements).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            folder.exec(QString::fromLatin1(file), s);
    }
};

template <class W = QWidget>
W* child(QWidget* window, const char* name)
{
    W* w = window->findChild<W*>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

void trigger(QWidget* window, const char* action)
{
    if (auto* a = child<QAction>(window, action)) a->trigger();
    QApplication::processEvents();
}

void click(QWidget* window, const char* button)
{
    if (auto* b = child<QToolButton>(window, button)) QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

// Types into a box and leaves it with Tab, as a person looks a record up.
void typeAndLeave(QWidget* window, const char* box, const QString& text)
{
    QWidget* w = child(window, box);
    if (!w) return;
    w->setFocus();
    QLineEdit* line = qobject_cast<QLineEdit*>(w);
    if (auto* list = qobject_cast<QComboBox*>(w)) line = list->lineEdit();
    if (line) line->selectAll();
    QTest::keyClicks(line ? static_cast<QWidget*>(line) : w, text);
    QTest::keyClick(line ? static_cast<QWidget*>(line) : w, Qt::Key_Tab);
    QApplication::processEvents();
}

// The code typed and left, then the name box it leads to left too (leaving
// it looks the name up again), as a person moves on through a record.
void typeCodeAndMoveOn(QWidget* window, const char* box, const QString& code)
{
    typeAndLeave(window, box, code);
    if (QWidget* now = QApplication::focusWidget()) QTest::keyClick(now, Qt::Key_Tab);
    QApplication::processEvents();
}

struct DeleteCase {
    const char* what;
    const char* window;
    OpenMode mode;
    const char* file;
    const char* lay;      // the record loaded (statements on file, a line each)
    std::function<void(Desk&, QWidget*)> load;
    const char* change;   // the same record changed by another desk
    const char* replace;  // deleted by another desk, and another record stored under its key
    std::function<void(Desk&, QWidget*)> remove;  // the delete, its question answered yes
    const char* stored;   // what stands under the key, one text
};

const DeleteCase kCases[] = {
    {"bill", "Pagar", OpenMode::Modal, "Pagar.mdb",
     "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9) VALUES ('000003', 'A', '2026-12-01', '2026-12-20', 'NF 3', 1000, 'FORN', 'SIM', 'ALUGUEL')",
     [](Desk&, QWidget* w) { click(w, "Command7"); },
     "UPDATE CADA SET C5 = 1200 WHERE CODIGO = '000003'",
     "DELETE FROM CADA WHERE CODIGO = '000003'\n"
     "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9) VALUES ('000003', 'A', '2026-12-05', '2026-12-28', 'NF 9', 55500, 'COMPANHIA DE LUZ', 'SIM', 'LUZ')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         trigger(w, "mnuExclui");
     },
     "SELECT coalesce(group_concat(C6 || '|' || C5), '') FROM CADA WHERE CODIGO = '000003'"},
    {"class", "MODA", OpenMode::Modeless, "MODA.Mdb",
     "INSERT INTO moda (M1, M2, m3) VALUES ('0003', 'NATAÇÃO', 'MANHÃ')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "M1", QStringLiteral("0003")); },
     "UPDATE moda SET M2 = 'PILATES' WHERE M1 = '0003'",
     "DELETE FROM moda WHERE M1 = '0003'\nINSERT INTO moda (M1, M2, m3) VALUES ('0003', 'JUDÔ', 'NOITE')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(M2), '') FROM moda WHERE M1 = '0003'"},
    {"staff member", "PRO", OpenMode::Modal, "PRO.Mdb",
     "INSERT INTO PRO (p1, p2) VALUES ('0003', 'CARLA PROFESSORA')",
     [](Desk&, QWidget* w) { typeCodeAndMoveOn(w, "P1", QStringLiteral("0003")); },
     "UPDATE PRO SET p3 = '1234-5678' WHERE p1 = '0003'",
     "DELETE FROM PRO WHERE p1 = '0003'\nINSERT INTO PRO (p1, p2) VALUES ('0003', 'PAULO INSTRUTOR')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(p2 || '|' || coalesce(p3, '')), '') FROM PRO WHERE p1 = '0003'"},
    {"visitor", "VISI", OpenMode::Modeless, "VISI.Mdb",
     "INSERT INTO PRO (p1, p2) VALUES ('0003', 'VERA VISITANTE')",
     [](Desk&, QWidget* w) { typeCodeAndMoveOn(w, "P1", QStringLiteral("0003")); },
     "UPDATE PRO SET p3 = '1234-5678' WHERE p1 = '0003'",
     "DELETE FROM PRO WHERE p1 = '0003'\nINSERT INTO PRO (p1, p2) VALUES ('0003', 'OUTRA VISITANTE')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "SSCommand5");
     },
     "SELECT coalesce(group_concat(p2 || '|' || coalesce(p3, '')), '') FROM PRO WHERE p1 = '0003'"},
    {"product", "PRODU", OpenMode::Modal, "PRODU.MDB",
     "INSERT INTO Cliente (CD, A1, A2, A7, A9, A11) VALUES ('00003', 'GARRAFA', '7890003', '2,50', '10', 'ATIVO')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();  // "Nome encontrado deseja consultar?"
         typeAndLeave(w, "A1", QStringLiteral("GARRAFA"));
     },
     "UPDATE Cliente SET A7 = '3,00' WHERE CD = '00003'",
     "DELETE FROM Cliente WHERE CD = '00003'\nINSERT INTO Cliente (CD, A1, A2, A7, A9, A11) VALUES ('00003', 'TOALHA', '7890009', '9,90', '4', 'ATIVO')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "Command18");
     },
     "SELECT coalesce(group_concat(A1 || '|' || A7), '') FROM Cliente WHERE CD = '00003'"},
    {"supplier", "FORNE", OpenMode::Modal, "FORNEx.MDB",
     "INSERT INTO CLI (A1, A2, A5) VALUES ('000003', 'ACME', '(11)111-2222')",
     [](Desk&, QWidget* w) { typeAndLeave(w, "A1", QStringLiteral("3")); },
     "UPDATE CLI SET A5 = '(11)3333-4444' WHERE A1 = '000003'",
     "DELETE FROM CLI WHERE A1 = '000003'\nINSERT INTO CLI (A1, A2, A5) VALUES ('000003', 'BETA', '(11)5555-6666')",
     [](Desk& d, QWidget* w) {
         d.prompt.answerYes();
         click(w, "Command2");
     },
     "SELECT coalesce(group_concat(A2 || '|' || A5), '') FROM CLI WHERE A1 = '000003'"},
};

enum class Meanwhile { Nothing, Changed, Replaced };

TEST(StaleDeletes, EveryDeleteTakesOnlyTheRecordAsItWasLoaded)
{
    for (const DeleteCase& c : kCases) {
        for (const Meanwhile meanwhile : {Meanwhile::Nothing, Meanwhile::Changed, Meanwhile::Replaced}) {
            SCOPED_TRACE(std::string(c.what) + (meanwhile == Meanwhile::Nothing ? ", untouched"
                                                : meanwhile == Meanwhile::Changed ? ", changed underneath"
                                                                                  : ", replaced underneath"));
            Desk d;
            d.run(c.file, c.lay);
            QWidget* w = d.open(c.window, c.mode);
            ASSERT_TRUE(w);
            c.load(d, w);
            if (meanwhile == Meanwhile::Changed) d.run(c.file, c.change);
            if (meanwhile == Meanwhile::Replaced) d.run(c.file, c.replace);
            const std::string before = d.stored(c.file, c.stored);
            ASSERT_FALSE(before.empty());
            d.prompt.clear();
            c.remove(d, w);
            const std::string after = d.stored(c.file, c.stored);
            if (meanwhile == Meanwhile::Nothing) {
                EXPECT_EQ(after, "") << "the loaded record was not deleted";
                EXPECT_FALSE(d.prompt.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Nada foi apagado")));
            } else {
                EXPECT_EQ(after, before) << "the other desk's record was deleted";
                EXPECT_TRUE(d.prompt.texts().join(QLatin1Char('\n')).contains(QStringLiteral("Nada foi apagado")))
                    << qPrintable(d.prompt.texts().join(QLatin1Char('\n')));
            }
            EXPECT_TRUE(d.prompt.scriptUsedUp());
        }
    }
}

}  // namespace
