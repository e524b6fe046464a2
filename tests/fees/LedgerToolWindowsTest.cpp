/*
 * Drives the fee reports window, the readjustment window and the ledger browser through their
 * widgets, then checks the messages shown, the reports asked for and what the data files hold.
 * ToolsFixture prepares a small data folder and opens a window by name; its row helpers fill the
 * files beforehand and read them back after a press, so a result is judged by what was written and
 * not by what the window shows. Answers to questions must be set before the press that asks them.
 * Rows have to be stored before the window opens if it is to list them from the start. The ledger
 * browser has the most cases: a raise of many entries, its cancelling, and grid edits that wait
 * until their row is left.
 */
#include "fees/FeeReports.h"
#include "fees/FeeReportsWindow.h"
#include "fees/LedgerToolWindows.h"
#include "common/ReceivablesLedger.h"
#include "fees/Windows.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "support/TestRows.h"
#include "support/AnsweringWatch.h"
#include "support/Clicks.h"
#include "support/PdfText.h"
#include "support/TestServices.h"
#include "services/QtPointer.h"
#include "widgets/MaskEdBox.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::fees;
using kv::test::insertRow;

namespace {

// Today 10/12/2026; staff "CARLOS", one without a name, "JOSE"; classes
// 0001 MUSCULAÇÃO, 0002 NATAÇÃO, 0003 MUSCULAÇÃO.
struct ToolsFixture : test::TestServices {
    // The windows are registered first, since open() looks them up by name. The nameless member of
    // staff and the repeated class are there for the tests of the two lists built from them.
    ToolsFixture()
    {
        registerWindows(services);
        for (const char* name : {"CARLOS", "", "JOSE"})
            insertRow(folder.open(QStringLiteral("PRO.Mdb")), QStringLiteral("PRO"), {{QStringLiteral("p2"), QString::fromLatin1(name)}});
        const std::pair<const char*, const char*> classes[] = {{"0001", "MUSCULAÇÃO"}, {"0002", "NATAÇÃO"}, {"0003", "MUSCULAÇÃO"}};
        for (const auto& [code, name] : classes)
            insertRow(folder.open(QStringLiteral("MODA.Mdb")), QStringLiteral("moda"), {{QStringLiteral("m1"), QString::fromLatin1(code)},
                                                 {QStringLiteral("m2"), QString::fromUtf8(name)}});
    }
    template <class W>
    W* open(const char* name)
    {
        // The cast gives null when nothing opened or when the window is of another class. That
        // fails the check without ending the test, so a caller has to stop on null before using
        // the window.
        auto* w = qobject_cast<W*>(windows.open(QString::fromLatin1(name), OpenMode::Modal));
        EXPECT_NE(w, nullptr) << name;
        if (w) {
            // Focus checks need an active window: QApplication::focusWidget() is null while none
            // of the application's windows has the keyboard.
            QApplication::setActiveWindow(w);
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    template <class T = QWidget>
    static T* child(QWidget* w, const char* name)
    {
        // Searches at any depth by object name and type. A miss is recorded as a failure, but null
        // still reaches the caller.
        T* found = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static void press(QWidget* w, const char* name) { QTest::mouseClick(child<QAbstractButton>(w, name), Qt::LeftButton); }
    bool isOpen(const char* name)
    {
        // A window closed with deleteLater() exists until its deferred delete is delivered.
        // Delivering it here keeps a window that has just closed from being found as open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return windows.find(QString::fromLatin1(name)) != nullptr;
    }
    void enrol(const char* code, const char* modality, const char* value)
    {
        insertRow(folder.open(QStringLiteral("MOALU.MDB")), QStringLiteral("MOALU"), {{QStringLiteral("NUMERO"), QString::fromLatin1(code)},
                                              {QStringLiteral("P1"), QString::fromUtf8(modality)},
                                              {QStringLiteral("P5"), QString::fromUtf8(value)}});
    }
    QStringList monthlyValues() const
    {
        QStringList out;
        // Read from the file in the order the enrolments were added, each as "MODALITY VALUE", so
        // first() is the first one enrolled.
        Rows rows = folder.open(QStringLiteral("MOALU.MDB")).query(QStringLiteral("SELECT P1, P5 FROM MOALU ORDER BY rowid"));
        while (rows.next()) out << rows.text(0) + QLatin1Char(' ') + rows.text(1);
        return out;
    }
    void entry(const char* code, const char* name, const char* state, const char* amount, const char* due = "01/12/2026",
               const char* paidOn = "", const char* key = "")
    {
        // The due and payment days are given as dd/MM/yyyy text, and an empty string stands for no
        // day. By default an entry is due on 01/12/2026 and unpaid.
        insertRow(folder.open(QStringLiteral("CAIXA1.Mdb")), QStringLiteral("CADA"), {{QStringLiteral("CODIGO"), QString::fromLatin1(code)},
                                             {QStringLiteral("NOME"), QString::fromUtf8(name)},
                                             {QStringLiteral("A1"), QString::fromLatin1(due)},
                                             {QStringLiteral("A2"), QString::fromUtf8(key)},
                                             {QStringLiteral("A4"), QString::fromLatin1(state)},
                                             {QStringLiteral("A5"), QString::fromLatin1(amount)},
                                             {QStringLiteral("DP"), QString::fromLatin1(paidOn)}});
    }
    QStringList ledger() const
    {
        QStringList out;
        // Sorted by code, each entry as "CODE DUE AMOUNT", so the order does not depend on when a
        // row was written.
        Rows rows = folder.open(QStringLiteral("CAIXA1.Mdb")).query(QStringLiteral("SELECT CODIGO, A1, A5 FROM CADA ORDER BY CODIGO"));
        while (rows.next()) out << rows.text(0) + QLatin1Char(' ') + rows.text(1) + QLatin1Char(' ') + rows.text(2);
        return out;
    }
};

// Puts the filters of a request on one line. A range shows both ends, as in
// "A1=01/01/2000-09/12/2026", and a filter without a valid upper end shows one value, as in
// "A4=A".
QString filterText(const ReportRequest& r)
{
    QStringList out;
    for (const ReportFilter& f : r.filters) {
        // A date would otherwise turn into text in ISO form, so it is formatted as the windows
        // show it.
        const auto shown = [](const QVariant& v) {
            return v.metaType() == QMetaType::fromType<QDate>() ? v.toDate().toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
        };
        out << f.column + QLatin1Char('=') + shown(f.value) + (f.upTo.isValid() ? QLatin1Char('-') + shown(f.upTo) : QString());
    }
    return out.join(QLatin1Char(' '));
}

// Finds a column by its header, so the tests do not depend on the order of the columns. An unknown
// name is reported as a failure and gives column 0, with which the test carries on.
int column(QTableView* g, const char* name)
{
    for (int c = 0; c < g->model()->columnCount(); ++c)
        if (g->model()->headerData(c, Qt::Horizontal).toString() == QString::fromLatin1(name)) return c;
    ADD_FAILURE() << name;
    return 0;
}

QString cell(QTableView* g, int row, int col)
{
    return g->model()->index(row, col).data().toString();
}

// What the grid's editor hands the list when a cell is typed into.
void type(QTableView* g, int row, int col, const QString& text)
{
    g->model()->setData(g->model()->index(row, col), text);
}

void setCurrentCell(QTableView* g, int row, int col)
{
    // In the ledger browser, moving the current cell to another row is also what sends the pending
    // edit of the row just left to the file.
    g->setCurrentIndex(g->model()->index(row, col));
}

Qt::ItemFlags flags(QTableView* g, int row, int col)
{
    return g->model()->flags(g->model()->index(row, col));
}

// The name typed is listed once typing pauses.
void waitForTheFilter(QWidget* w)
{
    // The flag must be up already when this is called. A property that was not set counts as not
    // pending.
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w->property("kvFilterPending").toBool(); }, 5000));
}

}  // namespace

