/*
 * Drives the cash search window, the cash book's day report and the period report window through
 * their controls, by object name, on a temporary data folder and a clock set to 10 March 2026. The
 * fixture registers the windows, stores entries directly in the cash file and queues answers for
 * the questions a search asks. Lists and sums are worked out after a click returns, so its readers
 * wait for them before comparing. Report clicks first stage rows in a Rela2 file and then leave a
 * request in a recording service; two tests hand that request to the real service and read the
 * PDF.
 */
#include "cashbook/CashBookWindow.h"
#include "cashbook/CashSearchWindow.h"
#include "cashbook/Windows.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "services/WindowService.h"
#include "widgets/BoundGrid.h"
#include "widgets/MaskEdBox.h"
#include "support/FileFaults.h"
#include "support/PdfText.h"
#include "support/TestServices.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::cashbook;
using kv::test::TestServices;

namespace {

// Gives each test its own folder, prompt and report recorder, so entries and questions of one test
// do not reach another.
struct Busca : TestServices {
    Busca() : TestServices(QDate(2026, 3, 10))
    {
        registerWindows(services);
        // The printouts' heading is the record's name, never the main window's label.
        folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA XYZ'"));
        // The label carries a different name from the record, so a heading taken from the screen
        // would fail the ACADEMIA XYZ checks.
        windows.add(QStringLiteral("INI"), [] {
            auto* w = new QWidget;
            auto* nome = new QLabel(QStringLiteral("NOME ANTIGO NA TELA"), w);
            nome->setObjectName(QStringLiteral("nome"));
            return w;
        });
    }
    // The amount is in cents; document and description are fixed, as the searches do not depend on
    // them.
    void add(const char* code, const char* date, const char* kind, qint64 cents, const char* centre = "")
    {
        folder.exec(kCashFile, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A5, A6, NOME) VALUES (?, ?, ?, '1', ?, 'H', ?)"),
                    {QString::fromLatin1(code), QString::fromLatin1(date), QString::fromUtf8(kind), cents, QString::fromUtf8(centre)});
    }
    template <typename T = QWidget>
    T* child(QWidget* w, const char* name) const
    {
        // A missing control is reported by its name, but the null pointer still goes back to the
        // caller, so the name must exist in that window.
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(c) << name;
        return c;
    }
    CashSearchWindow* open()
    {
        auto* w = qobject_cast<CashSearchWindow*>(windows.open(QStringLiteral("BUSCAIXA"), OpenMode::Modal));
        // The window has to be active before a test moves the focus, or the fields would not get
        // their focus events.
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }
    // The list once its rows are counted (or put in order), as a person waits for them.
    static QStringList codes(BoundGrid* g)
    {
        EXPECT_TRUE(QTest::qWaitFor([g] { return !g->counting(); }, 5000));
        QStringList out;
        for (int r = 0; r < g->rowCount(); ++r) out << g->text(r, QStringLiteral("codigo"));
        return out;
    }
    // The sums once they arrive (they are worked out aside).
    QString sums(QWidget* w) const
    {
        // Reading earlier could return the sums of the previous search. The order is debits,
        // credits, balance.
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->property("kvTotalsPending").toBool(); }, 5000));
        return child<MaskEdBox>(w, "A7")->value() + QLatin1Char('|') + child<MaskEdBox>(w, "A8")->value() + QLatin1Char('|')
            + child<MaskEdBox>(w, "A9")->value();
    }
};

