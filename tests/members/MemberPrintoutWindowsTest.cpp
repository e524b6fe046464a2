/*
 * Presses the buttons of the member printout windows and checks the report requests, prompts,
 * staging rows and stored member data that result. Most tests use a report service that only
 * records requests, so a run can be inspected by template, data file, filters, formulas and
 * destination without printing. Some captured requests are then run through the real service to
 * PDF and their text is searched. The helpers seed the members, open the printouts window over a
 * member window and wait after each press until no report is pending. The last test puts the real
 * service in place of the recording one, to compare a preview built in the background with the
 * same list built directly.
 */
#include "MemberWindowFixture.h"
#include "members/MemberLists.h"
#include "members/MemberPrintoutWindows.h"
#include "members/MemberPrintouts.h"
#include "common/GymRecord.h"
#include "reports/QtReportPreview.h"
#include "reports/QtReportService.h"
#include "reports/ReportRunner.h"
#include "support/PdfText.h"
#include "widgets/EntryFields.h"

#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

using namespace kv;
using namespace kv::members;
using kv::test::Aluno;

namespace {

// Today 05/03/2026.
struct Printouts : Aluno {
    // The seeded birth dates lean on this day: ANA's 05/03 falls on it and BRUNO's 07/03 two days
    // later, which the birthday tests reach by stepping.
    Printouts() : Aluno(QDate(2026, 3, 5)) {}

    // Only inserts, so call it once per folder and add further rows after it. CIDA's state is NULL
    // and BRUNO's e-mail is empty; the label and e-mail tests rely on both gaps.
    void addMembers() const
    {
        // Stored out of code order; BRUNO blocked, CIDA without a birth date.
        folder.exec(kMembersFile,
                    QStringLiteral("INSERT INTO alu (m1, m2, m3, m12, m13, m14, m16, m17, m18, m19, m23, m30, PLANO, P1) VALUES "
                                   "('0012', 'BRUNO', '07/03/1985', 'RG 222', 'BLOQUEADO', 'RUA B, 2', 'SANTOS', 'SP', "
                                   "'11000-002', '3333-2222', '', '01/2026', 'ANUAL', 'NATAÇÃO'), "
                                   "('0001', 'ANA', '05/03/1990', 'RG 111', 'ATIVO', 'RUA A, 1', 'SANTOS', 'SP', "
                                   "'11000-001', '3333-1111', 'ana@x.com', '06/2026', 'MENSAL', 'MUSCULAÇÃO'), "
                                   "('0003', 'CIDA', '', 'RG 333', 'DESISTENTE', 'RUA C, 3', 'GUARUJÁ', NULL, "
                                   "'11000-003', '3333-3333', 'cida@x.com', '', 'MENSAL', 'DANÇA')"));
        // The enrolments are laid out so that each filter column matters. BRUNO shares ANA's
        // modality, class 0007 and teacher, so only his status BLOQUEADO keeps him out of an ATIVO
        // list. CIDA is ATIVO here, unlike her DESISTENTE in alu, so only her modality, class or
        // teacher keeps her out. The doubled quote in her modality is SQL escaping and stores a
        // single apostrophe.
        folder.exec(kEnrolmentsFile,
                    QStringLiteral("INSERT INTO MOALU (NUMERO, m2, m1, P1, P2, P6, P5, PL) VALUES "
                                   "('0001', 'ANA', 'ATIVO', 'MUSCULAÇÃO', '0007', 'JOÃO', '100,00', 'MENSAL'), "
                                   "('0012', 'BRUNO', 'BLOQUEADO', 'MUSCULAÇÃO', '0007', 'JOÃO', '90,00', 'ANUAL'), "
                                   "('0003', 'CIDA', 'ATIVO', 'DANÇA D''ÁGUA', '0009', 'MARIA', '80,00', 'MENSAL')"));
    }

