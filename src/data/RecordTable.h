#pragma once
#include "data/Database.h"
#include "data/LoadedRow.h"
#include "data/TypedColumns.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>

namespace kv {

// What the checks that go over every record table see of one: its file,
// table and columns, a stored text that each column's field cannot read
// (empty where any stored text reads: plain text), and the save of its first
// row as the record reads it, as a window that changed nothing saves it.
struct RecordTableEntry {
    QString file;
    QString table;
    QStringList columns;
    QStringList unreadable;
    // The kind each column must be declared to hold its field as the map
    // keeps it (a day in a date column, a day as shown in a text one); none
    // where any kind holds it.
    QList<std::optional<ColumnKind>> kinds;
    std::function<void(const Connection&)> saveFirstRowAsRead;
    // Empties the table, adds a record whose every mapped field holds a
    // value of its own (walking the map), reads it back and answers the
    // columns whose field did not come back as written.
    std::function<QStringList(const Connection&)> roundTrip;
};
// Every record table declared in the program (those of the object files
// linked in), in the order they were made.
const QList<const RecordTableEntry*>& recordTables();
void registerRecordTable(const RecordTableEntry* entry);

// Where a record is stored: its file, its table, its key and its columns,
// each bound to a typed field. The owner of the file declares it once,
// beside the record, and every statement of the record's own reads and
// writes comes from it; hand-written SQL is left for listings and sums.
//
//     // columns: an appointment of AGENDA
//     const FieldColumn<Appointment> kAppointmentColumns[] = {
//         {"CODIGO", &Appointment::code}, {"A1", &Appointment::day}, {"A5", &Appointment::event},
//     };
//     const RecordTable<Appointment> kAppointments("AGENDA.Mdb", "AGENDA", kAppointmentColumns,
//                                                  {&Appointment::code});
//     // end columns
//
//     kAppointments.find(db, {code});       // SELECT CODIGO, A1, A5 FROM AGENDA WHERE CODIGO = ? ...
//     kAppointments.save(db, appointment);  // UPDATE ... of the key's first row, or INSERT
//
// The declaration makes its folder the file's owner: scripts/check-columns.py
// refuses a write to the file from any other folder.
//
// A key names the record's first row (rowid order), as files of old desks
// may hold a key twice; a table of one record (settings) has a key of no
// column, which names its first row: a read and an update take that row, a delete takes
// every row of the key. The table a statement names is the declared one, or
// the one given (the same table reached through a unit of work's alias,
// "f1.AGENDA").
// A condition of a record table's write or delete, its values bound (an
// index's condition that narrows the rows first).
struct Condition {
    QString text;
    QVariantList params;
};
// What a write tests of the row it changes, in the same statement: a row
// changed by another desk between the read and the write is left alone.
struct Guard {
    enum Test { StillHolds, Differs };
    QString column;  // none: no test
    QVariant value;
    Test test = StillHolds;  // Differs compares letter for letter
};

template <class R>
class RecordTable {
public:
    using Column = FieldColumn<R>;
    using Field = typename Column::Field;

