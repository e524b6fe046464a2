/*
 * Drives the classes window through its fields, menu, buttons and grid, and compares what it shows
 * with the rows of the moda table. A test builds its own Classes fixture, adds rows before open()
 * so that the window finds them when it fills its list, then acts and reads widgets back by object
 * name. Prompts and report requests are recorded by the fixture's services, so tests can examine
 * them afterwards. The last test hands such a recorded request to the real report engine and reads
 * the resulting PDF.
 */
#include "services/QtPointer.h"
#include "widgets/FieldText.h"
#include "services/WindowService.h"
#include "widgets/EntryFields.h"
#include "widgets/FlexGrid.h"
#include "registers/ClassesWindow.h"
#include "registers/Windows.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "support/PdfText.h"
#include "support/Clicks.h"
#include "support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::registers;
using kv::test::TestServices;

namespace {

struct Classes : TestServices {
    Classes()
    {
        registerWindows(services);
        // The teachers go in out of alphabetical order, so a list that starts with ANA shows that
        // the window sorts by name and not by code.
        folder.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2) VALUES ('0001', 'CARLOS'), ('0002', 'ANA')"));
    }
    // Waits until the window is active, because the focus checks and the work done on leaving a
    // field depend on real focus changes, which an inactive window does not get.
    ClassesRegister* open()
    {
        auto* w = qobject_cast<ClassesRegister*>(windows.open(QStringLiteral("MODA"), OpenMode::Modeless));
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // Only code, modality and teacher vary; tests that load a class back rely on the fixed values,
    // such as 08:00 in M5 and 20 in M6. The names go through UTF-8 because they carry accents.
    void addClass(const char* code, const char* modality, const char* teacher)
    {
        folder.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2, m3, m4, m5, m6, P2) VALUES (?, ?, 'MANHÃ', 'SEGUNDA', '08:00', '20', ?)"),
                    {QString::fromLatin1(code), QString::fromUtf8(modality), QString::fromUtf8(teacher)});
    }
    QString text(ClassesRegister* w, const char* name) const
    {
        return kv::textOf(w->findChild<QWidget*>(QString::fromLatin1(name)));
    }
    void type(ClassesRegister* w, const char* name, const QString& value) const
    {
        kv::test::typeOver(w->findChild<QWidget*>(QString::fromLatin1(name)), value);
    }
    // Starts at row 1 because row 0 is the heading, so the size of the result is the number of
    // classes listed, and it is empty when there are none.
    QStringList gridColumn(ClassesRegister* w, int col) const
    {
        QStringList out;
        for (int r = 1; r < w->grid()->rows(); ++r) out << w->grid()->textMatrix(r, col);
        return out;
    }
    // Counts in the table and not in the grid, so a filter on the list does not affect it.
    int count() const { return folder.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT count(*) FROM moda")).toInt(); }
};

TEST(ClassesRegister, OpensWithTheFirstCodeAndItsLists)
{
    Classes c;
    ClassesRegister* w = c.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Modalidades"));
    // The table is empty, so numbering starts at 0001.
    EXPECT_EQ(c.text(w, "M1"), QStringLiteral("0001"));
    auto* teachers = w->findChild<QComboBox*>(QStringLiteral("P2"));
    ASSERT_EQ(teachers->count(), 2);
    EXPECT_EQ(teachers->itemText(0), QStringLiteral("ANA"));
    QStringList captions;
    for (QAction* a : w->findChild<QMenuBar*>()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Confirma"), QStringLiteral("&Novo"), QStringLiteral("&Exclui  "),
                                     QStringLiteral("&Imprime "), QStringLiteral("&Volta")}));
}

// The menu shows the window under the hourglass; the code box taking the
// focus as the window opens is what puts the ordinary pointer back.
TEST(ClassesRegister, OpensWithTheFocusInTheCodeBoxAndTheOrdinaryPointer)
{
    Classes c;
    // Stays alive to the end of the test, so its destructor cannot be what restores the pointer
    // before the check.
    const BusyPointer leftOn;
    ClassesRegister* w = c.open();
    QApplication::processEvents();
    auto* code = w->findChild<QWidget*>(QStringLiteral("M1"));
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(code->palette().color(QPalette::Base), kFocusColor);
    EXPECT_FALSE(isBusyPointer());
    setNormalPointer();
}