    // The printouts window over a member window showing the boxes given.
    QWidget* openPrintouts(MemberWindow* m)
    {
        // The window is opened through the member window's own button and then looked up by name.
        // The check below does not stop the test, so a failure to open still returns the pointer,
        // possibly null.
        click(m, "Command1");
        QWidget* p = windows.find(QStringLiteral("ALUImpe"));
        EXPECT_TRUE(p && p->isVisible());
        return p;
    }
    // Returns only when the window has no report pending, so a test can look at requests, prompts
    // and staging straight after it. A missing button ends this helper but not the calling test,
    // because a fatal assertion only leaves the function it stands in.
    void press(QWidget* w, const char* name) const
    {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        // click() calls the button directly rather than sending a mouse event, so a modal window
        // opened on top does not block it. Tests use this to press the printouts window while the
        // card is open over it.
        b->click();
        QApplication::processEvents();
        // A list is built off the window's thread: its run is told once it is ready.
        const QPointer<QWidget> window = w;  // a refusal may close it
        // The wait ends as soon as nothing is pending; 10000 ms is only the limit.
        EXPECT_TRUE(QTest::qWaitFor([window] { return !reportPending(window); }, 10000)) << name;
    }
    // Reads the staging table in insertion order, so the result also shows the order in which the
    // window wrote the rows. CIDADE holds city and state after a label run, but the phone number
    // after the birthday list, as in "ANA|3333-1111".
    QStringList staged() const
    {
        QStringList out;
        Rows rows = folder.open(kStagingFile).query(QStringLiteral("SELECT NOME, CIDADE FROM Rela ORDER BY rowid"));
        while (rows.next()) out << rows.text(0) + QLatin1Char('|') + rows.text(1);
        return out;
    }
    // A captured run, rendered by the real report service to PDF.
    QString render(ReportRequest r) const
    {
        // The request came by value, so redirecting it to a PDF leaves the captured one as the
        // window made it. The report reads the folder as it is now, not as it was at the press:
        // render before anything changes the data the run depends on.
        r.destination = ReportDestination::Pdf;
        r.pdfPath = folder.file(QStringLiteral("out.pdf"));
        // Every render shares one file name. Removing the earlier file keeps a failed run from
        // being judged by the text of the one before.
        QFile::remove(r.pdfPath);
        QtReportService service(folder.data(), &clock, [d = folder.data()] { return gymName(d); });
        QString error;
        EXPECT_TRUE(service.run(r, &error)) << error.toStdString();
        return kv::test::pdfText(r.pdfPath);
    }
};

// Flattens the filters to "column=value" in their own order, so one list comparison covers
// columns, values, order and count.
QStringList filters(const ReportRequest& r)
{
    QStringList out;
    for (const ReportFilter& f : r.filters) out << f.column + QLatin1Char('=') + f.value.toString();
    return out;
}

QStringList column(FlexGrid* g)
{
    // Starts after the fixed rows, so the "Nome" heading is not taken for a member.
    QStringList out;
    for (int r = g->fixedRows(); r < g->rows(); ++r) out << g->textMatrix(r, 0);
    return out;
}

}  // namespace

TEST(BirthdaysWindow, TodayOtherDaysAndTheMonth)
{
    Printouts a;
    a.addMembers();
    // DANI shares the day but not the month and must stay off the list. EDU matches both and must
    // appear although his status is EX-ALUNO: the list does not go by status.
    a.folder.exec(kMembersFile, QStringLiteral("INSERT INTO alu (m1, m2, m3, m13) VALUES ('0004', 'DANI', '05/04/1990', 'ATIVO'), "
                                               "('0005', 'EDU', '05/03/1975', 'EX-ALUNO')"));
    auto* w = qobject_cast<BirthdaysWindow*>(a.windows.open(QStringLiteral("niver"), OpenMode::Modeless));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aniversários do Dia"));
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(a.text(w, "DIA"), QStringLiteral("05"));
    EXPECT_EQ(column(w->grid()), (QStringList{QStringLiteral("ANA"), QStringLiteral("EDU")}));
    EXPECT_EQ(w->grid()->textMatrix(0, 0), QStringLiteral("Nome"));

    // Two steps take the day from 05 to 07, BRUNO's birthday; the grid follows the day without a
    // further press.
    a.press(w, "Command1");
    a.press(w, "Command1");
    EXPECT_EQ(a.text(w, "DIA"), QStringLiteral("07"));
    EXPECT_EQ(column(w->grid()), QStringList{QStringLiteral("BRUNO")});

    // Lists the whole month and leaves the day box alone. The rows run by day, and within 05 ANA
    // comes before EDU although he was born earlier, so the year does not set the order.
    a.press(w, "Command3");
    EXPECT_EQ(a.text(w, "DIA"), QStringLiteral("07"));
    EXPECT_EQ(column(w->grid()), (QStringList{QStringLiteral(" 05/03/1990  ANA"), QStringLiteral(" 05/03/1975  EDU"),
                                              QStringLiteral(" 07/03/1985  BRUNO")}));
    // Row 0 is the heading, so row 2 is the second member listed.
    EXPECT_EQ(w->grid()->cellBackColor(2, 0), kStripeColor);

    // From 07, 24 steps reach 31. The next one wraps to 01, where nobody has a birthday and the
    // grid must be empty rather than keep old rows.
    for (int i = 0; i < 24; ++i) a.press(w, "Command1");
    EXPECT_EQ(a.text(w, "DIA"), QStringLiteral("31"));
    a.press(w, "Command1");
    EXPECT_EQ(a.text(w, "DIA"), QStringLiteral("01"));
    EXPECT_TRUE(column(w->grid()).isEmpty());
    // At 01 this button leaves the day where it is; unlike the other direction, it does not wrap
    // round to 31.
    a.press(w, "Command2");
    EXPECT_EQ(a.text(w, "DIA"), QStringLiteral("01"));
}