TEST(FeeReportsWindow, OpensOnThePeriodToTodayWithTheOverdueReport)
{
    ToolsFixture f;
    auto* w = f.open<FeeReportsWindow>("GERA");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Relatórios"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A2")->text(), QStringLiteral("01/01/2000"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A3")->text(), QStringLiteral("10/12/2026"));
    EXPECT_TRUE(f.child<QRadioButton>(w, "Option1")->isChecked());
    EXPECT_EQ(f.child<QRadioButton>(w, "Option1")->text(), QStringLiteral("01- MENSALIDADES EM ATRASO"));
    // The list holds a single blank line, although one member of staff has no name: that row does
    // not add a second blank.
    auto* teachers = f.child<QComboBox>(w, "R12");
    QStringList listed;
    for (int i = 0; i < teachers->count(); ++i) listed << teachers->itemText(i);
    EXPECT_EQ(listed, (QStringList{QString(), QStringLiteral("CARLOS"), QStringLiteral("JOSE")}));
    EXPECT_TRUE(teachers->isEditable());
}

// An entry due today is not overdue yet, so a period ending today (10/12/2026) is cut to
// 09/12/2026, in the request and in the box alike.
TEST(FeeReportsWindow, OverdueReportEndsYesterdayWhenThePeriodEndsToday)
{
    ToolsFixture f;
    auto* w = f.open<FeeReportsWindow>("GERA");
    f.press(w, "SSCommand7");
    ASSERT_EQ(f.reports.requests.size(), 1);
    EXPECT_EQ(f.reports.requests[0].templateName, QStringLiteral("RE1.rpt"));
    EXPECT_EQ(f.reports.requests[0].dataFile, QStringLiteral("CAIXA1.MDB"));
    EXPECT_EQ(filterText(f.reports.requests[0]), QStringLiteral("A4=A A1=01/01/2000-09/12/2026"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A3")->text(), QStringLiteral("09/12/2026"));

    // The box now holds yesterday, and a second report leaves it there: just an end equal to today
    // is moved, so it does not slip back to 08/12.
    f.child<QRadioButton>(w, "Option2")->setChecked(true);
    f.press(w, "SSCommand7");
    EXPECT_EQ(f.reports.requests[1].templateName, QStringLiteral("RE2.rpt"));
    EXPECT_EQ(filterText(f.reports.requests[1]), QStringLiteral("A4=A A1=01/01/2000-09/12/2026"));

    // Typed without separators, and later than today. This end is used as it stands.
    f.child<MaskEdBox>(w, "A3")->setValue(QStringLiteral("11122026"));
    f.child<QRadioButton>(w, "Option1")->setChecked(true);
    f.press(w, "SSCommand7");
    EXPECT_EQ(filterText(f.reports.requests[2]), QStringLiteral("A4=A A1=01/01/2000-11/12/2026"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A3")->text(), QStringLiteral("11/12/2026"));
    EXPECT_TRUE(f.prompt.shown().isEmpty());
}

// Without a teacher the report is refused with a message and the focus goes to the list. With one,
// it filters on the payment day DP, and its period keeps today as the end, unlike the overdue
// report.
TEST(FeeReportsWindow, TeachersReportNeedsATeacher)
{
    ToolsFixture f;
    auto* w = f.open<FeeReportsWindow>("GERA");
    f.child<QRadioButton>(w, "Option4")->setChecked(true);
    f.press(w, "SSCommand7");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Selecione o nome do professor.")});
    EXPECT_EQ(QApplication::focusWidget(), f.child<QComboBox>(w, "R12"));
    EXPECT_TRUE(f.reports.requests.isEmpty());

    // The apostrophe in D'ARC has to reach the filter unchanged, neither doubled nor cutting the
    // name short.
    const struct {
        const char* teacher;
        const char* filters;
    } cases[] = {{"CARLOS", "A4=F A100=CARLOS DP=01/01/2000-10/12/2026"}, {"D'ARC", "A4=F A100=D'ARC DP=01/01/2000-10/12/2026"}};
    for (const auto& c : cases) {
        // Emptied so that requests[0] is the report of this case.
        f.reports.requests.clear();
        f.child<QComboBox>(w, "R12")->setEditText(QString::fromLatin1(c.teacher));
        f.press(w, "SSCommand7");
        ASSERT_EQ(f.reports.requests.size(), 1);
        EXPECT_EQ(f.reports.requests[0].templateName, QStringLiteral("RE4.rpt"));
        EXPECT_EQ(filterText(f.reports.requests[0]), QString::fromLatin1(c.filters));
    }
    // The one message is the refusal above; both reports ran without another.
    EXPECT_EQ(f.prompt.shown().size(), 1);
}

TEST(FeeReportsWindow, AnInvalidDateLeftBecomesTodayAndThePrinterDialogShows)
{
    // An empty box and a day that does not exist, 31/02/2026, are treated alike.
    for (const char* typed : {"", "31022026"}) {
        ToolsFixture f;
        auto* w = f.open<FeeReportsWindow>("GERA");
        auto* end = f.child<MaskEdBox>(w, "A3");
        // The date is checked when the box loses the focus, so it must have the focus before A2
        // takes it.
        end->setFocus();
        end->setValue(QString::fromLatin1(typed));
        f.child<MaskEdBox>(w, "A2")->setFocus();
        EXPECT_EQ(end->text(), QStringLiteral("10/12/2026")) << typed;
    }
    ToolsFixture f;
    auto* w = f.open<FeeReportsWindow>("GERA");
    f.press(w, "SSCommand1");
    EXPECT_EQ(f.reports.printerSetUps, 1);
    EXPECT_TRUE(f.reports.requests.isEmpty());
}

TEST(FeeReportsWindow, ReceivedReportListsPaymentsDatedInThePeriod)
{
    // The period starts on 05/03/2026. ANA paid on that very day and is listed, CAIO paid the day
    // before and is not, and BIA has no payment day at all.
    ToolsFixture f;
    f.entry("0000001", "ANA SOUZA", "F", "120,00", "05/03/2026", "05/03/2026");
    f.entry("0000002", "BIA ROCHA", "F", "75,00", "", "", "Crédito");
    f.entry("0000003", "CAIO LIMA", "F", "60,00", "01/03/2026", "04/03/2026");
    ReportRequest r = feeReportRequest(FeeReport::Received, QDate(2026, 3, 5), QDate(2026, 12, 10), QString());
    // Here the real report service runs instead of the recording one, and writes a PDF whose text
    // can be searched.
    r.destination = ReportDestination::Pdf;
    r.pdfPath = f.folder.file(QStringLiteral("re3.pdf"));
    QtReportService service(f.folder.data(), &f.clock, [d = f.folder.data()] { return gymName(d); });
    QString error;
    ASSERT_TRUE(service.run(r, &error)) << error.toStdString();
    const QString text = test::pdfText(r.pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("ANA SOUZA")));
    EXPECT_TRUE(text.contains(QStringLiteral("05/03/2026 a 10/12/2026")));
    EXPECT_FALSE(text.contains(QStringLiteral("BIA ROCHA")));
    EXPECT_FALSE(text.contains(QStringLiteral("CAIO LIMA")));
}

TEST(ReadjustmentWindow, GivesTheValueToEveryEnrolmentOfTheModality)
{
    ToolsFixture f;
    f.enrol("0001", "MUSCULAÇÃO", "100,00");
    f.enrol("0002", "NATAÇÃO", "90,00");
    f.enrol("0003", "MUSCULAÇÃO", "110,00");
    auto* w = f.open<ReadjustmentWindow>("REAJUSTE");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Reajuste"));
    auto* modality = f.child<QComboBox>(w, "P1");
    // The list is sorted by name and keeps both classes called MUSCULAÇÃO, so index 2 is NATAÇÃO.
    // The tests below select by that index.
    QStringList listed;
    for (int i = 0; i < modality->count(); ++i) listed << modality->itemText(i);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("MUSCULAÇÃO"), QStringLiteral("MUSCULAÇÃO"), QStringLiteral("NATAÇÃO")}));
    auto* value = f.child<QLineEdit>(w, "P5");
    EXPECT_EQ(value->text(), QStringLiteral("0,00"));

    const QString question =
        QStringLiteral("Está operação altera o valor de todos os alunos da modalidade selecionada, confirma a operação?");
    // The second of the two equal names. Enrolments are matched by the text, so both MUSCULAÇÃO
    // enrolments change whichever of the two is picked.
    modality->setCurrentIndex(1);
    value->setText(QStringLiteral("130,00"));
    f.prompt.answerNo();
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{question});
    EXPECT_EQ(f.monthlyValues().first(), QStringLiteral("MUSCULAÇÃO 100,00"));

    // Clearing the prompt drops the first question, so the texts checked next belong to this press
    // alone.
    f.prompt.clear();
    f.prompt.answerYes();
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), (QStringList{question, QStringLiteral("Operação realizada.")}));
    EXPECT_EQ(f.prompt.shown().first().buttons, PromptButtons::YesNo);
    EXPECT_EQ(f.monthlyValues(), (QStringList{QStringLiteral("MUSCULAÇÃO 130,00"), QStringLiteral("NATAÇÃO 90,00"),
                                              QStringLiteral("MUSCULAÇÃO 130,00")}));
    EXPECT_TRUE(f.isOpen("REAJUSTE"));

    // Another letter case changes nothing, and says so.
    f.prompt.clear();
    f.prompt.answerYes();
    modality->setEditText(QStringLiteral("musculação"));
    value->setText(QStringLiteral("1,00"));
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts().last(), QStringLiteral("Nenhum aluno está matriculado na modalidade musculação; nada foi alterado."));
    EXPECT_EQ(f.monthlyValues().first(), QStringLiteral("MUSCULAÇÃO 130,00"));
}