TEST(CashSearchWindow, OpensOnEveryEntryAndSearchesAPeriod)
{
    Busca f;
    f.add("0000001", "1999-06-01", "Crédito", 100);
    f.add("0000002", "2026-03-01", "Crédito", 1000);
    f.add("0000003", "2026-03-09", "Débito", 5000);
    f.add("0000004", "2026-04-01", "Crédito", 100);
    CashSearchWindow* w = f.open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Busca - Caixa"));
    // The proposed period runs from the start of 2000 to the clock's today.
    EXPECT_EQ(f.child<MaskEdBox>(w, "A2")->text(), QStringLiteral("01/01/2000"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A3")->text(), QStringLiteral("10/03/2026"));
    // The list opens on the whole book, including the days outside the proposed period.
    EXPECT_EQ(Busca::codes(w->grid()), (QStringList{"0000001", "0000002", "0000003", "0000004"}));
    // The sums keep to the proposed period: the 1,00 of 1999 and the 1,00 of April are left out,
    // so credits are 10,00 and not 12,00.
    EXPECT_EQ(f.sums(w), QStringLiteral("50,00|10,00|-40,00"));

    f.child<MaskEdBox>(w, "A2")->setValue(QStringLiteral("02/03/2026"));
    // Answers are queued before the click, because the question is asked while the click is being
    // handled. A "no" leaves the list of four untouched.
    f.prompt.answerNo();
    f.child<QToolButton>(w, "Command6")->click();
    EXPECT_EQ(Busca::codes(w->grid()).size(), 4);
    f.prompt.answerYes();
    f.child<QToolButton>(w, "Command6")->click();
    EXPECT_EQ(f.prompt.shown().last().text, QStringLiteral("Confirma consulta?"));
    // The period is now 2 to 10 March, which only the entry of 9 March falls in.
    EXPECT_EQ(Busca::codes(w->grid()), QStringList{"0000003"});
    EXPECT_EQ(f.sums(w), QStringLiteral("50,00|0,00|-50,00"));

    // Entering the first day again proposes the whole book.
    f.child(w, "A3")->setFocus();
    // The first day reacts to being entered, so the focus is put on the other field first; setting
    // it where it already was would raise no event.
    f.child(w, "A2")->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(f.child<MaskEdBox>(w, "A2")->text(), QStringLiteral("01/01/2000"));
    EXPECT_EQ(f.child<MaskEdBox>(w, "A3")->text(), QStringLiteral("10/03/2026"));

    auto* order = f.child<QComboBox>(w, "Combo2");
    order->setCurrentIndex(2);
    // Setting the index from code does not emit activated, which Qt keeps for a choice by the
    // user, so the signal is sent by hand.
    emit order->activated(2);
    // The new order also applies the proposed period: the entries of 1999 and April drop out, and
    // 10,00 comes before 50,00.
    EXPECT_EQ(Busca::codes(w->grid()), (QStringList{"0000002", "0000003"}));
}

TEST(CashSearchWindow, AmountsShowWhole)
{
    Busca f;
    f.add("0000001", "2026-03-01", "Crédito", 12345678);
    // Seventeen digits of cents, a width that a column sized for everyday amounts would cut.
    f.add("0000002", "2026-03-02", "Débito", 99999999999999999LL);
    CashSearchWindow* w = f.open();
    BoundGrid* g = w->grid();
    ASSERT_EQ(g->rowCount(), 2);
    const QFontMetrics fm(g->font());
    for (int r = 0; r < 2; ++r) {
        const QString amount = g->text(r, QStringLiteral("A5"));
        // Column 4 shows A5. The text is measured in the grid's own font, with 6 pixels on top for
        // the cell's margins.
        EXPECT_GE(g->columnWidth(4), fm.horizontalAdvance(amount) + 6) << amount.toStdString();
    }
}

TEST(CashSearchWindow, CostCentreSearch)
{
    Busca f;
    f.add("0000002", "2026-03-02", "Crédito", 1000, "aluguel");
    f.add("0000001", "2026-03-01", "Débito", 5000, "ALUGUEL");
    f.add("0000003", "2026-03-01", "Débito", 700, "");
    CashSearchWindow* w = f.open();
    auto* centre = f.child<QComboBox>(w, "Combo1");
    f.child<QToolButton>(w, "Command1")->click();  // empty: nothing
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    centre->setEditText(QStringLiteral("ALUGUEL"));
    f.prompt.answerYes();
    f.child<QToolButton>(w, "Command1")->click();
    EXPECT_EQ(f.prompt.lastText(), QStringLiteral("Confirma consulta por plano?"));
    // Both spellings of the centre match and the list goes by day, so 0000001 of 1 March comes
    // first though it was stored second. The entry without a centre is left out.
    EXPECT_EQ(Busca::codes(w->grid()), (QStringList{"0000001", "0000002"}));
    EXPECT_EQ(f.sums(w), QStringLiteral("50,00|10,00|-40,00"));
    centre->setEditText(QStringLiteral("A'B"));
    f.prompt.answerYes();
    f.child<QToolButton>(w, "Command1")->click();
    // A centre with a quote in its name is searched like another; with no entries it gives an
    // empty list and sums of zero, not those of the search before.
    EXPECT_TRUE(Busca::codes(w->grid()).isEmpty());
    EXPECT_EQ(f.sums(w), QStringLiteral("0,00|0,00|0,00"));
}

TEST(CashSearchWindow, ReSortingByAmountKeepsTheSums)
{
    Busca f;
    // Amounts whose text order differs from their value order.
    f.add("0000001", "2026-03-01", "Crédito", 10000, "ALUGUEL");
    f.add("0000002", "2026-03-02", "Débito", 900);
    f.add("0000003", "2026-03-03", "Crédito", 1000, "ALUGUEL");
    f.add("0000004", "2026-03-04", "Débito", 5);
    f.add("0000005", "2026-02-27", "Crédito", 1);
    CashSearchWindow* w = f.open();
    auto* order = f.child<QComboBox>(w, "Combo2");
    // Index 2 is VALOR. The signal is sent as well, since changing the index alone does not count
    // as a choice by the user.
    const auto sortByAmount = [&] {
        order->setCurrentIndex(2);
        emit order->activated(2);
    };
    f.child<MaskEdBox>(w, "A2")->setValue(QStringLiteral("01/03/2026"));
    f.prompt.answerYes();
    f.child<QToolButton>(w, "Command6")->click();
    // Debits are 9,00 + 0,05 and credits 100,00 + 10,00; the 0,01 of 27 February lies before the
    // period.
    EXPECT_EQ(f.sums(w), QStringLiteral("9,05|110,00|100,95"));
    sortByAmount();
    EXPECT_EQ(order->currentText(), QStringLiteral("VALOR"));
    // By value the order is 0,05, 9,00, 10,00, 100,00. As text, 10,00 and 100,00 would come before
    // 9,00.
    EXPECT_EQ(Busca::codes(w->grid()), (QStringList{"0000004", "0000002", "0000003", "0000001"}));
    EXPECT_EQ(f.sums(w), QStringLiteral("9,05|110,00|100,95"));

    // After a cost-centre search the re-sort lists every centre's entries of
    // the period while the sums stay the centre's.
    f.child<QComboBox>(w, "Combo1")->setEditText(QStringLiteral("ALUGUEL"));
    f.prompt.answerYes();
    f.child<QToolButton>(w, "Command1")->click();
    EXPECT_EQ(Busca::codes(w->grid()), (QStringList{"0000001", "0000003"}));
    sortByAmount();
    EXPECT_EQ(Busca::codes(w->grid()), (QStringList{"0000004", "0000002", "0000003", "0000001"}));
    // Still the sums of ALUGUEL, 100,00 + 10,00 with no debits, although the list now shows the
    // two debits of other entries.
    EXPECT_EQ(f.sums(w), QStringLiteral("0,00|110,00|110,00"));
}

TEST(CashSearchWindow, EditedAmountsAndKindsReachTheSumsAtTheNextSearch)
{
    Busca f;
    f.add("0000001", "2026-03-01", "Crédito", 1000);
    f.add("0000002", "2026-03-02", "Débito", 300);
    CashSearchWindow* w = f.open();
    QAbstractItemModel* model = w->grid()->model();
    EXPECT_EQ(f.sums(w), QStringLiteral("3,00|10,00|7,00"));
    // Row and column are grid positions. Row 0 is entry 0000001 and row 1 is 0000002, which is how
    // the code is rebuilt for the lookup below.
    struct Case {
        int row;
        int column;
        const char* typed;
        const char* stored;  // A2 and A5 (cents) of the edited entry
        const char* sumsAfterSearch;
    };
    // The cases build on each other: the first raises the credit to 25,00, so once the 3,00 debit
    // turns into a credit the second search gives 25,00 + 3,00 = 28,00. The kind typed in small
    // letters is stored in its standard spelling.
    const Case cases[] = {
        {0, 4, "25,00", "Crédito|2500", "3,00|25,00|22,00"},
        {1, 1, "crédito", "Crédito|300", "0,00|28,00|28,00"},
    };
    for (const Case& c : cases) {
        const QString before = f.sums(w);
        model->setData(model->index(c.row, c.column), QString::fromUtf8(c.typed));
        QApplication::processEvents();
        EXPECT_EQ(f.folder.value(kCashFile, QStringLiteral("SELECT A2 || '|' || A5 FROM CADA WHERE codigo = ?"),
                                 {QStringLiteral("000000%1").arg(c.row + 1)}),
                  QString::fromUtf8(c.stored))
            << c.typed;
        // The edit is already in the file, but the sums on screen stay as they were until a search
        // works them out again.
        EXPECT_EQ(f.sums(w), before) << c.typed;
        f.prompt.answerYes();
        f.child<QToolButton>(w, "Command6")->click();
        EXPECT_EQ(f.sums(w), QString::fromLatin1(c.sumsAfterSearch)) << c.typed;
    }
    EXPECT_EQ(f.prompt.shown().size(), 2);  // the two questions, no refusal
}

TEST(CashSearchWindow, CellsEditedInPlaceAreChecked)
{
    Busca f;
    f.add("0000001", "2026-03-01", "Crédito", 1000);
    CashSearchWindow* w = f.open();
    QAbstractItemModel* model = w->grid()->model();
    // Edits go through the model, the way a cell editor hands over its text, so the window's
    // checks run on them.
    const auto edit = [&](int column, const QString& text) {
        model->setData(model->index(0, column), text);
        QApplication::processEvents();
    };
    edit(5, QStringLiteral("D'ÁGUA"));
    EXPECT_EQ(f.folder.value(kCashFile, QStringLiteral("SELECT A6 FROM CADA")), QStringLiteral("D'ÁGUA"));
    EXPECT_EQ(f.sums(w), QStringLiteral("0,00|10,00|10,00"));
    edit(0, QStringLiteral("31/02/2026"));
    edit(4, QStringLiteral("abc"));
    edit(1, QStringLiteral("Outro"));
    // One message for each refused edit: a day that does not exist, an amount without digits and
    // an unknown kind. The accepted description asked nothing.
    EXPECT_EQ(f.prompt.shown().size(), 3);
    EXPECT_EQ(f.folder.value(kCashFile, QStringLiteral("SELECT A1 || '|' || A5 || '|' || A2 FROM CADA")),
              QStringLiteral("2026-03-01|1000|Crédito"));
    // The cell shows the stored day again, not the refused text.
    EXPECT_EQ(w->grid()->text(0, 0), QStringLiteral("01/03/2026"));
    EXPECT_FALSE(model->flags(model->index(0, 6)).testFlag(Qt::ItemIsEditable));
    edit(4, QStringLiteral("12,345"));
    // Read by itself, A5 comes back as a written amount; joined to other text in the query above,
    // it gave its cents, 1000. The half cent of 12,345 rounds up.
    EXPECT_EQ(f.folder.value(kCashFile, QStringLiteral("SELECT A5 FROM CADA")), QStringLiteral("12,35"));
}

// A gym record that cannot be read is told; the day report is neither staged
// nor printed with no name at its head.
TEST(CashReportsWindows, DayReportWithAnUnreadableGymRecordIsToldNotPrinted)
{
    Busca f;
    f.add("0000001", "2026-03-10", "Crédito", 1000);
    auto* w = qobject_cast<CashBookWindow*>(f.windows.open(QStringLiteral("CAIXA"), OpenMode::Modal));
    w->showAll();
    // Drops earlier messages, so the text checked below can only come from the report click.
    f.prompt.clear();
    {
        // The damage lasts only for this block, so the click has to happen inside it.
        const kv::test::FaultOnFile on(f.folder, QStringLiteral("NOME.Mdb"), kv::test::FileFault::Damaged);
        f.child<QPushButton>(w, "Command8")->click();
    }
    EXPECT_TRUE(f.reports.requests.isEmpty());
    EXPECT_TRUE(f.prompt.lastText().startsWith(QStringLiteral("O arquivo NOME.Mdb está danificado"))) << f.prompt.lastText().toStdString();
}

TEST(CashReportsWindows, DayReportFromTheCashBook)
{
    Busca f;
    f.add("0000001", "2026-03-10", "Crédito", 1000);
    f.add("0000002", "2026-03-01", "Crédito", 99900);
    auto* w = qobject_cast<CashBookWindow*>(f.windows.open(QStringLiteral("CAIXA"), OpenMode::Modal));
    w->showAll();
    f.child<QPushButton>(w, "Command8")->click();
    // Only today's entry is staged, although the cash book holds 0000002 as well, so the balance
    // is 10,00 and not 1.009,00. The balance keeps its comma when joined in SQL, as the staging
    // table stores it as text. The hour is that of the fixed clock.
    EXPECT_EQ(f.folder.value(QStringLiteral("Rela2cx.Mdb"),
                             QStringLiteral("SELECT group_concat(CODIGO || '|' || NOME || '|' || SALDO || '|' || hora, ';') FROM Rela2")),
              QStringLiteral("0000001|ACADEMIA XYZ|10,00|09:00:00"));
    ASSERT_EQ(f.reports.requests.size(), 1);
    const ReportRequest r = f.reports.requests[0];
    EXPECT_EQ(r.templateName, QStringLiteral("cximpe.rpt"));
    // The request writes the extension in capitals while the staged file is read as Rela2cx.Mdb;
    // the PDF run below shows that the name still leads to the staged rows.
    EXPECT_EQ(r.dataFile, QStringLiteral("Rela2cx.MDB"));
    EXPECT_EQ(r.destination, ReportDestination::Preview);

    // The recorder prints nothing, so the same request is run by the real service, changed only in
    // where the output goes. The name is passed as a function that reads the gym record.
    QtReportService real(f.services.data, &f.clock, [d = f.services.data] { return gymName(d); });
    ReportRequest pdf = r;
    pdf.destination = ReportDestination::Pdf;
    pdf.pdfPath = f.folder.file(QStringLiteral("dia.pdf"));
    QString error;
    ASSERT_TRUE(real.run(pdf, &error)) << error.toStdString();
    const QString text = kv::test::pdfText(pdf.pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("ACADEMIA XYZ")));
    EXPECT_TRUE(text.contains(QStringLiteral("0000001")));
    EXPECT_TRUE(text.contains(QStringLiteral("10,00")));
}

TEST(CashReportsWindows, PeriodReport)
{
    Busca f;
    f.add("0000001", "2026-03-01", "Débito", 10000);
    f.add("0000002", "2026-03-02", "Crédito", 8000);
    QWidget* w = f.windows.open(QStringLiteral("Impecx"), OpenMode::Modal);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Impressão"));
    f.child<MaskEdBox>(w, "A2")->setValue(QStringLiteral("01/03/2026"));
    // Only the first day was filled in; the last day and the option stay as the window proposes
    // them.
    f.child<QPushButton>(w, "SSCommand7")->click();
    EXPECT_EQ(f.child<QComboBox>(w, "Combo1")->currentText(), QStringLiteral("COMPLETO"));
    // 80,00 - 100,00 = -20,00, the balance of the period, on both rows.
    EXPECT_EQ(f.folder.value(QStringLiteral("Rela2.Mdb"), QStringLiteral("SELECT group_concat(CODIGO || '|' || SALDO, ';') FROM Rela2")),
              QStringLiteral("0000001|-20,00;0000002|-20,00"));
    ASSERT_EQ(f.reports.requests.size(), 1);
    EXPECT_EQ(f.reports.requests[0].templateName, QStringLiteral("R5.rpt"));
    EXPECT_EQ(f.reports.requests[0].dataFile, QStringLiteral("Rela2.MDB"));

    f.child<QPushButton>(w, "SSCommand1")->click();
    EXPECT_EQ(f.reports.printerSetUps, 1);
    // Setting up the printer is a step of its own and sends no report.
    EXPECT_EQ(f.reports.requests.size(), 1);
}


TEST(CashReportsWindows, PeriodReportOfAFirstDayAfterTheLastStagesNothingAndStillRuns)
{
    Busca f;
    f.add("0000001", "2026-03-01", "Débito", 10000);
    f.add("0000002", "2026-03-09", "Crédito", 8000);
    QWidget* w = f.windows.open(QStringLiteral("Impecx"), OpenMode::Modal);
    f.child<MaskEdBox>(w, "A2")->setValue(QStringLiteral("01/03/2026"));
    f.child<MaskEdBox>(w, "A3")->setValue(QStringLiteral("09/03/2026"));
    f.child<QPushButton>(w, "SSCommand7")->click();
    // This first run leaves two rows behind, so that the zero after the second run proves they
    // were cleared.
    EXPECT_EQ(f.folder.value(QStringLiteral("Rela2.Mdb"), QStringLiteral("SELECT count(*) FROM Rela2")), QStringLiteral("2"));

    f.child<MaskEdBox>(w, "A2")->setValue(QStringLiteral("09/03/2026"));
    f.child<MaskEdBox>(w, "A3")->setValue(QStringLiteral("01/03/2026"));
    f.child<QPushButton>(w, "SSCommand7")->click();
    EXPECT_EQ(f.folder.value(QStringLiteral("Rela2.Mdb"), QStringLiteral("SELECT count(*) FROM Rela2")), QStringLiteral("0"));
    // The reversed period is neither questioned nor refused; the request goes out as usual.
    EXPECT_TRUE(f.prompt.shown().isEmpty());
    ASSERT_EQ(f.reports.requests.size(), 2);
    ReportRequest pdf = f.reports.requests[1];
    EXPECT_EQ(pdf.templateName, QStringLiteral("R5.rpt"));
    EXPECT_EQ(pdf.dataFile, QStringLiteral("Rela2.MDB"));
    EXPECT_EQ(pdf.destination, ReportDestination::Preview);

    // The template prints an empty staging as a report without rows.
    QtReportService real(f.services.data, &f.clock, [d = f.services.data] { return gymName(d); });
    pdf.destination = ReportDestination::Pdf;
    pdf.pdfPath = f.folder.file(QStringLiteral("vazio.pdf"));
    QString error;
    ASSERT_TRUE(real.run(pdf, &error)) << error.toStdString();
    // A code from the earlier staging would show that old rows had reached the paper.
    EXPECT_FALSE(kv::test::pdfText(pdf.pdfPath).contains(QStringLiteral("0000001")));
}

}  // namespace