    RecordTable(const char* file, const char* table, std::span<const Column> columns, std::initializer_list<Field> key)
        : file_(QString::fromLatin1(file)), table_(QString::fromLatin1(table)), columns_(columns), key_(key)
    {
        for (const Column& c : columns_) names_ << QString::fromLatin1(c.name);
        for (const Field& f : key_) keyNames_ << columnOf<R>(columns_, f);
        sqlName(table_);
        for (const QString& n : names_) sqlName(n);
        entry_.file = file_;
        entry_.table = table_;
        entry_.columns = names_;
        for (const Column& c : columns_) entry_.unreadable << unreadableFor(c);
        for (const Column& c : columns_) entry_.kinds << kindFor(c);
        entry_.saveFirstRowAsRead = [this](const Connection& db) {
            Rows rows = db.query(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT 1").arg(selected(), name({})));
            if (rows.next()) (void)update(db, read(rows));
        };
        entry_.roundTrip = [this](const Connection& db) { return roundTrip(db); };
        registerRecordTable(&entry_);
    }
    RecordTable(const RecordTable&) = delete;
    RecordTable& operator=(const RecordTable&) = delete;

    const QString& file() const { return file_; }
    const QString& table() const { return table_; }
    std::span<const Column> columns() const { return columns_; }
    const QStringList& columnNames() const { return names_; }
    // The columns the record reads and writes: all but those it does not use.
    QStringList usedColumnNames() const
    {
        QStringList out;
        for (const Column& c : columns_)
            if (c.kept != Kept::Unused) out << QString::fromLatin1(c.name);
        return out;
    }
    const QStringList& keyColumns() const { return keyNames_; }
    QString column(const Field& field) const { return columnOf<R>(columns_, field); }

    // The mapped columns, as a select lists them.
    QString selected() const { return names_.join(QStringLiteral(", ")); }

    // Every row, in the order the rows were added.
    QString selectAll(const QString& in = {}) const
    {
        return QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(selected(), name(in));
    }
    // The rows a listing's clauses choose and order ("WHERE A1 BETWEEN ? AND ? ORDER BY A2").
    QString selectListed(const QString& clauses, const QString& in = {}) const
    {
        return QStringLiteral("SELECT %1 FROM %2 %3").arg(selected(), name(in), clauses);
    }
    QString selectByKey(const QString& in = {}) const
    {
        return QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid LIMIT 1").arg(selected(), name(in), keyCondition());
    }
    QString insertStatement(const QString& in = {}) const
    {
        const QStringList written = writtenNames();
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(name(in), written.join(QStringLiteral(", ")),
                 QStringList(written.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    }
    QString updateByKey(const QString& in = {}) const
    {
        QStringList sets;
        for (const Column& c : columns_)
            if (c.kept != Kept::Unused) sets << QString::fromLatin1(c.name) + QStringLiteral(" = ?");
        const QString& t = name(in);
        return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1 WHERE %3 ORDER BY rowid LIMIT 1)")
            .arg(t, sets.join(QStringLiteral(", ")), keyCondition());
    }
    QString deleteByKey(const QString& in = {}) const
    {
        return QStringLiteral("DELETE FROM %1 WHERE %2").arg(name(in), keyCondition());
    }

    // The record's values in the columns' order, as the statements above bind them.
    QVariantList values(const R& r) const
    {
        QVariantList out;
        out.reserve(qsizetype(columns_.size()));
        for (const Column& c : columns_) out << valueOfField(r, c.field, c.kept);
        return out;
    }
    QVariantList keyOf(const R& r) const
    {
        QVariantList out;
        for (const Field& f : key_)
            for (const Column& c : columns_)
                if (c.field == f) out << valueOfField(r, f, c.kept);
        return out;
    }
    // The chosen fields as a write's columns and values.
    Fields fields(const R& r, std::initializer_list<Field> chosen) const { return fieldsOfRecord<R>(columns_, r, chosen); }
    Fields fields(const R& r) const
    {
        Fields out;
        for (const Column& c : columns_)
            if (c.kept != Kept::Unused) out.append({QString::fromLatin1(c.name), valueOfField(r, c.field, c.kept)});
        return out;
    }
    R read(const Rows& row) const { return recordOfRow<R>(columns_, row); }

    QList<R> all(const Connection& db, const QString& in = {}) const { return readAll(db, selectAll(in), {}); }
    QList<R> listed(const Connection& db, const QString& clauses, const QVariantList& params = {},
                    const QString& in = {}) const
    {
        return readAll(db, selectListed(clauses, in), params);
    }
    std::optional<R> find(const Connection& db, const QVariantList& key, const QString& in = {}) const
    {
        Rows rows = db.query(selectByKey(in), key);
        if (!rows.next()) return std::nullopt;
        return read(rows);
    }
    // The record with what its save rechecks (see LoadedRow); none when no row holds the key.
    std::optional<Loaded<R>> load(const Connection& db, const QVariantList& key) const
    {
        Rows rows = db.query(selectByKey(), key);
        if (!rows.next()) return std::nullopt;
        Loaded<R> out{read(rows), loadedRow(key)};
        out.row.take(rows);
        return out;
    }
    // What a loaded record's save rechecks, before any row is taken (a
    // single-column key; several rows of a key are a listing's to aim at).
    LoadedRow loadedRow(const QVariantList& key) const
    {
        Q_ASSERT(keyNames_.size() == 1);
        return LoadedRow(table_, keyNames_.value(0), key.value(0), usedColumnNames());
    }

    // Answers the row id the file gave the row (a column numbered by the file holds it).
    qint64 insert(const Connection& db, const R& r, const QString& in = {}) const
    {
        db.exec(insertStatement(in), writtenValues(r));
        return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }
    // The same with the columns of the fields left out holding what the file
    // gives a new row (NULL, or the row's number).
    qint64 insert(const Connection& db, const R& r, const QList<Field>& leftOut, const QString& in = {}) const
    {
        QStringList written;
        QVariantList values;
        for (const Column& c : columns_)
            if (c.kept != Kept::ByFile && c.kept != Kept::Unused && !leftOut.contains(c.field)) {
                written << QString::fromLatin1(c.name);
                values << valueOfField(r, c.field, c.kept);
            }
        return insertColumns(db, in, written, values);
    }
    // Adds a row of the columns given (a row keeping() made, or the chosen
    // fields), each value converted by its column's declared type (see
    // Connection::valueFor); answers the row id the file gave it. A column
    // the map lacks throws DbError.
    qint64 insertRow(const Connection& db, const Fields& row, const QString& in = {}) const
    {
        QStringList written;
        QVariantList values;
        for (const auto& [column, value] : row) {
            written << mappedColumn(column);
            values << db.valueFor(name(in), column, value);
        }
        return insertColumns(db, in, written, values);
    }
    // Sets the columns given of the first row of the key (a key of one
    // column), converted as insertRow() converts them, or adds a row of them
    // and the key when none holds it; answers true when it added.
    bool saveRow(const Connection& db, const QVariant& key, const Fields& row, const QString& in = {}) const
    {
        Q_ASSERT(keyNames_.size() == 1);
        const QString& keyColumn = keyNames_.value(0);
        const QVariant keyValue = db.valueFor(name(in), keyColumn, key);
        QStringList sets;
        QVariantList values;
        for (const auto& [column, value] : row) {
            sets << mappedColumn(column) + QStringLiteral(" = ?");
            values << db.valueFor(name(in), column, value);
        }
        const QVariant rowId = db.scalar(
            QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(name(in), keyColumn), {keyValue});
        if (rowId.isValid()) {
            if (!sets.isEmpty())
                db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(name(in), sets.join(QStringLiteral(", "))),
                        values + QVariantList{rowId});
            return false;
        }
        Fields all = row;
        bool keyListed = false;
        for (const auto& f : row)
            if (f.first.compare(keyColumn, Qt::CaseInsensitive) == 0) keyListed = true;
        if (!keyListed) all.prepend({keyColumn, key});
        insertRow(db, all, in);
        return true;
    }
    // Adds rows one after another through one prepared statement: an export
    // of thousands of rows.
    class Inserter {
    public:
        Inserter(const RecordTable& table, RowInserter rows) : table_(table), rows_(std::move(rows)) {}
        void add(const R& r) { rows_.add(table_.writtenValues(r)); }

    private:
        const RecordTable& table_;
        RowInserter rows_;
    };
    Inserter inserter(const Connection& db, const QString& in = {}) const
    {
        return Inserter(*this, db.inserter(name(in), writtenNames()));
    }
    // Answers whether a row of the key was there to change. A field left as
    // the stored row reads keeps the stored value itself (see keeping()).
    bool update(const Connection& db, const R& r, const QString& in = {}) const
    {
        const std::optional<StoredRow> stored = storedRow(db, keyOf(r), in);
        if (!stored) return false;
        QVariantList written;
        for (const auto& [column, value] : keeping(*stored, fields(r))) written << value;
        return db.exec(updateByKey(in), written + keyOf(r)) > 0;
    }
    // Writes only the chosen fields' columns over the key's first row, each
    // kept as stored while the record reads it so (see keeping()); answers
    // whether a row of the key was there to change.
    bool update(const Connection& db, const R& r, const QList<Field>& chosen, const QString& in = {}) const
    {
        return writeChosen(db, r, chosen, true, in);
    }
    bool update(const Connection& db, const R& r, std::initializer_list<Field> chosen, const QString& in = {}) const
    {
        return update(db, r, QList<Field>(chosen), in);
    }
    // Every field but those left out, as update() above.
    bool updateAllBut(const Connection& db, const R& r, const QList<Field>& leftOut, const QString& in = {}) const
    {
        return writeChosen(db, r, allBut(leftOut), true, in);
    }
    // The same writing each field as the record holds it, what the stored
    // row held that the record could not read included.
    bool overwriteAllBut(const Connection& db, const R& r, const QList<Field>& leftOut, const QString& in = {}) const
    {
        return writeChosen(db, r, allBut(leftOut), false, in);
    }
    // Changes the key's row, or adds one; answers true when it added.
    bool save(const Connection& db, const R& r, const QString& in = {}) const
    {
        if (update(db, r, in)) return false;
        insert(db, r, in);
        return true;
    }
    // The same writing only the chosen fields over a stored row; a row added takes every field.
    bool save(const Connection& db, const R& r, std::initializer_list<Field> chosen, const QString& in = {}) const
    {
        if (update(db, r, chosen, in)) return false;
        insert(db, r, in);
        return true;
    }
    // A stored row as the record reads it, beside each column's value as
    // the file holds it (in the columns' order).
    struct StoredRow {
        R read;
        QList<StoredValue> stored;
    };
    // The key's first row; none when no row holds the key.
    std::optional<StoredRow> storedRow(const Connection& db, const QVariantList& key, const QString& in = {}) const
    {
        Rows rows = db.query(selectByKey(in), key);
        if (!rows.next()) return std::nullopt;
        return storedOf(rows);
    }
    // Whether the key's row stores, in the field's column, something the
    // program reads as no day: a box left empty over it shows a day the file
    // holds but the program cannot read, which a save must keep.
    bool storesUnreadDay(const Connection& db, const QVariantList& key, QDate R::*day, const QString& in = {}) const
    {
        const std::optional<StoredRow> stored = storedRow(db, key, in);
        if (!stored || !(stored->read.*day).isNull()) return false;
        const QVariant v = stored->stored.at(indexOfColumn(column(day))).value;
        return v.isValid() && !v.toString().trimmed().isEmpty();
    }
    // Every row of the key, in the order they were added.
    QList<StoredRow> storedRows(const Connection& db, const QVariantList& key, const QString& in = {}) const
    {
        QList<StoredRow> out;
        Rows rows = db.query(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY rowid").arg(selected(), name(in), keyCondition()), key);
        while (rows.next()) out << storedOf(rows);
        return out;
    }

    // The fields of a write over a stored row: each field the person left
    // as the stored row reads carries the stored value itself, and only a
    // field changed is written as the record holds it. A value the read
    // could not take ("2026-02-31" in a date column reads as no day, "abc"
    // in a money column as no amount) is thus written back as it was, never
    // as an empty day, NULL or 0. Columns the map lacks are left as given.
    Fields keeping(const StoredRow& stored, const Fields& fields) const
    {
        Fields out = fields;
        for (auto& [column, value] : out) {
            const qsizetype at = indexOfColumn(column);
            if (at < 0) continue;
            const Column& c = columns_[size_t(at)];
            if (sameField(valueOfField(stored.read, c.field, c.kept), value))
                value = QVariant::fromValue(stored.stored.at(at));
        }
        return out;
    }
    // The rows that replace every stored row of the key (a record of several
    // lines, deleted and added again), each keeping() the stored row it
    // stands for: the one it equals field for field as read, else, while no
    // line was added or taken away, the one in its place. A line added has
    // no stored row and is written as given.
    QList<Fields> keepingStoredRows(const Connection& db, const QVariantList& key, const QList<Fields>& rows,
                                    const QString& in = {}) const
    {
        const QList<StoredRow> stored = storedRows(db, key, in);
        QList<qsizetype> standsFor(rows.size(), -1);
        QList<bool> taken(stored.size(), false);
        for (qsizetype i = 0; i < rows.size(); ++i)
            for (qsizetype j = 0; j < stored.size(); ++j)
                if (!taken[j] && unchanged(stored[j], rows[i])) {
                    standsFor[i] = j;
                    taken[j] = true;
                    break;
                }
        if (rows.size() == stored.size())
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (standsFor[i] < 0 && !taken[i]) {
                    standsFor[i] = i;
                    taken[i] = true;
                }
        QList<Fields> out;
        for (qsizetype i = 0; i < rows.size(); ++i) out << (standsFor[i] < 0 ? rows[i] : keeping(stored[standsFor[i]], rows[i]));
        return out;
    }

    // Answers the number of rows deleted.
    int remove(const Connection& db, const QVariantList& key, const QString& in = {}) const
    {
        return db.exec(deleteByKey(in), key);
    }
    // Deletes every row; answers how many went.
    int removeAll(const Connection& db, const QString& in = {}) const
    {
        return db.exec(QStringLiteral("DELETE FROM %1").arg(name(in)));
    }
    // Deletes the row of the id (one a listing showed); answers whether it was there.
    bool removeRow(const Connection& db, qint64 rowId, const QString& in = {}) const
    {
        return db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(name(in)), {rowId}) > 0;
    }
    // Deletes the rows whose field holds the text letter for letter: the
    // file's own comparison would take a namesake differing in letter case
    // too. The rows are found by the column's own comparison (which its
    // index serves), or by the narrowing condition given (one an index of
    // the caller's reads), before the exact test; answers how many went.
    int removeExactly(const Connection& db, const Field& field, const QString& text, const Condition& narrowedBy = {},
                      const QString& in = {}) const
    {
        const QString c = column(field);
        const Condition found = narrowedBy.text.isEmpty() ? Condition{sqlName(c) + QStringLiteral(" = ?"), {text}} : narrowedBy;
        return db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND %3 = ?").arg(name(in), found.text, caseExact(c)),
                       found.params + QVariantList{text});
    }

