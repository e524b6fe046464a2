#pragma once
#include "data/DataFolder.h"
#include "data/KeyedPages.h"
#include "data/LoadedRow.h"
#include "reports/ReportRunner.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::presences {

// The attendance record, and the deletions both the member window and the
// attendance browser make in it. Each deletion is one transaction; they
// throw DbError.
inline const QString kFile = QStringLiteral("freque.Mdb");

// One presence of the attendance record.
struct Presence {
    QString code;
    QString name;
    QDate day;
    QString time;  // "HH:MM"
};

// What recording a presence did.
struct Recorded {
    bool written = false;       // a new row was added
    QString error;              // why the presence could not be recorded; empty when it could
    QList<Presence> presences;  // the name's presences, newest day first
};

// Records the presence unless the name already has one at its minute, and
// answers the name's presences; the test, the row and the list share one
// opening of the file (at the desk the opening costs more than the statements).
Recorded record(const DataFolder& folder, const Presence& presence);

// Deletes the presences whose name is exactly the text (letter case, accents
// and blanks all counting); answers how many went.
[[nodiscard]] int deleteNamed(const DataFolder& folder, const QString& name);

// Deletes the presences with the row ids a list gave, all or none; an id
// already gone counts for nothing. Answers how many went.
[[nodiscard]] int deleteRows(const DataFolder& folder, const QList<ListedRow>& rows);

// Deletes every presence; answers how many went.
[[nodiscard]] int deleteAll(const DataFolder& folder);

// The lists of the member window's attendance page, read a page at a time;
// each row gives kv_rowid (for the deletion), then the columns listed.
// The columns listed: the member's code, name, the day and the time.
const QStringList& listedColumns();
// The presences of a name (letter case aside), by day, a day's as written.
KeyedPages::Listing listingOf(const QString& name);
// The presences of a day, by name, a name's as written.
KeyedPages::Listing listingOn(const QDate& day);
// The presences whose name begins with the text (letter case aside, every
// character literal), by name, a name's as written.
KeyedPages::Listing listingBeginningWith(const QString& text);
// Every presence, newest day first, a day's latest written first; the
// presences without a day last.
KeyedPages::Listing listingNewestFirst();

// The attendance browser's list: every presence by name, then day, a day's
// presences of one name as they were written. Its result columns are named
// by meaning: "code", "name", "day" and "time".
KeyedPages::Listing listingByNameThenDay();

// The number of distinct names with a presence on the day.
int presentOn(const DataFolder& folder, const QDate& day);

// The presences of the name, printed to the preview ("prese.rpt").
ReportRequest printoutOf(const QString& name);

}  // namespace kv::presences
