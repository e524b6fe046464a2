#include "shell/ScreenPasswords.h"

#include "common/DataSchema.h"
#include "data/Database.h"

namespace kv::shell {

namespace {

Connection openRecord(const DataFolder& folder)
{
    return Connection::open(folder, QStringLiteral("CDSE.Mdb"), schema::passwordsFilePassword());
}

// ---- The password record's columns ----------------------------------------
// A guarded screen's key is its column's name, as the menus carry it.
const std::pair<const char*, QString PasswordRecord::*> kPasswordColumns[] = {
    {"A1", &PasswordRecord::main},       {"A2", &PasswordRecord::cashBook}, {"A3", &PasswordRecord::bills},
    {"A4", &PasswordRecord::spare4},     {"A5", &PasswordRecord::suppliers}, {"A6", &PasswordRecord::staff},
    {"A7", &PasswordRecord::agenda},     {"A8", &PasswordRecord::products}, {"A9", &PasswordRecord::statement},
    {"A10", &PasswordRecord::spare10},   {"A11", &PasswordRecord::spare11}, {"A19", &PasswordRecord::spare19},
    {"A20", &PasswordRecord::entry},     {"A21", &PasswordRecord::spare21},
};
// columns: the record's table and the key of its one row
const QString kTable = QStringLiteral("CDSEN");
const QString kKey = QStringLiteral("CODIGO");
// end columns

// Each guarded screen's password, and the window it opens.
struct Guard {
    GuardedScreen screen;
    QString PasswordRecord::* password;
    const char* window;
};
const Guard kGuards[] = {
    {GuardedScreen::CashBook, &PasswordRecord::cashBook, "CAIXA"},
    {GuardedScreen::Bills, &PasswordRecord::bills, "CONTAS"},
    {GuardedScreen::Suppliers, &PasswordRecord::suppliers, "FORNE"},
    {GuardedScreen::Staff, &PasswordRecord::staff, "PRO"},
    {GuardedScreen::Agenda, &PasswordRecord::agenda, "AGENDA"},
    {GuardedScreen::Products, &PasswordRecord::products, "PRODU"},
    {GuardedScreen::Statement, &PasswordRecord::statement, "demo"},
    {GuardedScreen::Entry, &PasswordRecord::entry, ""},
};

const Guard& guardOf(GuardedScreen screen)
{
    for (const Guard& g : kGuards)
        if (g.screen == screen) return g;
    Q_UNREACHABLE();
}

const QString kRecordQuery = QStringLiteral("SELECT * FROM %1 WHERE %2 = '1'").arg(kTable, kKey);

QStringList passwordColumns()
{
    QStringList out;
    for (const auto& [column, field] : kPasswordColumns) out << QString::fromLatin1(column);
    return out;
}

ScreenPassword stateOf(const Rows& rows, const QString& column)
{
    if (rows.isNull(column)) return {ScreenPassword::State::NoValue, QString()};
    const QString stored = rows.text(column);
    return {stored.isEmpty() ? ScreenPassword::State::Open : ScreenPassword::State::Set, stored};
}

}  // namespace

// A guarded screen's key is its password's column, as the menus have always carried it.
QString keyOf(GuardedScreen screen)
{
    for (const auto& [column, field] : kPasswordColumns)
        if (field == guardOf(screen).password) return QString::fromLatin1(column);
    return {};
}

std::optional<GuardedScreen> screenOfKey(const QString& key)
{
    for (const Guard& g : kGuards)
        if (keyOf(g.screen) == key) return g.screen;
    return std::nullopt;
}

ScreenPassword readScreenPassword(const DataFolder& folder, GuardedScreen screen)
{
    const Connection db = openRecord(folder);
    Rows rows = db.query(kRecordQuery);
    if (!rows.next()) return {};
    return stateOf(rows, keyOf(screen));
}

ScreenPassword readScreenPassword(const DataFolder& folder, const QString& key)
{
    if (const auto screen = screenOfKey(key)) return readScreenPassword(folder, *screen);
    // A key no field has reads as a field without value: the screen stays shut.
    if (!openRecord(folder).query(kRecordQuery).next()) return {};
    return {ScreenPassword::State::NoValue, QString()};
}

ScreenPassword readEntryPassword(const DataFolder& folder)
{
    return readScreenPassword(folder, GuardedScreen::Entry);
}

bool passwordMatches(const QString& typed, const QString& stored)
{
    return typed.toUpper() == stored;
}

std::optional<Loaded<PasswordRecord>> readPasswordRecord(const DataFolder& folder)
{
    const Connection db = openRecord(folder);
    Rows rows = db.query(kRecordQuery);
    if (!rows.next()) return std::nullopt;
    Loaded<PasswordRecord> loaded{{}, LoadedRow(kTable, kKey, QStringLiteral("1"), passwordColumns())};
    for (const auto& [column, field] : kPasswordColumns) loaded.record.*field = rows.text(QString::fromLatin1(column));
    loaded.row.take(rows);
    return loaded;
}

SaveOutcome writePasswordRecord(const DataFolder& folder, const PasswordRecord& record, LoadedRow& loaded)
{
    UnitOfWork work(folder, {UnitOfWork::File{QStringLiteral("CDSE.Mdb"), schema::passwordsFilePassword()}});
    const Connection& db = work.db();
    if (!db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = '1'").arg(kTable, kKey)).toInt())
        return SaveOutcome::DeletedElsewhere;
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    Fields values;
    for (const auto& [column, field] : kPasswordColumns) values.append({QString::fromLatin1(column), (record.*field).toUpper()});
    db.save(kTable, kKey, QStringLiteral("1"), values);
    LoadedRow written(kTable, kKey, QStringLiteral("1"), passwordColumns());
    Rows rows = db.query(kRecordQuery);
    if (rows.next()) written.take(rows);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

}  // namespace kv::shell

namespace kv::shell {

QString protectedWindowOf(GuardedScreen screen)
{
    return QString::fromLatin1(guardOf(screen).window);
}

}  // namespace kv::shell
