/*
 * Keeps the cash book, the CADA table of Caixa.Mdb, through one map between columns and the fields
 * of CashEntry. An entry added gets its code inside a unit of work; edits and removals first
 * compare the rows with what the list showed, and answer with an outcome instead of writing when
 * they differ. The lists come in three forms that share the clauses at the top: entries read at
 * once, SQL text with its parameters, and descriptions for paged reading. Sums are made either in
 * SQL or row by row, and the two do not match the direction words in the same way.
 */
#include "cashbook/CashBook.h"

#include "base/EnumWords.h"
#include "data/LoadedRow.h"

namespace kv::cashbook {

namespace {

using Col = FieldColumn<CashEntry>;

// columns: the cash book's entries, one column a field in the order of
// CashField, and the clauses and statements of its listings and sums.
const Col kEntryColumns[] = {
    {"codigo", &CashEntry::code},
    {"A1", &CashEntry::date},
    {"A2", StoredWords<CashEntry>{[](const CashEntry& e) { return e.kindWord(); },
                                  [](CashEntry& e, const QString& t) { e.setKindWord(t); }}},
    {"A3", &CashEntry::document}, {"A4", &CashEntry::form},
    {"A5", &CashEntry::amount},
    {"A6", &CashEntry::description},
    {"NOME", &CashEntry::costCentre},
    {"A11", &CashEntry::modality}, {"A13", &CashEntry::deskMark},
    {"A100", &CashEntry::teacher}, {"PLANO", &CashEntry::plan},
    unusedColumn<CashEntry>("A10"),  // kept by older desks; no entry of this one uses it
};
// Codes are text, so length comes first to order them as numbers: "9" before "10", where plain
// text order would put "10" first.
const QString kOnDay = QStringLiteral("WHERE A1 = ? ORDER BY length(codigo), codigo");
const QString kBetween = QStringLiteral("WHERE A1 BETWEEN ? AND ? ORDER BY A1, length(codigo), codigo");
const QString kByDate = QStringLiteral("ORDER BY A1, length(codigo), codigo");
// The row id settles equal codes, which gives the rows one fixed order; removeEntries() compares
// whole lists and depends on it.
const QString kOfDocument = QStringLiteral("WHERE A3 = ? AND A6 = ? ORDER BY length(codigo), codigo, rowid");
// A code may stand on more than one row; the lowest row id is taken.
const QString kOfCode = QStringLiteral("WHERE codigo = ? ORDER BY rowid LIMIT 1");
const QString kCodeOrder = QStringLiteral("length(codigo), codigo");
// Asks whether such an entry exists, so the first match is enough.
const QString kOfCentre = QStringLiteral("SELECT 1 FROM %1 WHERE A3 = ? AND NOME = ? LIMIT 1");
// An entry as a list shows it: with its row id.
const QString kListedSelect = QStringLiteral("SELECT rowid AS kv_rowid, %2 FROM %1 ");
const QString kRowId = QStringLiteral("kv_rowid");
const QString kRowIdColumn = QStringLiteral("rowid");
const QString kListedPageColumns = QStringLiteral("rowid AS kv_rowid, *");
// The directions compare as CashTotals::add compares them: letter case counting.
const QString kTotals = QStringLiteral("SELECT count(*) AS kv_entries, kv_money_sum(CASE WHEN %2 = ? THEN A5 END) AS kv_debits, "
                                       "kv_money_sum(CASE WHEN %2 = ? THEN A5 END) AS kv_credits, "
                                       "max(kv_cents(A5)) AS kv_highest, min(kv_cents(A5)) AS kv_lowest FROM %1");
// These must match the names given after AS in kTotals and kAmountRange, since the results are
// read by them.
const struct {
    QString entries = QStringLiteral("kv_entries");
    QString debits = QStringLiteral("kv_debits");
    QString credits = QStringLiteral("kv_credits");
    QString highest = QStringLiteral("kv_highest");
    QString lowest = QStringLiteral("kv_lowest");
} kTotalsColumns;
// The search list's statements (each row's id as kv_rowid, for a cell
// edited in place) and the period's sums.
const QString kSelect = QStringLiteral("SELECT rowid AS kv_rowid, * FROM CADA");
// Starts with a space because it is joined straight onto kSelect or kSums. It also brings the
// WHERE that the "AND NOME" clauses need before them.
const QString kInPeriod = QStringLiteral(" WHERE A1 BETWEEN ? AND ?");
const QString kListByDate = QStringLiteral(" ORDER BY A1, ");
const QString kListOfCentre = QStringLiteral(" AND NOME = ? ORDER BY ");
// In the order of CashOrder.
const QStringList kOrderColumns{QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A5"),
                                QStringLiteral("A4"), QStringLiteral("NOME"), QStringLiteral("A6")};
const QString kSums = QStringLiteral("SELECT A2, A5 FROM CADA");
const QString kSumsOfCentre = QStringLiteral(" AND NOME = ?");
// Without WHERE, unlike kInPeriod: this one goes into a listing's where, and amountRange() adds
// the word itself.
const QString kPeriod = QStringLiteral("A1 BETWEEN ? AND ?");
const QString kPeriodOfCentre = QStringLiteral("A1 BETWEEN ? AND ? AND NOME = ?");
// Ends in rowid so that no two rows share a key, even when a code is repeated; kPageKeys does the
// same after the date.
const QList<KeyedPages::Key> kCodeKeys{{QStringLiteral("length(codigo)")}, {QStringLiteral("codigo")}, {QStringLiteral("rowid")}};
const QString kAmountRange = QStringLiteral("SELECT max(kv_cents(A5)) AS kv_highest, min(kv_cents(A5)) AS kv_lowest FROM %1");
const QList<KeyedPages::Key> kPageKeys{{QStringLiteral("A1")}, {QStringLiteral("length(codigo)")},
                                       {QStringLiteral("codigo")}, {QStringLiteral("rowid")}};
// end columns

static_assert(std::size(kEntryColumns) == std::size_t(CashField::Plan) + 2, "one column a field, then A10");

const RecordTable<CashEntry> kEntries("Caixa.Mdb", "CADA", kEntryColumns, {&CashEntry::code});

// Uses the field's number as an index into kEntryColumns. The assert above checks the length alone
// (Plan is 11, plus 2 makes 13 rows), so a row moved out of the order of CashField would give the
// wrong column.
QString columnOf(CashField field)
{
    return QString::fromLatin1(kEntryColumns[int(field)].name);
}

// Other is the fallback kind, and otherKind goes along with kind both in reading and in writing
// the word.
const EnumWords<CashKind> kCashKindWords{{{CashKind::Credit, kCredit}, {CashKind::Debit, kDebit}}, CashKind::Other};

// The query must give the row id as kv_rowid, as kListedSelect and kListedPageColumns do. The
// texts in shown are what a later edit or removal is checked against.
ListedEntry listedEntryOf(const Rows& rows)
{
    ListedEntry out{kEntries.read(rows), {rows.integer(kRowId), {}}};
    for (const QString& c : kEntries.usedColumnNames()) out.row.shown.insert(c, rows.text(c));
    return out;
}

QList<ListedEntry> readListed(const Connection& db, const QString& table, const QString& clauses, const QVariantList& params)
{
    // The clauses are joined after the arg() calls and rely on the space that ends kListedSelect.
    Rows rows = db.query(kListedSelect.arg(sqlName(table), kEntries.selected()) + clauses, params);
    QList<ListedEntry> out;
    while (rows.next()) out << listedEntryOf(rows);
    return out;
}

// Says which row an edit or removal is about, together with the texts the list showed: by code
// when there is one, otherwise by row id.
LoadedRow aimedAt(const ListedRow& listed)
{
    const QString code = listed.shown.value(columnOf(CashField::Code));
    // A row id given again reads as another entry; a code given again, too.
    return code.isEmpty() ? LoadedRow::listed(kCashTable, kRowIdColumn, listed.rowId, listed.shown)
                          : LoadedRow::listed(kCashTable, columnOf(CashField::Code), code, listed.shown);
}

}  // namespace

QString CashEntry::kindWord() const
{
    return kCashKindWords.wordOf(kind, otherKind);
}

void CashEntry::setKindWord(const QString& word)
{
    kCashKindWords.read(word, kind, otherKind);
}

// The fields not given keep their defaults, among them the code, which CashBook::add() assigns.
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
    return columnOf(field);
}

