#include "cashbook/CashBook.h"

#include "base/StoredWords.h"
#include "data/FieldColumns.h"
#include "data/LoadedRow.h"

namespace kv::cashbook {

namespace {

using Col = ColumnOf<CashEntry>;

// columns: the cash book's entries (table CADA of Caixa.Mdb), one column a
// field in the order of CashField, and the statements that read and delete them.
const Col kEntryColumns[] = {
    textColumn<&CashEntry::code>("codigo"),
    dayColumn<&CashEntry::date>("A1"),
    {"A2", [](const CashEntry& e) { return e.kindWord(); }, [](CashEntry& e, const QString& t) { e.setKindWord(t); }},
    textColumn<&CashEntry::document>("A3"),
    textColumn<&CashEntry::form>("A4"),
    {"A5", [](const CashEntry& e) { return e.amount.format(); },
     [](CashEntry& e, const QString& t) { e.amount = Money::read(t).value_or(Money()); }},
    textColumn<&CashEntry::description>("A6"),
    textColumn<&CashEntry::costCentre>("NOME"),
    textColumn<&CashEntry::modality>("A11"),
    textColumn<&CashEntry::deskMark>("A13"),
    textColumn<&CashEntry::teacher>("A100"),
    textColumn<&CashEntry::plan>("PLANO"),
};

const QString kSelectAll = QStringLiteral("SELECT * FROM %1 ");
const QString kOnDay = QStringLiteral("WHERE A1 = ? ORDER BY length(codigo), codigo");
const QString kBetween = QStringLiteral("WHERE A1 BETWEEN ? AND ? ORDER BY A1, length(codigo), codigo");
const QString kByDate = QStringLiteral("ORDER BY A1, length(codigo), codigo");
const QString kWithCode = QStringLiteral("WHERE codigo = ? ORDER BY length(codigo), codigo");
const QString kOfDocument = QStringLiteral("WHERE A3 = ? AND A6 = ? ORDER BY length(codigo), codigo");
const QString kCodeOrder = QStringLiteral("length(codigo), codigo");
const QString kFirstOfCode = QStringLiteral("SELECT rowid AS kv_rowid, * FROM %1 WHERE codigo = ? ORDER BY rowid LIMIT 1");
const QString kDeleteRow = QStringLiteral("DELETE FROM %1 WHERE rowid = ?");
// %2 the column set, %3 the key.
const QString kSetFirstOfKey = QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = (SELECT rowid FROM %1 WHERE %3 = ? ORDER BY rowid LIMIT 1)");
const QString kOfCentre = QStringLiteral("SELECT 1 FROM %1 WHERE A3 = ? AND NOME = ? LIMIT 1");
const QString kDeleteDocument = QStringLiteral("DELETE FROM %1 WHERE A3 = ? AND A6 = ?");
// The directions compare as CashTotals::add compares them: letter case counting.
const QString kTotals = QStringLiteral("SELECT count(*), kv_money_sum(CASE WHEN %2 = ? THEN A5 END), "
                                       "kv_money_sum(CASE WHEN %2 = ? THEN A5 END), max(kv_cents(A5)), min(kv_cents(A5)) "
                                       "FROM %1");
const QString kKind = QStringLiteral("A2");
const QList<KeyedPages::Key> kPageKeys{{QStringLiteral("A1")}, {QStringLiteral("length(codigo)")},
                                       {QStringLiteral("codigo")}, {QStringLiteral("rowid")}};
// end columns

static_assert(std::size(kEntryColumns) == std::size_t(CashField::Plan) + 1, "one column a field");

// The fields every writer fills; the fee receipt's and the plan are added
// only by the writers that fill them (A10, the receipt's spare, stays NULL).
constexpr CashField kWrittenByAll[] = {CashField::Date,   CashField::Kind,        CashField::Document,
                                       CashField::Form,   CashField::Amount,      CashField::Description,
                                       CashField::CostCentre};
constexpr CashField kDeskCredit[] = {CashField::Modality, CashField::DeskMark, CashField::Teacher};

// The day and the amount go to the file as they are held, so that the file
// compares and sums them; the rest as their texts.
QVariant storedValue(const CashEntry& e, CashField field)
{
    if (field == CashField::Date) return e.date;
    if (field == CashField::Amount) return QVariant::fromValue(e.amount);
    return kEntryColumns[int(field)].write(e);
}

const StoredWords<CashKind> kCashKindWords{{{CashKind::Credit, kCredit}, {CashKind::Debit, kDebit}}, CashKind::Other};

}  // namespace

QString CashEntry::kindWord() const
{
    return kCashKindWords.wordOf(kind, otherKind);
}

void CashEntry::setKindWord(const QString& word)
{
    kCashKindWords.read(word, kind, otherKind);
}

CashEntry cashEntry(CashKind kind, const QDate& date, const QString& document, const Money& amount,
                    const QString& description)
{
    CashEntry e;
    e.kind = kind;
    e.date = date;
    e.document = document;
    e.amount = amount;
    e.description = description;
    return e;
}

QString cashColumn(CashField field)
{
    return QString::fromLatin1(kEntryColumns[int(field)].name);
}

std::span<const ColumnOf<CashEntry>> cashEntryColumns()
{
    return kEntryColumns;
}

CashEntry cashEntryOf(const Rows& rows)
{
    CashEntry e;
    for (const Col& c : kEntryColumns) c.read(e, rows.text(QString::fromLatin1(c.name)));
    return e;
}

void CashTotals::add(const CashEntry& entry)
{
    if (entry.kind == CashKind::Debit)
        debits += entry.amount;
    else if (entry.kind == CashKind::Credit)
        credits += entry.amount;
}

CashTotals totalsOf(const QList<CashEntry>& entries)
{
    CashTotals t;
    for (const CashEntry& e : entries) t.add(e);
    return t;
}

QString cashCodeOrder()
{
    return kCodeOrder;
}

QString CashBook::add(const UnitOfWork& work, const CashEntry& entry)
{
    if (!entry.date.isValid())
        throw DbError::refusedValue(cashColumn(CashField::Date), QStringLiteral("Data inválida"),
                                    QStringLiteral("tem uma data inválida"), QString());
    const QString table = work.table(kCashFile, kCashTable);
    const QString code = work.db().nextCode(table, cashColumn(CashField::Code), 7);
    QList<CashField> written(std::begin(kWrittenByAll), std::end(kWrittenByAll));
    if (!entry.deskMark.isEmpty()) written.append(QList<CashField>(std::begin(kDeskCredit), std::end(kDeskCredit)));
    if (!entry.plan.isEmpty()) written.append(CashField::Plan);
    Fields fields{{cashColumn(CashField::Code), code}};
    for (CashField f : written) fields.append({cashColumn(f), storedValue(entry, f)});
    work.db().insert(table, fields);
    return code;
}

QString CashBook::add(const CashEntry& entry) const
{
    UnitOfWork work(folder_, QStringList{kCashFile});
    const QString code = add(work, entry);
    work.commit();
    return code;
}

SaveOutcome CashBook::remove(const CashEntry& listed) const
{
    UnitOfWork work(folder_, QStringList{kCashFile});
    std::optional<qint64> rowId;
    {
        Rows rows = work.db().query(kFirstOfCode.arg(kCashTable), {listed.code});
        if (!rows.next()) return SaveOutcome::DeletedElsewhere;
        if (cashEntryOf(rows) != listed) return SaveOutcome::ChangedElsewhere;
        rowId = rows.integer(QStringLiteral("kv_rowid"));
    }
    work.db().exec(kDeleteRow.arg(kCashTable), {*rowId});
    work.commit();
    return SaveOutcome::Saved;
}

SaveOutcome CashBook::changeField(qint64 rowId, const QMap<QString, QString>& listed, const QString& field,
                                  const QVariant& value) const
{
    const QString code = listed.value(cashColumn(CashField::Code));
    // Entries written before the book numbered them have no code of their own.
    const LoadedRow row = code.isEmpty() ? LoadedRow::listed(kCashTable, QStringLiteral("rowid"), rowId, listed)
                                         : LoadedRow::listed(kCashTable, cashColumn(CashField::Code), code, listed);
    UnitOfWork work(folder_, QStringList{kCashFile});
    if (const SaveOutcome o = row.recheck(work.db()); o != SaveOutcome::Saved) return o;
    work.db().exec(kSetFirstOfKey.arg(kCashTable, sqlName(field), code.isEmpty() ? QStringLiteral("rowid") : cashColumn(CashField::Code)),
                   {value, code.isEmpty() ? QVariant(rowId) : QVariant(code)});
    work.commit();
    return SaveOutcome::Saved;
}

int CashBook::removeEntries(const UnitOfWork& work, const QString& document, const QString& description)
{
    return work.db().exec(kDeleteDocument.arg(work.table(kCashFile, kCashTable)), {document, description});
}

QList<CashEntry> CashBook::entriesOf(const QDate& day) const
{
    return read(kSelectAll.arg(kCashTable) + kOnDay, {day});
}

QList<CashEntry> CashBook::entriesOf(const QString& document, const QString& description) const
{
    return read(kSelectAll.arg(kCashTable) + kOfDocument, {document, description});
}

bool CashBook::hasEntryOf(const QString& document, const QString& costCentre) const
{
    const Connection db = Connection::open(folder_, kCashFile);
    return db.scalar(kOfCentre.arg(kCashTable), {document, costCentre}).isValid();
}

QList<CashEntry> CashBook::allEntries() const
{
    return read(kSelectAll.arg(kCashTable) + kByDate, {});
}

namespace {

QList<CashEntry> entriesRead(const Connection& db, const QString& sql, const QVariantList& params)
{
    Rows r = db.query(sql, params);
    QList<CashEntry> out;
    while (r.next()) out.append(cashEntryOf(r));
    return out;
}

}  // namespace

QList<CashEntry> CashBook::entriesOf(const UnitOfWork& work, const QDate& day)
{
    return entriesRead(work.db(), kSelectAll.arg(work.table(kCashFile, kCashTable)) + kOnDay, {day});
}

QList<CashEntry> CashBook::entriesBetween(const UnitOfWork& work, const QDate& from, const QDate& to)
{
    return entriesRead(work.db(), kSelectAll.arg(work.table(kCashFile, kCashTable)) + kBetween, {from, to});
}

CashBook::BookTotals CashBook::allTotals() const
{
    const Connection db = Connection::open(folder_, kCashFile, {}, FileReads::FewRows);
    Rows r = db.query(kTotals.arg(kCashTable, caseExact(kKind)), {kDebit, kCredit});
    BookTotals out;
    if (!r.next()) return out;
    out.entries = r.value(0).toLongLong();
    out.totals.debits = Money::fromCents(r.value(1).toLongLong());
    out.totals.credits = Money::fromCents(r.value(2).toLongLong());
    out.highest = Money::fromCents(r.value(3).toLongLong());
    out.lowest = Money::fromCents(r.value(4).toLongLong());
    return out;
}

CashPages::CashPages(const DataFolder& folder)
    : pages_(folder, {kCashFile, kCashTable, QStringLiteral("*"), {}, {}, kPageKeys, {}})
{
}

QList<CashEntry> CashPages::at(qint64 first, int count)
{
    return pages_.rowsAt<CashEntry>(first, count, [](const Rows& rows) { return cashEntryOf(rows); });
}

QList<CashEntry> CashPages::next(int count)
{
    QList<CashEntry> out;
    pages_.next(count, [&](const Rows& rows) { out.append(cashEntryOf(rows)); });
    return out;
}

std::optional<CashEntry> CashBook::find(const QString& code) const
{
    const QList<CashEntry> found = read(kSelectAll.arg(kCashTable) + kWithCode, {code});
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QList<CashEntry> CashBook::read(const QString& sql, const QVariantList& params) const
{
    return entriesRead(Connection::open(folder_, kCashFile), sql, params);
}

}  // namespace kv::cashbook
