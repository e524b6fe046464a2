#include "registers/SupplierStore.h"

#include "data/Database.h"

namespace kv::registers {

const QString SupplierStore::kSupplierFile = QStringLiteral("FORNEx.MDB");
const QString SupplierStore::kContactFile = QStringLiteral("FORNE2.Mdb");
const QString SupplierStore::kCarrierFile = QStringLiteral("TRAN.mdb");

namespace {

// Codes sort by their number, so that "1000000" follows "999999"; equal
// numbers by their text, then in the order they were stored.
const QString kCodeOrder = QStringLiteral("CAST(A1 AS INTEGER), A1, rowid");
const QString kCodeOrderBack = QStringLiteral("CAST(A1 AS INTEGER) DESC, A1 DESC, rowid DESC");

Record readRecord(const Rows& rows)
{
    Record r;
    for (const QString& c : SupplierStore::columns()) r.insert(c, rows.text(c));
    return r;
}

// The first supplier whose column holds the value, with its row. The row is
// keyed by the supplier's code; a code that no supplier holds reads a row
// that holds none, and a name none has reads no row at all.
Loaded<std::optional<Record>> loadFirst(const Connection& db, const QString& column, const QString& value)
{
    Rows rows = db.query(QStringLiteral("SELECT * FROM CLI WHERE %1 = ? ORDER BY rowid LIMIT 1").arg(sqlName(column)), {value});
    Loaded<std::optional<Record>> loaded;
    if (!rows.next()) {
        if (column == QStringLiteral("A1"))
            loaded.row = LoadedRow(QStringLiteral("CLI"), QStringLiteral("A1"), value, SupplierStore::columns());
        return loaded;
    }
    loaded.record = readRecord(rows);
    loaded.row = LoadedRow(QStringLiteral("CLI"), QStringLiteral("A1"), rows.text(QStringLiteral("A1")), SupplierStore::columns());
    loaded.row.take(rows);
    return loaded;
}

Loaded<QList<Contact>> loadContactsOf(const Connection& db, const QString& code)
{
    Loaded<QList<Contact>> loaded{{},
                                  LoadedRow(QStringLiteral("CLI"), QStringLiteral("CD"), code,
                                            {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3")},
                                            LoadedRow::Extent::AllRows)};
    Rows rows = db.query(QStringLiteral("SELECT A1, A2, A3 FROM CLI WHERE CD = ? ORDER BY rowid"), {code});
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

const QStringList& SupplierStore::columns()
{
    static const QStringList list{
        QStringLiteral("A1"),  QStringLiteral("A2"),  QStringLiteral("A3"),  QStringLiteral("A4"),  QStringLiteral("A5"),
        QStringLiteral("A6"),  QStringLiteral("A7"),  QStringLiteral("A8"),  QStringLiteral("A9"),  QStringLiteral("A10"),
        QStringLiteral("A11"), QStringLiteral("A14"), QStringLiteral("A15"), QStringLiteral("A16"), QStringLiteral("A17"),
        QStringLiteral("A18"), QStringLiteral("A19"), QStringLiteral("A20"), QStringLiteral("A21"), QStringLiteral("A24"),
        QStringLiteral("A34")};
    return list;
}

SupplierStore::SupplierStore(DataFolder folder) : folder_(std::move(folder)) {}

QString SupplierStore::nextCode() const
{
    return Connection::open(folder_, kSupplierFile).nextCode(QStringLiteral("CLI"), QStringLiteral("A1"), kCodeWidth);
}

std::optional<Record> SupplierStore::findByCode(const QString& code) const
{
    return loadByCode(code).record;
}

std::optional<Record> SupplierStore::findByName(const QString& name) const
{
    return loadByName(name).record;
}

QList<Contact> SupplierStore::contacts(const QString& code) const
{
    return loadContacts(code).record;
}

Loaded<std::optional<Record>> SupplierStore::loadByCode(const QString& code) const
{
    return loadFirst(Connection::open(folder_, kSupplierFile), QStringLiteral("A1"), code);
}

Loaded<std::optional<Record>> SupplierStore::loadByName(const QString& name) const
{
    return loadFirst(Connection::open(folder_, kSupplierFile), QStringLiteral("A2"), name);
}

Loaded<QList<Contact>> SupplierStore::loadContacts(const QString& code) const
{
    return loadContactsOf(Connection::open(folder_, kContactFile), code);
}

QList<Record> SupplierStore::allByName() const
{
    QList<Record> out;
    const Connection db = Connection::open(folder_, kSupplierFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CLI ORDER BY A2, rowid"));
    while (rows.next()) out.append(readRecord(rows));
    return out;
}

QStringList SupplierStore::carriers() const
{
    QStringList out;
    const Connection db = Connection::open(folder_, kCarrierFile);
    Rows rows = db.query(QStringLiteral("SELECT A2 FROM cli ORDER BY A2, rowid"));
    while (rows.next()) out << rows.text(0);
    return out;
}

SavedRecord SupplierStore::save(Record record, const QList<Contact>& contacts, const LoadedRow& loaded,
                                 const LoadedRow& loadedContacts) const
{
    UnitOfWork work(folder_, {kSupplierFile, kContactFile});
    const Connection& db = work.db();
    const QString suppliers = work.table(kSupplierFile, QStringLiteral("CLI"));
    const QString people = work.table(kContactFile, QStringLiteral("CLI"));

    QString code = record.value(QStringLiteral("A1"));
    if (code.isEmpty()) {
        code = db.nextCode(suppliers, QStringLiteral("A1"), kCodeWidth);
        // A new supplier never lands on a stored one, whatever the codes hold.
        const QString taken = QStringLiteral("SELECT 1 FROM %1 WHERE A1 = ?").arg(suppliers);
        while (db.scalar(taken, {code}).isValid())
            code = QStringLiteral("%1").arg(code.toLongLong() + 1, kCodeWidth, 10, QLatin1Char('0'));
        record.insert(QStringLiteral("A1"), code);
    }
    SavedRecord saved{code, {}, false};
    // What was read under another code (a code typed over) says nothing of this one.
    if (loaded.isLoaded() && loaded.key().toString() == code) saved.outcome = loaded.recheck(db, suppliers);
    if (saved.written() && loadedContacts.isLoaded() && loadedContacts.key().toString() == code &&
        loadedContacts.recheck(db, people) != SaveOutcome::Saved)
        saved.outcome = SaveOutcome::ChangedElsewhere;
    if (!saved.written()) return saved;

    Fields fields;
    for (const QString& c : columns()) fields.append({c, record.value(c)});
    saved.added = db.save(suppliers, QStringLiteral("A1"), code, fields);

    db.exec(QStringLiteral("DELETE FROM %1 WHERE CD = ?").arg(people), {code});
    for (const Contact& c : contacts)
        db.insert(people, {{QStringLiteral("CD"), code},
                           {QStringLiteral("A1"), c.name},
                           {QStringLiteral("A2"), c.email},
                           {QStringLiteral("A3"), c.birthday}});
    work.commit();
    return saved;
}

bool SupplierStore::remove(const QString& code) const
{
    UnitOfWork work(folder_, {kSupplierFile, kContactFile});
    const Connection& db = work.db();
    const QString suppliers = work.table(kSupplierFile, QStringLiteral("CLI"));
    const int removed = db.exec(
        QStringLiteral("DELETE FROM %1 WHERE rowid = (SELECT rowid FROM %1 WHERE A1 = ? ORDER BY rowid LIMIT 1)").arg(suppliers),
        {code});
    if (removed == 0) return false;
    db.exec(QStringLiteral("DELETE FROM %1 WHERE CD = ?").arg(work.table(kContactFile, QStringLiteral("CLI"))), {code});
    work.commit();
    return true;
}

QStringList SupplierStore::codesInOrder() const
{
    QStringList out;
    const Connection db = Connection::open(folder_, kSupplierFile);
    Rows rows = db.query(QStringLiteral("SELECT A1 FROM CLI ORDER BY %1").arg(kCodeOrder));
    while (rows.next()) out << rows.text(0);
    return out;
}

SupplierStore::Step SupplierStore::stepTo(const QString& code) const
{
    Loaded<std::optional<Record>> loaded = loadByCode(code);
    return {true, std::move(loaded.record), std::move(loaded.row)};
}

SupplierStore::Step SupplierStore::end(bool last) const
{
    const QVariant code = Connection::open(folder_, kSupplierFile)
                              .scalar(QStringLiteral("SELECT A1 FROM CLI ORDER BY %1 LIMIT 1").arg(last ? kCodeOrderBack : kCodeOrder));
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