const RecordTable<CashEntry>& cashEntries()
{
    return kEntries;
}

// An entry of kind Other goes into neither sum.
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

// The code is taken and the row inserted in the caller's unit of work, so nothing is final until
// the caller commits.
QString CashBook::add(const UnitOfWork& work, const CashEntry& entry)
{
    // Refused before a code is taken or a row written.
    if (!entry.date.isValid())
        throw DbError::refusedValue(cashColumn(CashField::Date), QStringLiteral("Data inválida"),
                                    QStringLiteral("tem uma data inválida"), QString());
    const QString table = work.table(kCashFile, kCashTable);
    CashEntry stored = entry;
    // Replaces any code the caller had set; the entry passed in is left as it was, and the new
    // code is the return value.
    stored.code = work.db().nextCode(table, cashColumn(CashField::Code), 7);
    // Only the writers that fill the fee receipt's fields and the plan store
    // them: the others' entries keep those columns (and A10) without a value.
    QList<Col::Field> leftOut;
    // An empty deskMark leaves out modality and teacher as well, whatever they hold; the plan is
    // decided on its own.
    if (entry.deskMark.isEmpty()) leftOut << &CashEntry::modality << &CashEntry::deskMark << &CashEntry::teacher;
    if (entry.plan.isEmpty()) leftOut << &CashEntry::plan;
    kEntries.insert(work.db(), stored, leftOut, table);
    return stored.code;
}