TEST(ClassesRegister, SaveNeedsTheModalityAndMovesToTheNextCode)
{
    Classes c;
    ClassesRegister* w = c.open();
    // With the modality empty the save stops before writing anything and puts the focus in the
    // field at fault.
    w->save();
    EXPECT_EQ(c.prompt.lastText(), QStringLiteral("O campo [Modalidade], não pode ficar em branco."));
    EXPECT_EQ(c.count(), 0);
    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("M2"))->hasFocus());

    c.type(w, "M2", QStringLiteral("NATAÇÃO"));
    c.type(w, "P2", QStringLiteral("ANA"));
    w->save();
    EXPECT_EQ(c.prompt.lastText(), QStringLiteral("Operação confirmada."));
    EXPECT_EQ(c.prompt.shown().last().buttons, PromptButtons::Ok);
    // After a save only the code moves on while the other fields keep their text. That is why
    // saving again straight away adds a second class, 0002, instead of updating 0001.
    EXPECT_EQ(c.text(w, "M1"), QStringLiteral("0002"));
    EXPECT_EQ(c.text(w, "M2"), QStringLiteral("NATAÇÃO"));
    EXPECT_EQ(c.folder.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT P2 FROM moda WHERE m1 = '0001'")),
              QStringLiteral("ANA"));
    // A second save adds the same class under the next code.
    w->save();
    EXPECT_EQ(c.count(), 2);
    // Blanks count as a modality.
    c.type(w, "M2", QStringLiteral("  "));
    w->save();
    EXPECT_EQ(c.count(), 3);
    // A new modality joins the modality list with "Novo", not with the save.
    auto* modalities = w->findChild<QComboBox*>(QStringLiteral("M2"));
    EXPECT_EQ(modalities->findText(QStringLiteral("NATAÇÃO")), -1);
    w->clearForm();
    EXPECT_NE(modalities->findText(QStringLiteral("NATAÇÃO")), -1);
    EXPECT_EQ(c.gridColumn(w, 0).size(), 3);
}