    // The writes of a few columns, each value bound as given (the text the
    // file keeps, not converted): the columns must be the map's. Answers
    // whether a row was changed; with a guard, a row whose guarded column no
    // longer meets it is left as it is and the answer is false.
    bool setRow(const Connection& db, qint64 rowId, const Fields& values, const Guard& only = {},
                const QString& in = {}) const
    {
        return setWhere(db, values, QStringLiteral("rowid = ?"), {rowId}, only, in) > 0;
    }
    // The first row (rowid order) whose column holds the value.
    bool setFirstOf(const Connection& db, const QString& keyColumn, const QVariant& keyValue, const Fields& values,
                    const Guard& only = {}, const QString& in = {}) const
    {
        return setWhere(db, values,
                        QStringLiteral("rowid = (SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1)")
                            .arg(name(in), sqlName(mappedColumn(keyColumn))),
                        {keyValue}, only, in)
            > 0;
    }
    // Every row of the declared key, as a delete by the key takes them (one,
    // where the key is the file's own row number).
    bool setByKey(const Connection& db, const QVariantList& key, const Fields& values, const Guard& only = {},
                  const QString& in = {}) const
    {
        return setWhere(db, values, keyCondition(), key, only, in) > 0;
    }
    // Every row of the ids, in one statement; answers how many changed.
    int setRows(const Connection& db, const QList<qint64>& rowIds, const Fields& values, const QString& in = {}) const
    {
        QStringList ids;
        for (const qint64 id : rowIds) ids << QString::number(id);
        return setWhere(db, values, QStringLiteral("rowid IN (SELECT value FROM json_each(?))"),
                        {QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']')}, {}, in);
    }
    // Copies into the column of each row the column of the first row (rowid
    // order) of the other record table whose key column holds this row's
    // key column (an empty text for a NULL there); a row with no such row
    // keeps its value. Answers how many rows were written.
    template <class S>
    int copyFromFirstOf(const Connection& db, const QString& column, const RecordTable<S>& source, const QString& sourceIn,
                        const QString& sourceColumn, const QString& sourceKey, const QString& ownKey,
                        const QString& in = {}) const
    {
        const QString& t = name(in);
        const QString s = sqlName(sourceIn.isEmpty() ? source.table() : sourceIn);
        const QString& sc = sqlName(source.columnNamed(sourceColumn));
        const QString& sk = sqlName(source.columnNamed(sourceKey));
        const QString& ok = sqlName(mappedColumn(ownKey));
        return db.exec(QStringLiteral("UPDATE %1 SET %2 = (SELECT coalesce(a.%3, '') FROM %4 a WHERE a.%5 = %1.%6 "
                                      "ORDER BY a.rowid LIMIT 1) WHERE EXISTS (SELECT 1 FROM %4 a WHERE a.%5 = %1.%6)")
                           .arg(t, sqlName(mappedColumn(column)), sc, s, sk, ok));
    }

