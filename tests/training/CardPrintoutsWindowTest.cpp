/*
 * Drives the card window's printing and catalogue entries, and checks both what they send out and
 * what they leave alone. Printing extends the shared window fixture: it stores a card for ANA and
 * opens the window, and the tests then press entries by object name. Results are read from the
 * recorded prompts, report requests and coupon jobs, and from the files that hold the rows staged
 * for a report. The stored card, the catalogue file and the grid on screen are read back too,
 * since printing and catalogue changes must not disturb the card.
 */
#include "CardWindowFixture.h"
#include "common/GymRecord.h"
#include "reports/QtReportService.h"
#include "shell/StartupWindows.h"
#include "support/PdfText.h"
#include "training/CardStore.h"

#include <QTemporaryDir>

using namespace kv;
using namespace kv::training;
using kv::test::Ficha;

namespace {

// The exercise sheet's rows are staged here in a table named ficha. The stored cards are in a
// table of the same name in ficha.MDB, so the file decides which of the two a query reads.
const QString kSheetFile = QStringLiteral("fichax.MDB");
const QString kAssessmentFile = QStringLiteral("serie.MDB");
const QString kNoMember = QStringLiteral("Selecione o aluno antes de confirmar.");

// ANA's stored card, with her password and validity, and the gym's name.
struct Printing : Ficha {
    // The base constructor has already set the day, the catalogue and the two members. The card is
    // saved before open(), so the window starts on files that hold it.
    Printing()
    {
        shell::registerWindows(services);
        folder.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N1 = 'ACADEMIA TESTE'"));
        Card c;
        c.code = QStringLiteral("0001");
        c.name = QStringLiteral("ANA SOUZA");
        c.date = QDate(2025, 3, 10);
        // Only SUPINO and LEG PRESS have a series, which keeps ROSCA off the sheet and the coupon.
        // The rows are saved out of type order: SUPINO is first here but comes after LEG PRESS on
        // the coupon.
        c.rows = {{QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"), QString()},
                  {QStringLiteral("ROSCA"), QString(), QString(), QString()},
                  {QStringLiteral("LEG PRESS"), QStringLiteral("4x10"), QString(), QString()}};
        // An EXPECT, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_EQ(CardStore(folder.data()).save(c), SaveOutcome::Saved);
        open();
    }
    QComboBox* m2() const { return list("M2"); }
    // Reads the drop-down list and not the file, so a list the window failed to refresh shows up
    // as a difference.
    QStringList types() const
    {
        QStringList out;
        for (int i = 0; i < list("P1")->count(); ++i) out << list("P1")->itemText(i);
        return out;
    }
};

TEST(CardPrintoutWindow, TheSheetAndTheCouponNeedAMemberName)
{
    Printing p;
    for (const char* entry : {"FFDD", "dfdfd"}) {
        // Cleared for each entry, so that texts() holds the refusal of this one alone.
        p.prompt.clear();
        p.press(entry);
        EXPECT_EQ(p.prompt.texts(), QStringList{kNoMember}) << entry;
    }
    // The refusal comes before any work: no request, no job and no staged row.
    EXPECT_TRUE(p.reports.requests.isEmpty());
    EXPECT_TRUE(p.coupons.jobs.isEmpty());
    EXPECT_EQ(p.stored(kSheetFile, "SELECT count(*) FROM ficha"), QStringLiteral("0"));
}

TEST(CardPrintoutWindow, TheExerciseSheetStagesTheRowsWithASeries)
{
    Printing p;
    p.choose("ANA SOUZA");
    p.press("FFDD");
    // The second print must replace what the first staged. Two rows have a series, so appending
    // would leave four.
    p.press("FFDD");
    EXPECT_TRUE(p.prompt.shown().isEmpty());
    EXPECT_EQ(p.stored(kSheetFile, "SELECT count(*) FROM ficha"), QStringLiteral("2"));
    EXPECT_EQ(p.stored(kSheetFile, "SELECT count(*) FROM ficha WHERE nome = 'ACADEMIA TESTE' AND codigo = '0001' "
                                   "AND m2 = 'ANA SOUZA' AND dt = '10/03/2025'"),
              QStringLiteral("2"));
    ASSERT_EQ(p.reports.requests.size(), 2);
    // A copy, since its destination is changed below for the real engine.
    ReportRequest r = p.reports.requests.last();
    EXPECT_EQ(r.templateName, QStringLiteral("ficha.rpt"));
    EXPECT_EQ(r.dataFile, kSheetFile);
    EXPECT_EQ(r.destination, ReportDestination::Preview);

    // The real report engine on what was staged.
    QTemporaryDir out;
    r.destination = ReportDestination::Pdf;
    r.pdfPath = out.filePath(QStringLiteral("ficha.pdf"));
    QString error;
    // Fatal on failure: with no PDF written, the check that ROSCA is absent would pass on empty
    // text.
    ASSERT_TRUE(QtReportService(p.services.data, &p.clock, [d = p.services.data] { return gymName(d); }).run(r, &error)) << error.toStdString();
    const QString text = test::pdfText(r.pdfPath);
    EXPECT_TRUE(text.contains(QStringLiteral("SUPINO")));
    EXPECT_TRUE(text.contains(QStringLiteral("3x12")));
    EXPECT_FALSE(text.contains(QStringLiteral("ROSCA")));
    // Printing changes neither the card on screen nor the store.
    EXPECT_EQ(p.w->exerciseGrid()->dataRows(), 3);
    EXPECT_EQ(p.stored(QStringLiteral("ficha.MDB"), "SELECT count(*) FROM ficha"), QStringLiteral("3"));
}

TEST(CardPrintoutWindow, TheAssessmentSheetPrintsTheScreenWithOrWithoutAMember)
{
    Printing p;
    p.press("Command5");
    ASSERT_EQ(p.reports.requests.size(), 1);
    EXPECT_EQ(p.reports.requests[0].templateName, QStringLiteral("serie.rpt"));
    EXPECT_EQ(p.reports.requests[0].dataFile, kAssessmentFile);
    // In SQL a NULL on either side makes the whole concatenation NULL, so the bare bar shows that
    // both columns hold empty text.
    EXPECT_EQ(p.stored(kAssessmentFile, "SELECT M1 || '|' || m2 FROM A1"), QStringLiteral("|"));

    p.choose("ANA SOUZA");
    p.box("E13")->setText(QStringLiteral("85,5"));
    p.box("X3")->setText(QStringLiteral("TÓRAX INSP."));
    p.press("Command5");
    p.press("Command5");
    // Three prints so far, the first without a member, and still one row: each print replaces the
    // last.
    EXPECT_EQ(p.stored(kAssessmentFile, "SELECT count(*) FROM A1"), QStringLiteral("1"));
    EXPECT_EQ(p.stored(kAssessmentFile, "SELECT nome || '|' || M1 || '|' || e13 || '|' || X3 FROM A1"),
              QStringLiteral("ACADEMIA TESTE|0001|85,5|TÓRAX INSP."));
    EXPECT_TRUE(p.prompt.shown().isEmpty());
    // The name on screen was printed, not stored.
    EXPECT_EQ(p.stored(QStringLiteral("X1.mdb"), "SELECT X3 FROM X1"), QStringLiteral("TÓRAX"));
}

TEST(CardPrintoutWindow, TheCouponAsksAndPrintsTheRowsWithASeries)
{
    Printing p;
    p.choose("ANA SOUZA");
    // A refused question ends the matter, with no job sent.
    p.prompt.answerNo();
    p.press("dfdfd");
    EXPECT_EQ(p.prompt.texts(), QStringList{QStringLiteral("Confirma impressão, formato cupom?")});
    EXPECT_TRUE(p.coupons.jobs.isEmpty());

    p.prompt.answerYes();
    p.press("dfdfd");
    ASSERT_EQ(p.coupons.jobs.size(), 1);
    // Each row is a space, the type, two spaces, the series, two spaces and the weight, so LEG
    // PRESS, which has no weight, ends in two spaces. Rows come by type, not as saved. The last
    // line is the escape character followed by the letter i; the hex escape stops there because i
    // is no hex digit.
    const QStringList expected = QStringList{QStringLiteral(" "), QStringLiteral("Ficha de Serie"), QStringLiteral("Numero: 0001"),
                                             QStringLiteral("Nome:   ANA SOUZA"), QStringLiteral(" "),
                                             QStringLiteral("Tipo     Serie      Peso"), QStringLiteral(" "),
                                             QStringLiteral(" LEG PRESS  4x10  "), QStringLiteral(" SUPINO  3x12  40")}
                                 + QStringList(6, QStringLiteral(" ")) + QStringList{QStringLiteral("\x1bi")};
    EXPECT_EQ(p.coupons.jobs[0].lines, expected);
    EXPECT_EQ(p.coupons.jobs[0].font.family, QStringLiteral("Arial"));
    EXPECT_TRUE(p.coupons.jobs[0].font.bold);
    EXPECT_EQ(p.coupons.jobs[0].font.pointSize, 9);

    // A printer that fails says why; nothing else changes.
    p.coupons.fail = true;
    p.prompt.clear();
    p.prompt.answerYes();
    p.press("dfdfd");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("falha simulada"));
    EXPECT_EQ(p.w->exerciseGrid()->dataRows(), 3);
    EXPECT_EQ(p.m2()->currentText(), QStringLiteral("ANA SOUZA"));
    EXPECT_EQ(p.stored(QStringLiteral("ficha.MDB"), "SELECT count(*) FROM ficha"), QStringLiteral("3"));

