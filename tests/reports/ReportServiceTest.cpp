/*
 * Runs reports through a real QtReportService on a throwaway data folder and checks what comes
 * out, mostly by reading back the text of the PDF it wrote. A test puts rows into a data file,
 * builds a ReportRequest with the small helpers, and searches the text that the fixture's run()
 * returns, by page or by printed line. The folder, the fixed date and the service belong to the
 * fixture, so rows and printer choices do not carry over between tests. Printer runs are steered
 * by a choice callback that takes the place of the dialog and mostly turns the printer into a PDF
 * writer. Rows must be in the file before the run, and a printer choice must be set before the run
 * or set-up that asks for it.
 */
#include "common/DataSchema.h"
#include "common/ReportTemplates.h"
#include "data/Database.h"
#include "reports/ReportTemplate.h"
#include "common/GymRecord.h"
#include "reports/QtReportPreview.h"
#include "reports/QtReportService.h"
#include "support/TestRows.h"
#include "support/FileFaults.h"
#include "support/PdfText.h"
#include "support/TestFolder.h"

#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace kv;
using kv::test::TestFolder;

using kv::test::pdfText;
using kv::test::insertRow;

namespace {

// The ampersand and the accented letters are deliberate test matter: finding this name in a PDF
// shows that it came through the gym record, the drawing and the text extraction unchanged.
const QString kGym = QStringLiteral("ACADEMIA CORPO & AÇÃO");

// The fixture's folder is built from this record. Fields other than the name keep their defaults,
// as the tests look for nothing else of it.
schema::GymDetails gym()
{
    schema::GymDetails g;
    g.name = kGym;
    return g;
}

// Splits a PDF's text into pages at the form feeds. A feed after the last page leaves a blank
// piece, which is dropped: "a\fb\f" splits into "a", "b" and "", and two pages remain. Just one
// blank piece at the end goes, so a blank page in the middle still counts. The empty text of a
// failed run() gives no pages at all.
QStringList pages(const QString& text)
{
    QStringList out = text.split(QLatin1Char('\f'));
    if (!out.isEmpty() && out.last().trimmed().isEmpty()) out.removeLast();
    return out;
}

// The printed line that holds a text; empty when none does.
QString lineWith(const QString& text, const QString& needle)
{
    // The first match wins, so the needle has to be text that does not occur earlier in the
    // report. simplified() trims the line and folds the gaps between columns into single spaces,
    // which is what lets callers test the first and last column with startsWith and endsWith.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(needle)) return line.simplified();
    return QString();
}

// Leaves the destination open: the fixture's run() sets it to PDF, and tests that call the service
// directly set it themselves. The formulas map a slot number to the text printed there, such as
// slot 1 to a period line.
ReportRequest request(const QString& templateName, const QString& dataFile, QList<ReportFilter> filters = {},
                      QMap<int, QString> formulas = {})
{
    ReportRequest r;
    r.templateName = templateName;
    r.dataFile = dataFile;
    r.filters = std::move(filters);
    r.formulas = std::move(formulas);
    return r;
}

// Does not set op, so it relies on equality being the default of ReportFilter.
ReportFilter equal(const QString& column, const QVariant& value)
{
    ReportFilter f;
    f.column = column;
    f.value = value;
    return f;
}

// Both ends belong to the range: the receivables test expects a row dated 1 March and one dated 31
// March in the range from 1 to 31 March.
ReportFilter between(const QString& column, const QVariant& from, const QVariant& to)
{
    ReportFilter f;
    f.column = column;
    f.op = ReportFilter::Op::Between;
    f.value = from;
    f.upTo = to;
    return f;
}

// Gives each test its own data folder, clock, service and output directory.
class ReportServiceTest : public ::testing::Test {
protected:
    // The fixed date is what the reports print as "Emitido em 10/12/2026". The gym's name is
    // handed over as a function rather than as text, so the service can read the record at the
    // time of a run; the test that makes NOME.Mdb unreadable after construction depends on that.
    ReportServiceTest() : folder(gym()), clock(QDate(2026, 12, 10)), service(folder.data(), &clock, [this] { return gymName(folder.data()); }) {}

    // Only builds the path and creates nothing. Tests use this to check that no file has appeared
    // there.
    QString pdfPath(const QString& name) const { return out.filePath(name + QStringLiteral(".pdf")); }

    // Runs a template to PDF and answers the PDF's text; fails the test when the run fails.
    QString run(ReportRequest r)
    {
        // The request is taken by value, so setting the destination and path here does not touch
        // the caller's. The file is named after the template: a second run of the same template in
        // one test reuses the path, which works because the text is read before returning.
        r.destination = ReportDestination::Pdf;
        r.pdfPath = pdfPath(r.templateName);
        QString error;
        const bool ok = service.run(r, &error);
        // EXPECT and not ASSERT, since a gtest ASSERT cannot be used in a function that returns a
        // value. After a failure the caller gets an empty text and goes on.
        EXPECT_TRUE(ok) << r.templateName.toStdString() << ": " << error.toStdString();
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return ok ? pdfText(r.pdfPath) : QString();
    }