TEST(ClassesRegister, AnEmptyCodeFindsNothingAndIsSavedAsItIs)
{
    Classes c;
    c.addClass("0001", "JUDÔ", "CARLOS");
    ClassesRegister* w = c.open();
    c.type(w, "M2", QStringLiteral("YOGA"));
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("M1"));
    code->setFocus();
    code->clear();
    // Leaving an empty code neither pads it to 0000 nor loads a class, so the modality already
    // typed survives.
    QTest::keyClick(code, Qt::Key_Tab);
    EXPECT_EQ(c.text(w, "M2"), QStringLiteral("YOGA"));
    w->findChild<QAction*>(QStringLiteral("xa1"))->trigger();
    EXPECT_EQ(c.folder.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m2 FROM moda WHERE m1 = ''")), QStringLiteral("YOGA"));
    // Saved again under the empty code, the same row is updated.
    code->clear();
    c.type(w, "M2", QStringLiteral("YOGA II"));
    w->save();
    // Two rows in all: 0001 and the one with the empty code, which was updated and not added
    // again.
    EXPECT_EQ(c.count(), 2);
    EXPECT_EQ(c.folder.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m2 FROM moda WHERE m1 = ''")), QStringLiteral("YOGA II"));
}

TEST(ClassesRegister, CodeIsPaddedAndLookedUpWhenLeft)
{
    Classes c;
    c.addClass("0003", "JUDÔ", "CARLOS");
    ClassesRegister* w = c.open();
    auto* code = w->findChild<QLineEdit*>(QStringLiteral("M1"));
    code->setFocus();
    code->clear();
    QTest::keyClicks(code, QStringLiteral("7a-"));
    // The code box takes digits only: of "7a-" just the 7 gets in.
    EXPECT_EQ(code->text(), QStringLiteral("7"));
    c.type(w, "M5", QStringLiteral("19:00"));
    QTest::keyClick(code, Qt::Key_Tab);
    // Padding happens on leaving the box, before the lookup, so 7 is searched for as 0007.
    EXPECT_EQ(code->text(), QStringLiteral("0007"));
    EXPECT_EQ(c.text(w, "M5"), QStringLiteral("19:00"));  // no class 0007: the fields keep their text
    c.type(w, "M2", QStringLiteral("PILATES"));
    w->save();
    EXPECT_EQ(c.folder.value(QStringLiteral("MODA.Mdb"), QStringLiteral("SELECT m2 || ' ' || m5 FROM moda WHERE m1 = '0007'")),
              QStringLiteral("PILATES 19:00"));

    code->setFocus();
    // This code exists: 3 becomes 0003 and the stored class replaces what the form held, so M5
    // goes from 19:00 to 08:00. Return leaves the box just as Tab does.
    kv::test::typeOver(code, QStringLiteral("3"));
    QTest::keyClick(code, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(code->text(), QStringLiteral("0003"));
    EXPECT_EQ(c.text(w, "M2"), QStringLiteral("JUDÔ"));
    EXPECT_EQ(c.text(w, "P2"), QStringLiteral("CARLOS"));
    EXPECT_EQ(c.text(w, "M5"), QStringLiteral("08:00"));
}

TEST(ClassesRegister, ModalityFilterDoubleClickAndDelete)
{
    Classes c;
    c.addClass("0002", "NATAÇÃO", "ANA");
    c.addClass("0001", "NATAÇÃO", "CARLOS");
    c.addClass("0003", "JUDÔ", "CARLOS");
    // Differs from NATAÇÃO only in case, to show that the filter compares exactly.
    c.addClass("0004", "natação", "ANA");
    ClassesRegister* w = c.open();
    EXPECT_EQ(c.gridColumn(w, 1).size(), 4);
    EXPECT_EQ(w->grid()->cellBackColor(2, 0), kStripeColor);
    c.type(w, "M2", QStringLiteral("NATAÇÃO"));
    w->filterByModality();
    // Ordered by code although 0002 was inserted first; 0004 is left out because of its lower
    // case.
    EXPECT_EQ(c.gridColumn(w, 0), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    EXPECT_NE(w->grid()->cellBackColor(2, 0), kStripeColor);  // the filtered list is not striped

    // Row 2 is the second class of the filtered list, since the heading is row 0. That is 0002,
    // and the double click loads it into the form.
    emit w->grid()->rowDoubleClicked(2);
    EXPECT_EQ(c.text(w, "M1"), QStringLiteral("0002"));
    EXPECT_EQ(c.text(w, "P2"), QStringLiteral("ANA"));
    EXPECT_EQ(c.text(w, "M6"), QStringLiteral("20"));

    // An enrolment that refers to the class by both code and modality, so that a delete reaching
    // into this table would be noticed below.
    c.folder.exec(QStringLiteral("MOALU.MDB"), QStringLiteral("INSERT INTO MOALU (NUMERO, m2, m1) VALUES ('0001', 'NATAÇÃO', '0002')"));
    // Answering no must leave all four classes in place before the same removal is confirmed
    // through the button.
    c.prompt.answerNo();
    w->remove();
    EXPECT_EQ(c.count(), 4);
    c.prompt.answerYes();
    w->findChild<QToolButton*>(QStringLiteral("SSCommand5"))->click();
    EXPECT_EQ(c.prompt.lastText(), QStringLiteral("Deseja realmente apagar este registro?"));
    EXPECT_EQ(c.count(), 3);
    EXPECT_EQ(c.gridColumn(w, 0).size(), 3);  // the full list again
    EXPECT_EQ(c.text(w, "M2"), QString());
    EXPECT_EQ(c.text(w, "P2"), QStringLiteral("ANA"));  // the teacher box keeps its text
    // With 0001, 0003 and 0004 left, the next code follows the highest one; the gap at 0002 is not
    // filled.
    EXPECT_EQ(c.text(w, "M1"), QStringLiteral("0005"));
    // Members enrolled in the class keep their enrolment.
    EXPECT_EQ(c.folder.value(QStringLiteral("MOALU.MDB"), QStringLiteral("SELECT m1 || ' ' || m2 FROM MOALU")),
              QStringLiteral("0002 NATAÇÃO"));
}

TEST(ClassesRegister, SaveButtonRunsTheFieldsWorkFirstButTheMenuDoesNot)
{
    Classes c;
    c.addClass("0001", "JUDÔ", "CARLOS");
    c.addClass("0002", "NATAÇÃO", "ANA");
    ClassesRegister* w = c.open();
    auto* modality = w->findChild<QComboBox*>(QStringLiteral("M2"));

    modality->setFocus();
    modality->setEditText(QStringLiteral("JUDÔ"));
    // Triggering the action leaves the focus in the modality box, so its leaving work, the filter,
    // does not run. The class is saved as 0003, the code offered after 0001 and 0002.
    w->findChild<QAction*>(QStringLiteral("xa1"))->trigger();
    EXPECT_EQ(c.gridColumn(w, 0).size(), 3);  // no filter ran: every class, the new one too

    modality->setFocus();
    modality->setEditText(QStringLiteral("NATAÇÃO"));
    // A real click takes the focus, so the box is left first and the list is filtered by NATAÇÃO.
    // The save then adds 0004 and the refilled list keeps that filter, giving 0002 and 0004.
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("SSCommand1")), Qt::LeftButton);
    // Cut down to the modality left, with the class just saved.
    EXPECT_EQ(c.gridColumn(w, 1), (QStringList{QStringLiteral("NATAÇÃO"), QStringLiteral("NATAÇÃO")}));
    EXPECT_EQ(c.gridColumn(w, 0), (QStringList{QStringLiteral("0002"), QStringLiteral("0004")}));
}

TEST(ClassesRegister, OpeningTheModalityListKeepsTheClassList)
{
    Classes c;
    c.addClass("0001", "JUDÔ", "CARLOS");
    c.addClass("0002", "NATAÇÃO", "ANA");
    ClassesRegister* w = c.open();
    auto* modality = w->findChild<QComboBox*>(QStringLiteral("M2"));
    // Opened twice, because closing the popup hands the focus back to the box. Neither that nor
    // the loss of focus to the popup may count as leaving the field, which would filter the list.
    for (int i = 0; i < 2; ++i) {
        QStyleOptionComboBox opt;
        opt.initFrom(modality);
        opt.editable = true;
        // The arrow's place is asked of the style, since a click in the middle of an editable box
        // would land in its text and open nothing.
        const QRect arrow =
            modality->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, modality);
        QTest::mouseClick(modality, Qt::LeftButton, {}, arrow.center());
        QApplication::processEvents();
        modality->hidePopup();
        QApplication::processEvents();
        EXPECT_EQ(c.gridColumn(w, 0).size(), 2) << "opening " << i;
    }
    // Leaving the box for another field filters the list.
    modality->setEditText(QStringLiteral("JUDÔ"));
    w->findChild<QWidget*>(QStringLiteral("M3"))->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(c.gridColumn(w, 0), QStringList{QStringLiteral("0001")});
}

