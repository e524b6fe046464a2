#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::shell {

// A screen password as the password record holds it.
struct ScreenPassword {
    enum class State {
        NoRecord,  // no row "1" in the record: the window does not open
        NoValue,   // the field holds no value: as no record
        Open,      // empty: the window opens without a question
        Set,       // a password guards the window
    } state = State::NoRecord;
    QString stored;
};

// Reads one field ("A2" … "A9", "A20") of the password record. Throws DbError
// when the record's file cannot be opened.
ScreenPassword readScreenPassword(const DataFolder& folder, const QString& field);

// The typed text is upper-cased and compared exactly with the stored one.
bool passwordMatches(const QString& typed, const QString& stored);

// The fields of the record that the editor reads and writes, in the order it writes them.
const QStringList& passwordFields();

// The whole record as the editor shows it (a field without value reads as
// empty), with what the editor's save rechecks; nothing when there is no
// row "1".
std::optional<Loaded<QMap<QString, QString>>> readPasswordRecord(const DataFolder& folder);

// Writes every field upper-cased into row "1", over the row as the editor
// read it (loaded) only: changed meanwhile, or no row "1", nothing is
// written and the outcome says so; once written, loaded holds the row as
// written. Throws DbError when the write fails.
[[nodiscard]] SaveOutcome writePasswordRecord(const DataFolder& folder, const QMap<QString, QString>& fields,
                                              LoadedRow& loaded);

}  // namespace kv::shell

namespace kv::shell {

// The window that a screen password field guards ("A2" → "CAIXA"); empty for
// a field that guards no window.
QString protectedWindowOf(const QString& field);

}  // namespace kv::shell
