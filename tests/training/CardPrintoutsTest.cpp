/*
 * Checks the printed forms of a training card up to the point where printing would start: the
 * coupon as lines of text, the two sheets as rows staged in fichax.MDB and serie.MDB, and the
 * report requests that name those files. The cards are made in memory by shown(), so no member has
 * to be laid.
 */
#include "data/Database.h"
#include "support/TestFolder.h"
#include "training/CardPrintouts.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::training;
using kv::test::TestFolder;

namespace {

Card shown(const QList<ExerciseRow>& rows)
{
    Card c;
    c.code = QStringLiteral("0001");
    c.name = QStringLiteral("ANA SOUZA");
    c.date = QDate(2025, 3, 10);
    // Each measure carries its own position as text, so a value staged in the wrong column shows
    // in the comparison.
    for (int n = 1; n <= kMeasureCount; ++n) c.measures << QStringLiteral("m%1").arg(n);
    c.rows = rows;
    return c;
}

// LEG PRESS lacks a weight and ROSCA a series, so the tests can tell that a missing series drops a
// row and a missing weight does not.
const QList<ExerciseRow> kRows{{QStringLiteral("LEG PRESS"), QStringLiteral("4x10"), QString(), QStringLiteral("2")},
                               {QStringLiteral("ROSCA"), QString(), QStringLiteral("10"), QString()},
                               {QStringLiteral("SUPINO"), QStringLiteral("3x12"), QStringLiteral("40"), QStringLiteral("1")}};

TEST(CardPrintouts, TheCouponListsTheRowsWithASeries)
{
    const QStringList head{QStringLiteral(" "), QStringLiteral("Ficha de Serie"), QStringLiteral("Numero: 0001"),
                           QStringLiteral("Nome:   ANA SOUZA"), QStringLiteral(" "), QStringLiteral("Tipo     Serie      Peso"),
                           QStringLiteral(" ")};
    // The hex escape ends before the i, which is no hex digit, so the last line holds two
    // characters.
    const QStringList tail = QStringList(6, QStringLiteral(" ")) << QStringLiteral("\x1bi");
    const struct {
        QList<ExerciseRow> rows;
        QStringList body;
    } cases[] = {
        {kRows, {QStringLiteral(" LEG PRESS  4x10  "), QStringLiteral(" SUPINO  3x12  40")}},
        {{{QStringLiteral("ROSCA"), QString(), QString(), QString()}}, {}},
        {{}, {}},
    };
    // A card whose rows all lack a series prints like an empty one: the head directly followed by
    // the tail. In a printed row the missing weight leaves two blanks at the end.
    for (const auto& c : cases) EXPECT_EQ(exerciseCoupon(shown(c.rows)), head + c.body + tail) << c.rows.size();
}

TEST(CardPrintouts, EachStagingReplacesThePreviousPrintout)
{
    TestFolder f;
    // Staged twice, the two exercises with a series must still give 2 rows; 4 would mean that the
    // first printout was left in the file.
    for (int run = 0; run < 2; ++run) stageExerciseSheet(f.data(), QStringLiteral("ACADEMIA TESTE"), shown(kRows));
    EXPECT_EQ(f.value(QStringLiteral("fichax.MDB"), QStringLiteral("SELECT count(*) FROM ficha")), QStringLiteral("2"));
    EXPECT_EQ(f.value(QStringLiteral("fichax.MDB"),
                      QStringLiteral("SELECT count(*) FROM ficha WHERE nome = 'ACADEMIA TESTE' AND codigo = '0001'"
                                     " AND m2 = 'ANA SOUZA' AND dt = '10/03/2025'")),
              QStringLiteral("2"));
    // value() reads the first row only, here LEG PRESS. In SQL a NULL joined with || makes the
    // whole text NULL, so this also shows that the missing weight is stored as an empty text.
    EXPECT_EQ(f.value(QStringLiteral("fichax.MDB"), QStringLiteral("SELECT P1 || '|' || P2 || '|' || P3 || '|' || PP FROM ficha ORDER BY rowid")),
              QStringLiteral("LEG PRESS|4x10||2"));
    // A card without exercises must still clear the rows of the printout before it.
    stageExerciseSheet(f.data(), QString(), shown({}));
    EXPECT_EQ(f.value(QStringLiteral("fichax.MDB"), QStringLiteral("SELECT count(*) FROM ficha")), QStringLiteral("0"));

    QStringList names;
    for (int k = 1; k <= kMeasureNameCount; ++k) names << QStringLiteral("N%1").arg(k);
    for (int run = 0; run < 2; ++run) stageAssessmentSheet(f.data(), QStringLiteral("ACADEMIA TESTE"), shown(kRows), names);
    // This sheet is one row per card, however many exercises the card has.
    EXPECT_EQ(f.value(QStringLiteral("serie.MDB"), QStringLiteral("SELECT count(*) FROM A1")), QStringLiteral("1"));
    // Reading the first and last measure and name shows a shift by one: e40 must hold m40, and X10
    // must hold N10.
    EXPECT_EQ(f.value(QStringLiteral("serie.MDB"),
                      QStringLiteral("SELECT nome || '|' || M1 || '|' || m2 || '|' || dt || '|' || e1 || '|' || e40 || '|' || X1 || '|' || X10 FROM A1")),
              QStringLiteral("ACADEMIA TESTE|0001|ANA SOUZA|10/03/2025|m1|m40|N1|N10"));
}

TEST(CardPrintouts, TheSheetsRunTheirTemplatesOnTheirStagingFiles)
{
    const ReportRequest a = assessmentSheetReport();
    EXPECT_EQ(a.templateName, QStringLiteral("serie.rpt"));
    EXPECT_EQ(a.dataFile, QStringLiteral("serie.MDB"));
    const ReportRequest e = exerciseSheetReport();
    EXPECT_EQ(e.templateName, QStringLiteral("ficha.rpt"));
    EXPECT_EQ(e.dataFile, QStringLiteral("fichax.MDB"));
    for (const ReportRequest& r : {a, e}) {
        // The staging file holds only the card being printed, so the template needs no filter to
        // pick it out.
        EXPECT_TRUE(r.filters.isEmpty());
        EXPECT_TRUE(r.formulas.isEmpty());
        EXPECT_EQ(r.destination, ReportDestination::Preview);
    }
}

}  // namespace
