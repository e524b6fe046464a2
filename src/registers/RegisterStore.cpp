#include "registers/RegisterStore.h"

#include "data/Database.h"

namespace kv::registers {

QString formatCode(const QString& typed, int width)
{
    if (typed.isEmpty()) return typed;
    bool ok = false;
    const qlonglong n = typed.trimmed().toLongLong(&ok);
    if (!ok || n < 0) return typed;
    return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
}

RegisterStore::RegisterStore(DataFolder folder, RegisterSpec spec) : folder_(std::move(folder)), spec_(std::move(spec)) {}

QString RegisterStore::nextCode() const
{
    return Connection::open(folder_, spec_.file).nextCode(spec_.table, spec_.codeColumn, spec_.codeWidth);
}

namespace {

// The current row as the window shows it: stored days read back day first.
Record readRecord(const Rows& rows, const RegisterSpec& spec)
{
    Record r;
    for (const QString& c : spec.columns) r.insert(c, rows.text(c));
    return r;
}

std::optional<Record> firstRecord(const Connection& db, const RegisterSpec& spec, const QString& column,
                                  const QString& value)
{
    Rows rows = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(sqlName(spec.table), sqlName(column)),
                         {value});
    if (!rows.next()) return std::nullopt;
    return readRecord(rows, spec);
}

}  // namespace

std::optional<Loaded<Record>> RegisterStore::loadBy(const QString& column, const QString& value) const
{
    return loadBy(Connection::open(folder_, spec_.file), column, value);
}

std::optional<Loaded<Record>> RegisterStore::loadBy(const Connection& db, const QString& column, const QString& value) const
{
    Rows rows = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(sqlName(spec_.table), sqlName(column)),
                         {value});
    if (!rows.next()) return std::nullopt;
    Loaded<Record> loaded{readRecord(rows, spec_),
                          LoadedRow(spec_.table, spec_.codeColumn, rows.text(spec_.codeColumn), ownColumns())};
    loaded.row.take(rows);
    return loaded;
}

std::optional<Loaded<Record>> RegisterStore::loadByCode(const QString& code) const
{
    return loadBy(spec_.codeColumn, code);
}

std::optional<Loaded<Record>> RegisterStore::loadByName(const QString& name) const
{
    if (spec_.nameColumn.isEmpty() || name.isEmpty()) return std::nullopt;
    return loadBy(spec_.nameColumn, name);
}

Namesakes RegisterStore::namesakes(const QString& name, const QString& shownCode) const
{
    if (spec_.nameColumn.isEmpty() || name.isEmpty()) return {};
    return kv::namesakes(Connection::open(folder_, spec_.file), spec_.table, spec_.codeColumn, spec_.nameColumn, name,
                         shownCode);
}

QStringList RegisterStore::ownColumns() const
{
    QStringList own;
    for (const QString& c : spec_.columns)
        if (!spec_.othersOwn.contains(c)) own << c;
    return own;
}

std::optional<Record> RegisterStore::findByCode(const QString& code) const
{
    return firstRecord(Connection::open(folder_, spec_.file), spec_, spec_.codeColumn, code);
}

std::optional<Record> RegisterStore::findByName(const QString& name) const
{
    if (spec_.nameColumn.isEmpty() || name.isEmpty()) return std::nullopt;
    return firstRecord(Connection::open(folder_, spec_.file), spec_, spec_.nameColumn, name);
}

SavedRecord RegisterStore::codeFor(const Connection& db, const QString& shown, const LoadedRow& loaded) const
{
    if (loaded.isLoaded()) {
        SavedRecord saved{shown, {}, false};
        saved.outcome = loaded.recheck(db);
        return saved;
    }
    // A code box emptied by hand proposes no code: the record is kept under
    // the empty code, where the look-up by code finds it again.
    if (shown.isEmpty()) return {shown, {}, false};
    return db.takeCode(spec_.table, spec_.codeColumn, shown, spec_.codeWidth);
}

