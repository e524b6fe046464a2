#include "sales/StockMovements.h"

#include "base/Dates.h"
#include "base/EnumWords.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "sales/ProductStore.h"

namespace kv::sales {

namespace {

const QString kFile = QStringLiteral("movi.MDB");

// One stored row: the movement's header, repeated on the row of each line.
struct MovementRow {
    StockMovement movement;
    StockMovementLine line;
};

Money storedMoney(const QString& stored)
{
    return Money::read(stored).value_or(Money());
}

// ---- The movement file's columns ----------------------------------------------
using Col = FieldColumn<MovementRow>;
// Each column read and written as its text.
using Words = StoredWords<MovementRow>;

const Col kMovementColumns[] = {
    {"cd", Words{[](const MovementRow& r) { return r.movement.number; }, [](MovementRow& r, const QString& t) { r.movement.number = t; }}},
    {"a1", Words{[](const MovementRow& r) { return r.movement.kindWord(); },
     [](MovementRow& r, const QString& t) { r.movement.setKindWord(t); }}},
    {"a2", Words{[](const MovementRow& r) { return dates::show(r.movement.date); },
     [](MovementRow& r, const QString& t) { r.movement.date = dates::parse(t).value_or(QDate()); }}},
    {"a4", Words{[](const MovementRow& r) { return r.movement.document; },
     [](MovementRow& r, const QString& t) { r.movement.document = t; }}},
    {"a5", Words{[](const MovementRow& r) { return r.movement.supplier; },
     [](MovementRow& r, const QString& t) { r.movement.supplier = t; }}},
    {"a6", Words{[](const MovementRow& r) { return r.movement.total.format(); },
     [](MovementRow& r, const QString& t) { r.movement.total = storedMoney(t); }}},
    {"p1", Words{[](const MovementRow& r) { return r.line.description; }, [](MovementRow& r, const QString& t) { r.line.description = t; }}},
    {"p2", Words{[](const MovementRow& r) { return r.line.code; }, [](MovementRow& r, const QString& t) { r.line.code = t; }}},
    {"p3", Words{[](const MovementRow& r) { return r.line.quantity.plain(); },
     [](MovementRow& r, const QString& t) { r.line.quantity = Quantity::parseOrZero(t); }}},
    {"p4", Words{[](const MovementRow& r) { return r.line.cost.format(); }, [](MovementRow& r, const QString& t) { r.line.cost = storedMoney(t); }}},
    {"p5", Words{[](const MovementRow& r) { return r.line.subtotal.format(); },
     [](MovementRow& r, const QString& t) { r.line.subtotal = storedMoney(t); }}},
};
// columns: the clauses of the movement file's listings. Every row of a
// number carries the same header, so the registered list takes one row per number.
const QString kRowsOfNumber = QStringLiteral("WHERE cd = ? ORDER BY rowid");
const QString kOnePerNumber = QStringLiteral("GROUP BY cd ORDER BY a2 DESC, length(cd) DESC, cd DESC");
// end columns

// A movement is every row of its number.
const RecordTable<MovementRow> kMovements("movi.MDB", "movi", kMovementColumns, {kMovementColumns[0].field});
const QString kTable = kMovements.table();
const QString kNumber = kMovements.keyColumns().value(0);

// The columns a save writes on every row of its number.
QStringList savedColumns()
{
    QStringList columns = kMovements.columnNames();
    columns.removeOne(kNumber);
    return columns;
}

// The stock change of one stored or new line: + for an entry, − for an exit,
// nothing for a movement of any other word.
Quantity effectOf(MovementKind kind, const Quantity& quantity)
{
    switch (kind) {
    case MovementKind::Entry: return quantity;
    case MovementKind::Exit: return -quantity;
    case MovementKind::Other: break;
    }
    return {};
}

// What each stored row of the number had moved: its product's code and its
// stock change.
using Moves = QList<QPair<QString, Quantity>>;

Moves movesOf(const UnitOfWork& work, const QString& number)
{
    Moves moves;
    for (const MovementRow& row : kMovements.listed(work.db(), kRowsOfNumber, {number}))
        moves.append({row.line.code, effectOf(row.movement.kind, row.line.quantity)});
    return moves;
}

void takeBack(const UnitOfWork& work, const Moves& moves)
{
    const QString products = work.table(Products::kFile, Products::kTable);
    for (const auto& [code, effect] : moves)
        // A product deleted since has no stock to take back.
        if (!effect.isZero()) (void)ProductStore::addToStockOfCode(work.db(), products, code, -effect);
}

// Takes back what the stored rows of the number had moved, then deletes
// them; answers whether there were any.
bool undo(const UnitOfWork& work, const QString& number)
{
    takeBack(work, movesOf(work, number));
    return kMovements.remove(work.db(), {number}) > 0;
}

const EnumWords<MovementKind> kMovementKindWords{{{MovementKind::Entry, kEntryWord}, {MovementKind::Exit, kExitWord}}, MovementKind::Other};

}  // namespace

QString StockMovement::kindWord() const
{
    return kMovementKindWords.wordOf(kind, otherKind);
}

void StockMovement::setKindWord(const QString& word)
{
    kMovementKindWords.read(word, kind, otherKind);
}

QString operationOf(const QString& typed)
{
    const QString upper = typed.trimmed().toUpper();
    return upper == kExitWord ? kExitWord : kEntryWord;
}

TypedLine typedLine(const QString& quantity, const QString& cost)
{
    TypedLine out;
    if (const auto q = Quantity::parse(quantity)) out.quantity = *q;
    else if (Quantity::isTooLarge(quantity)) out.quantity = Quantity::overflow();
    if (const auto c = Money::parse(cost)) out.cost = *c;
    else if (Money::isTooLarge(cost)) out.cost = Money::overflow();
    return out;
}

Money lineSubtotal(const Quantity& quantity, const Money& cost)
{
    if (!quantity.withinLimit() || !cost.withinLimit()) return Money();
    return cost.times(quantity);
}

std::optional<QString> movementLineRefusal(const Quantity& quantity, const Money& cost)
{
    if (!quantity.withinLimit()) return Quantity::tooLargeMessage();
    if (!cost.withinLimit() || !cost.times(quantity).withinLimit()) return Money::tooLargeMessage();
    return std::nullopt;
}

StockMovementLine movementLine(const QString& description, const QString& code, const Quantity& quantity,
                               const Money& cost)
{
    return {description, code, quantity, cost, cost.times(quantity)};
}

MovementStore::MovementStore(DataFolder folder) : folder_(std::move(folder)) {}

QString MovementStore::nextNumber() const
{
    return Connection::open(folder_, kFile).nextCode(kTable, kNumber, kNumberWidth);
}

QList<MovementEntry> MovementStore::registered() const
{
    QList<MovementEntry> out;
    for (const MovementRow& row : kMovements.listed(Connection::open(folder_, kFile), kOnePerNumber)) {
        const StockMovement& m = row.movement;
        out.append({m.kindWord(), m.date, m.document, m.supplier, m.total, m.number});
    }
    return out;
}

std::optional<Loaded<StockMovement>> MovementStore::load(const QString& number) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(kMovements.selectListed(kRowsOfNumber), {number});
    std::optional<Loaded<StockMovement>> loaded;
    while (rows.next()) {
        const MovementRow row = kMovements.read(rows);
        if (!loaded)
            loaded = Loaded<StockMovement>{row.movement, LoadedRow(kTable, kNumber, number, savedColumns(), LoadedRow::Extent::AllRows)};
        loaded->row.take(rows);
        loaded->record.lines.append(row.line);
    }
    return loaded;
}

