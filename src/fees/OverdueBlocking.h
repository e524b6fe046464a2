#pragma once
#include "base/Money.h"
#include "platform/DataFolder.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// An open receivable that fell due within the blocking period.
struct OverdueEntry {
    qint64 controle = 0;
    QString codigo;
    QDate due;   // A1
    QString nome;
    Money amount;  // A5
};

// The open entries ("A") of the receivables due between the two days, both
// included, in the order of the member's name. Entries without a due date are
// never selected. Throws DbError when the receivables cannot be read.
QList<OverdueEntry> SelecionaInadimplentes(const DataFolder& folder, const QDate& first, const QDate& cutoff);

// Blocks the members named by the entries: for each name the first member of
// that name, unless "DESISTENTE", becomes "BLOQUEADO". Answers, per name,
// whether a member was found. All the changes are stored together; a member
// file that cannot be read changes nothing and finds nobody.
QList<bool> BloqueiaInadimplentes(const DataFolder& folder, const QStringList& names);

// The first day of every blocking period.
QDate blockingPeriodStart();

// The leading number of a text as the tolerance of days ("5", " 12 dias");
// a text without one counts 0.
int leadingNumber(const QString& text);

// The start-up blocking: nothing when the tolerance text is empty; otherwise
// every open entry due from the period start to today minus the tolerance
// blocks its member.
void runStartupBlocking(const DataFolder& folder, const QDate& today, const QString& tolerance);

}  // namespace kv
