#include "registers/SupplierStore.h"

#include "base/Dates.h"
#include "data/ColumnMap.h"
#include "data/Database.h"
#include "data/MappedRows.h"

namespace kv::registers {

const QString SupplierStore::kSupplierFile = QStringLiteral("FORNEx.MDB");
const QString SupplierStore::kContactFile = QStringLiteral("FORNE2.Mdb");
const QString SupplierStore::kCarrierFile = QStringLiteral("TRAN.mdb");

namespace {

// The supplier file's columns.
using Col = ColumnOf<Supplier>;
#define KV_TEXT(column, field) \
    {column, [](const Supplier& s) { return s.field; }, [](Supplier& s, const QString& t) { s.field = t; }}
const Col kSupplierColumns[] = {
    KV_TEXT("A1", code),
    KV_TEXT("A2", companyName),
    KV_TEXT("A3", tradeName),
    {"A4", [](const Supplier& s) { return dates::show(s.registered); },
     [](Supplier& s, const QString& t) { s.registered = dates::parse(t).value_or(QDate()); }},
    KV_TEXT("A5", phone),
    KV_TEXT("A6", secondPhone),
    KV_TEXT("A7", fax),
    KV_TEXT("A8", taxNumber),
    KV_TEXT("A9", stateRegistration),
    KV_TEXT("A10", address),
    KV_TEXT("A11", district),
    KV_TEXT("A14", city),
    KV_TEXT("A15", state),
    KV_TEXT("A16", postalCode),
    KV_TEXT("A17", site),
    KV_TEXT("A18", bank),
    KV_TEXT("A19", branch),
    KV_TEXT("A20", productLine),
    KV_TEXT("A21", account),
    KV_TEXT("A24", carrier),
    KV_TEXT("A34", notes),
};
#undef KV_TEXT
// columns: the look-up columns of the suppliers, their contacts and the carriers
const QString kCode = QStringLiteral("A1");
const QString kName = QStringLiteral("A2");
// A contact's row: the supplier's code, then the contact's name, e-mail and birthday.
const QString kContactCode = QStringLiteral("CD");
const QStringList kContactColumns{QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")};
const QString kCarrierNames = QStringLiteral("SELECT A2 FROM cli ORDER BY A2, rowid");
// end columns

// Codes sort by their number, so that "1000000" follows "999999"; equal
// numbers by their text, then in the order they were stored.
const QString kCodeOrder = QStringLiteral("CAST(%1 AS INTEGER), %1, rowid").arg(kCode);
const QString kCodeOrderBack = QStringLiteral("CAST(%1 AS INTEGER) DESC, %1 DESC, rowid DESC").arg(kCode);

Supplier readSupplier(const Rows& rows)
{
    return recordOfRow<Supplier>(kSupplierColumns, rows);
}

// The first supplier whose column holds the value, with its row. The row is
// keyed by the supplier's code; a code that no supplier holds reads a row
// that holds none, and a name none has reads no row at all.
Loaded<std::optional<Supplier>> loadFirst(const Connection& db, const QString& column, const QString& value)
{
    Rows rows = db.query(QStringLiteral("SELECT * FROM CLI WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(sqlName(column)), {value});
    Loaded<std::optional<Supplier>> loaded;
    if (!rows.next()) {
        if (column == kCode) loaded.row = LoadedRow(QStringLiteral("CLI"), kCode, value, SupplierStore::columns());
        return loaded;
    }
    loaded.record = readSupplier(rows);
    loaded.row = LoadedRow(QStringLiteral("CLI"), kCode, rows.text(kCode), SupplierStore::columns());
    loaded.row.take(rows);
    return loaded;
}

Loaded<QList<Contact>> loadContactsOf(const Connection& db, const QString& code)
{
    Loaded<QList<Contact>> loaded{{},
                                  LoadedRow(QStringLiteral("CLI"), kContactCode, code, kContactColumns, LoadedRow::Extent::AllRows)};
    Rows rows = db.query(QStringLiteral("SELECT %1 FROM CLI WHERE %2 = ? ORDER BY rowid")
                             .arg(kContactColumns.join(QStringLiteral(", ")), kContactCode),
                         {code});
    while (rows.next()) {
        loaded.record.append({rows.text(0), rows.text(1), rows.text(2)});
        loaded.row.take(rows);
    }
    return loaded;
}

}  // namespace

QString formatPhone(const QString& text)
{
    if (text.size() == 9) return QLatin1Char('(') + text.left(2) + QLatin1Char(')') + text.mid(2, 3) + QLatin1Char('-') + text.mid(5);
    if (text.size() == 10) return QLatin1Char('(') + text.left(2) + QLatin1Char(')') + text.mid(2, 4) + QLatin1Char('-') + text.mid(6);
    return text;
}

QString birthdayText(const QString& digits)
{
    if (digits.isEmpty()) return QString(QStringLiteral(""));
    // Read as a number and written through "00/00", as the pattern does.
    const QString four = QStringLiteral("%1").arg(digits.left(4).toInt(), 4, 10, QLatin1Char('0'));
    return four.left(2) + QLatin1Char('/') + four.mid(2);
}

QStringList SupplierStore::columns()
{
    return columnNames<Supplier>(kSupplierColumns);
}

SupplierStore::SupplierStore(DataFolder folder) : folder_(std::move(folder)) {}

QString SupplierStore::nextCode() const
{
    return Connection::open(folder_, kSupplierFile).nextCode(QStringLiteral("CLI"), kCode, kCodeWidth);
}

std::optional<Supplier> SupplierStore::findByCode(const QString& code) const
{
    return loadByCode(code).record;
}

std::optional<Supplier> SupplierStore::findByName(const QString& name) const
{
    return loadByName(name).record;
}

QList<Contact> SupplierStore::contacts(const QString& code) const
{
    return loadContacts(code).record;
}

Loaded<std::optional<Supplier>> SupplierStore::loadByCode(const QString& code) const
{
    return loadFirst(Connection::open(folder_, kSupplierFile), kCode, code);
}

Loaded<std::optional<Supplier>> SupplierStore::loadByName(const QString& name) const
{
    return loadFirst(Connection::open(folder_, kSupplierFile), kName, name);
}

Loaded<QList<Contact>> SupplierStore::loadContacts(const QString& code) const
{
    return loadContactsOf(Connection::open(folder_, kContactFile), code);
}

QList<Supplier> SupplierStore::allByName() const
{
    QList<Supplier> out;
    const Connection db = Connection::open(folder_, kSupplierFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CLI ORDER BY %1, rowid").arg(kName));
    while (rows.next()) out.append(readSupplier(rows));
    return out;
}

QStringList SupplierStore::namesOfEveryRow() const
{
    return valuesOfEveryRow(folder_, kSupplierFile, QStringLiteral("CLI"), kName);
}

QStringList SupplierStore::carriers() const
{
    QStringList out;
    const Connection db = Connection::open(folder_, kCarrierFile);
    Rows rows = db.query(kCarrierNames);
    while (rows.next()) out << rows.text(0);
    return out;
}

SavedRecord SupplierStore::save(Supplier supplier, const QList<Contact>& contacts, const LoadedRow& loaded,
                                 const LoadedRow& loadedContacts) const
{
    UnitOfWork work(folder_, {kSupplierFile, kContactFile});
    const Connection& db = work.db();
    const QString suppliers = work.table(kSupplierFile, QStringLiteral("CLI"));
    const QString people = work.table(kContactFile, QStringLiteral("CLI"));

    // Only the loaded supplier is written over under its own code: a code
    // typed over it, or typed for a new one, is a proposal for a new supplier
    // and never lands on another supplier's row.
    SavedRecord saved;
    if (!supplier.code.isEmpty() && loaded.isLoaded() && loaded.key().toString() == supplier.code) {
        saved.code = supplier.code;
        saved.outcome = loaded.recheck(db, suppliers);
        if (saved.written() && loadedContacts.isLoaded() && loadedContacts.key() == loaded.key() &&
            loadedContacts.recheck(db, people) != SaveOutcome::Saved)
            saved.outcome = SaveOutcome::ChangedElsewhere;
    } else {
        saved = db.takeCode(suppliers, kCode, supplier.code, kCodeWidth);
    }
    if (!saved.written()) return saved;
    const QString& code = saved.code;
    supplier.code = code;

    saved.added = db.save(suppliers, kCode, code, fieldsOfRecord<Supplier>(kSupplierColumns, supplier));

    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(people, kContactCode), {code});
    for (const Contact& c : contacts)
        db.insert(people, {{kContactCode, code},
                           {kContactColumns[0], c.name},
                           {kContactColumns[1], c.email},
                           {kContactColumns[2], c.birthday}});
    work.commit();
    return saved;
}

SaveOutcome SupplierStore::remove(const QString& shownCode, const LoadedRow& loaded, const LoadedRow& loadedContacts) const
{
    // A code typed over the loaded supplier's names no supplier the window loaded.
    if (!loaded.isLoaded() || loaded.key().toString() != shownCode) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, {kSupplierFile, kContactFile});
    const Connection& db = work.db();
    const QString people = work.table(kContactFile, QStringLiteral("CLI"));
    if (const SaveOutcome o = loaded.remove(db, work.table(kSupplierFile, QStringLiteral("CLI"))); o != SaveOutcome::Saved)
        return o;
    // The contacts are part of the supplier: changed meanwhile, the supplier
    // stays too (the unit of work is rolled back).
    if (!loadedContacts.isLoaded() || loadedContacts.key() != loaded.key() ||
        loadedContacts.recheck(db, people) != SaveOutcome::Saved)
        return SaveOutcome::ChangedElsewhere;
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(people, kContactCode), {shownCode});
    work.commit();
    return SaveOutcome::Saved;
}

QStringList SupplierStore::codesInOrder() const
{
    QStringList out;
    const Connection db = Connection::open(folder_, kSupplierFile);
    Rows rows = db.query(QStringLiteral("SELECT %2 FROM CLI ORDER BY %1").arg(kCodeOrder, kCode));
    while (rows.next()) out << rows.text(0);
    return out;
}

SupplierStore::Step SupplierStore::stepTo(const QString& code) const
{
    Loaded<std::optional<Supplier>> loaded = loadByCode(code);
    return {true, std::move(loaded.record), std::move(loaded.row)};
}

SupplierStore::Step SupplierStore::end(bool last) const
{
    const QVariant code = Connection::open(folder_, kSupplierFile)
                              .scalar(QStringLiteral("SELECT %2 FROM CLI ORDER BY %1 LIMIT 1").arg(last ? kCodeOrderBack : kCodeOrder, kCode));
    // The record shown is the code's first row, the one its save writes.
    if (!code.isValid()) return {true, std::nullopt, {}};
    return stepTo(code.toString());
}

SupplierStore::Step SupplierStore::browse(Browse step, const QString& code) const
{
    if (step == Browse::First || step == Browse::Last) return end(step == Browse::Last);
    if (code.isEmpty()) return {};
    const QStringList codes = codesInOrder();
    qsizetype at = codes.indexOf(code);
    if (step == Browse::Previous) {
        if (at == 0) return {};
        // A code that no supplier has: the window keeps its fields.
        if (at < 0) return {true, std::nullopt, {}};
        return stepTo(codes[at - 1]);
    }
    if (at < 0) return end(false);
    // Rows that share the code are one step, or the step would never leave them.
    while (at < codes.size() && codes[at] == code) ++at;
    if (at == codes.size()) return {};
    return stepTo(codes[at]);
}

}  // namespace kv::registers
