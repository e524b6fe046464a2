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

// The password record, row "1" of the passwords file: the editor's main
// password, one password per guarded screen and the entry password, with
// fields no window shows kept as they were.
struct PasswordRecord {
    QString main;
    QString cashBook;
    QString bills;
    QString spare4;
    QString suppliers;
    QString staff;
    QString agenda;
    QString products;
    QString statement;
    QString spare10;
    QString spare11;
    QString spare19;
    QString entry;
    QString spare21;
    QString row = QStringLiteral("1");  // the key of the record's row

    bool operator==(const PasswordRecord&) const = default;
};

// The screens a password of the record guards; Entry is the program's own.
enum class GuardedScreen { CashBook, Bills, Suppliers, Staff, Agenda, Products, Statement, Entry };

// The key a password prompt carries for the screen (its hidden box "NN"),
// and the screen of a key; nothing for a key that guards no screen.
QString keyOf(GuardedScreen screen);
std::optional<GuardedScreen> screenOfKey(const QString& key);

// Reads one screen password of the password record. Throws DbError when the
// record's file cannot be opened.
ScreenPassword readScreenPassword(const DataFolder& folder, GuardedScreen screen);
// The same by the screen's key; a key that guards no screen reads as a
// field without value.
ScreenPassword readScreenPassword(const DataFolder& folder, const QString& key);

// The typed text is upper-cased and compared exactly with the stored one.
bool passwordMatches(const QString& typed, const QString& stored);

// The whole record as the editor shows it (a field without value reads as
// empty), with what the editor's save rechecks; nothing when there is no
// row "1".
std::optional<Loaded<PasswordRecord>> readPasswordRecord(const DataFolder& folder);

// Writes every field upper-cased into row "1", over the row as the editor
// read it (loaded) only: changed meanwhile, or no row "1", nothing is
// written and the outcome says so; once written, loaded holds the row as
// written. Throws DbError when the write fails.
[[nodiscard]] SaveOutcome writePasswordRecord(const DataFolder& folder, const PasswordRecord& record, LoadedRow& loaded);

// The entry password as the start-up reads it: none when the record has no
// row "1"; a NoValue or Open or Set state otherwise.
ScreenPassword readEntryPassword(const DataFolder& folder);

}  // namespace kv::shell

namespace kv::shell {

// The window that a screen password guards (the cash book's is "CAIXA");
// empty for the entry password, which guards the program.
QString protectedWindowOf(GuardedScreen screen);

}  // namespace kv::shell