SavedRecord MovementStore::save(const StockMovement& movement, const LoadedRow& loaded) const
{
    // The window refuses these at the boxes; nothing beyond them is stored.
    if (!movement.total.withinLimit()) throw DbError(Money::tooLargeMessage());
    for (const StockMovementLine& line : movement.lines) {
        if (!line.quantity.withinLimit()) throw DbError(Quantity::tooLargeMessage());
        if (!line.cost.withinLimit() || !line.subtotal.withinLimit()) throw DbError(Money::tooLargeMessage());
    }
    UnitOfWork work(folder_, QStringList{kFile, Products::kFile});
    SavedRecord saved{movement.number, {}, false};
    if (loaded.isLoaded()) {
        // Rows another desk changed or deleted are neither undone nor written over.
        saved.outcome = loaded.recheck(work.db());
        if (!saved.written()) return saved;
        saved.added = !undo(work, movement.number);
    } else {
        saved = work.db().takeCode(kTable, kNumber, movement.number, kNumberWidth);
        saved.added = true;
    }
    const QString products = work.table(Products::kFile, Products::kTable);
    MovementRow row{movement, {}};
    row.movement.number = saved.code;
    row.movement.lines.clear();
    for (const StockMovementLine& line : movement.lines) {
        row.line = line;
        // Through the data layer, which stores the day's text as a day.
        kMovements.insertRow(work.db(), kMovements.fields(row));
        const Quantity effect = effectOf(movement.kind, line.quantity);
        // A code that is no registered product has no stock to move.
        if (!effect.isZero()) (void)ProductStore::addToStockOfCode(work.db(), products, line.code, effect);
    }
    work.commit();
    return saved;
}

SaveOutcome MovementStore::remove(const LoadedRow& loaded) const
{
    UnitOfWork work(folder_, QStringList{kFile, Products::kFile});
    // Read under the write lock: while the rows are as loaded, these are the
    // loaded lines, and only they are taken back.
    const Moves moves = loaded.found() ? movesOf(work, loaded.key().toString()) : Moves();
    const SaveOutcome outcome = loaded.remove(work.db());
    if (outcome != SaveOutcome::Saved) return outcome;
    takeBack(work, moves);
    work.commit();
    return outcome;
}

}  // namespace kv::sales