TEST(ReadjustmentWindow, EmptyModalityAndEmptyValue)
{
    ToolsFixture f;
    f.enrol("0001", "NATAÇÃO", "90,00");
    auto* w = f.open<ReadjustmentWindow>("REAJUSTE");
    auto* value = f.child<QLineEdit>(w, "P5");
    // The focus starts on the value, so finding it on P1 afterwards shows that the refused press
    // moved it there.
    value->setFocus();
    f.press(w, "Command1");
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), f.child<QComboBox>(w, "P1"));

    value->setFocus();
    value->clear();
    // The letter is dropped, the point becomes a comma and the second comma is refused: "a1.5,"
    // leaves "1,5".
    QTest::keyClicks(value, QStringLiteral("a1.5,"));
    EXPECT_EQ(value->text(), QStringLiteral("1,5"));
    // Leaving the emptied box fills in "0,00", which counts as an amount: the press below writes
    // zero to the enrolment.
    value->clear();
    f.child<QComboBox>(w, "P1")->setFocus();
    EXPECT_EQ(value->text(), QStringLiteral("0,00"));

    f.child<QComboBox>(w, "P1")->setCurrentIndex(2);
    f.prompt.answerYes();
    f.press(w, "Command1");
    EXPECT_EQ(f.monthlyValues(), QStringList{QStringLiteral("NATAÇÃO 0,00")});
}