    // So does a report that fails.
    p.reports.fail = true;
    p.press("FFDD");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("falha simulada"));
}

TEST(CardPrintoutWindow, OneTypeIsAddedOrDeletedThroughThePrompt)
{
    Printing p;
    const QStringList shipped = p.types();
    // Command2 both adds and deletes: a name the catalogue lacks is added at once, one it already
    // holds leads to the delete question.
    p.prompt.type(QStringLiteral("Remada Curva"));
    p.press("Command2");
    EXPECT_EQ(p.prompt.shown().size(), 1);
    EXPECT_EQ(p.prompt.shown()[0].text, QStringLiteral("Digite o novo tipo e clique no botão OK "));
    EXPECT_EQ(p.prompt.shown()[0].caption, QStringLiteral("Cadastro"));
    QStringList withIt = shipped;
    withIt << QStringLiteral("Remada Curva");
    // The list shows the types sorted with letter case aside, so the new one is expected in its
    // sorted place and not at the end.
    std::sort(withIt.begin(), withIt.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    EXPECT_EQ(p.types(), withIt);
    // The text keeps the case it was typed in, yet is found by an upper-case literal, so the
    // column compares without regard to case.
    EXPECT_EQ(p.stored(QStringLiteral("P1.mdb"), "SELECT A1 FROM A1 WHERE A1 = 'REMADA CURVA'"), QStringLiteral("Remada Curva"));

    // The grid on screen keeps its rows whatever the catalogue does.
    const int rows = p.w->exerciseGrid()->rows();
    p.prompt.clear();
    p.prompt.type(QStringLiteral("REMADA CURVA"));
    p.prompt.answerNo();
    p.press("Command2");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Confirma exclusão: REMADA CURVA?"));
    EXPECT_EQ(p.types(), withIt);

    p.prompt.clear();
    p.prompt.type(QStringLiteral("REMADA CURVA"));
    p.prompt.answerYes();
    p.press("Command2");
    EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Operação realizada com sucesso."));
    EXPECT_EQ(p.types(), shipped);

    // Empty input and a cancelled prompt both leave the catalogue as it is.
    p.prompt.type(QString());
    p.press("Command2");
    p.prompt.cancelInput();
    p.press("Command2");
    EXPECT_EQ(p.types(), shipped);
    EXPECT_EQ(p.w->exerciseGrid()->rows(), rows);
}

TEST(CardPrintoutWindow, TheWholeCatalogueGoesOnlyWithTheWordSim)
{
    Printing p;
    const QStringList shipped = p.types();
    const int rows = p.w->exerciseGrid()->rows();
    p.prompt.answerNo();
    p.press("Command3");
    EXPECT_EQ(p.prompt.texts(), QStringList{QStringLiteral("Deseja realmente apagar todas as séries pré-cadastradas?")});
    EXPECT_EQ(p.types(), shipped);

    // The word must match exactly: lower case, a leading space or another name is refused even
    // after a yes.
    for (const char* typed : {"sim", " SIM", "FULANO"}) {
        p.prompt.clear();
        p.m2()->setEditText(QString::fromLatin1(typed));
        // Moves the focus away first, so that finding it on M2 afterwards shows the window put it
        // there.
        p.box("P2")->setFocus();
        p.prompt.answerYes();
        p.press("Command3");
        EXPECT_EQ(p.prompt.lastText(), QStringLiteral("Para apagar, digite a palavra SIM no campo nome do aluno antes.")) << typed;
        EXPECT_TRUE(p.m2()->hasFocus());
        EXPECT_EQ(p.types(), shipped);
    }

    p.prompt.clear();
    p.m2()->setEditText(QStringLiteral("SIM"));
    p.prompt.answerYes();
    p.press("Command3");
    // Just the question appears; unlike the deletion of one type, success brings no message.
    EXPECT_EQ(p.prompt.shown().size(), 1);
    EXPECT_TRUE(p.types().isEmpty());
    EXPECT_EQ(p.stored(QStringLiteral("P1.mdb"), "SELECT count(*) FROM A1"), QStringLiteral("0"));
    EXPECT_EQ(p.m2()->currentText(), QStringLiteral("SIM"));
    EXPECT_EQ(p.w->exerciseGrid()->rows(), rows);
}

}  // namespace