bool RegisterStore::write(const Connection& db, const Record& record, const Record& whenAdded) const
{
    const QString code = record.value(spec_.codeColumn);
    const bool adding = !db.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? LIMIT 1").arg(sqlName(spec_.table), sqlName(spec_.codeColumn)),
                                   {code})
                             .isValid();
    Fields fields;
    for (const QString& c : spec_.columns) {
        if (!adding && spec_.othersOwn.contains(c)) continue;
        if (record.contains(c)) fields.append({c, record.value(c)});
        else if (adding && whenAdded.contains(c)) fields.append({c, whenAdded.value(c)});
    }
    return db.save(spec_.table, spec_.codeColumn, code, fields);
}

SavedRecord RegisterStore::save(Record record, const LoadedRow& loaded, const Record& whenAdded) const
{
    UnitOfWork work(folder_, QStringList{spec_.file});
    SavedRecord saved = codeFor(work.db(), record.value(spec_.codeColumn), loaded);
    if (!saved.written()) return saved;
    record.insert(spec_.codeColumn, saved.code);
    saved.added = write(work.db(), record, whenAdded);
    work.commit();
    return saved;
}

SaveOutcome RegisterStore::remove(const LoadedRow& loaded) const
{
    return removeLoaded(folder_, spec_.file, loaded);
}

QList<Record> RegisterStore::all(const QString& orderBy) const
{
    QList<Record> out;
    const Connection db = Connection::open(folder_, spec_.file);
    Rows rows = db.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2, rowid").arg(sqlName(spec_.table), sqlName(orderBy)));
    while (rows.next()) out.append(readRecord(rows, spec_));
    return out;
}

std::optional<QString> RegisterStore::browse(Browse step, const QString& code) const
{
    if ((step == Browse::Previous || step == Browse::Next) && code.isEmpty()) return std::nullopt;
    QStringList codes;
    {
        const Connection db = Connection::open(folder_, spec_.file);
        // Codes are numbers: "1000000" comes after "999999".
        Rows rows = db.query(QStringLiteral("SELECT %2 FROM %1 ORDER BY CAST(%2 AS INTEGER), %2, rowid")
                                 .arg(sqlName(spec_.table), sqlName(spec_.codeColumn)));
        const int codeAt = rows.columnIndex(spec_.codeColumn);
        while (rows.next()) codes << rows.text(codeAt);
    }
    if (codes.isEmpty()) return std::nullopt;
    // The code on screen is matched character for character.
    const qsizetype at = codes.indexOf(code);
    switch (step) {
    case Browse::First: return codes.first();
    case Browse::Last: return codes.last();
    case Browse::Previous:
        if (at <= 0) return std::nullopt;
        return codes.at(at - 1);
    case Browse::Next:
        if (at < 0) return codes.first();
        if (at + 1 >= codes.size()) return std::nullopt;
        return codes.at(at + 1);
    }
    return std::nullopt;
}

namespace {

// The column's values as the statement (%1 the column, %2 the table) lists them.
QStringList columnValues(const DataFolder& folder, const QString& file, const QString& table, const QString& column,
                         const QString& statement)
{
    QStringList out;
    const Connection db = Connection::open(folder, file);
    Rows rows = db.query(statement.arg(sqlName(column), sqlName(table)));
    const int at = rows.columnIndex(column);
    while (rows.next()) out << rows.text(at);
    return out;
}

}  // namespace

QStringList distinctValues(const DataFolder& folder, const QString& file, const QString& table, const QString& column)
{
    return columnValues(folder, file, table, column, QStringLiteral("SELECT %1 FROM %2 WHERE %1 <> '' GROUP BY %1 ORDER BY %1"));
}

QStringList valuesOfEveryRow(const DataFolder& folder, const QString& file, const QString& table, const QString& column)
{
    return columnValues(folder, file, table, column, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1, rowid"));
}

QStringList RegisterStore::distinct(const QString& column) const
{
    return distinctValues(folder_, spec_.file, spec_.table, column);
}

}  // namespace kv::registers