// A monthly value of "," is no amount: every enrolment of the modality would
// hold it. Refused before the question; nothing is written.
TEST(ReadjustmentWindow, AValueThatIsNoAmountIsRefusedAndNothingWritten)
{
    ToolsFixture f;
    f.enrol("0001", "NATAÇÃO", "90,00");
    auto* w = f.open<ReadjustmentWindow>("REAJUSTE");
    f.child<QComboBox>(w, "P1")->setCurrentIndex(2);
    auto* value = f.child<QLineEdit>(w, "P5");
    test::clickInto(value);
    // The End key puts the cursor after the last character, so that four backspaces remove the
    // four characters of "0,00" one by one.
    QTest::keyClick(value, Qt::Key_End);
    for (int i = 0; i < 4; ++i) QTest::keyClick(value, Qt::Key_Backspace);
    QTest::keyClicks(value, QStringLiteral(","));
    ASSERT_EQ(value->text(), QStringLiteral(","));
    // Taken after the typing and just before the press. Comparing bytes catches a write even when
    // it would leave the same values behind.
    const QByteArray before = test::bytesOf(f.folder.file(QStringLiteral("MOALU.MDB")));
    QTest::mouseClick(f.child<QPushButton>(w, "Command1"), Qt::LeftButton);
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Digite o valor mensal, por exemplo 120,00.")});
    EXPECT_EQ(test::bytesOf(f.folder.file(QStringLiteral("MOALU.MDB"))), before);
    EXPECT_EQ(f.monthlyValues(), QStringList{QStringLiteral("NATAÇÃO 90,00")});
    EXPECT_EQ(QApplication::focusWidget(), value);
    EXPECT_TRUE(f.isOpen("REAJUSTE"));
}