QString CashBook::add(const CashEntry& entry) const
{
    // A unit of its own for a single entry: if add() throws, commit() is not reached.
    UnitOfWork work(folder_, QStringList{kCashFile});
    const QString code = add(work, entry);
    work.commit();
    return code;
}

SaveOutcome CashBook::remove(const ListedRow& listed) const
{
    return removeLoaded(folder_, kCashFile, aimedAt(listed));
}

SaveOutcome CashBook::changeField(qint64 rowId, const QMap<QString, QString>& listed, const QString& field,
                                  const QVariant& value) const
{
    const LoadedRow row = aimedAt({rowId, listed});
    const QString code = listed.value(cashColumn(CashField::Code));
    UnitOfWork work(folder_, QStringList{kCashFile});
    // Checked inside the unit that will write, so the comparison and the change belong together.
    // Any outcome but Saved returns before the commit.
    if (const SaveOutcome o = row.recheck(work.db()); o != SaveOutcome::Saved) return o;
    // The field is a column name, such as cashColumn() gives, not a CashField.
    const Fields set{{field, value}};
    // The same choice as in aimedAt(), so that the row written is the one just checked.
    if (code.isEmpty()) (void)kEntries.setRow(work.db(), rowId, set);
    else (void)kEntries.setFirstOf(work.db(), cashColumn(CashField::Code), code, set);
    work.commit();
    return SaveOutcome::Saved;
}

// Removes all the entries of a document and description, or none. The list must come from
// listedOf() with the same two values, so that both sides have the same order; the caller commits.
SaveOutcome CashBook::removeEntries(const UnitOfWork& work, const QString& document, const QString& description,
                                    const QList<ListedRow>& listed)
{
    const QString table = work.table(kCashFile, kCashTable);
    QList<ListedRow> now;
    for (const ListedEntry& e : readListed(work.db(), table, kOfDocument, {document, description})) now << e.row;
    // Two rows listed and three found now is ChangedElsewhere; two listed and none found is
    // DeletedElsewhere. If both lists are empty they are equal, and the answer is Saved with
    // nothing removed.
    if (now != listed) return now.isEmpty() ? SaveOutcome::DeletedElsewhere : SaveOutcome::ChangedElsewhere;
    for (const ListedRow& row : now) (void)kEntries.removeRow(work.db(), row.rowId, table);
    return SaveOutcome::Saved;
}

