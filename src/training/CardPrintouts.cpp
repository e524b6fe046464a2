#include "training/CardPrintouts.h"

#include "data/Database.h"
#include "services/Printing.h"

namespace kv::training {

namespace {

const QString kAssessmentFile = QStringLiteral("serie.MDB");
const QString kSheetFile = QStringLiteral("fichax.MDB");

ReportRequest preview(const QString& templateName, const QString& dataFile)
{
    ReportRequest r;
    r.templateName = templateName;
    r.dataFile = dataFile;
    r.destination = ReportDestination::Preview;
    return r;
}

}  // namespace

void stageAssessmentSheet(const DataFolder& folder, const QString& gymName, const Card& card,
                          const QStringList& measureNames)
{
    UnitOfWork work(folder, QStringList{kAssessmentFile});
    const QString table = work.table(kAssessmentFile, QStringLiteral("A1"));
    work.db().exec(QStringLiteral("DELETE FROM %1").arg(table));
    Fields f{{QStringLiteral("nome"), gymName},
             {QStringLiteral("M1"), card.code},
             {QStringLiteral("m2"), card.name},
             {QStringLiteral("dt"), card.date}};
    for (int n = 1; n <= kMeasureCount; ++n) f.append({QStringLiteral("e%1").arg(n), card.measures.value(n - 1)});
    for (int k = 1; k <= kMeasureNameCount; ++k) f.append({QStringLiteral("X%1").arg(k), measureNames.value(k - 1)});
    work.db().insert(table, f);
    work.commit();
}

ReportRequest assessmentSheetReport()
{
    return preview(QStringLiteral("serie.rpt"), kAssessmentFile);
}

void stageExerciseSheet(const DataFolder& folder, const QString& gymName, const Card& card)
{
    UnitOfWork work(folder, QStringList{kSheetFile});
    const QString table = work.table(kSheetFile, QStringLiteral("ficha"));
    work.db().exec(QStringLiteral("DELETE FROM %1").arg(table));
    for (const ExerciseRow& r : card.rows) {
        if (r.series.isEmpty()) continue;
        work.db().insert(table, {{QStringLiteral("nome"), gymName},
                                 {QStringLiteral("codigo"), card.code},
                                 {QStringLiteral("m2"), card.name},
                                 {QStringLiteral("dt"), card.date},
                                 {QStringLiteral("P1"), r.type},
                                 {QStringLiteral("P2"), r.series},
                                 {QStringLiteral("P3"), r.weight},
                                 {QStringLiteral("PP"), r.order}});
    }
    work.commit();
}

ReportRequest exerciseSheetReport()
{
    return preview(QStringLiteral("ficha.rpt"), kSheetFile);
}

QStringList exerciseCoupon(const Card& card)
{
    const QString blank = QStringLiteral(" ");
    QStringList lines{blank,
                      QStringLiteral("Ficha de Serie"),
                      QStringLiteral("Numero: ") + card.code,
                      QStringLiteral("Nome:   ") + card.name,
                      blank,
                      QStringLiteral("Tipo     Serie      Peso"),
                      blank};
    for (const ExerciseRow& r : card.rows)
        if (!r.series.isEmpty()) lines << blank + r.type + QStringLiteral("  ") + r.series + QStringLiteral("  ") + r.weight;
    for (int i = 0; i < 6; ++i) lines << blank;
    lines << couponCut();
    return couponLines(lines);
}

}  // namespace kv::training