// "< Aplicar" with a percentage that is no number ("," or an emptied box)
// raises nothing: refused with a message, no file written, the window open.
TEST(LedgerBrowserWindow, APercentageThatIsNoNumberIsRefusedAndNothingWritten)
{
    for (const char* typed : {",", ""}) {
        SCOPED_TRACE(typed);
        ToolsFixture f;
        f.enrol("0001", "MUSCULAÇÃO", "100,00");
        f.entry("0000001", "ANA", "A", "80,00");
        auto* w = f.open<LedgerBrowserWindow>("TODO");
        // The box starts at "0", so a single backspace empties it. For the empty case the typing
        // below adds nothing.
        auto* percent = f.child<QLineEdit>(w, "A5");
        test::clickInto(percent);
        QTest::keyClick(percent, Qt::Key_End);
        QTest::keyClick(percent, Qt::Key_Backspace);
        QTest::keyClicks(percent, QString::fromLatin1(typed));
        ASSERT_EQ(percent->text(), QString::fromLatin1(typed));
        // A raise writes to both the enrolments and the ledger, so both files have to stay as they
        // were.
        const QByteArray enrolments = test::bytesOf(f.folder.file(QStringLiteral("MOALU.MDB")));
        const QByteArray ledger = test::bytesOf(f.folder.file(QStringLiteral("CAIXA1.Mdb")));
        QTest::mouseClick(f.child<QPushButton>(w, "Command1"), Qt::LeftButton);
        EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Digite o percentual da correção, por exemplo 10 ou 2,5.")});
        EXPECT_EQ(test::bytesOf(f.folder.file(QStringLiteral("MOALU.MDB"))), enrolments);
        EXPECT_EQ(test::bytesOf(f.folder.file(QStringLiteral("CAIXA1.Mdb"))), ledger);
        EXPECT_EQ(QApplication::focusWidget(), percent);
        EXPECT_TRUE(f.isOpen("TODO"));
    }
}

// Open entries and monthly values go up; the paid entry stays at 80,00. Amounts are rounded to the
// cent: 99,99 raised by 10 per cent is 109,989, written as 109,99.
TEST(LedgerBrowserWindow, RaiseAppliesThePercentageThenCloses)
{
    ToolsFixture f;
    f.enrol("0001", "MUSCULAÇÃO", "1.250,00");
    f.entry("0000001", "ANA", "A", "80,00");
    f.entry("0000002", "ANA", "F", "80,00", "01/11/2026", "03/11/2026");
    f.entry("0000003", "BIA", "A", "99,99");
    auto* w = f.open<LedgerBrowserWindow>("TODO");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Consulta todos os lançamentos"));
    auto* percent = f.child<QLineEdit>(w, "A5");
    EXPECT_EQ(percent->text(), QStringLiteral("0"));
    // Clicked into and typed, "10" is ten per cent, not 100.
    test::clickInto(percent);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
    EXPECT_FALSE(f.isOpen("TODO"));
    EXPECT_EQ(f.monthlyValues(), QStringList{QStringLiteral("MUSCULAÇÃO 1.375,00")});
    EXPECT_EQ(f.ledger(), (QStringList{QStringLiteral("0000001 01/12/2026 88,00"), QStringLiteral("0000002 01/11/2026 80,00"),
                                       QStringLiteral("0000003 01/12/2026 109,99")}));

    // A rate whose result has more decimals: 99,99 x 1,07 = 106,9893, written as 106,99.
    ToolsFixture g;
    g.entry("0000001", "BIA", "A", "99,99");
    w = g.open<LedgerBrowserWindow>("TODO");
    g.child<QLineEdit>(w, "A5")->setText(QStringLiteral("7"));
    g.press(w, "Command1");
    EXPECT_EQ(g.ledger(), QStringList{QStringLiteral("0000001 01/12/2026 106,99")});

    // A ledger that cannot be written changes nothing and keeps the window.
    ToolsFixture h;
    h.enrol("0001", "NATAÇÃO", "100,00");
    w = h.open<LedgerBrowserWindow>("TODO");
    // The table is dropped once the window is up, so the failure comes during the raise. The
    // enrolments could still be written, but must keep 100,00: both files change or neither does.
    h.folder.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("DROP TABLE CADA"));
    h.child<QLineEdit>(w, "A5")->setText(QStringLiteral("10"));
    h.press(w, "Command1");
    EXPECT_FALSE(h.prompt.texts().contains(QStringLiteral("Operação realizada.")));
    EXPECT_EQ(h.monthlyValues(), QStringList{QStringLiteral("NATAÇÃO 100,00")});
    EXPECT_TRUE(h.isOpen("TODO"));
}