    // The distinct non-empty values of the field's column, in text order (a
    // pick list of the records' names).
    QStringList distinctValues(const Connection& db, const Field& field, const QString& in = {}) const
    {
        return textsOf(db, field, QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> '' GROUP BY %1 ORDER BY %1"), in);
    }
    // The field's column one value a row (two rows of one name are two
    // entries, an empty value an empty entry), in text order and then as stored.
    QStringList valuesOfEveryRow(const Connection& db, const Field& field, const QString& in = {}) const
    {
        return textsOf(db, field, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1, rowid"), in);
    }

    // The map's own name of a column a caller names; throws DbError for one the map lacks.
    const QString& columnNamed(const QString& column) const { return mappedColumn(column); }

private:
    int setWhere(const Connection& db, const Fields& values, const QString& where, const QVariantList& params,
                 const Guard& only, const QString& in) const
    {
        QStringList sets;
        QVariantList bound;
        for (const auto& [c, value] : values) {
            sets << sqlName(mappedColumn(c)) + QStringLiteral(" = ?");
            bound << value;
        }
        if (sets.isEmpty()) return 0;
        QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(name(in), sets.join(QStringLiteral(", ")), where);
        bound << params;
        if (!only.column.isEmpty()) {
            const QString& c = sqlName(mappedColumn(only.column));
            sql += only.test == Guard::StillHolds ? QStringLiteral(" AND %1 = ?").arg(c)
                                                  : QStringLiteral(" AND %1 IS NOT ?").arg(caseExact(c));
            bound << only.value;
        }
        return db.exec(sql, bound);
    }
    QStringList textsOf(const Connection& db, const Field& field, const QString& statement, const QString& in) const
    {
        const QString c = column(field);
        QStringList out;
        Rows rows = db.query(statement.arg(sqlName(c), name(in)));
        const int at = rows.columnIndex(c);
        while (rows.next()) out << rows.text(at);
        return out;
    }
    // One row of the columns written (none: the file's defaults); answers its row id.
    qint64 insertColumns(const Connection& db, const QString& in, const QStringList& written, const QVariantList& values) const
    {
        const QString sql = written.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(name(in))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(name(in), written.join(QStringLiteral(", ")),
                       QStringList(written.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
        db.exec(sql, values);
        return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    QList<Field> allBut(const QList<Field>& leftOut) const
    {
        QList<Field> chosen;
        for (const Column& c : columns_)
            if (!leftOut.contains(c.field)) chosen << c.field;
        return chosen;
    }
    // Sets the chosen fields' columns of the key's first row.
    bool writeChosen(const Connection& db, const R& r, const QList<Field>& chosen, bool keepUnread, const QString& in) const
    {
        Fields written;
        for (const Column& c : columns_)
            if (c.kept != Kept::Unused && chosen.contains(c.field)) written.append({QString::fromLatin1(c.name), valueOfField(r, c.field, c.kept)});
        if (keepUnread) {
            const std::optional<StoredRow> stored = storedRow(db, keyOf(r), in);
            if (!stored) return false;
            written = keeping(*stored, written);
        }
        QStringList sets;
        QVariantList values;
        for (const auto& [column, value] : written) {
            sets << column + QStringLiteral(" = ?");
            values << value;
        }
        const QString& t = name(in);
        if (sets.isEmpty())
            return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(t, keyCondition()), keyOf(r)).isValid();
        return db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = (SELECT rowid FROM %1 WHERE %3 ORDER BY rowid LIMIT 1)")
                           .arg(t, sets.join(QStringLiteral(", ")), keyCondition()),
                       values + keyOf(r))
            > 0;
    }
    // The columns an insert fills, and their values: all but one the file
    // numbers and those the record does not use.
    QStringList writtenNames() const
    {
        QStringList out;
        for (const Column& c : columns_)
            if (c.kept != Kept::ByFile && c.kept != Kept::Unused) out << QString::fromLatin1(c.name);
        return out;
    }
    QVariantList writtenValues(const R& r) const
    {
        QVariantList out;
        for (const Column& c : columns_)
            if (c.kept != Kept::ByFile && c.kept != Kept::Unused) out << valueOfField(r, c.field, c.kept);
        return out;
    }
    const QString& name(const QString& in) const { return sqlName(in.isEmpty() ? table_ : in); }
    // The map's own name of a column a caller names; throws DbError for one the map lacks.
    const QString& mappedColumn(const QString& column) const
    {
        const qsizetype at = indexOfColumn(column);
        if (at < 0) throw DbError(QStringLiteral("%1: o campo %2 não existe em %3.").arg(file_, column, table_));
        return names_[at];
    }
    qsizetype indexOfColumn(const QString& column) const
    {
        for (qsizetype i = 0; i < names_.size(); ++i)
            if (names_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    StoredRow storedOf(const Rows& rows) const
    {
        StoredRow out{read(rows), {}};
        for (const QString& n : names_) out.stored << rows.storedValue(n);
        return out;
    }
    // Whether every mapped field of the row is as the stored row reads.
    bool unchanged(const StoredRow& stored, const Fields& row) const
    {
        for (const auto& [column, value] : row) {
            const qsizetype at = indexOfColumn(column);
            if (at < 0) continue;
            const Column& c = columns_[size_t(at)];
            if (!sameField(valueOfField(stored.read, c.field, c.kept), value)) return false;
        }
        return true;
    }
    QString keyCondition() const
    {
        QStringList parts;
        for (const QString& k : keyNames_) parts << k + QStringLiteral(" = ?");
        return parts.isEmpty() ? QStringLiteral("1") : parts.join(QStringLiteral(" AND "));
    }
    QList<R> readAll(const Connection& db, const QString& sql, const QVariantList& params) const
    {
        QList<R> out;
        Rows rows = db.query(sql, params);
        while (rows.next()) out << read(rows);
        return out;
    }

    QStringList roundTrip(const Connection& db) const
    {
        R written{};
        for (size_t i = 0; i < columns_.size(); ++i) fillWithOwnValue(written, columns_[i].field, int(i));
        removeAll(db);
        insert(db, written);
        Rows rows = db.query(selectAll());
        QStringList lost;
        if (!rows.next()) return names_;
        const R back = read(rows);
        for (const Column& c : columns_) {
            if (c.kept == Kept::ByFile || c.kept == Kept::Unused) continue;
            if (!sameField(valueOfField(written, c.field, c.kept), valueOfField(back, c.field, c.kept)))
                lost << QString::fromLatin1(c.name);
        }
        return lost;
    }
    // The kind of column the field needs, as the map keeps it.
    static std::optional<ColumnKind> kindFor(const Column& c)
    {
        if (c.kept == Kept::AsShown) return ColumnKind::Text;
        if (c.kept == Kept::ByFile || c.kept == Kept::Unused) return std::nullopt;
        return std::visit(
            [](auto member) -> std::optional<ColumnKind> {
                if constexpr (std::is_same_v<decltype(member), StoredWords<R>>) {
                    return std::nullopt;
                } else {
                    using V = std::decay_t<decltype(std::declval<R&>().*member)>;
                    if constexpr (std::is_same_v<V, QDate>) return ColumnKind::Date;
                    else if constexpr (std::is_same_v<V, Money> || std::is_same_v<V, std::optional<Money>>)
                        return ColumnKind::Money;
                    else return std::nullopt;
                }
            },
            c.field);
    }

    // A stored text the column's field cannot read.
    static QString unreadableFor(const Column& c)
    {
        if (c.kept == Kept::ByFile || c.kept == Kept::Unused) return {};
        return std::visit(
            [&c](auto member) -> QString {
                if constexpr (std::is_same_v<decltype(member), StoredWords<R>>) {
                    return QStringLiteral("?X?");
                } else {
                    using V = std::decay_t<decltype(std::declval<R&>().*member)>;
                    if constexpr (std::is_same_v<V, QDate>)
                        return c.kept == Kept::AsShown ? QStringLiteral("31/02/2026") : QStringLiteral("2026-02-31");
                    else if constexpr (std::is_same_v<V, QString> || std::is_same_v<V, std::optional<QString>>)
                        return QString();
                    else
                        return QStringLiteral("abc");
                }
            },
            c.field);
    }

    QString file_;
    QString table_;
    std::span<const Column> columns_;
    QList<Field> key_;
    QStringList names_;
    QStringList keyNames_;
    RecordTableEntry entry_;
};

}  // namespace kv
