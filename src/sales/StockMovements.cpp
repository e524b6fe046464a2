#include "sales/StockMovements.h"

#include "data/Database.h"
#include "sales/ProductStore.h"

namespace kv::sales {

namespace {

const QString kFile = QStringLiteral("movi.MDB");

// The columns a save writes on every row of its number.
const QStringList& savedColumns()
{
    static const QStringList columns{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a4"), QStringLiteral("a5"),
                                     QStringLiteral("a6"), QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p3"),
                                     QStringLiteral("p4"), QStringLiteral("p5")};
    return columns;
}

// The stock change of one stored or new line: + for an entry, − for an exit,
// nothing for any other operation text.
Quantity effectOf(const QString& operation, const QString& quantity)
{
    const Quantity q = Quantity::parseOrZero(quantity);
    if (operation == kEntrada) return q;
    if (operation == kSaida) return -q;
    return {};
}

// Takes back what the stored rows of the number had moved, then deletes
// them; answers whether there were any.
bool undo(const UnitOfWork& work, const QString& number)
{
    const QString products = work.table(Products::kFile, Products::kTable);
    QList<QPair<QString, Quantity>> moves;
    {
        Rows rows = work.db().query(QStringLiteral("SELECT a1, p2, p3 FROM movi WHERE cd = ? ORDER BY rowid"), {number});
        while (rows.next()) moves.append({rows.text(1), effectOf(rows.text(0), rows.text(2))});
    }
    for (const auto& [code, effect] : moves)
        // A product deleted since has no stock to take back.
        if (!effect.isZero()) (void)ProductStore::addToStock(work.db(), products, QStringLiteral("CD"), code, -effect);
    return work.db().exec(QStringLiteral("DELETE FROM movi WHERE cd = ?"), {number}) > 0;
}

}  // namespace

QString operationOf(const QString& typed)
{
    const QString upper = typed.trimmed().toUpper();
    return upper == kSaida ? kSaida : kEntrada;
}

QString lineSubtotal(const QString& quantity, const QString& cost)
{
    return Money::parseOrZero(cost).times(Quantity::parseOrZero(quantity)).format();
}

std::optional<QString> movementLineRefusal(const QString& quantity, const QString& cost)
{
    if (Quantity::isTooLarge(quantity)) return Quantity::tooLargeMessage();
    if (Money::isTooLarge(cost)) return Money::tooLargeMessage();
    if (!Money::parseOrZero(cost).times(Quantity::parseOrZero(quantity)).withinLimit()) return Money::tooLargeMessage();
    return std::nullopt;
}

MovementStore::MovementStore(DataFolder folder) : folder_(std::move(folder)) {}

QString MovementStore::nextNumber() const
{
    return Connection::open(folder_, kFile).nextCode(QStringLiteral("movi"), QStringLiteral("cd"), kNumberWidth);
}

QList<MovementEntry> MovementStore::registered() const
{
    QList<MovementEntry> out;
    const Connection db = Connection::open(folder_, kFile);
    // Every row of a number carries the same header: one entry per number.
    Rows rows = db.query(QStringLiteral("SELECT a1, a2, a4, a5, a6, cd FROM movi GROUP BY cd "
                                        "ORDER BY a2 DESC, length(cd) DESC, cd DESC"));
    while (rows.next())
        out.append({rows.text(0), rows.text(1), rows.text(2), rows.text(3), Money::parseOrZero(rows.text(4)).format(),
                    rows.text(5)});
    return out;
}

std::optional<Loaded<Movement>> MovementStore::load(const QString& number) const
{
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM movi WHERE cd = ? ORDER BY rowid"), {number});
    std::optional<Loaded<Movement>> loaded;
    while (rows.next()) {
        if (!loaded)
            loaded = Loaded<Movement>{
                Movement{rows.text(QStringLiteral("cd")), rows.text(QStringLiteral("a1")), rows.text(QStringLiteral("a2")),
                         rows.text(QStringLiteral("a4")), rows.text(QStringLiteral("a5")), rows.text(QStringLiteral("a6")), {}},
                LoadedRow(QStringLiteral("movi"), QStringLiteral("cd"), number, savedColumns(), LoadedRow::Extent::AllRows)};
        loaded->row.take(rows);
        loaded->record.lines.append({rows.text(QStringLiteral("p1")), rows.text(QStringLiteral("p2")),
                                     rows.text(QStringLiteral("p3")), Money::parseOrZero(rows.text(QStringLiteral("p4"))).format(),
                                     Money::parseOrZero(rows.text(QStringLiteral("p5"))).format()});
    }
    return loaded;
}

SavedRecord MovementStore::save(const Movement& movement, const LoadedRow& loaded) const
{
    // The window refuses these at the boxes; nothing beyond them is stored.
    if (Money::isTooLarge(movement.total)) throw DbError(Money::tooLargeMessage());
    for (const MovementLine& line : movement.lines) {
        if (Quantity::isTooLarge(line.quantity)) throw DbError(Quantity::tooLargeMessage());
        if (Money::isTooLarge(line.cost) || Money::isTooLarge(line.subtotal)) throw DbError(Money::tooLargeMessage());
    }
    UnitOfWork work(folder_, QStringList{kFile, Products::kFile});
    SavedRecord saved{movement.number, {}, false};
    if (loaded.isLoaded()) {
        // Rows another desk changed or deleted are neither undone nor written over.
        saved.outcome = loaded.recheck(work.db());
        if (!saved.written()) return saved;
        saved.added = !undo(work, movement.number);
    } else {
        saved = work.db().takeCode(QStringLiteral("movi"), QStringLiteral("cd"), movement.number, kNumberWidth);
        saved.added = true;
    }
    const QString products = work.table(Products::kFile, Products::kTable);
    for (const MovementLine& line : movement.lines) {
        work.db().insert(QStringLiteral("movi"), {{QStringLiteral("cd"), saved.code},
                                                  {QStringLiteral("a1"), movement.operation},
                                                  {QStringLiteral("a2"), movement.date},
                                                  {QStringLiteral("a4"), movement.document},
                                                  {QStringLiteral("a5"), movement.supplier},
                                                  {QStringLiteral("a6"), movement.total},
                                                  {QStringLiteral("p1"), line.description},
                                                  {QStringLiteral("p2"), line.code},
                                                  {QStringLiteral("p3"), line.quantity},
                                                  {QStringLiteral("p4"), line.cost},
                                                  {QStringLiteral("p5"), line.subtotal}});
        const Quantity effect = effectOf(movement.operation, line.quantity);
        // A code that is no registered product has no stock to move.
        if (!effect.isZero()) (void)ProductStore::addToStock(work.db(), products, QStringLiteral("CD"), line.code, effect);
    }
    work.commit();
    return saved;
}

void MovementStore::remove(const QString& number) const
{
    UnitOfWork work(folder_, QStringList{kFile, Products::kFile});
    (void)undo(work, number);
    work.commit();
}

}  // namespace kv::sales
