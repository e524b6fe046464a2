#pragma once
#include "data/SavedRecord.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kv {

class Connection;
class DataFolder;
class Rows;

// The stored values a window's record was loaded from, kept until its save,
// so that the save does not write over a row another window or desk changed
// or deleted meanwhile.
//
// The store that loads the record makes it from the same rows it reads the
// record from (take() on each row), naming the key the save writes under and
// the columns the save writes. Columns another rule owns (a bill's
// settlement, a product's stock) are left out of both: their changes neither
// stop the save nor are undone by it.
//
// The save, inside its unit of work (which holds the write lock, so nothing
// changes the row between the check and the write), calls recheck() before
// writing and writes nothing unless it answers Saved. A default-constructed
// LoadedRow stands for a record the window created: nothing to recheck.
//
//     // loading
//     LoadedRow row(QStringLiteral("CADA"), QStringLiteral("CODIGO"), code, ownedColumns);
//     Rows rows = db.query("SELECT * FROM CADA WHERE CODIGO = ? ORDER BY rowid LIMIT 1", {code});
//     if (rows.next()) { record = readRecord(rows); row.take(rows); }
//     // saving, in the unit of work
//     if (const SaveOutcome o = loaded.recheck(work.db()); o != SaveOutcome::Saved) return o;
class LoadedRow {
public:
    // Whether the record stands in one row (the first row of its key, as a
    // register's look-up and save take it) or in every row of its key (a
    // record of several lines, one row each).
    enum class Extent { FirstRow, AllRows };

    LoadedRow() = default;
    // A record loaded under the key from the table, before any row is taken:
    // with none taken it stands for a key no row held when it was read.
    LoadedRow(QString table, QString keyColumn, QVariant key, QStringList columns, Extent extent = Extent::FirstRow);
    // A row as a list showed it: its key's first row, and the texts of its
    // columns as the program shows them (Rows::text), which are all a list
    // keeps; recheck() compares those texts.
    static LoadedRow listed(QString table, QString keyColumn, QVariant key, const QMap<QString, QString>& shown);

    // Remembers the columns of the row under the cursor.
    void take(const Rows& rows);

    bool isLoaded() const { return loaded_; }
    // Whether a row was read (a loaded record whose key no row held has none).
    bool found() const { return !rows_.isEmpty(); }
    const QVariant& key() const { return key_; }
    const QStringList& columns() const { return columns_; }
    // The same record rechecked on some of its columns only (each one of
    // those it was loaded with): an action that depends on fewer columns
    // than another taken from the same reading.
    LoadedRow only(const QStringList& columns) const;

    // Reads the key's row again and compares it with what was read: Saved
    // when it is as it was (and always for a record the window created),
    // DeletedElsewhere when it is gone, ChangedElsewhere otherwise. The table
    // is the one given at loading unless named here (the same table reached
    // through another file's alias inside a unit of work: "f1.CADA").
    SaveOutcome recheck(const Connection& db, const QString& table = {}) const;
    // Deletes what was loaded (the key's first row, or all its rows), inside
    // the caller's unit of work, only while recheck() still answers Saved: a
    // row changed or given again meanwhile is another desk's record and stays.
    // A record the window created, or a key no row held when it was read, has
    // nothing stored to delete (DeletedElsewhere).
    [[nodiscard]] SaveOutcome remove(const Connection& db, const QString& table = {}) const;

private:
    QList<QVariantList> read(const Connection& db, const QString& table) const;

    bool loaded_ = false;
    QString table_;
    QString keyColumn_;
    QVariant key_;
    QStringList columns_;
    Extent extent_ = Extent::FirstRow;
    bool shown_ = false;  // the values are the texts a list showed
    QList<QVariantList> rows_;
};

// A row as a list showed it: its row id and the text of each column shown.
// A row id may have been given to another row since (a deleted row's id is
// used again), so whatever writes to a listed row aims by what was shown
// (LoadedRow::listed), never by the bare id.
struct ListedRow {
    qint64 rowId = -1;
    QMap<QString, QString> shown;
    bool operator==(const ListedRow&) const = default;
};

// LoadedRow::remove in a unit of work of its own on the file.
[[nodiscard]] SaveOutcome removeLoaded(const DataFolder& folder, const QString& fileName, const LoadedRow& loaded);

// What a look-up by name finds: the codes of every record of that name (as
// the files compare text), in the order they were stored, and the one a
// window is to show: the record it shows already when that is one of them
// (a look-up never swaps the record on screen for a namesake), else the
// first stored.
struct Namesakes {
    QStringList codes;
    QString chosen;

    bool found() const { return !codes.isEmpty(); }
    // Whether the window showed the record chosen already.
    bool keeps(const QString& shownCode) const { return found() && !shownCode.isEmpty() && chosen == shownCode; }
};
Namesakes namesakes(const Connection& db, const QString& table, const QString& codeColumn, const QString& nameColumn,
                    const QString& name, const QString& shownCode);

// A record as a store loads it for a window, with the row it came from.
template <class Record>
struct Loaded {
    Record record;
    LoadedRow row;
};

}  // namespace kv