QList<CashEntry> CashBook::entriesOf(const QDate& day) const
{
    return read(kOnDay, {day});
}

QList<ListedEntry> CashBook::listedOf(const QDate& day) const
{
    return readListed(Connection::open(folder_, kCashFile), kCashTable, kOnDay, {day});
}

QList<ListedEntry> CashBook::listedOf(const QString& document, const QString& description) const
{
    return readListed(Connection::open(folder_, kCashFile), kCashTable, kOfDocument, {document, description});
}

std::optional<ListedEntry> CashBook::listedByCode(const QString& code) const
{
    const QList<ListedEntry> found = readListed(Connection::open(folder_, kCashFile), kCashTable, kOfCode, {code});
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

bool CashBook::hasEntryOf(const QString& document, const QString& costCentre) const
{
    const Connection db = Connection::open(folder_, kCashFile);
    // With no matching row the scalar is an invalid QVariant, which reads as false here.
    return db.scalar(kOfCentre.arg(kCashTable), {document, costCentre}).isValid();
}

QList<CashEntry> CashBook::allEntries() const
{
    return read(kByDate, {});
}

// Reads through the unit's own connection, and so sees what the unit has written but not yet
// committed.
QList<CashEntry> CashBook::entriesOf(const UnitOfWork& work, const QDate& day)
{
    return kEntries.listed(work.db(), kOnDay, {day}, work.table(kCashFile, kCashTable));
}

QList<CashEntry> CashBook::entriesBetween(const UnitOfWork& work, const QDate& from, const QDate& to)
{
    return kEntries.listed(work.db(), kBetween, {from, to}, work.table(kCashFile, kCashTable));
}

CashBook::BookTotals CashBook::allTotals() const
{
    const Connection db = Connection::open(folder_, kCashFile, {}, FileReads::FewRows);
    // The two words must keep this order, debit then credit, as the question marks of kTotals do.
    // Entries of another kind count in the number of entries, the highest and the lowest, but not
    // in either sum.
    Rows r = db.query(kTotals.arg(kCashTable, caseExact(cashColumn(CashField::Kind))), {kDebit, kCredit});
    BookTotals out;
    if (!r.next()) return out;
    out.entries = r.integer(kTotalsColumns.entries);
    out.totals.debits = Money::fromCents(r.integer(kTotalsColumns.debits));
    out.totals.credits = Money::fromCents(r.integer(kTotalsColumns.credits));
    out.highest = Money::fromCents(r.integer(kTotalsColumns.highest));
    out.lowest = Money::fromCents(r.integer(kTotalsColumns.lowest));
    return out;
}

// The empty where takes in the whole book, in the same order as allEntriesListing().
CashPages::CashPages(const DataFolder& folder)
    : pages_(folder, {kCashFile, kCashTable, kListedPageColumns, {}, {}, kPageKeys, {}})
{
}

QList<ListedEntry> CashPages::at(qint64 first, int count)
{
    return pages_.rowsAt<ListedEntry>(first, count, listedEntryOf);
}

// Gives plain entries, without the row id and shown texts that at() adds for editing.
QList<CashEntry> CashPages::next(int count)
{
    QList<CashEntry> out;
    pages_.next(count, [&](const Rows& rows) { out.append(kEntries.read(rows)); });
    return out;
}

std::optional<CashEntry> CashBook::find(const QString& code) const
{
    return kEntries.find(Connection::open(folder_, kCashFile), {code});
}

QList<CashEntry> CashBook::read(const QString& clauses, const QVariantList& params) const
{
    return kEntries.listed(Connection::open(folder_, kCashFile), clauses, params);
}

// Looks at the start of the word and disregards letter case, so a longer word beginning with
// kCredit counts too. CashTotals::add() goes by the kind instead.
bool isCredit(const QString& kind)
{
    return kind.startsWith(kCredit, Qt::CaseInsensitive);
}

bool isDebit(const QString& kind)
{
    return kind.startsWith(kDebit, Qt::CaseInsensitive);
}

// A word that begins with neither leaves both sums as they were.
void addByWord(CashTotals& totals, const QString& kind, const Money& amount)
{
    if (isDebit(kind))
        totals.debits += amount;
    else if (isCredit(kind))
        totals.credits += amount;
}

CashQuery allEntriesQuery()
{
    // kListByDate ends in a comma and a space, so an ordering must follow it.
    return {kSelect + kListByDate + cashCodeOrder(), {}};
}

CashQuery periodQuery(const QDate& from, const QDate& to)
{
    return {kSelect + kInPeriod + kListByDate + cashCodeOrder(), {from, to}};
}

CashQuery costCentreQuery(const QDate& from, const QDate& to, const QString& centre)
{
    // The values follow the question marks: the two dates of kInPeriod, then the centre.
    return {kSelect + kInPeriod + kListOfCentre + cashCodeOrder(), {from, to, centre}};
}

CashQuery sortedQuery(const QDate& from, const QDate& to, CashOrder order)
{
    // The number of the order is an index into kOrderColumns, so a new CashOrder value needs its
    // column at the same place. The row id keeps rows with equal values in a fixed order.
    return {kSelect + kInPeriod + QStringLiteral(" ORDER BY %1, rowid").arg(kOrderColumns.at(int(order))), {from, to}};
}

CashListing allEntriesListing()
{
    // The closing flag is false for the two listings in kPageKeys order, and true for those by
    // cost centre and by a chosen column.
    return {{kCashFile, kCashTable, kListedPageColumns, {}, {}, kPageKeys, {}}, false};
}

CashListing periodListing(const QDate& from, const QDate& to)
{
    return {{kCashFile, kCashTable, kListedPageColumns, kPeriod, {from, to}, kPageKeys, {}}, false};
}

CashListing costCentreListing(const QDate& from, const QDate& to, const QString& centre)
{
    // Within a centre the order is by code, without the date, as in costCentreQuery().
    return {{kCashFile, kCashTable, kListedPageColumns, kPeriodOfCentre, {from, to, centre}, kCodeKeys, {}}, true};
}

CashListing sortedListing(const QDate& from, const QDate& to, CashOrder order)
{
    return {{kCashFile, kCashTable, kListedPageColumns, kPeriod, {from, to},
             {{kOrderColumns.at(int(order))}, {kRowIdColumn}}, {}},
            true};
}

// Uses the listing's table, condition and parameters and ignores its sort keys, which cannot
// change a highest or a lowest.
AmountRange amountRange(const DataFolder& folder, const KeyedPages::Listing& listing)
{
    QString sql = kAmountRange.arg(sqlName(listing.table));
    if (!listing.where.isEmpty()) sql += QStringLiteral(" WHERE ") + listing.where;
    const Connection db = Connection::open(folder, listing.fileName, {}, FileReads::FewRows);
    Rows r = db.query(sql, listing.params);
    AmountRange out;
    if (!r.next()) return out;
    out.highest = Money::fromCents(r.integer(kTotalsColumns.highest));
    out.lowest = Money::fromCents(r.integer(kTotalsColumns.lowest));
    return out;
}

CashTotals periodSums(const DataFolder& folder, const QDate& from, const QDate& to, const QString& centre)
{
    // Read aside beside the list: a mapping of the whole book would hold as
    // much memory as the book is large.
    const Connection db = Connection::open(folder, kCashFile, {}, FileReads::FewRows);
    QString sql = kSums + kInPeriod;
    QVariantList params{from, to};
    // An empty centre means every centre, not the entries without one.
    if (!centre.isEmpty()) {
        sql += kSumsOfCentre;
        params << centre;
    }
    CashTotals totals;
    Rows r = db.query(sql, params);
    // The columns are looked up once, before the loop, and not by name for each row.
    const int kind = r.columnIndex(columnOf(CashField::Kind));
    // An amount that cannot be read is replaced by a default Money, so one bad row does not stop
    // the sum. The direction goes by the start of its word, as addByWord() has it.
    const int amount = r.columnIndex(columnOf(CashField::Amount));
    while (r.next()) addByWord(totals, r.text(kind), Money::read(r.text(amount)).value_or(Money()));
    return totals;
}

}  // namespace kv::cashbook