// A ledger of many entries: half open, half paid, all "80,00".
void manyEntries(ToolsFixture& f, int count)
{
    // One transaction around all the inserts. Committing each of the 40000 rows by itself would
    // make the setup very slow.
    Connection ledger = f.folder.open(QStringLiteral("CAIXA1.Mdb"));
    ledger.begin();
    RowInserter add = ledger.inserter(QStringLiteral("CADA"), {"CODIGO", "NOME", "A1", "A4", "A5"});
    // Even values of i give open entries and odd ones paid entries, so an even count splits into
    // equal halves. Codes are padded to seven digits: i = 0 gives "0000001".
    for (int i = 0; i < count; ++i)
        add.add({QStringLiteral("%1").arg(i + 1, 7, 10, QLatin1Char('0')), QStringLiteral("ALUNO %1").arg(i),
                 QStringLiteral("01/12/2026"), QString::fromLatin1(i % 2 ? "F" : "A"), QStringLiteral("80,00")});
    ledger.commit();
}

// How many entries hold each state and amount.
QStringList amountsByState(const ToolsFixture& f)
{
    QStringList out;
    // Each line reads "STATE AMOUNT COUNT", as in "A 88,00 20000". An entry missed or raised twice
    // would show as a further line.
    Rows rows = f.folder.open(QStringLiteral("CAIXA1.Mdb"))
                    .query(QStringLiteral("SELECT A4, A5, COUNT(*) FROM CADA GROUP BY A4, A5 ORDER BY A4, A5"));
    while (rows.next()) out << rows.text(0) + QLatin1Char(' ') + rows.text(1) + QLatin1Char(' ') + rows.text(2);
    return out;
}

void typePercent(ToolsFixture& f, QWidget* w, const char* percent)
{
    // The keys go to whatever holds the focus after the click, so the test also shows that
    // clicking into the box is enough to replace its "0".
    test::clickInto(f.child<QLineEdit>(w, "A5"));
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(percent));
}

// Tens of thousands of entries raised: the window's thread keeps answering
// under the busy dialog, a second press meanwhile raises nothing twice, and
// "Operação realizada." comes only once the raise is in the file.
TEST(LedgerBrowserWindow, ARaiseOfThousandsLeavesTheWindowAnswering)
{
    constexpr int kEntries = 40000;
    ToolsFixture f;
    f.enrol("0001", "MUSCULAÇÃO", "100,00");
    manyEntries(f, kEntries);
    auto* w = f.open<LedgerBrowserWindow>("TODO");
    typePercent(f, w, "10");
    // Anything said while the busy dialog is up is said before the write is over.
    bool toldWhileBusy = false;
    QTimer listen;
    QObject::connect(&listen, &QTimer::timeout, [&] {
        if (QWidget* busy = QApplication::activeModalWidget(); busy && busy->objectName() == QLatin1String("kvBusyWork"))
            toldWhileBusy = toldWhileBusy || !f.prompt.texts().isEmpty();
    });
    // The timer must run before the press, because the press returns only when the work is over.
    // It fires in between as long as the window's thread goes on handling events.
    listen.start(10);
    const QStringList raised{QStringLiteral("A 88,00 %1").arg(kEntries / 2), QStringLiteral("F 80,00 %1").arg(kEntries / 2)};

    test::AnsweringWatch watch;
    // Guarded, because the window closes when the raise ends and takes the button with it,
    // possibly before the second press comes.
    QPointer<QPushButton> apply = f.child<QPushButton>(w, "Command1");
    watch.at(100, [apply] {
        if (apply) QTest::mouseClick(apply, Qt::LeftButton);
    });
    QTest::mouseClick(apply, Qt::LeftButton);
    listen.stop();

    EXPECT_TRUE(watch.answeredThroughout());
    EXPECT_TRUE(watch.dialogSeen());
    EXPECT_FALSE(watch.dialogLeftEarly());
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
    EXPECT_FALSE(toldWhileBusy);
    // Half of the entries are open and stand at 88,00. Had the second press raised them again they
    // would stand at 96,80.
    EXPECT_EQ(amountsByState(f), raised);
    EXPECT_EQ(f.monthlyValues(), QStringList{QStringLiteral("MUSCULAÇÃO 110,00")});
    EXPECT_FALSE(f.isOpen("TODO"));
    EXPECT_FALSE(isBusyPointer());
}

