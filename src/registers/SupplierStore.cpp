#include "registers/SupplierStore.h"

#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::registers {

namespace {

// A contact's row: the supplier's code beside the contact.
struct ContactRow : Contact {
    QString supplier;
};

// A carrier of the carrier list.
struct Carrier {
    QString code;
    QString name;
};

// columns: the suppliers, their contacts and the carriers, and the orders
// they are listed in
const FieldColumn<Supplier> kSupplierColumns[] = {
    {"A1", &Supplier::code},
    {"A2", &Supplier::companyName},
    {"A3", &Supplier::tradeName},
    {"A4", &Supplier::registered, Kept::AsShown},
    {"A5", &Supplier::phone},
    {"A6", &Supplier::secondPhone},
    {"A7", &Supplier::fax},
    {"A8", &Supplier::taxNumber},
    {"A9", &Supplier::stateRegistration},
    {"A10", &Supplier::address},
    {"A11", &Supplier::district},
    {"A14", &Supplier::city},
    {"A15", &Supplier::state},
    {"A16", &Supplier::postalCode},
    {"A17", &Supplier::site},
    {"A18", &Supplier::bank},
    {"A19", &Supplier::branch},
    {"A20", &Supplier::productLine},
    {"A21", &Supplier::account},
    {"A24", &Supplier::carrier},
    {"A34", &Supplier::notes},
};
const RecordTable<Supplier> kSuppliers("FORNEx.MDB", "CLI", kSupplierColumns, {&Supplier::code});
const FieldColumn<ContactRow> kContactColumns[] = {
    {"CD", &ContactRow::supplier},
    {"A1", &Contact::name},
    {"A2", &Contact::email},
    {"A3", &Contact::birthday},
};
const RecordTable<ContactRow> kContacts("FORNE2.Mdb", "CLI", kContactColumns, {&ContactRow::supplier});
const FieldColumn<Carrier> kCarrierColumns[] = {
    {"A1", &Carrier::code},
    {"A2", &Carrier::name},
};
const RecordTable<Carrier> kCarriers("TRAN.mdb", "cli", kCarrierColumns, {&Carrier::code});
const QString kByName = QStringLiteral("WHERE A2 = ? ORDER BY rowid LIMIT 1");
const QString kInNameOrder = QStringLiteral("ORDER BY A2, rowid");
const QString kContactsOf = QStringLiteral("WHERE CD = ? ORDER BY rowid");
// Codes sort by their number, so that "1000000" follows "999999"; equal
// numbers by their text, then in the order they were stored.
const QString kCodesInOrder = QStringLiteral("SELECT A1 FROM CLI ORDER BY CAST(A1 AS INTEGER), A1, rowid");
const QString kFirstCode = kCodesInOrder + QStringLiteral(" LIMIT 1");
const QString kLastCode =
    QStringLiteral("SELECT A1 FROM CLI ORDER BY CAST(A1 AS INTEGER) DESC, A1 DESC, rowid DESC LIMIT 1");
// end columns

const QString kCode = kSuppliers.column(&Supplier::code);
const QString kName = kSuppliers.column(&Supplier::companyName);
// A contact is rechecked by what the list shows of it.
const QStringList kContactShown{kContacts.column(&Contact::name), kContacts.column(&Contact::email),
                                kContacts.column(&Contact::birthday)};

// The first supplier the statement reads, with its row, keyed by the
// supplier's code as stored. A code that no supplier holds reads a row that
// holds none, and a name none has reads no row at all.
Loaded<std::optional<Supplier>> loadFirst(const Connection& db, const QString& sql, const QString& value, bool byCode)
{
    Rows rows = db.query(sql, {value});
    Loaded<std::optional<Supplier>> loaded;
    if (!rows.next()) {
        if (byCode) loaded.row = kSuppliers.loadedRow({value});
        return loaded;
    }
    loaded.record = kSuppliers.read(rows);
    loaded.row = kSuppliers.loadedRow({loaded.record->code});
    loaded.row.take(rows);
    return loaded;
}

Loaded<QList<Contact>> loadContactsOf(const Connection& db, const QString& code)
{
    Loaded<QList<Contact>> loaded{{}, LoadedRow(kContacts.table(), kContacts.keyColumns().value(0), code, kContactShown,
                                                LoadedRow::Extent::AllRows)};
    Rows rows = db.query(kContacts.selectListed(kContactsOf), {code});
    while (rows.next()) {
        loaded.record.append(kContacts.read(rows));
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
    return kSuppliers.columnNames();
}

SupplierStore::SupplierStore(DataFolder folder) : folder_(std::move(folder)) {}

QString SupplierStore::nextCode() const
{
    return Connection::open(folder_, kSuppliers.file()).nextCode(kSuppliers.table(), kCode, kCodeWidth);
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
    return loadFirst(Connection::open(folder_, kSuppliers.file()), kSuppliers.selectByKey(), code, true);
}

Loaded<std::optional<Supplier>> SupplierStore::loadByName(const QString& name) const
{
    return loadFirst(Connection::open(folder_, kSuppliers.file()), kSuppliers.selectListed(kByName), name, false);
}

Namesakes SupplierStore::namesakes(const QString& name, const QString& shownCode) const
{
    return kv::namesakes(Connection::open(folder_, kSuppliers.file()), kSuppliers.table(), kCode, kName, name, shownCode);
}

Loaded<QList<Contact>> SupplierStore::loadContacts(const QString& code) const
{
    return loadContactsOf(Connection::open(folder_, kContacts.file()), code);
}

QList<Supplier> SupplierStore::allByName() const
{
    return kSuppliers.listed(Connection::open(folder_, kSuppliers.file()), kInNameOrder);
}

QStringList SupplierStore::namesOfEveryRow() const
{
    return kSuppliers.valuesOfEveryRow(Connection::open(folder_, kSuppliers.file()), &Supplier::companyName);
}

QStringList SupplierStore::carriers() const
{
    QStringList out;
    for (const Carrier& c : kCarriers.listed(Connection::open(folder_, kCarriers.file()), kInNameOrder)) out << c.name;
    return out;
}

SavedRecord SupplierStore::save(Supplier supplier, const QList<Contact>& contacts, const LoadedRow& loaded,
                                 const LoadedRow& loadedContacts) const
{
    UnitOfWork work(folder_, {kSuppliers.file(), kContacts.file()});
    const Connection& db = work.db();
    const QString suppliers = work.table(kSuppliers.file(), kSuppliers.table());
    const QString people = work.table(kContacts.file(), kContacts.table());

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
    supplier.code = saved.code;

    saved.added = kSuppliers.save(db, supplier, suppliers);
    kContacts.remove(db, {supplier.code}, people);
    for (const Contact& c : contacts) kContacts.insert(db, ContactRow{c, supplier.code}, people);
    work.commit();
    return saved;
}

SaveOutcome SupplierStore::remove(const QString& shownCode, const LoadedRow& loaded, const LoadedRow& loadedContacts) const
{
    // A code typed over the loaded supplier's names no supplier the window loaded.
    if (!loaded.isLoaded() || loaded.key().toString() != shownCode) return SaveOutcome::DeletedElsewhere;
    UnitOfWork work(folder_, {kSuppliers.file(), kContacts.file()});
    const Connection& db = work.db();
    const QString people = work.table(kContacts.file(), kContacts.table());
    if (const SaveOutcome o = loaded.remove(db, work.table(kSuppliers.file(), kSuppliers.table())); o != SaveOutcome::Saved)
        return o;
    // The contacts are part of the supplier: changed meanwhile, the supplier
    // stays too (the unit of work is rolled back).
    if (!loadedContacts.isLoaded() || loadedContacts.key() != loaded.key() ||
        loadedContacts.recheck(db, people) != SaveOutcome::Saved)
        return SaveOutcome::ChangedElsewhere;
    kContacts.remove(db, {shownCode}, people);
    work.commit();
    return SaveOutcome::Saved;
}

QStringList SupplierStore::codesInOrder() const
{
    QStringList out;
    Rows rows = Connection::open(folder_, kSuppliers.file()).query(kCodesInOrder);
    while (rows.next()) out << rows.text(kCode);
    return out;
}

SupplierStore::Step SupplierStore::stepTo(const QString& code) const
{
    Loaded<std::optional<Supplier>> loaded = loadByCode(code);
    return {true, std::move(loaded.record), std::move(loaded.row)};
}

SupplierStore::Step SupplierStore::end(bool last) const
{
    const QVariant code = Connection::open(folder_, kSuppliers.file()).scalar(last ? kLastCode : kFirstCode);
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
