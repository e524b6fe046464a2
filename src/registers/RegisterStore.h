#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"
#include "data/RecordTable.h"
#include "data/SavedRecord.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {
class Connection;
}

namespace kv::registers {

// The typed code written with leading zeros ("7" → "0007"); an empty text
// stays empty and a text that is not a number stays as typed.
QString formatCode(const QString& typed, int width);

// The browsing buttons: first, one back, one forward, last.
enum class Browse { First, Previous, Next, Last };

// What a register asks of its file whatever its record: codes, look-ups by
// name, browsing and delete. Every call opens the file and closes it before
// it returns.
class RegisterFile {
public:
    // Where the register's records are, as its record table declares them.
    struct Place {
        QString file;
        QString table;
        QString codeColumn;
        QString nameColumn;        // empty for a register without names
        QStringList ownColumns;    // the columns a save writes over a stored record
        int codeWidth = 4;
    };
    RegisterFile(DataFolder folder, Place place);
    virtual ~RegisterFile() = default;

    const DataFolder& folder() const { return folder_; }
    const Place& place() const { return place_; }
    int codeWidth() const { return place_.codeWidth; }
    bool hasNames() const { return !place_.nameColumn.isEmpty(); }

    // The highest stored code plus one, in the register's width.
    QString nextCode() const;
    // The records of that name, and the one to show: the one shown when it
    // is of them (see Namesakes); none for an empty name or a register
    // without a name.
    Namesakes namesakes(const QString& name, const QString& shownCode) const;
    // The distinct names in text order, empty ones left out.
    virtual QStringList names() const = 0;
    // The code a browsing button moves to from the code on screen, in code
    // order; nothing when it stays. One back or forward needs a code: from a
    // code that is not stored, forward goes to the first record and back stays.
    std::optional<QString> browse(Browse step, const QString& code) const;
    // Deletes the record the window loaded, only while it is stored as it was
    // loaded (see LoadedRow::remove): a record changed meanwhile, or a code
    // given again to another record, stays, and the outcome says so.
    [[nodiscard]] SaveOutcome remove(const LoadedRow& loaded) const;
    // Inside the caller's unit of work on the register's file: the code the
    // record is saved under, after the recheck of a loaded one (an outcome
    // other than Saved: write nothing). One the window created takes the
    // code shown while it is free, else the next; an emptied code box saves
    // under the empty code as it is.
    SavedRecord codeFor(const Connection& db, const QString& shown, const LoadedRow& loaded) const;

private:
    DataFolder folder_;
    Place place_;
};

// How a register uses its record table beside its key, the code.
template <class R>
struct RegisterShape {
    using Field = typename FieldColumn<R>::Field;
    explicit RegisterShape(int width = 4) : codeWidth(width) {}
    // The field looked up by name.
    RegisterShape& namedBy(const Field& field) { name = field; return *this; }
    // The field a register's list is in the order of (the code without one).
    RegisterShape& listedBy(const Field& field) { listOrder = field; return *this; }
    // Fields another rule keeps: written only into a record added.
    RegisterShape& keptByOthers(QList<Field> fields) { othersOwn = std::move(fields); return *this; }
    // A save over a stored record writes back as stored what the record could
    // not read (see RecordTable::keeping); otherwise every field as it holds it.
    RegisterShape& keepingUnread() { keepsUnread = true; return *this; }

    int codeWidth;
    std::optional<Field> name;
    std::optional<Field> listOrder;
    QList<Field> othersOwn;
    bool keepsUnread = false;
};

// The data rules of a register window over its record table: the record is
// read, shown and saved by its typed fields.
template <class R>
class RegisterStore : public RegisterFile {
public:
    using Field = typename FieldColumn<R>::Field;
    using Shape = RegisterShape<R>;

    RegisterStore(DataFolder folder, const RecordTable<R>& table, Shape shape)
        : RegisterFile(std::move(folder), placeOf(table, shape)), table_(table), shape_(std::move(shape))
    {
    }

