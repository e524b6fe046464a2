#pragma once
#include "data/DataFolder.h"
#include "services/Printing.h"
#include "training/CardStore.h"

#include <QString>
#include <QStringList>

namespace kv::training {

// The printouts of the card window, made from the card as the window shows
// it (never from the stores). The two sheets are staged first, each in its
// own file, emptied and filled in one transaction; then the report runs on
// that file. Staging throws DbError.

// The assessment sheet: one row of the card's header, its forty measures
// and the ten measure names, in table A1 of "serie.MDB".
void stageAssessmentSheet(const DataFolder& folder, const QString& gymName, const Card& card,
                          const QStringList& measureNames);
ReportRequest assessmentSheetReport();

// The exercise sheet: one row per exercise row with a series, in the
// card's order, in table ficha of "fichax.MDB".
void stageExerciseSheet(const DataFolder& folder, const QString& gymName, const Card& card);
ReportRequest exerciseSheetReport();

// The exercise coupon for the receipt printer, ending with the paper cut.
QStringList exerciseCoupon(const Card& card);

}  // namespace kv::training