// Each sample shows whole in its column, and the column lies in view.
void expectWhole(FlexGrid* g, const QList<std::pair<int, QString>>& samples)
{
    const QFontMetrics fm(g->font());
    for (const auto& [col, text] : samples) {
        // The column must be at least six pixels wider than the text itself, so that it is not cut
        // at the cell's edges.
        EXPECT_GE(g->columnWidth(col), fm.horizontalAdvance(text) + 6) << text.toStdString();
        // The right edge of the column, position plus width, must fall inside the visible area,
        // with one pixel of tolerance.
        EXPECT_LE(g->columnViewportPosition(col) + g->columnWidth(col), g->viewport()->width() + 1) << text.toStdString();
    }
    // No room left over at the right: the last column takes it.
    int sum = 0;
    for (int c = 0; c < g->cols(); ++c) sum += g->columnWidth(c);
    EXPECT_GE(sum, g->viewport()->width());
}

TEST(ClassesRegister, TheListOpensAtItsFirstRowWithItsValuesWhole)
{
    Classes c;
    // Fifteen rows are meant to overflow the grid, and the assertion below stops the test if they
    // do not: without a scroll range, a value of 0 would prove nothing. The codes are zero-filled
    // to four digits, so 7 gives 0007.
    for (int i = 1; i <= 15; ++i)
        c.folder.exec(QStringLiteral("MODA.Mdb"),
                      QStringLiteral("INSERT INTO moda (m1, m2, m3, m4, m5, m6, P2) VALUES (?, 'NATAÇÃO', 'MANHÃ/TARDE', "
                                     "'SEGUNDA, QUARTA E SEXTA', '07:00 ÀS 08:00', '25', 'CARLOS')"),
                      {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'))});
    ClassesRegister* w = c.open();
    QApplication::processEvents();
    FlexGrid* g = w->grid();
    ASSERT_GT(g->verticalScrollBar()->maximum(), 0) << "more rows than the grid shows";
    // The first round checks the list as the window opened it, the second after clearForm() has
    // refilled it, when an old scroll position or old column widths could remain.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(g->verticalScrollBar()->value(), 0) << round;
        EXPECT_EQ(g->rowAt(0), 0) << round;
        EXPECT_EQ(g->rowViewportPosition(0), 0) << "not cut at the top, round " << round;
        EXPECT_EQ(c.gridColumn(w, 0).first(), QStringLiteral("0001"));
        expectWhole(g, {{2, QStringLiteral("MANHÃ/TARDE")},
                        {3, QStringLiteral("SEGUNDA, QUARTA E SEXTA")},
                        {4, QStringLiteral("07:00 ÀS 08:00")}});
        w->clearForm();  // refilled while on the screen
        QApplication::processEvents();
    }
}

TEST(ClassesRegister, PrintRunsTheClassesTemplateWithoutFilter)
{
    Classes c;
    ClassesRegister* w = c.open();
    w->findChild<QAction*>(QStringLiteral("fere"))->trigger();
    ASSERT_EQ(c.reports.requests.size(), 1);
    EXPECT_EQ(c.reports.requests.first().templateName, QStringLiteral("MODA.rpt"));
    // Compared in upper case, so the spelling of the file name's letters does not matter.
    EXPECT_EQ(c.reports.requests.first().dataFile.toUpper(), QStringLiteral("MODA.MDB"));
    EXPECT_TRUE(c.reports.requests.first().filters.isEmpty());
}

TEST(ClassesRegister, PrintedListHoldsEveryClassWithItsTeacher)
{
    Classes c;
    c.addClass("0001", "NATAÇÃO", "ANA");
    c.addClass("0002", "JUDÔ", "CARLOS");
    ClassesRegister* w = c.open();
    w->print();
    ASSERT_EQ(c.reports.requests.size(), 1);
    // print() only left a request with the recording service. A copy of it is redirected to a PDF
    // in the test folder and run by the real engine, which checks that template and data file work
    // together.
    ReportRequest request = c.reports.requests.first();
    request.destination = ReportDestination::Pdf;
    request.pdfPath = c.folder.file(QStringLiteral("turmas.pdf"));
    QtReportService engine(c.folder.data(), &c.clock, [d = c.folder.data()] { return gymName(d); });
    QString error;
    ASSERT_TRUE(engine.run(request, &error)) << error.toStdString();
    const QString text = kv::test::pdfText(request.pdfPath);
    // Looks for the values anywhere in the extracted text, so neither their order nor the layout
    // of the page is checked.
    for (const char* expected : {"NATAÇÃO", "ANA", "JUDÔ", "CARLOS", "0001", "0002"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}

}  // namespace