TEST(PrintoutsWindow, EnrolmentListsCheckTheirBoxAndDefaultTheStatus)
{
    Printouts a;
    a.addMembers();
    MemberWindow* m = a.open();
    // Emptied so that a status found in this box later can only have been written by a printout
    // button.
    a.set(m, "M13", QString());
    QWidget* p = a.openPrintouts(m);
    EXPECT_TRUE(p->isModal());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("Impressão"));

    // Teacher and class missing: the message, the window stays, no run.
    a.press(p, "Command4");
    EXPECT_EQ(a.prompt.lastText(),
              QStringLiteral("Para imprimir por professor, selecione o professor no cadastro, antes da impressão."));
    a.press(p, "Command2");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Para imprimir por turma, selecione a turma no cadastro, antes da impressão."));
    // The status lists have no default: the status stays empty.
    for (const char* button : {"Command6", "Command7"}) a.press(p, button);
    // Skips the two messages already checked above and compares just those of the status lists.
    EXPECT_EQ(a.prompt.texts().mid(2),
              (QStringList{QStringLiteral("Para imprimir por posição, selecione a posição na tela de cadastro antes da impressão."),
                           QStringLiteral("Para imprimir a lista, na tela de cadastro selecione a posição antes.")}));
    // Also covers the refused teacher and class runs: they stop before the default status is
    // written, so a refusal leaves the member window unchanged.
    EXPECT_EQ(a.text(m, "M13"), QString());
    EXPECT_TRUE(a.reports.requests.isEmpty());
    EXPECT_TRUE(p->isVisible());

    // The modality missing: the message closes the printouts.
    a.press(p, "Command13");
    EXPECT_EQ(a.prompt.lastText(),
              QStringLiteral("Para imprimir por MODALIDADE, selecione a mesma no cadastro, antes da impressão."));
    EXPECT_FALSE(p->isVisible());
    // Delivers pending deletions at once, so that the closed window is not left to be found by
    // name when the printouts are opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    a.set(m, "P1", QStringLiteral("MUSCULAÇÃO"));
    p = a.openPrintouts(m);
    a.press(p, "Command13");
    // With the modality filled in, the run writes ATIVO into the member window's own box and
    // filters by it, so the screen and the list agree.
    EXPECT_EQ(a.text(m, "M13"), QStringLiteral("ATIVO"));
    ASSERT_EQ(a.reports.requests.size(), 1);
    // Refers into the recorded list, which may move its elements when another request is added.
    // Use it only before the next press that runs a report.
    const ReportRequest& r = a.reports.requests[0];
    EXPECT_EQ(r.templateName, QStringLiteral("laX.rpt"));
    EXPECT_EQ(r.dataFile, QStringLiteral("moalu.MDB"));
    EXPECT_EQ(filters(r), (QStringList{QStringLiteral("m1=ATIVO"), QStringLiteral("P1=MUSCULAÇÃO")}));
    EXPECT_EQ(r.destination, ReportDestination::Preview);
    EXPECT_TRUE(p->isVisible());

    // The status written there is what the next save stores.
    a.set(m, "M2", QStringLiteral("ANA"));
    a.set(m, "M1", QStringLiteral("0001"));
    // Emptied again, so that the ATIVO in the box at the save comes from Command4. That run needs
    // the teacher, hence P6 below.
    a.set(m, "M13", QString());
    a.set(m, "P6", QStringLiteral("JOÃO"));
    a.press(p, "Command4");
    a.click(m, "SSCommand1");
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m13 FROM alu WHERE m1 = '0001'"), QStringLiteral("ATIVO"));
}

