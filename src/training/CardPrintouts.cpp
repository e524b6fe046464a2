/*
 * Prepares a card's printouts. For the two sheets, a staging function copies the card into a table
 * of its own file, and the matching report function builds a preview request that only names the
 * template and that file, so staging must come first. The coupon needs no file: its lines are
 * built directly from the card.
 */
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

constexpr Kept kShown = Kept::AsShown;

// columns: the staging files, emptied whole before each printout (a key of
// no column); their days are kept as the card file keeps them.
const std::array<FieldColumn<AssessmentSheet>, 4> kAssessmentHeaderColumns{{
    {"nome", &AssessmentSheet::gym}, {"M1", &AssessmentSheet::code}, {"m2", &AssessmentSheet::name},
    {"dt", &AssessmentSheet::date, kShown},
}};
// The two lists are not single columns: listColumns spreads each over its own set of column names,
// and joinedColumns adds those to the four header columns to form one table row.
const auto kAssessmentColumns =
    joinedColumns(kAssessmentHeaderColumns, listColumns<AssessmentSheet, &AssessmentSheet::measures>(kMeasureColumnNames),
                  listColumns<AssessmentSheet, &AssessmentSheet::measureNames>(kMeasureNameColumnNames));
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
    // The inserts must follow the removal, which clears what the previous printout left. With no
    // rows the table is still emptied and committed, so an old card cannot show up in the new
    // report.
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
    // The values are matched to the struct's fields by position. Gym, code and name are all
    // QString, so swapping them would still compile and print under the wrong heading.
    stage(folder, kAssessmentSheet, {AssessmentSheet{gymName, card.code, card.name, card.date, card.measures, measureNames}});
}

ReportRequest assessmentSheetReport()
{
    return preview(QStringLiteral("serie.rpt"), kAssessmentSheet.file());
}

void stageExerciseSheet(const DataFolder& folder, const QString& gymName, const Card& card)
{
    QList<ExerciseSheetRow> rows;
    // The header is repeated in each row: a card of 12 exercises with a series in 3 stages 3 rows
    // with the same gym, code, name and date. A card without a series stages none.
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
    // Uses the same series test as the exercise sheet, so both list the same exercises. The values
    // are joined by two spaces and not padded: "Supino", "3x10" and "40" give " Supino  3x10  40",
    // which need not line up with the heading.
    for (const ExerciseRow& r : card.rows)
        if (!r.series.isEmpty()) lines << blank + r.type + QStringLiteral("  ") + r.series + QStringLiteral("  ") + r.weight;
    // The blank lines part the last exercise from the cut, which has to stay last. With 3
    // exercises, 7 heading lines, 3 rows and 6 blanks make 16 lines before it.
    for (int i = 0; i < 6; ++i) lines << blank;
    lines << couponCut();
    return couponLines(lines);
}

}  // namespace kv::training
