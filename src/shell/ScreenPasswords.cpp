/*
 * Reads, compares and rewrites the screen passwords held in one row of CDSEN. The kGuards table
 * ties each guarded screen to its password field and its window: guardOf finds the entry, keyOf
 * turns the field into a column name, and the readers use that name to classify the stored value.
 * Saving runs in one unit of work that looks for the row and rechecks it before updating.
 */
#include "shell/ScreenPasswords.h"

#include "common/DataSchema.h"
#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::shell {

namespace {


// columns: the password record, row "1" of CDSEN. A guarded screen's key is
// its column's name, as the menus carry it.
const FieldColumn<PasswordRecord> kPasswordColumns[] = {
    {"CODIGO", &PasswordRecord::row},
    {"A1", &PasswordRecord::main},       {"A2", &PasswordRecord::cashBook}, {"A3", &PasswordRecord::bills},
    {"A4", &PasswordRecord::spare4},     {"A5", &PasswordRecord::suppliers}, {"A6", &PasswordRecord::staff},
    {"A7", &PasswordRecord::agenda},     {"A8", &PasswordRecord::products}, {"A9", &PasswordRecord::statement},
    {"A10", &PasswordRecord::spare10},   {"A11", &PasswordRecord::spare11}, {"A19", &PasswordRecord::spare19},
    {"A20", &PasswordRecord::entry},     {"A21", &PasswordRecord::spare21},
};
const RecordTable<PasswordRecord> kPasswords("CDSE.Mdb", "CDSEN", kPasswordColumns, {&PasswordRecord::row});
// end columns
const QVariantList kRow{PasswordRecord().row};

Connection openRecord(const DataFolder& folder)
{
    return Connection::open(folder, kPasswords.file(), schema::passwordsFilePassword());
}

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

// A value added to GuardedScreen needs an entry in kGuards as well: without one the loop runs out
// and Q_UNREACHABLE makes the behaviour undefined.
const Guard& guardOf(GuardedScreen screen)
{
    for (const Guard& g : kGuards)
        if (g.screen == screen) return g;
    Q_UNREACHABLE();
}

Rows queryRecord(const Connection& db)
{
    return db.query(kPasswords.selectByKey(), kRow);
}

// Needs rows standing on a record, so next() must have answered true first. Null is tested before
// the text because the two differ: null gives NoValue and keeps the window shut, an empty text
// gives Open, and "ABC" gives Set.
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
    return kPasswords.column(guardOf(screen).password);
}

// Searches the guarded screens, not all columns: "A2" gives CashBook, while "A1", the main
// password's column, gives nothing.
std::optional<GuardedScreen> screenOfKey(const QString& key)
{
    for (const Guard& g : kGuards)
        if (keyOf(g.screen) == key) return g.screen;
    return std::nullopt;
}

ScreenPassword readScreenPassword(const DataFolder& folder, GuardedScreen screen)
{
    const Connection db = openRecord(folder);
    Rows rows = queryRecord(db);
    if (!rows.next()) return {};
    return stateOf(rows, keyOf(screen));
}

// An unknown key still opens the file and looks for the row, so a missing row answers NoRecord and
// a file that cannot be opened throws, just as for a known key.
ScreenPassword readScreenPassword(const DataFolder& folder, const QString& key)
{
    if (const auto screen = screenOfKey(key)) return readScreenPassword(folder, *screen);
    // A key no field has reads as a field without value: the screen stays shut.
    if (!queryRecord(openRecord(folder)).next()) return {};
    return {ScreenPassword::State::NoValue, QString()};
}

ScreenPassword readEntryPassword(const DataFolder& folder)
{
    return readScreenPassword(folder, GuardedScreen::Entry);
}

// Only the typed side is upper-cased, which relies on writePasswordRecord storing capitals: typed
// "abc" matches a stored "ABC" but not a stored "abc".
bool passwordMatches(const QString& typed, const QString& stored)
{
    return typed.toUpper() == stored;
}

std::optional<Loaded<PasswordRecord>> readPasswordRecord(const DataFolder& folder)
{
    return kPasswords.load(openRecord(folder), kRow);
}

SaveOutcome writePasswordRecord(const DataFolder& folder, const PasswordRecord& record, LoadedRow& loaded)
{
    UnitOfWork work(folder, {UnitOfWork::File{kPasswords.file(), schema::passwordsFilePassword()}});
    const Connection& db = work.db();
    if (!kPasswords.find(db, kRow)) return SaveOutcome::DeletedElsewhere;
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    PasswordRecord upper = record;
    for (const auto& c : kPasswordColumns) {
        auto& field = upper.*std::get<QString PasswordRecord::*>(c.field);
        if (&field != &upper.row) field = field.toUpper();
    }
    // The key is reset to its default, so the update goes to row "1" whatever key the caller's
    // record carries.
    upper.row = PasswordRecord().row;
    if (!kPasswords.update(db, upper)) return SaveOutcome::DeletedElsewhere;
    // The next save rechecks the row as this one left it.
    LoadedRow written = kPasswords.loadedRow(kRow);
    Rows rows = queryRecord(db);
    if (rows.next()) written.take(rows);
    work.commit();
    // Handed over only after the commit, so when an earlier step throws, the caller keeps the row
    // state it had loaded.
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