    const RecordTable<R>& table() const { return table_; }

    QStringList names() const override
    {
        if (!shape_.name) return {};
        return table_.distinctValues(Connection::open(folder(), table_.file()), *shape_.name);
    }

    std::optional<R> findByCode(const QString& code) const
    {
        return table_.find(Connection::open(folder(), table_.file()), {code});
    }
    // The record with the row its save rechecks (keyed by the record's code;
    // the columns the save writes over a stored row).
    std::optional<Loaded<R>> loadByCode(const QString& code) const
    {
        return loadBy(Connection::open(folder(), table_.file()), place().codeColumn, code);
    }
    std::optional<Loaded<R>> loadByName(const QString& name) const
    {
        if (!hasNames() || name.isEmpty()) return std::nullopt;
        return loadBy(Connection::open(folder(), table_.file()), place().nameColumn, name);
    }
    // Every record, in the register's list order (code order without one).
    QList<R> all() const { return inOrderOf(shape_.listOrder ? *shape_.listOrder : codeField()); }
    QList<R> inOrderOf(const Field& field) const
    {
        return table_.listed(Connection::open(folder(), table_.file()),
                             QStringLiteral("ORDER BY %1, rowid").arg(table_.column(field)));
    }

    // Saves the record in a unit of work of its own: one the window created
    // (a default loaded) under a code taken inside it, one it loaded under its
    // own code, only over the row it was loaded from: changed or deleted
    // meanwhile, nothing is written and the outcome says so. The fields of
    // keptAsStored are left as the file holds them (a record added: as the
    // file gives a new row).
    [[nodiscard]] SavedRecord save(R record, const LoadedRow& loaded, const QList<Field>& keptAsStored = {}) const
    {
        UnitOfWork work(folder(), QStringList{table_.file()});
        SavedRecord saved = codeFor(work.db(), shownField(record, codeField()), loaded);
        if (!saved.written()) return saved;
        takeShown(record, codeField(), saved.code);
        saved.added = write(work.db(), record, keptAsStored);
        work.commit();
        return saved;
    }
    // The writing under the record's code, inside the caller's unit of work:
    // over a stored record, every field but those others own; answers true
    // when it added the record.
    [[nodiscard]] bool write(const Connection& db, const R& record, const QList<Field>& keptAsStored = {}) const
    {
        const QList<Field> leftOut = shape_.othersOwn + keptAsStored;
        const bool stored = shape_.keepsUnread ? table_.updateAllBut(db, record, leftOut)
                                               : table_.overwriteAllBut(db, record, leftOut);
        if (stored) return false;
        table_.insert(db, record, keptAsStored);
        return true;
    }
    std::optional<Loaded<R>> loadBy(const Connection& db, const QString& column, const QString& value) const
    {
        Rows rows = db.query(table_.selectListed(QStringLiteral("WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(sqlName(column))), {value});
        if (!rows.next()) return std::nullopt;
        Loaded<R> loaded{table_.read(rows),
                         LoadedRow(table_.table(), place().codeColumn, rows.text(place().codeColumn), place().ownColumns)};
        loaded.row.take(rows);
        return loaded;
    }

private:
    // The field of the code, the record table's key.
    Field codeField() const
    {
        for (const FieldColumn<R>& c : table_.columns())
            if (QString::fromLatin1(c.name) == table_.keyColumns().value(0)) return c.field;
        return table_.columns()[0].field;
    }
    static Place placeOf(const RecordTable<R>& table, const Shape& shape)
    {
        QStringList own;
        for (const FieldColumn<R>& c : table.columns())
            if (c.kept != Kept::Unused && !shape.othersOwn.contains(c.field)) own << QString::fromLatin1(c.name);
        return {table.file(), table.table(), table.keyColumns().value(0),
                shape.name ? table.column(*shape.name) : QString(), own, shape.codeWidth};
    }

    const RecordTable<R>& table_;
    Shape shape_;
};

}  // namespace kv::registers