// "Cancelar" while the raise waits for the ledger (another desk writing it):
// neither file changes, the person is told, and the window stays for the
// raise pressed again.
TEST(LedgerBrowserWindow, CancelarStopsTheRaiseBeforeItIsWritten)
{
    ToolsFixture f;
    f.enrol("0001", "MUSCULAÇÃO", "100,00");
    f.entry("0000001", "ANA", "A", "80,00");
    auto* w = f.open<LedgerBrowserWindow>("TODO");
    typePercent(f, w, "10");
    const QString ledgerFile = f.folder.file(QStringLiteral("CAIXA1.Mdb"));
    const QString enrolmentsFile = f.folder.file(QStringLiteral("MOALU.MDB"));
    // Both files are read before the other desk begins its transaction, so the comparison is with
    // their state at rest.
    const QByteArray ledger = test::bytesOf(ledgerFile);
    const QByteArray enrolments = test::bytesOf(enrolmentsFile);
    // The open transaction holds the raise back, which leaves time to press "Cancelar" before
    // anything is written.
    std::optional<Connection> otherDesk = f.folder.open(QStringLiteral("CAIXA1.Mdb"));
    otherDesk->begin();
    test::AnsweringWatch watch(200);
    // Pressed or not, the other desk lets the ledger go in time.
    QTimer letGo;
    QObject::connect(&letGo, &QTimer::timeout, [&] {
        // Lets go once the stop has been pressed, or after the time limit so that the test cannot
        // hang. The rollback leaves the ledger's content unchanged, and the reset keeps this from
        // running twice.
        if (otherDesk && (watch.stopClicked() || watch.elapsed() > 2000)) {
            otherDesk->rollback();
            otherDesk.reset();
        }
    });
    letGo.start(10);
    f.press(w, "Command1");
    letGo.stop();

    EXPECT_TRUE(watch.stopClicked());
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Correção interrompida: nenhum valor foi alterado.")});
    EXPECT_EQ(test::bytesOf(ledgerFile), ledger);
    EXPECT_EQ(test::bytesOf(enrolmentsFile), enrolments);
    ASSERT_TRUE(f.isOpen("TODO"));

    // The percentage is not typed again: the window kept the "10", and the ledger being free now,
    // 80,00 becomes 88,00.
    f.prompt.clear();
    f.press(w, "Command1");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Operação realizada.")});
    EXPECT_EQ(f.ledger(), QStringList{QStringLiteral("0000001 01/12/2026 88,00")});
}

// Names are matched from their beginning, letter case aside: "ma" finds "marcos" and "MARIA" but
// not "ANA MARIA". The order changes from stored order to order by name once something has been
// typed.
TEST(LedgerBrowserWindow, NameFilter)
{
    ToolsFixture f;
    f.entry("0000001", "MARIA", "A", "10,00");
    f.entry("0000002", "ANA MARIA", "A", "10,00");
    f.entry("0000003", "marcos", "A", "10,00");
    auto* w = f.open<LedgerBrowserWindow>("TODO");
    QTableView* g = w->grid();
    EXPECT_EQ(g->model()->rowCount(), 3);
    EXPECT_EQ(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("CONTROLE"));
    EXPECT_EQ(cell(g, 0, column(g, "NOME")), QStringLiteral("MARIA"));  // stored order
    // "%" is taken as a plain character and not as a wildcard, so it finds nothing. The empty text
    // comes last, so that setting it really changes the box.
    const struct {
        const char* typed;
        QStringList names;
    } cases[] = {{"ma", {QStringLiteral("marcos"), QStringLiteral("MARIA")}}, {"%", {}}, {"", {QStringLiteral("ANA MARIA"), QStringLiteral("marcos"), QStringLiteral("MARIA")}}};
    for (const auto& c : cases) {
        f.child<QLineEdit>(w, "nome")->setText(QString::fromLatin1(c.typed));
        waitForTheFilter(w);
        QStringList names;
        for (int r = 0; r < g->model()->rowCount(); ++r) names << cell(g, r, column(g, "NOME"));
        EXPECT_EQ(names, c.names) << c.typed;
    }
}

// The filter "MA" fits just MARIA, yet JOSE is deleted too once the question is answered with yes.
// Answered with no, both entries stay and so does the window.
TEST(LedgerBrowserWindow, DeleteAllWhateverTheFilter)
{
    ToolsFixture f;
    f.entry("0000001", "MARIA", "A", "10,00");
    f.entry("0000002", "JOSE", "F", "10,00");
    auto* w = f.open<LedgerBrowserWindow>("TODO");
    f.child<QLineEdit>(w, "nome")->setText(QStringLiteral("MA"));
    f.prompt.answerNo();
    f.press(w, "Command2");
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Confirma a exclusão de todos os registros?")});
    EXPECT_EQ(f.ledger().size(), 2);
    EXPECT_TRUE(f.isOpen("TODO"));

    f.prompt.clear();
    f.prompt.answerYes();
    f.press(w, "Command2");
    EXPECT_EQ(f.prompt.texts(), (QStringList{QStringLiteral("Confirma a exclusão de todos os registros?"),
                                             QStringLiteral("Operação realizada.")}));
    EXPECT_TRUE(f.ledger().isEmpty());
    EXPECT_FALSE(f.isOpen("TODO"));
}

