#include "training/CardPrintouts.h"

#include "data/Database.h"
#include "data/RecordTable.h"
#include "services/Printing.h"
#include "training/TextListColumns.h"

namespace kv::training {

namespace {

// The assessment sheet's one row.
struct AssessmentSheet {
    QString gym;
    QString code;
    QString name;
    QDate date;
    QStringList measures;
    QStringList measureNames;
};

// A row of the exercise sheet: the card's header and one exercise row.
struct ExerciseSheetRow {
    QString gym;
    QString code;
    QString name;
    QDate date;
    QString type;
    QString series;
    QString weight;
    QString order;
};

constexpr auto kMeasures = textsAt<AssessmentSheet, &AssessmentSheet::measures, kMeasureCount>();
constexpr auto kNames = textsAt<AssessmentSheet, &AssessmentSheet::measureNames, kMeasureNameCount>();
constexpr Kept kShown = Kept::AsShown;

// columns: the staging files, emptied whole before each printout (a key of
// no column); their days are kept as the card file keeps them.
const FieldColumn<AssessmentSheet> kAssessmentColumns[] = {
    {"nome", &AssessmentSheet::gym},    {"M1", &AssessmentSheet::code},    {"m2", &AssessmentSheet::name},
    {"dt", &AssessmentSheet::date, kShown},
    {"e1", kMeasures[0]},   {"e2", kMeasures[1]},   {"e3", kMeasures[2]},   {"e4", kMeasures[3]},   {"e5", kMeasures[4]},
    {"e6", kMeasures[5]},   {"e7", kMeasures[6]},   {"e8", kMeasures[7]},   {"e9", kMeasures[8]},   {"e10", kMeasures[9]},
    {"e11", kMeasures[10]}, {"e12", kMeasures[11]}, {"e13", kMeasures[12]}, {"e14", kMeasures[13]}, {"e15", kMeasures[14]},
    {"e16", kMeasures[15]}, {"e17", kMeasures[16]}, {"e18", kMeasures[17]}, {"e19", kMeasures[18]}, {"e20", kMeasures[19]},
    {"e21", kMeasures[20]}, {"e22", kMeasures[21]}, {"e23", kMeasures[22]}, {"e24", kMeasures[23]}, {"e25", kMeasures[24]},
    {"e26", kMeasures[25]}, {"e27", kMeasures[26]}, {"e28", kMeasures[27]}, {"e29", kMeasures[28]}, {"e30", kMeasures[29]},
    {"e31", kMeasures[30]}, {"e32", kMeasures[31]}, {"e33", kMeasures[32]}, {"e34", kMeasures[33]}, {"e35", kMeasures[34]},
    {"e36", kMeasures[35]}, {"e37", kMeasures[36]}, {"e38", kMeasures[37]}, {"e39", kMeasures[38]}, {"e40", kMeasures[39]},
    {"X1", kNames[0]}, {"X2", kNames[1]}, {"X3", kNames[2]}, {"X4", kNames[3]}, {"X5", kNames[4]},
    {"X6", kNames[5]}, {"X7", kNames[6]}, {"X8", kNames[7]}, {"X9", kNames[8]}, {"X10", kNames[9]},
};
const RecordTable<AssessmentSheet> kAssessmentSheet("serie.MDB", "A1", kAssessmentColumns, {});

const FieldColumn<ExerciseSheetRow> kExerciseSheetColumns[] = {
    {"nome", &ExerciseSheetRow::gym},   {"codigo", &ExerciseSheetRow::code},  {"m2", &ExerciseSheetRow::name},
    {"dt", &ExerciseSheetRow::date, kShown}, {"P1", &ExerciseSheetRow::type}, {"P2", &ExerciseSheetRow::series},
    {"P3", &ExerciseSheetRow::weight},  {"PP", &ExerciseSheetRow::order},
};
const RecordTable<ExerciseSheetRow> kExerciseSheet("fichax.MDB", "ficha", kExerciseSheetColumns, {});
// end columns

// The staging table emptied, then the rows written, in one transaction.
template <class R>
void stage(const DataFolder& folder, const RecordTable<R>& sheet, const QList<R>& rows)
{
    UnitOfWork work(folder, QStringList{sheet.file()});
    const QString t = work.table(sheet.file(), sheet.table());
    (void)sheet.remove(work.db(), {}, t);
    for (const R& r : rows) (void)sheet.insert(work.db(), r, t);
    work.commit();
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
    stage(folder, kAssessmentSheet, {AssessmentSheet{gymName, card.code, card.name, card.date, card.measures, measureNames}});
}

ReportRequest assessmentSheetReport()
{
    return preview(QStringLiteral("serie.rpt"), kAssessmentSheet.file());
}

void stageExerciseSheet(const DataFolder& folder, const QString& gymName, const Card& card)
{
    QList<ExerciseSheetRow> rows;
    for (const ExerciseRow& r : card.rows)
        if (!r.series.isEmpty()) rows << ExerciseSheetRow{gymName, card.code, card.name, card.date, r.type, r.series, r.weight, r.order};
    stage(folder, kExerciseSheet, rows);
}

ReportRequest exerciseSheetReport()
{
    return preview(QStringLiteral("ficha.rpt"), kExerciseSheet.file());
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
