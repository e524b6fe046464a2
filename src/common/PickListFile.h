#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <QStringList>

namespace kv {

class Prompt;
template <class R>
class RecordTable;

// A single-column list file: one table whose one text column has the
// table's name ("A1", or "AGE" for the appointment book's lists), one row
// per entry. Each list has its own prompt for adding and deleting entries.
struct PickListEntry {
    QString text;
};

struct PickList {
    const RecordTable<PickListEntry>& entries;  // its file, table and column
    QString prompt;
    QString title;
    bool upperCase = false;  // new entries are stored upper-cased

    static const PickList& howTheyHeard();     // "m9.mdb", member register
    static const PickList& receiptPurposes();       // "c1.mdb", receipts
    static const PickList& paymentForms();  // "CC1.Mdb", cash book
    static const PickList& costCentres();     // "CC2.mdb", cash book and payables
    static const PickList& exerciseTypes();   // "P1.mdb", exercise cards
    static const PickList& productGroups();    // "grupo.mdb", products
    static const PickList& agendaGroups();     // "AGE2.mdb", appointment book
    static const PickList& agendaPositions();   // "AGE1.mdb", appointment book
    static const PickList& agendaEvents();    // "AGE3.mdb", appointment book
};

// The entries in text order; distinct: each text once, letter case
// disregarded. Throws DbError when the file cannot be read.
QStringList readPickList(const DataFolder& folder, const PickList& list, bool distinct = false);
// The entries as they were added.
QStringList readPickListAsAdded(const DataFolder& folder, const PickList& list);
// The plans of accounts the product groups name, each once (letter case
// disregarded), in order; an empty one left out.
QStringList productGroupPlans(const DataFolder& folder);
// Deletes every entry; answers how many went.
int emptyPickList(const DataFolder& folder, const PickList& list);

enum class ListEdit { Unchanged, Added, Deleted };

// Asks for a text (proposing the given one): an empty answer or Cancel
// changes nothing; a text already in the list (letter case disregarded) is
// deleted after a confirmation, and a success message follows; any other
// text is added, upper-cased for the lists that say so, without a message.
// Throws DbError when the file cannot be read or written.
ListEdit addOrRemoveEntry(const DataFolder& folder, Prompt& prompt, const PickList& list, const QString& proposed);

}  // namespace kv