TEST(LedgerBrowserWindow, GridEditsAreWrittenWhenTheRowIsLeft)
{
    ToolsFixture f;
    f.entry("0000001", "ANA", "A", "80,00");
    f.entry("0000002", "BIA", "A", "50,00");
    f.entry("0000003", "CAIO", "A", "40,00");
    auto* w = f.open<LedgerBrowserWindow>("TODO");
    QTableView* g = w->grid();
    const int a5 = column(g, "A5");
    const int a1 = column(g, "A1");
    // CONTROLE identifies the entry, so it cannot be edited, while the amount can.
    EXPECT_FALSE(flags(g, 0, column(g, "CONTROLE")) & Qt::ItemIsEditable);
    EXPECT_TRUE(flags(g, 0, a5) & Qt::ItemIsEditable);

    // The row is made current before the edit, since leaving it is what triggers the write. Until
    // then the file still holds 80,00.
    setCurrentCell(g, 0, a5);
    type(g, 0, a5, QStringLiteral("90,00"));
    EXPECT_EQ(f.ledger().first(), QStringLiteral("0000001 01/12/2026 80,00"));  // still on the row
    setCurrentCell(g, 1, a5);
    EXPECT_EQ(f.ledger().first(), QStringLiteral("0000001 01/12/2026 90,00"));

    // What a column cannot hold is refused with a message, and the cell goes back.
    const struct {
        int col;
        const char* typed;
        const char* kept;
    } refused[] = {{a5, "abc", "50,00"}, {a1, "31/02/2026", "01/12/2026"}};
    for (const auto& c : refused) {
        f.prompt.clear();
        type(g, 1, c.col, QString::fromLatin1(c.typed));
        EXPECT_EQ(f.prompt.shown().size(), 1) << c.typed;
        EXPECT_EQ(cell(g, 1, c.col), QString::fromLatin1(c.kept));
    }
    // Leaving the row shows that neither refused value was kept back as a pending edit: BIA still
    // has 50,00 in the file.
    setCurrentCell(g, 2, a5);
    EXPECT_EQ(f.ledger()[1], QStringLiteral("0000002 01/12/2026 50,00"));

    // Delete takes the selected entry away at once, without a question.
    f.prompt.clear();
    // The grid needs the focus for the key, and the current cell decides which entry goes: row 1,
    // BIA.
    g->setFocus();
    setCurrentCell(g, 1, a5);
    QTest::keyClick(g, Qt::Key_Delete);
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    EXPECT_EQ(f.ledger(), (QStringList{QStringLiteral("0000001 01/12/2026 90,00"), QStringLiteral("0000003 01/12/2026 40,00")}));
    EXPECT_EQ(g->model()->rowCount(), 2);
    // The rows below move up, so row 1 is now CAIO, and the edit that follows goes to that entry.
    EXPECT_EQ(cell(g, 1, column(g, "NOME")), QStringLiteral("CAIO"));

    // An edit left pending is written when the window closes.
    setCurrentCell(g, 1, a5);
    // The current row does not change after this edit, so the write checked below can come only
    // from closing with Command6.
    type(g, 1, a5, QStringLiteral("45,00"));
    f.press(w, "Command6");
    EXPECT_EQ(f.ledger().last(), QStringLiteral("0000003 01/12/2026 45,00"));
}

// The entry was deleted from another window while one of its cells was
// being edited here: the edit is not taken as written.
TEST(LedgerBrowserWindow, AnEditToAnEntryDeletedElsewhereIsToldAndUndone)
{
    ToolsFixture f;
    f.entry("0000001", "ANA", "A", "80,00");
    f.entry("0000002", "BIA", "A", "50,00");
    auto* w = f.open<LedgerBrowserWindow>("TODO");
    QTableView* g = w->grid();
    const int a5 = column(g, "A5");
    setCurrentCell(g, 0, a5);
    type(g, 0, a5, QStringLiteral("90,00"));
    // Deleted directly in the file while the edit is pending, so the grid still shows the row and
    // does not know that it is gone.
    f.folder.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("DELETE FROM CADA WHERE CODIGO = '0000001'"));
    f.prompt.clear();
    // Leaving the row tries to write the edit, and the entry is no longer there to take it. The
    // person is told, the cell returns to 80,00 and the deleted entry is not put back into the
    // ledger.
    setCurrentCell(g, 1, a5);
    EXPECT_EQ(f.prompt.texts(), QStringList{QStringLiteral("Este lançamento foi excluído em outra janela; a alteração não foi gravada.")});
    EXPECT_EQ(cell(g, 0, a5), QStringLiteral("80,00"));
    EXPECT_EQ(f.ledger(), QStringList{QStringLiteral("0000002 01/12/2026 50,00")});
}
