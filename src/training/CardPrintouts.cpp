#include "training/CardPrintouts.h"

#include "data/Database.h"
#include "services/Printing.h"

namespace kv::training {

namespace {

const QString kAssessmentFile = QStringLiteral("serie.MDB");
const QString kSheetFile = QStringLiteral("fichax.MDB");

// columns: the staging files; but for the gym's name and the assessment
// sheet's member code, their columns are named as the card file's.
const QString kAssessmentTable = QStringLiteral("A1");
const QString kSheetTable = QStringLiteral("ficha");
const QString kGymColumn = QStringLiteral("nome");
const QString kAssessmentCodeColumn = QStringLiteral("M1");
const QStringList kAssessmentCardColumns{QStringLiteral("m2"), QStringLiteral("dt")};
const QStringList kSheetCardColumns{QStringLiteral("codigo"), QStringLiteral("m2"), QStringLiteral("dt"),
                                    QStringLiteral("P1"),     QStringLiteral("P2"), QStringLiteral("P3"),
                                    QStringLiteral("PP")};
const QString kEmptyStaging = QStringLiteral("DELETE FROM %1");
// end columns

// The staging table emptied, then the rows written, in one transaction.
void stage(const DataFolder& folder, const QString& file, const QString& table, const QList<Fields>& rows)
{
    UnitOfWork work(folder, QStringList{file});
    const QString t = work.table(file, table);
    work.db().exec(kEmptyStaging.arg(t));
    for (const Fields& f : rows) work.db().insert(t, f);
    work.commit();
}

void addTexts(Fields& fields, const QStringList& columns, const QMap<QString, QString>& texts)
{
    for (const QString& c : columns) fields.append({c, texts.value(c)});
}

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
    const QMap<QString, QString> texts = textsOfCard(card).cardRows.value(0);
    Fields f{{kGymColumn, gymName}, {kAssessmentCodeColumn, card.code}};
    addTexts(f, kAssessmentCardColumns, texts);
    addTexts(f, measureColumns(), texts);
    const QStringList names = measureNameColumns();
    for (int k = 0; k < names.size(); ++k) f.append({names[k], measureNames.value(k)});
    stage(folder, kAssessmentFile, kAssessmentTable, {f});
}

ReportRequest assessmentSheetReport()
{
    return preview(QStringLiteral("serie.rpt"), kAssessmentFile);
}

void stageExerciseSheet(const DataFolder& folder, const QString& gymName, const Card& card)
{
    const CardTexts texts = textsOfCard(card);
    QList<Fields> rows;
    for (int i = 0; i < card.rows.size(); ++i) {
        if (card.rows[i].series.isEmpty()) continue;
        Fields f{{kGymColumn, gymName}};
        addTexts(f, kSheetCardColumns, texts.cardRows.value(i));
        rows << f;
    }
    stage(folder, kSheetFile, kSheetTable, rows);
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
