#pragma once
#include <QString>

namespace kv {

// Whose record a window saves. A record the window created shows a code
// that is only proposed: another window may take it before this one saves,
// so the save takes the code inside its unit of work. A record the window
// loaded from the file is saved under its own code.
enum class RecordOrigin { Created, Loaded };

// Whether a save wrote the record. A loaded record is written only over
// the row it was loaded from (see LoadedRow): one changed or deleted by
// another window or desk meanwhile is left as it is.
enum class SaveOutcome {
    Saved,
    ChangedElsewhere,  // nothing written; the window loads the record again
    DeletedElsewhere,  // nothing written; the record is no longer stored
};

// What a save of a window's record did.
struct SavedRecord {
    QString code;            // the code the record is stored under
    QString shownCodeTaken;  // the code the window showed, when another record had taken it meanwhile
    bool added = false;      // the save added the record (rather than rewrote a stored one)
    SaveOutcome outcome = SaveOutcome::Saved;

    bool written() const { return outcome == SaveOutcome::Saved; }
};

}  // namespace kv
