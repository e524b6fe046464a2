#include "FillLists.h"
#include "support/Clicks.h"

#include "LongestRows.h"
#include "support/EveryWindow.h"
#include "widgets/FlexGrid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

namespace kv::test {

namespace {

// What a person does to fill the lists that a window leaves empty as it
// opens: a tab chosen (its index), a box given a text ("@name": the name the
// receivables are under) and left, a button clicked.
struct Step {
    const char* window;
    enum { Tab, Text, Leave, Click, Pick } what;  // Pick: a double click on the row holding the text
    const char* control;
    const char* text = "";
};
const Step kFillSteps[] = {
    {"demo", Step::Click, "Command7"},
    {"demo", Step::Tab, "SSTab1", "1"},
    {"demo", Step::Click, "Command2"},
    {"RECIBO", Step::Text, "r1", "@name"},
    {"RECIBO", Step::Click, "Command4"},
    {"RECIBO", Step::Tab, "SSTab1", "1"},
    {"RECIBO", Step::Click, "Command3"},
    {"ACESSO", Step::Text, "A1", "99990"},
    {"ACESSO", Step::Leave, "A1"},
    {"ALUBUS", Step::Click, "Command1"},
    {"ALUNO", Step::Text, "M1", "99990"},
    {"ALUNO", Step::Leave, "M1"},
    {"ALUNO", Step::Click, "Command7"},
    {"CONTAS", Step::Click, "Command1"},
    {"CONTAS", Step::Click, "Command9"},
    {"FICHA", Step::Text, "M2", "@name"},
    {"FICHA", Step::Leave, "M2"},
    {"FICHAver", Step::Text, "M1", "999990"},
    {"FICHAver", Step::Leave, "M1"},
    {"FORNE", Step::Text, "A1", "999990"},
    {"FORNE", Step::Leave, "A1"},
    {"MOVI", Step::Pick, "Grid2", "999990"},
    {"Server", Step::Click, "Command7"},
    {"Venda", Step::Click, "Command41"},
    {"Venda", Step::Pick, "Grid2", "999990"},
    {"AGENDA3", Step::Leave, "A2"},
};

}  // namespace

void fillLists(const QString& window, QWidget* w)
{
    for (const Step& step : kFillSteps) {
        if (window.compare(QLatin1String(step.window), Qt::CaseInsensitive) != 0) continue;
        QWidget* control = w->findChild<QWidget*>(QLatin1String(step.control));
        ASSERT_TRUE(control) << window.toStdString() << " has no " << step.control;
        const QString text = QLatin1String(step.text) == QLatin1String("@name") ? Longest::name(0) : QString::fromUtf8(step.text);
        switch (step.what) {
        case Step::Tab: qobject_cast<QTabWidget*>(control)->setCurrentIndex(text.toInt()); break;
        case Step::Text:
            // Pasted as a person's, so that leaving the box looks it up.
            kv::test::pasteOver(control, text);
            break;
        case Step::Leave:
            control->setFocus();
            QTest::keyClick(control, Qt::Key_Tab);
            break;
        case Step::Click: qobject_cast<QAbstractButton*>(control)->click(); break;
        case Step::Pick: {
            auto* grid = qobject_cast<FlexGrid*>(control);
            ASSERT_TRUE(grid) << step.control << " is no list grid";
            QModelIndexList found;
            for (int c = 0; found.isEmpty() && c < grid->cols(); ++c)
                found = grid->model()->match(grid->model()->index(0, c), Qt::DisplayRole, text, 1, Qt::MatchExactly);
            if (found.isEmpty()) break;
            grid->scrollTo(found.first());
            // A press, a release, then the double click itself.
            const QPoint middle = grid->visualRect(found.first()).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, middle);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, middle);
            break;
        }
        }
        settle();
        for (int waited = 0; w->property("kvListPending").toBool() && waited < 5000; waited += 5) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::msleep(5);
        }
        settle();
    }
}

}  // namespace kv::test
