// The boxes where a member is picked by name, on a gym of thousands of
// members: a box holds one page of names when its window opens, typing reads
// the names that begin with the text typed, and a name picked from the list
// fills the box.

#include "app/EveryWindow.h"
#include "members/MemberLists.h"
#include "support/TestServices.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kMembers = 3000;

// Half the members "ALVES nnnn", half "SILVA nnnn": the first page of names
// holds no SILVA.
struct LargeGym : TestServices {
    LargeGym()
    {
        registerEveryWindow(services);
        folder.exec(QStringLiteral("ALU.Mdb"),
                    QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                   "INSERT INTO alu (m1, m2, m13) SELECT printf('%04d', i), "
                                   "CASE WHEN i % 2 = 1 THEN 'ALVES ' ELSE 'SILVA ' END || printf('%04d', i), 'ATIVO' "
                                   "FROM n")
                        .arg(kMembers));
    }
};

QStringList entries(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
    return out;
}

// The tab that holds the box is clicked, as a person brings it up.
void bringUp(QWidget* box)
{
    for (QWidget* page = box; page && page->parentWidget(); page = page->parentWidget()) {
        auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        if (!tabs || tabs->indexOf(page) < 0) continue;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tabs->indexOf(page)).center());
    }
    ASSERT_TRUE(box->isVisible());
}

void pick(QComboBox* box, const QString& name)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    // A release right after the opening click is not taken for a choice.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const int row = box->findText(name);
    ASSERT_GE(row, 0) << qPrintable(name);
    const QModelIndex item = list->model()->index(row, 0);
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QApplication::processEvents();
}

TEST(MemberNameBoxes, HoldAPageOfNamesAndReadTheNamesTypedOn)
{
    struct Box {
        const char* window;
        const char* box;
    };
    const Box boxes[] = {{"RECIBO", "r1"}, {"bloque1", "M2"}, {"FICHA", "M2"}, {"CONTAS", "M2"}, {"Venda", "alu"}};
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.window);
        LargeGym gym;
        QWidget* w = gym.windows.open(QString::fromLatin1(b.window), OpenMode::Modeless);
        ASSERT_TRUE(w);
        QApplication::setActiveWindow(w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        auto* box = w->findChild<QComboBox*>(QString::fromLatin1(b.box));
        ASSERT_TRUE(box);

        // Opening reads a page, not every member's name.
        EXPECT_GT(box->count(), 0);
        EXPECT_LE(box->count(), members::kNamesListed);
        EXPECT_EQ(box->itemText(0), QStringLiteral("ALVES 0001"));
        EXPECT_EQ(box->currentText(), QString());

        bringUp(box);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        QTest::keyClicks(box, "SIL");
        EXPECT_EQ(box->currentText(), QStringLiteral("SILVA 0002"));
        EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("VA 0002"));
        const QStringList offered = entries(box);
        EXPECT_LE(offered.size(), members::kNamesListed);
        EXPECT_TRUE(offered.contains(QStringLiteral("SILVA 0010")));
        EXPECT_TRUE(std::all_of(offered.begin(), offered.end(), [](const QString& n) { return n.startsWith(QStringLiteral("SILVA")); }))
            << qPrintable(offered.join(QLatin1Char(',')));

        // Typing on narrows the names to those typed.
        QTest::keyClicks(box, "VA 29");
        EXPECT_EQ(box->currentText(), QStringLiteral("SILVA 2900"));
        EXPECT_TRUE(entries(box).contains(QStringLiteral("SILVA 2998")));

        pick(box, QStringLiteral("SILVA 2950"));
        EXPECT_EQ(box->currentText(), QStringLiteral("SILVA 2950"));
        w->close();
    }
}

}  // namespace
