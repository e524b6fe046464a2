#pragma once
#include "access/TurnstileFeeds.h"
#include "base/Money.h"
#include "base/Progress.h"
#include "data/DataFolder.h"
#include "common/ReceivablesLedger.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

class UnitOfWork;

// An open receivable that fell due within the blocking period.
using OverdueEntry = ReceivablesLedger::OpenDue;

// The open entries ("A") of the receivables due between the two days, both
// included, in the order of the member's name. Entries without a due date are
// never selected. Throws DbError when the receivables cannot be read.
QList<OverdueEntry> selectOverdueMembers(const DataFolder& folder, const QDate& first, const QDate& cutoff);  // SelecionaInadimplentes

// Blocks the members named by the entries: for each name the first member of
// that name, unless "DESISTENTE", becomes "BLOQUEADO". Answers, per name,
// whether a member was found. All the changes are stored together; a member
// file that cannot be read changes nothing and finds nobody.
QList<bool> blockOverdueMembers(const DataFolder& folder, const QStringList& names);  // BloqueiaInadimplentes

// The same rule inside the caller's unit of work, which must hold "ALU.Mdb";
// nothing is committed here, and a failure throws DbError.
QList<bool> blockOverdueMembers(const UnitOfWork& work, const QStringList& names);

// The confirmation of the blocking windows: blocks the names of the lines
// and, when asked, rebuilds the turnstile list, all as one unit of work over
// the member file and the turnstile list; answers, per line, whether a member
// of its name was found. A failure throws DbError and changes nothing. The
// members the rebuilt list keeps out go to leftOut, when given.
QList<bool> confirmBlocking(const DataFolder& folder, const QStringList& names, bool rebuildAccessList,
                            const Progress& progress = {}, QList<access::LeftOut>* leftOut = nullptr);

// The first day of every blocking period.
QDate blockingPeriodStart();

// Whether the receivables or the member file, opened, lack a column the
// start-up blocking reads: files of another version of the program.
bool blockingFilesOfAnotherVersion(const DataFolder& folder);

// The leading number of a text as the tolerance of days ("5", " 12 dias");
// a text without one counts 0.
int leadingNumber(const QString& text);

// The start-up blocking: nothing when the tolerance text is empty; otherwise
// every open entry due from the period start to today minus the tolerance
// blocks its member. A member or receivables file that is missing blocks
// nobody; one that cannot be read throws DbError, saying that nobody was
// blocked, and changes nothing.
void runStartupBlocking(const DataFolder& folder, const QDate& today, const QString& tolerance);

}  // namespace kv
