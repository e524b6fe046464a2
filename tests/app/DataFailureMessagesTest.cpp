#include "app/EveryWindow.h"
#include "support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestServices;

namespace {

// Types into the window's box as a person does.
void typeInto(QWidget* window, const char* box, const char* text)
{
    QWidget* field = window->findChild<QLineEdit*>(QString::fromLatin1(box));
    if (!field) field = window->findChild<QComboBox*>(QString::fromLatin1(box));
    ASSERT_TRUE(field) << box;
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QString::fromUtf8(text));
}

}  // namespace

// A write whose file fails is told once, as every data failure is: the
// program's caption, the critical icon, and the window's own line above the
// data layer's words when the window says what was not done.
TEST(DataFailureMessages, EachWindowTellsAFailedWriteThroughTheOneGuard)
{
    struct Case {
        const char* window;
        const char* file;
        const char* table;
        std::vector<std::pair<const char*, const char*>> typed;
        const char* opening;  // empty: the data layer's words alone
        const char* save = "mnuGrava";
    };
    const Case cases[] = {
        {"CADSENHA", "CDSE.Mdb", "CDSEN", {{"A1", "KORVANEL"}}, "As senhas não foram gravadas."},
        {"lay", "lay.Mdb", "lay", {}, "O layout não foi gravado."},
        {"catraca", "TP.Mdb", "TP", {}, "O modelo da catraca não foi gravado.", "dfgdf"},
        {"Pagar", "Pagar.mdb", "CADA", {{"C6", "ALFA"}, {"C9", "Luz"}}, "Erro ao gravar a conta."},
        {"EMPE", "NOME.Mdb", "NOME", {}, ""},
    };
    for (const Case& c : cases) {
        TestServices s;
        registerEveryWindow(s.services);
        QWidget* w = s.windows.open(QString::fromLatin1(c.window), OpenMode::Modeless);
        ASSERT_TRUE(w) << c.window;
        for (const auto& [box, text] : c.typed) typeInto(w, box, text);
        s.folder.exec(QString::fromLatin1(c.file),
                      QStringLiteral("ALTER TABLE %1 RENAME TO kv_gone").arg(QString::fromLatin1(c.table)));
        s.prompt.clear();
        auto* save = w->findChild<QAction*>(QString::fromLatin1(c.save));
        ASSERT_TRUE(save) << c.window;
        save->trigger();

        ASSERT_EQ(s.prompt.shown().size(), 1) << c.window << ": " << s.prompt.texts().join(" | ").toStdString();
        const auto& told = s.prompt.shown()[0];
        EXPECT_EQ(told.icon, PromptIcon::Critical) << c.window;
        EXPECT_EQ(told.caption, Prompt::defaultCaption()) << c.window;
        const QString opening = QString::fromUtf8(c.opening);
        const QString why = opening.isEmpty() ? told.text : told.text.mid(opening.size() + 1);
        if (!opening.isEmpty()) {
            EXPECT_TRUE(told.text.startsWith(opening + QLatin1Char('\n'))) << c.window << ": " << told.text.toStdString();
        }
        // The data layer's words name the file, on a line of their own.
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.file), Qt::CaseInsensitive)) << c.window << ": " << told.text.toStdString();
    }
}