    // Days, hour and the other columns are the same for every class, so that tests vary only the
    // code, the modality (m2) and the teacher (P2).
    void addClass(const QString& code, const QString& modality, const QString& teacher)
    {
        folder.exec(QStringLiteral("MODA.Mdb"),
                    QStringLiteral("INSERT INTO moda (m1, m2, m3, m4, m5, m6, P2) "
                                   "VALUES (?, ?, 'MANHÃ', 'SEG QUA SEX', '07:00', '20', ?)"),
                    {code, modality, teacher});
    }

    // The state goes to p16, the column that the visitor test filters on. Phone and date are
    // fixed.
    void addVisitor(const QString& code, const QString& name, const QString& state)
    {
        folder.exec(QStringLiteral("VISI.Mdb"),
                    QStringLiteral("INSERT INTO PRO (p1, p2, p3, p16, data) VALUES (?, ?, '1234-5678', ?, '2026-12-01')"),
                    {code, name, state});
    }

    // The order matters: the service is built with the folder's path and the clock's address, so
    // both must be declared before it. Members are destroyed in reverse, so the service also goes
    // before the things it points to.
    TestFolder folder;
    FixedClock clock;
    QtReportService service;
    QTemporaryDir out;
};

TEST_F(ReportServiceTest, ClassListShowsEveryClassWithItsTeacherUnderItsModality)
{
    // Inserted out of code order, and with 0001 in the modality that sorts last. The expected
    // order is 0002, 0003, 0001, which neither insertion order nor plain code order would give.
    addClass(QStringLiteral("0002"), QStringLiteral("MUSCULAÇÃO"), QStringLiteral("JOSÉ ARAÚJO"));
    addClass(QStringLiteral("0001"), QStringLiteral("NATAÇÃO"), QStringLiteral("ANA LÚCIA"));
    addClass(QStringLiteral("0003"), QStringLiteral("MUSCULAÇÃO"), QStringLiteral("JOÃO"));
    const QString text = run(request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb")));

    // The teacher is the last column, so the line of a class must end in the name.
    EXPECT_TRUE(lineWith(text, QStringLiteral("0002")).endsWith(QStringLiteral("JOSÉ ARAÚJO")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("0001")).endsWith(QStringLiteral("ANA LÚCIA")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("0003")).endsWith(QStringLiteral("JOÃO")));
    // Grouped by modality in name order, the classes of each in code order.
    const qsizetype musc = text.indexOf(QStringLiteral("Modalidade: MUSCULAÇÃO"));
    const qsizetype nat = text.indexOf(QStringLiteral("Modalidade: NATAÇÃO"));
    // indexOf gives -1 for a missing heading. The test stops here then, as the position checks
    // below would mean nothing.
    ASSERT_GE(musc, 0);
    ASSERT_GT(nat, musc);
    EXPECT_LT(text.indexOf(QStringLiteral("0002")), text.indexOf(QStringLiteral("0003")));
    EXPECT_GT(text.indexOf(QStringLiteral("0001")), nat);
    EXPECT_TRUE(text.contains(QStringLiteral("Total de turmas: 3")));
    EXPECT_TRUE(text.contains(kGym));
    EXPECT_TRUE(text.contains(QStringLiteral("Emitido em 10/12/2026")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

TEST_F(ReportServiceTest, VisitorListSelectsByFollowUpState)
{
    addVisitor(QStringLiteral("0001"), QStringLiteral("BEATRIZ"), QStringLiteral("LIGAR"));
    addVisitor(QStringLiteral("0002"), QStringLiteral("CARLOS"), QStringLiteral("RETORNADO"));
    addVisitor(QStringLiteral("0003"), QStringLiteral("DÉBORA"), QStringLiteral("LIGAR"));
    addVisitor(QStringLiteral("0004"), QStringLiteral("EDUARDO"), QStringLiteral("NÃO ENCONTRADO"));
    // The apostrophe checks that a quote in the data reaches the page as it is.
    addVisitor(QStringLiteral("0005"), QStringLiteral("FÁBIO O'NEIL"), QStringLiteral("MANDAR E-MAIL"));
    const QStringList everybody{QStringLiteral("BEATRIZ"), QStringLiteral("CARLOS"), QStringLiteral("DÉBORA"),
                                QStringLiteral("EDUARDO"), QStringLiteral("FÁBIO O'NEIL")};
    struct Case {
        QString state;  // empty: no filter
        QStringList listed;
    };
    // The third state holds a quote and SQL text. It must be compared as a plain value: it matches
    // no visitor, and the count after the loop shows that all five rows are still in the table.
    const QList<Case> cases{
        {QStringLiteral("LIGAR"), {QStringLiteral("BEATRIZ"), QStringLiteral("DÉBORA")}},
        {QStringLiteral("NÃO ENCONTRADO"), {QStringLiteral("EDUARDO")}},
        {QStringLiteral("nenhum'); DROP TABLE PRO; --"), {}},
        {QString(), everybody},
    };
    for (const Case& c : cases) {
        QList<ReportFilter> filters;
        if (!c.state.isEmpty()) filters << equal(QStringLiteral("p16"), c.state);
        const QString text = run(request(QStringLiteral("visi.rpt"), QStringLiteral("VISI.Mdb"), filters));
        // Checks both ways: the expected names must be there and the others must not. A filter
        // that was ignored would fail on the names it should have left out.
        for (const QString& name : everybody)
            EXPECT_EQ(text.contains(name), c.listed.contains(name)) << c.state.toStdString() << " " << name.toStdString();
        // The totals expected over the cases are 2, 1, 0 and 5, so an empty list still prints its
        // total, next to the line that says nobody was found.
        EXPECT_TRUE(text.contains(QStringLiteral("Total de visitantes: %1").arg(c.listed.size())));
        if (c.listed.isEmpty()) {
            EXPECT_TRUE(text.contains(QStringLiteral("Nenhum visitante encontrado.")));
        }
    }
    EXPECT_EQ(folder.value(QStringLiteral("VISI.Mdb"), QStringLiteral("SELECT count(*) FROM PRO")), QStringLiteral("5"));
}

TEST_F(ReportServiceTest, ReceivablesShowDatesDayFirstAndMoneyWithDecimalComma)
{
    // A1 is the due date, A4 the state that is filtered on and A5 the amount.
    const QString sql = QStringLiteral("INSERT INTO CADA (CODIGO, A1, A4, A5, A6, NOME, A3) VALUES (?, ?, ?, ?, 'MUSCULAÇÃO', ?, 'MARÇO')");
    const Connection db = folder.open(QStringLiteral("CAIXA1.Mdb"));
    // A whole number in A5 counts cents: 123456 must print as 1.234,56, and the 50 of the next row
    // as 0,50.
    db.exec(sql, {QStringLiteral("0000001"), QStringLiteral("2026-03-05"), QStringLiteral("A"), 123456, QStringLiteral("MARIA JOSÉ")});
    // Dated on the last day of the range, so it must be listed.
    db.exec(sql, {QStringLiteral("0000002"), QStringLiteral("2026-03-31"), QStringLiteral("A"), 50, QStringLiteral("ZÉLIA")});
    // Inside the period but with state F, so only the A4 filter can keep it out. The next row has
    // the right state but falls one day after the range, so only the date filter can.
    db.exec(sql, {QStringLiteral("0000003"), QStringLiteral("2026-03-10"), QStringLiteral("F"), 9900, QStringLiteral("PAGOU")});
    db.exec(sql, {QStringLiteral("0000004"), QStringLiteral("2026-04-01"), QStringLiteral("A"), 7000, QStringLiteral("ABRIL")});
    // The amount is text already written with a decimal comma. It must print as it stands and
    // count in the total like the others.
    db.exec(sql, {QStringLiteral("0000005"), QStringLiteral("2026-03-01"), QStringLiteral("A"), QStringLiteral("1.000,00"), QStringLiteral("TEXTO")});

    const QString text = run(request(QStringLiteral("RE2.rpt"), QStringLiteral("CAIXA1.Mdb"),
                                     {equal(QStringLiteral("A4"), QStringLiteral("A")),
                                      between(QStringLiteral("A1"), QDate(2026, 3, 1), QDate(2026, 3, 31))},
                                     {{1, QStringLiteral("Período: 01/03/2026 a 31/03/2026")}}));
    const QString maria = lineWith(text, QStringLiteral("MARIA JOSÉ"));
    EXPECT_TRUE(maria.startsWith(QStringLiteral("05/03/2026"))) << maria.toStdString();
    EXPECT_TRUE(maria.endsWith(QStringLiteral("1.234,56"))) << maria.toStdString();
    EXPECT_TRUE(lineWith(text, QStringLiteral("ZÉLIA")).endsWith(QStringLiteral("0,50")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("TEXTO")).startsWith(QStringLiteral("01/03/2026")));
    EXPECT_TRUE(lineWith(text, QStringLiteral("TEXTO")).endsWith(QStringLiteral("1.000,00")));
    EXPECT_FALSE(text.contains(QStringLiteral("PAGOU")));
    EXPECT_FALSE(text.contains(QStringLiteral("ABRIL")));
    // 1.234,56 + 0,50 + 1.000,00 = 2.235,06. The rows left out by the filters, 99,00 and 70,00,
    // must not be in it.
    EXPECT_TRUE(lineWith(text, QStringLiteral("Total a receber")).endsWith(QStringLiteral("2.235,06")));
    EXPECT_TRUE(text.contains(QStringLiteral("Período: 01/03/2026 a 31/03/2026")));
    // In due-date order.
    EXPECT_LT(text.indexOf(QStringLiteral("TEXTO")), text.indexOf(QStringLiteral("MARIA JOSÉ")));
    EXPECT_LT(text.indexOf(QStringLiteral("MARIA JOSÉ")), text.indexOf(QStringLiteral("ZÉLIA")));
}

TEST_F(ReportServiceTest, AFailedRunAnswersFalseWithAReasonAndWritesNothing)
{
    // The unknown key stands on the third line, which is the line number the error has to name.
    folder.writeText(QStringLiteral("ruim.rpt"), "[report]\ntitle = X\ncolunas = 3\n");
    // This one parses, but its column is not in the table. The error therefore comes from setting
    // the template against the data file and names the field instead of a line.
    folder.writeText(QStringLiteral("campo.rpt"), "[report]\ntable = moda\n[columns]\nm99 | Nada\n");
    // Taken away so that the template pro.rpt is found and its data file is not, which has to give
    // a different reason from a missing template.
    QFile::remove(folder.file(QStringLiteral("PRO.Mdb")));
    struct Case {
        ReportRequest request;
        QString reason;
    };
    const QList<Case> cases{
        {request(QStringLiteral("NAOEXISTE.rpt"), QStringLiteral("MODA.Mdb")),
         QStringLiteral("Modelo de relatório não encontrado: NAOEXISTE.rpt")},
        {request(QStringLiteral("pro.rpt"), QStringLiteral("PRO.Mdb")),
         QStringLiteral("O arquivo de dados PRO.Mdb não foi encontrado na pasta do programa.\n"
                        "Restaure um backup que tenha esse arquivo ou reinstale o programa.")},
        {request(QStringLiteral("ruim.rpt"), QStringLiteral("MODA.Mdb")),
         QStringLiteral("Modelo de relatório ruim.rpt inválido, linha 3: chave desconhecida \"colunas\".")},
        {request(QStringLiteral("campo.rpt"), QStringLiteral("MODA.Mdb")),
         QStringLiteral("O campo m99, usado pelo modelo, não existe na tabela moda de MODA.Mdb.")},
        {request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb"), {equal(QStringLiteral("m77"), QStringLiteral("X"))}),
         QStringLiteral("O campo m77 do filtro não existe na tabela moda de MODA.Mdb.")},
        {request(QStringLiteral("RE2.rpt"), QStringLiteral("CAIXA1.Mdb"),
                 {between(QStringLiteral("A1"), QStringLiteral("31/02/2026"), QDate(2026, 3, 1))}),
         QStringLiteral("Data inválida no filtro do campo A1: \"31/02/2026\".")},
    };
    // Copied from the const list because the destination and path are filled in here. All cases
    // share one path, and none may leave a file there.
    for (Case c : cases) {
        c.request.destination = ReportDestination::Pdf;
        c.request.pdfPath = pdfPath(QStringLiteral("falha"));
        QString error;
        EXPECT_FALSE(service.run(c.request, &error)) << c.request.templateName.toStdString();
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(QFile::exists(c.request.pdfPath));
    }
}

// Every page carries the gym's name: a gym record that cannot be read stops
// the report with the reason, as its data file would, not a report without it.
TEST_F(ReportServiceTest, AGymRecordThatCannotBeReadIsToldAndNothingIsPrinted)
{
    // MODA.Mdb stays readable throughout, so the error must name NOME.Mdb, the file that holds the
    // gym's name.
    for (const auto fault : kv::test::readFaults()) {
        SCOPED_TRACE(kv::test::nameOf(fault));
        ReportRequest r = request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb"));
        r.destination = ReportDestination::Pdf;
        r.pdfPath = pdfPath(QStringLiteral("falha"));
        QString error;
        bool ran = true;
        {
            // The fault is confined to this block, which is why ran and error are declared outside
            // it: the checks below run when it has gone out of scope.
            kv::test::FaultOnFile on(folder, QStringLiteral("NOME.Mdb"), fault);
            ran = service.run(r, &error);
        }
        EXPECT_FALSE(ran);
        // A damaged file has its own wording. The other read faults are all told as a file in use.
        EXPECT_TRUE(error.startsWith(fault == kv::test::FileFault::Damaged ? QStringLiteral("O arquivo NOME.Mdb está danificado")
                                                                          : QStringLiteral("O arquivo NOME.Mdb está em uso")))
            << error.toStdString();
        EXPECT_FALSE(QFile::exists(r.pdfPath));
    }
}

TEST_F(ReportServiceTest, EveryPageCarriesTheGymNameTheColumnHeadingsAndItsNumber)
{
    {
        // The inner block closes the connection before the report opens the file, and one
        // transaction spares a commit for each of the 130 rows.
        const Connection db = folder.open(QStringLiteral("VISI.Mdb"));
        db.begin();
        // Numbers are padded to a fixed width so that no name is part of another: unpadded,
        // "VISITANTE 1" would also be found in "VISITANTE 10" and "VISITANTE 100", and the count
        // of one per visitor below would fail.
        for (int i = 1; i <= 130; ++i)
            db.exec(QStringLiteral("INSERT INTO PRO (p1, p2, p16) VALUES (?, ?, 'LIGAR')"),
                    {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("VISITANTE %1").arg(i, 3, 10, QLatin1Char('0'))});
        db.commit();
    }
    const QStringList shown = pages(run(request(QStringLiteral("visi.rpt"), QStringLiteral("VISI.Mdb"))));
    // With a single page the checks below would say nothing about page breaks, so the test stops
    // unless the rows spill over.
    ASSERT_GE(shown.size(), 2);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(shown[i].contains(kGym)) << i;
        EXPECT_TRUE(shown[i].contains(QStringLiteral("Emitido em 10/12/2026"))) << i;
        EXPECT_TRUE(lineWith(shown[i], QStringLiteral("Código")).contains(QStringLiteral("Situação"))) << i;
        // The total must be right from the first page on, so with three pages the first has to
        // read "Página 1 de 3".
        EXPECT_TRUE(shown[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(shown.size()))) << i;
    }
    // Every visitor once, none lost at a page break.
    const QString all = shown.join(QString());
    for (int i = 1; i <= 130; ++i)
        EXPECT_EQ(all.count(QStringLiteral("VISITANTE %1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
}

TEST_F(ReportServiceTest, LabelsFillThirtyToASheetWithoutPageHeading)
{
    {
        const Connection db = folder.open(QStringLiteral("Rela.Mdb"));
        db.begin();
        // One label more than a sheet holds: 30 must fill the first page and the last one must
        // start a second.
        for (int i = 1; i <= 31; ++i)
            db.exec(QStringLiteral("INSERT INTO Rela (NOME, RUA, CIDADE, CEP) VALUES (?, 'RUA DAS FLORES, 10', 'SÃO PAULO  SP', '01000-000')"),
                    {QStringLiteral("SÓCIO %1").arg(i, 2, 10, QLatin1Char('0'))});
        db.commit();
    }
    const QStringList shown = pages(run(request(QStringLiteral("R4.rpt"), QStringLiteral("Rela.Mdb"))));
    ASSERT_EQ(shown.size(), 2);
    // Each label prints its postal code once, so counting the codes counts the labels on the page.
    EXPECT_EQ(shown[0].count(QStringLiteral("CEP: 01000-000")), 30);
    EXPECT_EQ(shown[1].count(QStringLiteral("CEP: 01000-000")), 1);
    EXPECT_EQ(shown[0].count(QStringLiteral("SÃO PAULO")), 30);
    EXPECT_FALSE(shown[0].contains(kGym));
    EXPECT_FALSE(shown[0].contains(QStringLiteral("Página")));
}

TEST_F(ReportServiceTest, ReceiptAndCardShowTheSelectedRecordAndTheFormulaSlot)
{
    const QString sql = QStringLiteral("INSERT INTO RECI (CODIGO, R1, R3, R6, R7, R12, N1) VALUES (?, ?, 'MENSALIDADE', ?, ?, 'PROFESSOR X', ?)");
    // Two receipts lie in the file, and the run is filtered to the second. The first payer's name
    // must then be absent, which shows that the filter picks the record.
    folder.exec(QStringLiteral("RECI.Mdb"), sql, {QStringLiteral("000001"), QStringLiteral("PRIMEIRO PAGADOR"), QStringLiteral("2026-03-04"), QStringLiteral("80"), kGym});
    // The amount is bound as text here, and "1500" must print as 1.500,00. The receivables test
    // binds whole numbers instead, where 123456 prints as 1.234,56.
    folder.exec(QStringLiteral("RECI.Mdb"), sql, {QStringLiteral("000002"), QStringLiteral("SEGUNDA PAGADORA"), QStringLiteral("2026-03-05"), QStringLiteral("1500"), kGym});
    const QString receipt = run(request(QStringLiteral("RECIb.rpt"), QStringLiteral("RECI.Mdb"),
                                        {equal(QStringLiteral("CODIGO"), QStringLiteral("000002"))}));
    EXPECT_TRUE(receipt.contains(QStringLiteral("RECIBO Nº 000002")));
    EXPECT_TRUE(lineWith(receipt, QStringLiteral("Recebemos de:")).endsWith(QStringLiteral("SEGUNDA PAGADORA")));
    EXPECT_TRUE(lineWith(receipt, QStringLiteral("A importância de:")).endsWith(QStringLiteral("R$ 1.500,00")));
    EXPECT_TRUE(lineWith(receipt, QStringLiteral("Data do recebimento:")).endsWith(QStringLiteral("05/03/2026")));
    EXPECT_FALSE(receipt.contains(QStringLiteral("PRIMEIRO PAGADOR")));

    // The expiry date is text that is already day first, and must print unchanged. No modality is
    // stored in this row: the card's comes from formula slot 1 of the request below.
    folder.exec(QStringLiteral("ALU.Mdb"), QStringLiteral("INSERT INTO alu (m1, m2, m30) VALUES ('0042', 'LÍVIA SOUZA', '31/12/2026')"));
    const QString card = run(request(QStringLiteral("car.rpt"), QStringLiteral("ALU.Mdb"),
                                     {equal(QStringLiteral("m1"), QStringLiteral("0042"))},
                                     {{1, QStringLiteral("MUSCULAÇÃO")}}));
    EXPECT_TRUE(card.contains(kGym));
    EXPECT_TRUE(lineWith(card, QStringLiteral("Nome:")).endsWith(QStringLiteral("LÍVIA SOUZA")));
    EXPECT_TRUE(lineWith(card, QStringLiteral("Modalidade:")).endsWith(QStringLiteral("MUSCULAÇÃO")));
    EXPECT_TRUE(lineWith(card, QStringLiteral("Validade:")).endsWith(QStringLiteral("31/12/2026")));
}

TEST_F(ReportServiceTest, EveryShippedTemplateRunsOnItsDataFile)
{
    const auto shipped = schema::shippedReports();
    // A lower bound, so that the loop cannot pass by having few or no templates to go through.
    // Adding templates does not break it.
    ASSERT_GE(shipped.size(), 34);
    for (const schema::ShippedReport& report : shipped) {
        QString why;
        const auto parsed = reports::parseTemplate(reports::decodeTemplateText(report.text), &why);
        ASSERT_TRUE(parsed) << report.name.toStdString() << ": " << why.toStdString();
        ASSERT_FALSE(parsed->dataFile.isEmpty()) << report.name.toStdString();
        // A row with a value in every column, and a row of nothing but NULLs,
        // the worst a staging table can hold.
        const schema::DataFile* file = schema::findDataFile(parsed->dataFile);
        // Stops before file is dereferenced, should a template name a data file that the schema
        // does not know.
        ASSERT_NE(file, nullptr) << report.name.toStdString();
        for (const schema::Table& table : file->tables) {
            // Only the template's own table is filled. Case is ignored, so a template may write
            // the table's name differently from the schema.
            if (table.name.compare(parsed->table, Qt::CaseInsensitive) != 0) continue;
            Fields row;
            for (const schema::Column& c : table.columns) {
                // Left for the database to number.
                if (c.autoNumber) continue;
                // The value follows the column's kind. Text columns get their own name plus "
                // ação", for example "NOME ação", and the check on the printed text below looks
                // for that ending.
                if (c.kind == ColumnKind::Date) row.append({c.name, QDate(2026, 3, 5)});
                else if (c.kind == ColumnKind::Money) row.append({c.name, QVariant::fromValue(Money::fromCents(123456))});
                else if (c.kind == ColumnKind::Integer) row.append({c.name, 7});
                else row.append({c.name, c.name + QStringLiteral(" ação")});
            }
            const Connection db = folder.open(parsed->dataFile);
            // Several templates run on one file: its rows are laid once (codes are unique).
            if (db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table.name)).toInt() > 0) continue;
            insertRow(db, table.name, row);
            db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table.name));
        }
        // The data file is left empty in the request, so the service has to take the one named in
        // the template.
        const QString text = run(request(report.name, QString()));
        // The title is required only of templates with a page heading; labels, for one, print
        // none.
        EXPECT_TRUE(text.contains(parsed->title) || !parsed->page.heading) << report.name.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(" ação"))) << report.name.toStdString();
    }
}

// A count in words reads as a person says it: the singular for one.
TEST_F(ReportServiceTest, CountsInWordsAreSingularForOne)
{
    const struct {
        const char* report;
        const char* file;
        const char* table;
        const char* one;
        const char* two;
    } cases[] = {
        {"PG.rpt", "Pagar.mdb", "CADA", "Total a pagar (1 conta)", "Total a pagar (2 contas)"},
        {"PG1.rpt", "Pagar.mdb", "CADA", "Totais (1 conta)", "Totais (2 contas)"},
        {"PGd.rpt", "Pagar.mdb", "CADA", "Total a pagar (1 conta)", "Total a pagar (2 contas)"},
        {"RE1.rpt", "CAIXA1.Mdb", "CADA", "Total em atraso (1 lançamento)", "Total em atraso (2 lançamentos)"},
        {"RE2.rpt", "CAIXA1.Mdb", "CADA", "Total a receber (1 lançamento)", "Total a receber (2 lançamentos)"},
        {"RE3.rpt", "CAIXA1.Mdb", "CADA", "Total recebido (1 lançamento)", "Total recebido (2 lançamentos)"},
        {"RE4.rpt", "CAIXA1.Mdb", "CADA", "Total recebido (1 lançamento)", "Total recebido (2 lançamentos)"},
        {"R5.rpt", "Rela2.Mdb", "Rela2", "Totais do período (1 lançamento)", "Totais do período (2 lançamentos)"},
        {"movi1.rpt", "movi.MDB", "movi", "Total geral (1 item)", "Total geral (2 itens)"},
        {"esto1.rpt", "PRODU.MDB", "Cliente", "1 produto", "2 produtos"},
        {"la1.rpt", "MOALU.MDB", "MOALU", "1 aluno", "2 alunos"},
        {"R2X.rpt", "ALU.Mdb", "alu", "1 aluno", "2 alunos"},
        {"MODA.rpt", "MODA.Mdb", "moda", "1 turma", "2 turmas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.report);
        const QString file = QString::fromLatin1(c.file);
        const QString table = QString::fromLatin1(c.table);
        const Connection db = folder.open(file);
        // Several cases share a table, such as the three on Pagar.mdb, and each leaves two rows
        // behind. Without this the next case would start its count at two.
        db.exec(QStringLiteral("DELETE FROM %1").arg(table));
        // The plural word after a one is what must not print.
        const QString pluralOfOne = QString::fromUtf8(c.two).replace(QStringLiteral("2 "), QStringLiteral("1 "));
        // Each pass adds one row and prints again, so the first pass prints for one row and the
        // second for two.
        for (const char* expected : {c.one, c.two}) {
            db.exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table));
            const QString printed = run(request(QString::fromLatin1(c.report), file));
            EXPECT_FALSE(lineWith(printed, QString::fromUtf8(expected)).isEmpty())
                << "missing \"" << expected << "\" in:\n" << printed.toStdString();
            // Needed beside the check above, because "1 aluno" is also found inside "1 alunos".
            // For la1.rpt, "2 alunos" is turned into "1 alunos", and that must not appear.
            EXPECT_FALSE(printed.contains(pluralOfOne)) << printed.toStdString();
        }
    }
}