TEST(PrintoutsWindow, EveryRunIsFreshAndRefusalsShowTheirReason)
{
    Printouts a;
    a.addMembers();
    MemberWindow* m = a.open();
    a.set(m, "M1", QStringLiteral("0001"));
    a.set(m, "M2", QStringLiteral("ANA"));
    QWidget* p = a.openPrintouts(m);
    a.press(p, "Command8");
    a.press(p, "Command5");
    ASSERT_EQ(a.reports.requests.size(), 2);
    EXPECT_EQ(a.reports.requests[0].templateName, QStringLiteral("fi.rpt"));
    EXPECT_EQ(filters(a.reports.requests[0]), QStringList{QStringLiteral("m1=0001")});
    // The general list after the sheet: every member, no filter left over.
    EXPECT_EQ(a.reports.requests[1].templateName, QStringLiteral("R1.rpt"));
    EXPECT_EQ(a.reports.requests[1].dataFile, QStringLiteral("ALU.MDB"));
    EXPECT_TRUE(a.reports.requests[1].filters.isEmpty());

    // The recording service now fails with a text of its own, which must reach the user unchanged
    // while the window stays open.
    a.reports.fail = true;
    a.press(p, "Command9");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("falha simulada"));
    EXPECT_TRUE(p->isVisible());

    // "&Seleciona" sets up the printer and prints nothing.
    a.press(p, "SSCommand1");
    EXPECT_EQ(a.reports.printerSetUps, 1);
    // Two good runs and the failed one make three: a failing run is still recorded, and setting up
    // the printer adds none.
    EXPECT_EQ(a.reports.requests.size(), 3);
    EXPECT_TRUE(p->isVisible());
}

TEST(PrintoutsWindow, MailingLabelsOfEveryMember)
{
    Printouts a;
    a.addMembers();
    // A row left by an earlier run. It must be gone afterwards, since the staging is replaced and
    // not added to.
    a.folder.exec(kStagingFile, QStringLiteral("INSERT INTO Rela (NOME) VALUES ('VELHO')"));
    MemberWindow* m = a.open();
    QWidget* p = a.openPrintouts(m);
    a.press(p, "Command10");
    EXPECT_EQ(a.prompt.lastText(), kLabelsAdvice);
    // The labels come in code order, 0001, 0003, 0012, although BRUNO was stored first, and
    // include members of every status. City and state are joined by two blanks; CIDA has no state,
    // so hers is the city alone with no blanks after it.
    EXPECT_EQ(a.staged(), (QStringList{QStringLiteral("ANA|SANTOS  SP"), QStringLiteral("CIDA|GUARUJÁ"),
                                       QStringLiteral("BRUNO|SANTOS  SP")}));
    ASSERT_EQ(a.reports.requests.size(), 1);
    EXPECT_EQ(a.reports.requests[0].templateName, QStringLiteral("R4.rpt"));
    EXPECT_EQ(a.reports.requests[0].dataFile, QStringLiteral("Rela.MDB"));
    EXPECT_TRUE(a.reports.requests[0].filters.isEmpty());
    EXPECT_EQ(a.reports.requests[0].destination, ReportDestination::Preview);

    // Staging that fails: the reason shows, the last labels stay and nothing runs.
    a.folder.exec(kMembersFile, QStringLiteral("ALTER TABLE alu RENAME TO gone"));
    a.press(p, "Command10");
    EXPECT_EQ(a.reports.requests.size(), 1);
    EXPECT_EQ(a.staged().size(), 3);
}

TEST(PrintoutsWindow, EmailFileOfEveryMemberInStoredOrder)
{
    Printouts a;
    a.addMembers();
    MemberWindow* m = a.open();
    QWidget* p = a.openPrintouts(m);
    a.press(p, "Command3");
    QFile f(a.folder.file(kEmailFile));
    // Opened without text mode, so the CR LF line ends are compared byte for byte.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // BRUNO has no address and must leave no blank line behind.
    EXPECT_EQ(f.readAll(), QByteArray("ana@x.com\r\ncida@x.com\r\n"));
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Arquivo EMAIL.TXT gerado dentro da pasta do software com sucesso."));
    // The shell is asked once to show the folder that holds the new file.
    EXPECT_EQ(a.shell.folders, QStringList{a.folder.path()});
}

