#pragma once
#include "data/Database.h"
#include "data/LoadedRow.h"
#include "data/TypedColumns.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <span>

namespace kv {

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
    }

    const QString& file() const { return file_; }
    const QString& table() const { return table_; }
    std::span<const Column> columns() const { return columns_; }
    const QStringList& columnNames() const { return names_; }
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
        for (const QString& n : names_) sets << n + QStringLiteral(" = ?");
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
        for (const Column& c : columns_) out.append({QString::fromLatin1(c.name), valueOfField(r, c.field, c.kept)});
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
        return LoadedRow(table_, keyNames_.value(0), key.value(0), names_);
    }

    // Answers the row id the file gave the row (a column numbered by the file holds it).
    qint64 insert(const Connection& db, const R& r, const QString& in = {}) const
    {
        db.exec(insertStatement(in), writtenValues(r));
        return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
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
    // Answers whether a row of the key was there to change.
    bool update(const Connection& db, const R& r, const QString& in = {}) const
    {
        return db.exec(updateByKey(in), values(r) + keyOf(r)) > 0;
    }
    // Changes the key's row, or adds one; answers true when it added.
    bool save(const Connection& db, const R& r, const QString& in = {}) const
    {
        if (update(db, r, in)) return false;
        insert(db, r, in);
        return true;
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

private:
    // The columns an insert fills, and their values: all but one the file numbers.
    QStringList writtenNames() const
    {
        QStringList out;
        for (const Column& c : columns_)
            if (c.kept != Kept::ByFile) out << QString::fromLatin1(c.name);
        return out;
    }
    QVariantList writtenValues(const R& r) const
    {
        QVariantList out;
        for (const Column& c : columns_)
            if (c.kept != Kept::ByFile) out << valueOfField(r, c.field, c.kept);
        return out;
    }
    const QString& name(const QString& in) const { return sqlName(in.isEmpty() ? table_ : in); }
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

    QString file_;
    QString table_;
    std::span<const Column> columns_;
    QList<Field> key_;
    QStringList names_;
    QStringList keyNames_;
};

}  // namespace kv