TEST_F(ReportServiceTest, ThePrinterRunAsksForThePrinterFirst)
{
    addClass(QStringLiteral("0001"), QStringLiteral("PILATES"), QStringLiteral("RENATA"));
    const QString printed = pdfPath(QStringLiteral("impressora"));
    int asked = 0;
    bool accept = false;
    // Takes the place of the print dialog. It sets up PDF output even when it is about to decline,
    // so the missing file after the first run shows that the refusal was respected. accept is
    // captured by reference, so changing it between the runs changes the answer.
    service.setPrinterChoice([&](QPrinter& printer, QWidget*) {
        ++asked;
        // The printer must already be set to A4 when the choice is offered.
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return accept;
    });
    ReportRequest r = request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb"));
    r.destination = ReportDestination::Printer;
    QString error;
    EXPECT_TRUE(service.run(r, &error));  // declined: nothing printed, nothing to report
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(printed));
    accept = true;
    EXPECT_TRUE(service.run(r, &error)) << error.toStdString();
    // Both printer runs asked, the declined one included.
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(lineWith(pdfText(printed), QStringLiteral("0001")).endsWith(QStringLiteral("RENATA")));
}

TEST_F(ReportServiceTest, ThePrinterSetUpIsWhereLaterPrinterRunsStart)
{
    addClass(QStringLiteral("0001"), QStringLiteral("PILATES"), QStringLiteral("RENATA"));
    const QString printed = pdfPath(QStringLiteral("escolhida"));
    int asked = 0;
    bool accept = false;
    service.setPrinterChoice([&](QPrinter& printer, QWidget*) {
        ++asked;
        // The callback serves three calls in turn: the cancelled set-up, the accepted set-up and
        // the report run. The counter tells them apart.
        if (asked <= 2) {  // the set-up: a PDF printer, two copies
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            printer.setCopyCount(2);
            return accept;
        }
        // the report run starts from what the set-up chose
        EXPECT_EQ(printer.outputFileName(), printed);
        EXPECT_EQ(printer.copyCount(), 2);
        // Accepts without setting anything, so the file can only appear where the set-up pointed
        // the printer.
        return true;
    });
    service.setUpPrinter();  // cancelled: nothing remembered
    accept = true;
    service.setUpPrinter();
    EXPECT_FALSE(QFile::exists(printed));  // the set-up alone prints nothing
    ReportRequest r = request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb"));
    r.destination = ReportDestination::Printer;
    QString error;
    EXPECT_TRUE(service.run(r, &error)) << error.toStdString();
    EXPECT_EQ(asked, 3);
    EXPECT_TRUE(QFile::exists(printed));
}