TEST(PrintoutsWindow, CardAndBirthMonthOpenOverThePrintouts)
{
    Printouts a;
    a.addMembers();
    MemberWindow* m = a.open();
    QWidget* p = a.openPrintouts(m);
    // An empty name is what makes the card button refuse; no card window may be opened then.
    a.set(m, "M2", QString());
    a.press(p, "Command1");
    EXPECT_EQ(a.prompt.lastText(), QStringLiteral("Para imprimir carteira selecione o aluno no cadastro antes da impressão."));
    EXPECT_FALSE(a.windows.find(QStringLiteral("CARTEIRA")));

    // These boxes are filled after the printouts window was opened, and the card still shows them:
    // the values are taken when the button is pressed, not when the window opens.
    a.set(m, "M1", QStringLiteral("0012"));
    a.set(m, "M2", QStringLiteral("BRUNO"));
    a.set(m, "M12", QStringLiteral("RG 222"));
    a.set(m, "M30", QStringLiteral("01/2026"));
    a.press(p, "Command1");
    QWidget* card = a.windows.find(QStringLiteral("CARTEIRA"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isModal());
    EXPECT_EQ(card->windowTitle(), QStringLiteral("Carteira"));
    // The first pair fixes the element type, so the plain braces after it become pairs too.
    for (auto [box, shown] : {std::pair{"A1", "0012"}, {"A2", "BRUNO"}, {"A3", "RG 222"}, {"A4", "01/2026"}})
        EXPECT_EQ(a.text(card, box), QString::fromUtf8(shown)) << box;

    a.press(p, "Command11");
    QWidget* nas = a.windows.find(QStringLiteral("NAS"));
    ASSERT_TRUE(nas);
    EXPECT_TRUE(nas->isModal());
    // The month box starts at 01 although the clock stands in March: it does not follow today's
    // date.
    EXPECT_EQ(a.text(nas, "MES"), QStringLiteral("01"));
}

TEST(MemberCardWindow, ModelOneStoresTheValidityModelTwoDoesNot)
{
    Printouts a;
    a.addMembers();
    MemberWindow* m = a.open();
    // Leaving the code box loads the member, which the check on M30 below confirms. The other
    // tests just set the boxes.
    a.typeAndLeave(m, "M1", QStringLiteral("0012"));
    a.set(m, "P1", QStringLiteral("MUSCULAÇÃO"));
    ASSERT_EQ(a.text(m, "M30"), QStringLiteral("01/2026"));
    QWidget* p = a.openPrintouts(m);
    a.press(p, "Command1");
    QWidget* card = a.windows.find(QStringLiteral("CARTEIRA"));
    ASSERT_TRUE(card);

    a.set(card, "A4", QStringLiteral("12/2026"));
    a.press(card, "Command1");
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m30 FROM alu WHERE m1 = '0012'"), QStringLiteral("12/2026"));
    // The member window still shows 0012, so its box must follow the card. A stale 01/2026 left
    // there could be written back by the save below.
    EXPECT_EQ(a.text(m, "M30"), QStringLiteral("12/2026"));
    ASSERT_EQ(a.reports.requests.size(), 1);
    EXPECT_EQ(a.reports.requests[0].templateName, QStringLiteral("car.rpt"));
    EXPECT_EQ(a.reports.requests[0].dataFile, QStringLiteral("ALU.MDB"));
    EXPECT_EQ(filters(a.reports.requests[0]), QStringList{QStringLiteral("m1=0012")});
    // Formula 1 carries the modality set in the member window, MUSCULAÇÃO, where the alu row of
    // 0012 holds NATAÇÃO.
    EXPECT_EQ(a.reports.requests[0].formulas, (QMap<int, QString>{{1, QStringLiteral("MUSCULAÇÃO")}}));
    // The next save of the member shown keeps the stored validity.
    a.click(m, "SSCommand1");
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m30 FROM alu WHERE m1 = '0012'"), QStringLiteral("12/2026"));
    EXPECT_NE(a.render(a.reports.requests[0]).indexOf(QStringLiteral("12/2026")), -1);

    // Another member's code: that member's validity; the window showing 0012 keeps its own.
    a.set(card, "A1", QStringLiteral("0001"));
    a.set(card, "A4", QStringLiteral("07/2026"));
    a.press(card, "Command1");
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m30 FROM alu WHERE m1 = '0001'"), QStringLiteral("07/2026"));
    EXPECT_EQ(a.text(m, "M30"), QStringLiteral("12/2026"));

    // Without its leading zeros the code finds no one: nothing stored, the run finds no row.
    a.set(card, "A1", QStringLiteral("12"));
    // A validity no member has, so counting its rows shows whether any row at all was written. The
    // code is compared as text: "12" is not "0012".
    a.set(card, "A4", QStringLiteral("99/9999"));
    a.press(card, "Command1");
    EXPECT_EQ(a.stored(kMembersFile, "SELECT count(*) FROM alu WHERE m30 = '99/9999'"), QStringLiteral("0"));
    // A code that matches nobody is no refusal: the run is still requested, third after those for
    // 0012 and 0001, and the report itself says that the member was not found.
    ASSERT_EQ(a.reports.requests.size(), 3);
    EXPECT_EQ(filters(a.reports.requests[2]), QStringList{QStringLiteral("m1=12")});
    EXPECT_NE(a.render(a.reports.requests[2]).indexOf(QStringLiteral("Aluno não encontrado.")), -1);

    // Model 2 stores nothing, whatever the validity box says.
    a.set(card, "A1", QStringLiteral("0012"));
    // The validity box still holds 99/9999 here, so the unchanged 12/2026 shows that this button
    // does not store it.
    a.press(card, "Command2");
    EXPECT_EQ(a.stored(kMembersFile, "SELECT m30 FROM alu WHERE m1 = '0012'"), QStringLiteral("12/2026"));
    ASSERT_EQ(a.reports.requests.size(), 4);
    EXPECT_EQ(a.reports.requests[3].templateName, QStringLiteral("car1.rpt"));
    EXPECT_EQ(filters(a.reports.requests[3]), QStringList{QStringLiteral("m1=0012")});
    EXPECT_TRUE(a.reports.requests[3].formulas.isEmpty());

    // A save that fails: the reason shows and no card prints.
    a.folder.exec(kMembersFile, QStringLiteral("ALTER TABLE alu RENAME TO gone"));
    // The validity is saved before the card is requested, so a failed save must leave the count at
    // four.
    a.press(card, "Command1");
    EXPECT_EQ(a.reports.requests.size(), 4);
    EXPECT_FALSE(a.prompt.lastText().isEmpty());
}

TEST(BirthMonthWindow, LabelsAndListOfTheMonthToPreviewOrPrinter)
{
    Printouts a;
    a.addMembers();
    auto* w = qobject_cast<BirthMonthWindow*>(a.windows.open(QStringLiteral("NAS"), OpenMode::Modal));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Etiquetas p/ mês de nascimento"));
    a.set(w, "MES", QStringLiteral("03"));

    // The answer has to be queued before the press, because the question is asked and answered
    // while the press runs.
    a.prompt.answerYes();
    a.press(w, "Command1");
    EXPECT_EQ(a.prompt.texts(), (QStringList{kLabelsAdvice, QStringLiteral("Deseja visualizar a impressão?")}));
    EXPECT_EQ(a.prompt.shown().last().buttons, PromptButtons::YesNo);
    EXPECT_EQ(a.prompt.shown().last().icon, PromptIcon::Question);
    // BRUNO is BLOQUEADO and still gets a label, so the month alone selects. CIDA has no birth
    // date and belongs to no month.
    EXPECT_EQ(a.staged(), (QStringList{QStringLiteral("ANA|SANTOS  SP"), QStringLiteral("BRUNO|SANTOS  SP")}));
    ASSERT_EQ(a.reports.requests.size(), 1);
    EXPECT_EQ(a.reports.requests[0].templateName, QStringLiteral("R4.rpt"));
    EXPECT_EQ(a.reports.requests[0].dataFile, QStringLiteral("Rela.MDB"));
    EXPECT_EQ(a.reports.requests[0].destination, ReportDestination::Preview);

    a.prompt.clear();
    a.prompt.answerNo();
    a.press(w, "Command2");
    // The list shows only the question; the advice about labels belongs to the other button.
    EXPECT_EQ(a.prompt.texts(), QStringList{QStringLiteral("Deseja visualizar a impressão?")});
    EXPECT_EQ(a.staged(), (QStringList{QStringLiteral("ANA|3333-1111"), QStringLiteral("BRUNO|3333-2222")}));
    ASSERT_EQ(a.reports.requests.size(), 2);
    EXPECT_EQ(a.reports.requests[1].templateName, QStringLiteral("R41.rpt"));
    // Answering no sends the run to the printer, answering yes to the preview.
    EXPECT_EQ(a.reports.requests[1].destination, ReportDestination::Printer);
    // Straight to the printer: no dialog in between.
    EXPECT_FALSE(a.reports.requests[1].printerDialog);
    EXPECT_TRUE(a.reports.requests[1].filters.isEmpty());
    EXPECT_TRUE(a.reports.requests[1].formulas.isEmpty());

    // No such month: an empty staging, and the report still runs.
    a.set(w, "MES", QStringLiteral("13"));
    a.prompt.answerYes();
    a.press(w, "Command2");
    // The two rows of the run before must be gone, or the report would show March birthdays for
    // month 13.
    EXPECT_TRUE(a.staged().isEmpty());
    EXPECT_EQ(a.reports.requests.size(), 3);
    // Each queued answer was used, so no run skipped its question.
    EXPECT_TRUE(a.prompt.scriptUsedUp());

    // "&Seleciona" sets up the printer and prints nothing.
    a.press(w, "SSCommand1");
    EXPECT_EQ(a.reports.printerSetUps, 1);
    EXPECT_EQ(a.reports.requests.size(), 3);
}

// Each template of these printouts, run by the real report service on what
// the windows asked for, shows the rows its run selects.
TEST(MemberPrintoutTemplates, ShowWhatTheirRunSelects)
{
    Printouts a;
    a.addMembers();
    MemberWindow* m = a.open();
    a.set(m, "M1", QStringLiteral("0001"));
    a.set(m, "M2", QStringLiteral("ANA"));
    a.set(m, "M13", QStringLiteral("ATIVO"));
    a.set(m, "P1", QStringLiteral("MUSCULAÇÃO"));
    a.set(m, "P2", QStringLiteral("0007"));
    a.set(m, "P6", QStringLiteral("JOÃO"));
    // Repeats ANA's stored validity on purpose. The card's Command1 below writes this value to her
    // row, and fi2.rpt and car.rpt are rendered after that and must still show 06/2026.
    a.set(m, "M30", QStringLiteral("06/2026"));
    QWidget* p = a.openPrintouts(m);
    // Ten presses here and two on the card give the twelve templates in the table. Requests are
    // matched by template name, so the order of the buttons and that of the table need not agree.
    for (const char* b : {"Command13", "Command4", "Command5", "Command6", "Command8", "Command9", "Command7", "Command12",
                          "Command2", "Command10"})
        a.press(p, b);
    a.press(p, "Command1");
    QWidget* card = a.windows.find(QStringLiteral("CARTEIRA"));
    ASSERT_TRUE(card);
    a.press(card, "Command1");
    a.press(card, "Command2");
    // Texts that must and must not occur anywhere in the rendered PDF. The hidden ones carry the
    // proof that a filter worked: a report that ignored it would still show ANA.
    const struct {
        const char* templateName;
        QStringList shows;
        QStringList hides;
    } cases[] = {
        {"laX.rpt", {"ANA", "MUSCULAÇÃO", "JOÃO", "100,00"}, {"BRUNO", "CIDA"}},
        {"la1.rpt", {"ANA", "JOÃO", "Modalidade: MUSCULAÇÃO"}, {"BRUNO", "CIDA"}},
        {"R1.rpt", {"ANA", "BRUNO", "CIDA", "Total de alunos: 3"}, {}},
        {"R2.rpt", {"ANA", "Situação: ATIVO"}, {"BRUNO", "CIDA"}},
        {"fi.rpt", {"Ficha de matrícula", "ANA", "RG 111", "RUA A, 1"}, {"BRUNO"}},
        {"R3.rpt", {"ANA", "RUA A, 1", "SANTOS - SP", "11000-001"}, {"BRUNO"}},
        {"R2X.rpt", {"Plano: MENSAL", "ANA"}, {"BRUNO", "ANUAL"}},
        {"fi2.rpt", {"Ficha cadastral", "ANA", "06/2026"}, {"BRUNO"}},
        {"la.rpt", {"ANA", "Turma: 0007"}, {"BRUNO", "CIDA"}},
        {"R4.rpt", {"ANA", "BRUNO", "CIDA", "SANTOS SP", "RUA C, 3"}, {}},  // blanks run together in the text
        {"car.rpt", {"CARTEIRA DO ALUNO", "ANA", "MUSCULAÇÃO", "06/2026"}, {"BRUNO"}},
        {"car1.rpt", {"CARTEIRA DE IDENTIFICAÇÃO", "ANA", "RG 111", "MENSAL"}, {"BRUNO"}},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.templateName);
        const ReportRequest* request = nullptr;
        // Keeps the last request for the template. The pointer stays valid because render uses a
        // service of its own and adds nothing to this list.
        for (const ReportRequest& r : a.reports.requests)
            if (r.templateName == name) request = &r;
        ASSERT_TRUE(request) << c.templateName;
        const QString text = a.render(*request);
        for (const QString& s : c.shows) EXPECT_TRUE(text.contains(s)) << c.templateName << ": " << s.toStdString();
        for (const QString& s : c.hides) EXPECT_FALSE(text.contains(s)) << c.templateName << ": " << s.toStdString();
    }

    // The birthday list stages its own rows.
    auto* nas = qobject_cast<BirthMonthWindow*>(a.windows.open(QStringLiteral("NAS"), OpenMode::Modal));
    ASSERT_TRUE(nas);
    a.set(nas, "MES", QStringLiteral("03"));
    a.prompt.answerYes();
    a.press(nas, "Command2");
    const QString list = a.render(a.reports.requests.last());
    for (const char* s : {"ANA", "05/03/1990", "3333-1111", "BRUNO", "07/03/1985", "Total de aniversariantes: 2"})
        EXPECT_TRUE(list.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(list.contains(QStringLiteral("CIDA")));
}

namespace {

// The lists every member's row lands in, as one built on the window's thread
// would show them.
QList<QStringList> shownRows(const reports::ReportContent& c)
{
    // One list per item, its text first and then its cells, so two reports can be compared by
    // value.
    QList<QStringList> out;
    for (const reports::ListItem& item : c.items) out << (QStringList{item.text} + item.cells);
    return out;
}

}  // namespace

// A list of thousands of members is built while the window answers: the
// press comes back at once with the window busy, its timers run, a second
// press meanwhile starts nothing, and the one preview that comes holds what
// the same list built on the thread holds.
TEST(PrintoutsWindow, WholeListsAreBuiltWhileTheWindowAnswers)
{
    Printouts a;
    // Makes 6000 members whose names run against their codes: code 1 is ALUNO 6000 and code 6000
    // is ALUNO 1. A list sorted the wrong way cannot pass for the right one.
    a.folder.exec(kMembersFile, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6000) "
                                               "INSERT INTO alu (m1, m2, m13, m19, P1) SELECT i, 'ALUNO ' || (6001 - i), "
                                               "'ATIVO', '3333-' || i, 'MUSCULAÇÃO' FROM n"));
    QtReportService service(a.folder.data(), &a.clock, [d = a.folder.data()] { return gymName(d); }, &a.prompt);
    // Put in place before the windows are opened, so the presses below bring up real previews
    // instead of recorded requests.
    a.services.reports = &service;
    MemberWindow* m = a.open();
    QWidget* p = a.openPrintouts(m);
    // Counts only visible previews, looked up afresh at each call.
    const auto previews = [] {
        QList<reports::ReportPreview*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<reports::ReportPreview*>(w); d && d->isVisible()) out << d;
        return out;
    };
    // The timer can fire only while events are processed, so a rising count shows that the
    // window's thread is not held up by the build.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(1);

    auto* general = p->findChild<QPushButton*>(QStringLiteral("Command5"));
    ASSERT_TRUE(general);
    // A direct mouse click instead of the press helper, which would wait for the list to finish
    // and hide the busy state this test is about.
    QTest::mouseClick(general, Qt::LeftButton);
    EXPECT_TRUE(previews().isEmpty());
    EXPECT_TRUE(reportPending(p));
    QTest::mouseClick(general, Qt::LeftButton);
    // Another printout's button is shut out as well. Command10 would otherwise show its advice
    // about labels, so the empty prompt list proves that the press did nothing.
    QTest::mouseClick(p->findChild<QPushButton*>(QStringLiteral("Command10")), Qt::LeftButton);
    EXPECT_TRUE(a.prompt.shown().isEmpty()) << a.prompt.lastText().toStdString();

    // Stays -1 until a poll first sees a preview, then keeps the tick count of that moment. A
    // value above 0 means that the timer ran before the preview was up.
    int ticksBeforePreview = -1;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        if (!previews().isEmpty() && ticksBeforePreview < 0) ticksBeforePreview = ticks;
        return !reportPending(p);
    }, 30000));
    EXPECT_GT(ticksBeforePreview, 0);
    // Leaves time for a second preview to appear, in case one of the extra clicks had started a
    // run after all.
    QTest::qWait(50);
    const auto shown = previews();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(a.prompt.shown().isEmpty()) << a.prompt.lastText().toStdString();

    // The general list needs nothing from the member window, so empty boxes are enough to plan the
    // same run.
    PrintoutBoxes none;
    const auto plan = planPrintout(Printout::General, none);
    ASSERT_TRUE(plan.request);
    const auto report = reports::loadTemplate(a.folder.data(), plan.request->templateName);
    ASSERT_TRUE(report);
    // Takes the folder, date and gym name from the same sources as the service, so that titles and
    // subtitles can be compared as well as rows.
    reports::ReportInput input;
    input.folder = a.folder.data();
    input.dataFile = plan.request->dataFile;
    input.today = a.clock.today();
    input.gymName = gymName(a.folder.data());
    const auto onThread = reports::buildReport(*report, input);
    ASSERT_TRUE(onThread);
    // Refers into the preview's own content, so the preview must stay open until the comparisons
    // below are done.
    const reports::ReportContent& built = shown[0]->content();
    EXPECT_EQ(built.rowCount, 6000);
    EXPECT_EQ(built.title, onThread->title);
    EXPECT_EQ(built.subtitles, onThread->subtitles);
    EXPECT_EQ(shownRows(built), shownRows(*onThread));
    // Laying out the directly built content for the same page must give as many pages as the
    // preview has.
    EXPECT_EQ(shown[0]->pageCount(),
              reports::layOut(*onThread, reports::pageLayoutFor(onThread->page), 300).pageCount());
    // The pages are as wide as the preview shows them, to be read on screen.
    const auto* scroll = shown[0]->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->widget()->width(), scroll->viewport()->width());
    // A folder given in KV_WINDOW_SHOTS gets the preview's picture, to look at.
    if (const QString shots = qEnvironmentVariable("KV_WINDOW_SHOTS"); !shots.isEmpty())
        shown[0]->grab().save(shots + QStringLiteral("/preview.png"));
    shown[0]->close();
}