TEST_F(ReportServiceTest, APrinterRunWithoutTheDialogPrintsOnThePrinterSetUpLast)
{
    addClass(QStringLiteral("0001"), QStringLiteral("PILATES"), QStringLiteral("RENATA"));
    const QString printed = pdfPath(QStringLiteral("direto"));
    int asked = 0;
    service.setPrinterChoice([&](QPrinter& printer, QWidget*) {
        ++asked;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    // Has to come before the run: with the dialog switched off, the output format and file name
    // can only come from here.
    service.setUpPrinter();
    ReportRequest r = request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb"));
    r.destination = ReportDestination::Printer;
    // The run must then go straight to the printer. The callback would count a second call if it
    // were asked again.
    r.printerDialog = false;
    QString error;
    EXPECT_TRUE(service.run(r, &error)) << error.toStdString();
    EXPECT_EQ(asked, 1);  // the set-up only
    EXPECT_TRUE(lineWith(pdfText(printed), QStringLiteral("0001")).endsWith(QStringLiteral("RENATA")));
}

// A printer run that cannot start says what was wrong with the printer and
// what to do, and reports nothing printed.
TEST_F(ReportServiceTest, APrinterThatCannotPrintIsToldWithWhatToDo)
{
    addClass(QStringLiteral("0001"), QStringLiteral("PILATES"), QStringLiteral("RENATA"));
    // The folder sem-pasta is never created, so a PDF cannot be written there. The message must
    // name both the whole path and the missing folder.
    const QString unwritable = out.filePath(QStringLiteral("sem-pasta/lista.pdf"));
    const struct {
        const char* what;
        std::function<void(QPrinter&)> choose;
        QString told;
        // Marks a case that makes sense only on a computer with no printer installed. It is
        // skipped elsewhere, while the unwritable file is tested on any machine.
        bool needsNoQueue = false;
    } cases[] = {
        // With no print queue Qt offers a printer that has nowhere to print.
        {"no print queue", [](QPrinter&) {},
         QStringLiteral("O relatório não foi impresso: não há impressora instalada neste computador.\n"
                        "Instale a impressora ou defina a impressora padrão e tente de novo."),
         true},
        {"a file that cannot be written",
         [&](QPrinter& printer) {
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(unwritable);
         },
         QStringLiteral("O relatório não foi impresso: o arquivo %1 não pôde ser gravado: a pasta \"%2\" não existe.\n"
                        "Escolha outra pasta ou outro nome de arquivo na janela de impressão e tente de novo.")
             .arg(unwritable, out.filePath(QStringLiteral("sem-pasta")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A machine with a print queue would print for real.
        if (c.needsNoQueue && !QPrinterInfo::availablePrinterNames().isEmpty()) continue;
        // Set anew in each round, because the callback holds a reference to that round's case. It
        // accepts in both, so the failure has to come from the printer and not from a declined
        // dialog.
        service.setPrinterChoice([&](QPrinter& printer, QWidget*) {
            c.choose(printer);
            return true;
        });
        ReportRequest r = request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb"));
        r.destination = ReportDestination::Printer;
        QString error;
        EXPECT_FALSE(service.run(r, &error));
        // Compared as std::string so that gtest prints a mismatch as readable text.
        EXPECT_EQ(error.toStdString(), c.told.toStdString());
        EXPECT_FALSE(QFile::exists(unwritable));
    }
}

TEST_F(ReportServiceTest, ThePreviewOpensBesideTheCallerWithTheReport)
{
    addClass(QStringLiteral("0001"), QStringLiteral("PILATES"), QStringLiteral("RENATA"));
    ReportRequest r = request(QStringLiteral("MODA.rpt"), QStringLiteral("MODA.Mdb"));
    r.destination = ReportDestination::Preview;
    QString error;
    ASSERT_TRUE(service.run(r, &error)) << error.toStdString();
    reports::ReportPreview* preview = nullptr;
    // run() hands back no window, so the preview is looked for among the application's top-level
    // windows. That it can be found here also shows that run() returned while the preview was
    // still open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<reports::ReportPreview*>(w); d && d->isVisible()) preview = d;
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Turmas por modalidade"));
    // Lets the events queued by opening the window be handled before the page count is read.
    QApplication::processEvents();
    EXPECT_EQ(preview->pageCount(), 1);
    // Closed so that no visible preview is left behind for code that runs later in the same
    // application.
    preview->close();
}

}  // namespace
