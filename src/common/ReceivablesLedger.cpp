/*
 * Reads and writes the receivables table: fees, payments, instalments of sales, and the listings
 * over them. The operations built on run hand it a lambda; it joins the caller's unit of work or
 * opens the file for that one operation, committing a writing one whole. A new row gets its code
 * inside the same write that stores it. The fee window's listings come from selectionOf, which
 * feeds both the pages and the total, so that the two cover the same entries.
 */
#include "common/ReceivablesLedger.h"

#include "base/Dates.h"
#include "base/TextFold.h"
#include "data/FileVersion.h"
#include "data/RecordTable.h"
#include "common/ReceivableListings.h"

#include <QSet>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kv {

namespace {

using Entry = ReceivablesLedger::Entry;
using State = ReceivablesLedger::State;

// Kept as the word, another word as it was.
constexpr StoredWords<Entry> kStateWord{[](const Entry& e) { return e.stateWord(); },
                                        [](Entry& e, const QString& t) { e.setStateWord(t); }};

// columns: the ledger's rows, and the statements and clauses that name
// their columns. The month's generation and the blocking lists are timed
// against these texts as they stand: change one only with its benchmark.
const FieldColumn<Entry> kEntryColumns[] = {
    {"CONTROLE", &Entry::controlNumber, Kept::ByFile}, {"CODIGO", &Entry::code}, {"A1", &Entry::due}, {"A2", &Entry::dueKey},
    {"A3", &Entry::reference}, {"A4", kStateWord}, {"A5", &Entry::amount}, {"A6", &Entry::purpose},
    {"NOME", &Entry::memberName}, {"DP", &Entry::paidOn}, {"A100", &Entry::teacher}, {"A10", &Entry::spare},
    {"A11", &Entry::modality}, {"A13", &Entry::mark},
};
// The control number is the key by which single rows are updated and removed. None of the inserts
// below lists it among the columns it writes.
const RecordTable<Entry> kEntries("CAIXA1.Mdb", "CADA", kEntryColumns, {&Entry::controlNumber});
const QString kTable = kEntries.table();
const QString kCodeTaken = QStringLiteral("SELECT 1 FROM %1 WHERE CODIGO = ? LIMIT 1");
const QString kFeeStands = QStringLiteral("SELECT 1 FROM %1 WHERE A2 = ? AND NOME = ? AND A6 = ? LIMIT 1");
const QString kFeesStandingUnder = QStringLiteral("SELECT A2, NOME, A6 FROM %1 WHERE A2 IN (%2) AND NOME IS NOT NULL "
                                                  "AND A6 IS NOT NULL");
const QString kOfPurpose = QStringLiteral("SELECT 1 FROM %1 WHERE A6 = ? LIMIT 1");
const QString kCountDueBetween = QStringLiteral("SELECT count(*) FROM %1 WHERE A1 BETWEEN ? AND ?");
// The reads of whole entries: which rows, and in what order.
const struct {
    QString byControlNumber = QStringLiteral("CONTROLE = ?");
    QString byCode = QStringLiteral("CODIGO = ?");
    QString openOfMember = QStringLiteral("NOME = ? AND A4 = ?");
    QString openDueBetween = QStringLiteral("A1 BETWEEN ? AND ? AND A4 = ?");
} kWhere;
const struct {
    QString stored = QStringLiteral("CONTROLE");
    QString code = QStringLiteral("CODIGO, CONTROLE");
    QString due = QStringLiteral("A1, CONTROLE");
    QString name = QStringLiteral("NOME, A1, CONTROLE");
} kOrder;
const QString kOpenForBlocking = QStringLiteral("SELECT CONTROLE, CODIGO, A1, NOME, A5 FROM CADA WHERE A4 = ? "
                                                "AND A1 BETWEEN ? AND ? ORDER BY NOME, A1, CONTROLE");
// The reads by name take the open entries and the others each from an index
// of its own; the engine reads such an index only for its condition written
// as the data definition writes it.
const KeyedPages::Listing::Part kOpenByName{QStringLiteral("ix_cada_nome_a4_open"), QStringLiteral("A4 = 'A'")};
// The two conditions divide the table without overlap or gap: IS NOT also holds for a NULL state,
// where A4 <> 'A' would not.
const KeyedPages::Listing::Part kSettledByName{QStringLiteral("ix_cada_nome_a4_settled"), QStringLiteral("A4 IS NOT 'A'")};
// UNION ALL is enough because the two halves cannot share a row. The name is bound twice, once for
// each half.
const QString kRowsOfName = QStringLiteral("rowid IN (SELECT rowid FROM %1 INDEXED BY %2 WHERE %3 AND NOME = ? "
                                           "UNION ALL SELECT rowid FROM %1 INDEXED BY %4 WHERE %5 AND NOME = ?)");
const QString kOwingNames = QStringLiteral("SELECT NOME FROM CADA WHERE A4 = ? AND A1 BETWEEN ? AND ?");
const QStringList kBlockingColumns{QStringLiteral("A1"), QStringLiteral("A4"), QStringLiteral("NOME"), QStringLiteral("A5")};
const QString kFirstOfCode = QStringLiteral("SELECT * FROM %1 WHERE CODIGO = ? ORDER BY CONTROLE LIMIT 1");
const QString kUnpaidAmounts =
    QStringLiteral("SELECT CONTROLE, A5 FROM %1 WHERE (A4 IS NULL OR A4 <> ?) AND A5 IS NOT NULL");
const QString kNameLike = QStringLiteral("NOME LIKE ? ESCAPE '\\'");
// Ends in AND because it is put in front of kNameLike; its two parameters likewise go before that
// one's.
const QString kNameInRange = QStringLiteral("NOME >= ? AND NOME < ? AND ");
// The listings of the fee window: paid entries by payment date, open ones by due date.
const QStringList kPaidBetween{QStringLiteral("A4 <> ?"), QStringLiteral("A4 <> ''"), QStringLiteral("DP BETWEEN ? AND ?")};
// Both lists take the same parameters in the same order, the open word and then the two days,
// which lets selectionOf bind them alike. In the paid list a NULL state fails both comparisons and
// stays out.
const QStringList kOpenBetween{QStringLiteral("A4 = ?"), QStringLiteral("A1 BETWEEN ? AND ?")};
const QString kWithoutName = QStringLiteral("(NOME IS NULL OR NOME = '')");
const QString kCountAndSum = QStringLiteral("SELECT count(*) AS kv_count, kv_money_sum(A5) AS kv_total FROM %1");
const QString kCountColumn = QStringLiteral("kv_count");
const QString kTotalColumn = QStringLiteral("kv_total");
// end columns

QString column(const FieldColumn<Entry>::Field& field)
{
    return kEntries.column(field);
}

const QString kControl = column(&Entry::controlNumber);
const QString kCode = column(&Entry::code);
const QString kName = column(&Entry::memberName);

// Every entry of the name, open or not, as a condition on the table.
QString rowsOfName(const QString& table)
{
    return kRowsOfName.arg(table, kOpenByName.index, kOpenByName.where, kSettledByName.index, kSettledByName.where);
}

// An instalment's purpose names its sale.
QString instalmentPurpose(const QString& saleNumber)
{
    // addInstalment stores this text and hasInstalmentsOf searches for it, so a change of wording
    // would hide the instalments already stored from that search.
    return QStringLiteral("Venda Nr. ") + saleNumber;
}

QString likeLiteral(const QString& text)
{
    // Escapes the two wildcards and the escape sign itself, to go with the ESCAPE clause of
    // kNameLike: 50%_a becomes 50\%\_a.
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// A fee's due key, member and modality as the file compares them: compared
// and hashed folded, without a folded copy of each of a month's texts.
struct FeeKey {
    QString dueKey;
    QString memberName;
    QString modality;
    bool operator==(const FeeKey& o) const
    {
        return equalFolded(dueKey, o.dueKey) && equalFolded(memberName, o.memberName) && equalFolded(modality, o.modality);
    }
};

size_t qHash(const FeeKey& k, size_t seed = 0)
{
    // Hashes the folded texts because equality compares them folded: keys that are equal must hash
    // alike, or the set in addFees would miss a fee that stands. Each hash is the seed of the
    // next.
    return hashFolded(k.modality, hashFolded(k.memberName, hashFolded(k.dueKey, seed)));
}

FeeKey feeKey(const QString& dueKey, const QString& name, const QString& modality)
{
    return {dueKey, name, modality};
}

// The columns a new fee fills, in the order the month's statement writes them.
Entry feeEntry(const ReceivablesLedger::Fee& fee, const QString& code)
{
    // A fee's modality goes to the purpose column, A6, and its month to the reference; the
    // modality column, A11, is not filled. That is why hasFee and addFees compare A6.
    Entry e;
    e.code = code;
    e.due = fee.due;
    e.dueKey = fee.dueKey;
    e.reference = fee.month;
    e.state = State::Open;
    e.amount = fee.amount;
    e.purpose = fee.modality;
    e.memberName = fee.memberName;
    return e;
}

Fields feeFields(const Entry& e)
{
    // addFees fills its row by position in this list: code 0, due 1, due key 2, reference 3, state
    // 4, amount 5, purpose 6, member name 7. A change of order here must be made there too.
    return kEntries.fields(e,
                                 {&Entry::code, &Entry::due, &Entry::dueKey, &Entry::reference, kStateWord,
                                  &Entry::amount, &Entry::purpose, &Entry::memberName});
}

}  // namespace

QString ReceivablesLedger::columnOf(const EntryField& field)
{
    return column(field);
}

QString ReceivablesLedger::stateColumn()
{
    return column(kStateWord);
}

const EnumWords<State>& ReceivablesLedger::stateWords()
{
    // A word other than A and F reads as Other, and the text itself goes to the entry's
    // otherState, from which stateWord gives it back on writing.
    static const EnumWords<State> words{{{State::Open, QStringLiteral("A")}, {State::Paid, QStringLiteral("F")}},
                                        State::Other};
    return words;
}

QString ReceivablesLedger::wordOf(State state)
{
    // Open gives A and Paid gives F; a state without a word gives an empty text, as there is no
    // entry here to take the stored one from.
    return stateWords().wordOf(state, QString());
}

QString ReceivablesLedger::Entry::stateWord() const
{
    return stateWords().wordOf(state, otherState);
}

void ReceivablesLedger::Entry::setStateWord(const QString& word)
{
    stateWords().read(word, state, otherState);
}

ReceivablesLedger::ReceivablesLedger(const DataFolder& folder) : folder_(folder) {}

// Keeps a pointer to the caller's unit of work, which must therefore outlive the use of this
// ledger.
ReceivablesLedger::ReceivablesLedger(const UnitOfWork& work) : work_(&work) {}

// Runs the work with the connection and the qualified table name: inside the
// caller's unit of work, or on a connection of its own that a writing
// operation commits (or rolls back) whole.
template <typename F>
auto ReceivablesLedger::run(bool writes, F work) const
{
    // Within a caller's unit the writes flag has no effect: nothing is committed here, and an
    // exception passes to the caller, who decides about the whole.
    if (work_) return work(work_->db(), work_->table(fileName(), kTable));
    if (!writes) {
        const Connection db = Connection::open(folder_, fileName());
        return work(db, kTable);
    }
    UnitOfWork own(folder_, QStringList{fileName()});
    // The result is held until the commit is through. A throw from the work skips the commit, so
    // none of its changes is kept.
    auto result = work(own.db(), kTable);
    own.commit();
    return result;
}

ReceivablesLedger::Entry ReceivablesLedger::entryOf(const Rows& r)
{
    return kEntries.read(r);
}

QString ReceivablesLedger::nextCode() const
{
    return run(false, [](const Connection& db, const QString& table) {
        return db.nextCode(table, kCode, kCodeWidth);
    });
}

bool ReceivablesLedger::hasFee(const QString& dueKey, const QString& name, const QString& modality) const
{
    return run(false, [&](const Connection& db, const QString& table) {
        // The modality is looked for in A6, where feeEntry puts it. A row found gives the 1
        // selected; none gives an invalid value.
        return db
            .scalar(kFeeStands.arg(table), {dueKey, name, modality})
            .isValid();
    });
}

bool ReceivablesLedger::hasInstalmentsOf(const QString& saleNumber) const
{
    return run(false, [&](const Connection& db, const QString& table) {
        return db.scalar(kOfPurpose.arg(table), {instalmentPurpose(saleNumber)}).isValid();
    });
}

int ReceivablesLedger::countDueBetween(const QDate& first, const QDate& last) const
{
    return run(false, [&](const Connection& db, const QString& table) {
        // BETWEEN takes in both end days, and entries count whatever their state.
        return db.scalar(kCountDueBetween.arg(table), {first, last}).toInt();
    });
}

std::optional<QString> ReceivablesLedger::addUnderNextCode(const std::function<Fields(const QString&)>& fields) const
{
    return run(true, [&](const Connection& db, const QString& table) -> std::optional<QString> {
        // The code is picked, tested and stored within one write. The row's values come from a
        // function because they can depend on the code: a payment also uses it as its reference.
        const QString code = db.nextCode(table, kCode, kCodeWidth);
        // A code already in the file stops the insert; the caller gets no code back and no row is
        // added.
        if (db.scalar(kCodeTaken.arg(table), {code}).isValid())
            return std::nullopt;
        kEntries.insertRow(db, fields(code), table);
        return code;
    });
}

std::optional<QString> ReceivablesLedger::addFee(const Fee& fee) const
{
    return addUnderNextCode([&](const QString& code) { return feeFields(feeEntry(fee, code)); });
}

QStringList ReceivablesLedger::addFees(const QList<Fee>& fees, const Progress& progress) const
{
    return run(true, [&](const Connection& db, const QString& table) {
        QStringList added;
        // An empty list has to leave here, as fees.first() further down needs an element.
        if (fees.isEmpty()) return added;
        QStringList dueKeys;
        QSet<QString> seenKeys;
        // Collects the distinct due keys in the order they come, so fees that share a due day add
        // just one parameter to the look-up.
        for (const Fee& fee : fees)
            if (!seenKeys.contains(fee.dueKey)) {
                seenKeys.insert(fee.dueKey);
                dueKeys << fee.dueKey;
            }
        // The file compares the three columns by their collation; FeeKey
        // is that comparison, so the look-ups can be made in memory. A row
        // without a name or modality matches no fee there, nor here.
        QSet<FeeKey> standing;
        standing.reserve(fees.size());
        // Bounds the parameters of one statement: 1200 distinct due keys are read in three goes,
        // of 500, 500 and 200.
        constexpr qsizetype kChunk = 500;
        for (qsizetype from = 0; from < dueKeys.size(); from += kChunk) {
            const QStringList chunk = dueKeys.mid(from, kChunk);
            QStringList marks(chunk.size(), QStringLiteral("?"));
            Rows rows = db.query(kFeesStandingUnder.arg(table, marks.join(QLatin1Char(','))),
                                 QVariantList(chunk.begin(), chunk.end()));
            const int dueKey = rows.columnIndex(column(&Entry::dueKey));
            const int name = rows.columnIndex(kName);
            const int purpose = rows.columnIndex(column(&Entry::purpose));
            while (rows.next()) standing.insert(feeKey(rows.text(dueKey), rows.text(name), rows.text(purpose)));
        }
        // Inside this write nobody else adds a row: the codes after the
        // highest are free, one after another.
        qlonglong next = db.nextCode(table, kCode, kCodeWidth).toLongLong();
        // One statement prepared for the month's tens of thousands of rows,
        // with the columns of a single fee and their kinds looked up once.
        QStringList columns;
        // Only the column names of this sample entry are used, so its empty code does not matter.
        for (const auto& field : feeFields(feeEntry(fees.first(), QString()))) columns << field.first;
        RowInserter add = db.inserter(table, columns);
        db.exec(largeWriteCacheStatement(table));
        // One row of values for every fee, in the order of feeFields, its
        // cells set in place: no entry, list or state text made per fee.
        QVariantList values(columns.size());
        // Place 4 is the state, alike for all new fees, so it is set once; the loop overwrites the
        // other seven places.
        values[4] = wordOf(State::Open);
        added.reserve(fees.size());
        qint64 done = 0;
        for (const Fee& fee : fees) {
            // Tells at the start and then after every thousand fees: done is already 1 when the
            // first call passes 0. Fees skipped as standing count as well, so the last call below
            // reaches the full number.
            if (done++ % 1000 == 0) tell(progress, done - 1, fees.size());
            FeeKey key = feeKey(fee.dueKey, fee.memberName, fee.modality);
            if (standing.contains(key)) continue;
            // Pads with zeros up to kCodeWidth and does not cut a longer number. A skipped fee
            // uses up no code, since next moves on just here.
            const QString code = QString::number(next++).rightJustified(kCodeWidth, QLatin1Char('0'));
            values[0] = code;
            values[1] = fee.due;
            values[2] = fee.dueKey;
            values[3] = fee.month;
            values[5] = QVariant::fromValue(fee.amount);
            values[6] = fee.modality;
            values[7] = fee.memberName;
            add.add(values);
            // A second fee with the same key later in the list is then skipped like one already in
            // the file. The key is moved only now, as nothing reads it afterwards.
            standing.insert(std::move(key));
            added << code;
        }
        tell(progress, done, fees.size());
        return added;
    });
}

std::optional<QString> ReceivablesLedger::addPayment(const Payment& payment) const
{
    return addUnderNextCode([&](const QString& code) {
        Entry e;
        e.code = code;
        // A payment is entered as already settled: its due day is the day it was taken, its
        // reference is its own code, and the payer stands both as purpose and as member.
        e.due = payment.takenOn;
        e.dueKey = creditKey();
        e.reference = code;
        e.state = State::Paid;
        e.amount = payment.amount;
        e.purpose = payment.payer;
        e.memberName = payment.payer;
        e.teacher = payment.teacher;
        e.modality = payment.modality;
        e.mark = deskMark();
        // The spare column is written too, as the desk always wrote it.
        return kEntries.fields(e,
                                     {&Entry::code, &Entry::due, &Entry::dueKey, &Entry::reference, kStateWord,
                                      &Entry::amount, &Entry::purpose, &Entry::memberName, &Entry::teacher,
                                      &Entry::spare, &Entry::modality, &Entry::mark});
    });
}

QString ReceivablesLedger::addInstalment(const Instalment& instalment) const
{
    return run(true, [&](const Connection& db, const QString& table) {
        const QString code = db.nextCode(table, kCode, kCodeWidth);
        Entry e;
        e.code = code;
        e.due = instalment.due;
        // The reference holds the bare sale number, while the purpose carries it inside a text:
        // for sale 123 they are 123 and Venda Nr. 123.
        e.reference = instalment.saleNumber;
        e.state = State::Open;
        e.amount = instalment.amount;
        e.purpose = instalmentPurpose(instalment.saleNumber);
        e.memberName = instalment.memberName;
        // The due key is written too, though an instalment has none.
        kEntries.insertRow(db, kEntries.fields(e,
                                               {&Entry::code, &Entry::due, &Entry::dueKey, &Entry::reference,
                                                kStateWord, &Entry::amount, &Entry::purpose, &Entry::memberName}),
                           table);
        return code;
    });
}

bool ReceivablesLedger::settle(qint64 controlNumber, const QDate& paidOn, const QString& teacher) const
{
    // The state is tested by the statement that settles: a row paid in
    // another window between the pick and this write is not paid twice.
    return run(true, [&](const Connection& db, const QString& table) {
        // State, payment day and teacher change in one statement, so a settled entry is not left
        // with only some of them.
        return kEntries.setByKey(db, {controlNumber},
                                 {{column(kStateWord), wordOf(State::Paid)}, {column(&Entry::paidOn), paidOn},
                                  {column(&Entry::teacher), teacher}},
                                 {column(kStateWord), wordOf(State::Open), Guard::StillHolds}, table);
    });
}

QList<ReceivablesLedger::Entry> ReceivablesLedger::list(const QString& where, const QString& order,
                                                        const QVariantList& params) const
{
    return run(false, [&](const Connection& db, const QString& table) {
        QList<Entry> out;
        // The condition and the order go into the statement as they are written; values travel
        // only through params, in the order of the question marks.
        QString sql = QStringLiteral("SELECT * FROM %1").arg(table);
        if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
        sql += QStringLiteral(" ORDER BY ") + order;
        Rows rows = db.query(sql, params);
        while (rows.next()) out.append(entryOf(rows));
        return out;
    });
}

std::optional<ReceivablesLedger::Entry> ReceivablesLedger::byControlNumber(qint64 controlNumber) const
{
    const QList<Entry> found = list(kWhere.byControlNumber, kOrder.stored, {controlNumber});
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

std::optional<ReceivablesLedger::Entry> ReceivablesLedger::byCode(const QString& code) const
{
    // Should several rows carry the code, the one with the lowest control number is taken, the
    // same choice kFirstOfCode makes for deleteCode.
    const QList<Entry> found = list(kWhere.byCode, kOrder.stored, {code});
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QList<ReceivablesLedger::Entry> ReceivablesLedger::rowsOf(const QString& name, bool openOnly, RowOrder order) const
{
    const QString& by = order == RowOrder::ByCode ? kOrder.code : kOrder.stored;
    if (openOnly)
        return list(kWhere.openOfMember, by, {name, wordOf(State::Open)});
    // The sub-selects must name the same table that run will hand to list, so the qualified name
    // is worked out here in the same way. The name is passed twice, for the two halves of
    // kRowsOfName.
    return list(rowsOfName(work_ ? work_->table(fileName(), kTable) : kTable), by, {name, name});
}

QList<ReceivablesLedger::Entry> ReceivablesLedger::openDueBetween(const QDate& first, const QDate& last, Order order) const
{
    return list(kWhere.openDueBetween, order == Order::ByDue ? kOrder.due : kOrder.name, {first, last, wordOf(State::Open)});
}

QList<ReceivablesLedger::OpenDue> ReceivablesLedger::openDueBetweenForBlocking(const QDate& first, const QDate& last) const
{
    QList<OpenDue> entries;
    eachOpenDueBetweenForBlocking(first, last, [&](OpenDue e) { entries.append(std::move(e)); });
    return entries;
}

// Opens folder_ directly instead of going through run, so it belongs on a ledger made from a
// folder. The callback runs while the query is still open, entry by entry, in order of name and
// then due day.
void ReceivablesLedger::eachOpenDueBetweenForBlocking(const QDate& first, const QDate& last,
                                                      const std::function<void(OpenDue)>& each) const
{
    // The index of open entries by day holds every field listed: the
    // table's pages are not read. The pages are read, not mapped: mapped,
    // each one touched would stay in the program's memory. The fields'
    // places are found by name once.
    const Connection db = Connection::open(folder_, fileName(), {}, FileReads::FewRows);
    Rows rows = db.query(kOpenForBlocking, {wordOf(State::Open), first, last});
    const int control = rows.columnIndex(kControl);
    const int code = rows.columnIndex(kCode);
    const int due = rows.columnIndex(column(&Entry::due));
    const int name = rows.columnIndex(kName);
    const int amount = rows.columnIndex(column(&Entry::amount));
    while (rows.next()) {
        OpenDue e;
        e.controlNumber = rows.integer(control);
        e.code = rows.text(code);
        e.due = rows.date(due);
        e.memberName = rows.text(name);
        // An entry without an amount leaves e.amount unset, which a caller can tell from an amount
        // of zero.
        if (!rows.isNull(amount)) e.amount = rows.money(amount);
        each(std::move(e));
    }
}

QStringList ReceivablesLedger::namesOwingBetween(const QDate& first, const QDate& last) const
{
    // Most names owe several entries: they are told apart by their bytes, and
    // only the first of each is made a text.
    struct Hash {
        using is_transparent = void;
        // is_transparent here and equal_to<> below let find take the string_view itself, so a name
        // seen before costs no new string.
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> seen;
    seen.reserve(4096);
    std::vector<std::string> distinct;
    {
        const Connection db = Connection::open(folder_, fileName(), {}, FileReads::FewRows);
        Rows rows = db.query(kOwingNames, {wordOf(State::Open), first, last});
        while (rows.next()) {
            const std::string_view name = rows.utf8(0);
            if (seen.find(name) != seen.end()) continue;
            // emplace copies the bytes into the set, so nothing refers to the row's text once the
            // cursor moves on.
            distinct.push_back(*seen.emplace(name).first);
        }
    }
    // Sorts by the UTF-8 bytes, not by the file's collation: Zeca comes before Álvaro, and ANA and
    // Ana stay two names.
    std::sort(distinct.begin(), distinct.end());
    QStringList names;
    names.reserve(qsizetype(distinct.size()));
    for (const std::string& name : distinct) names << QString::fromUtf8(name.data(), qsizetype(name.size()));
    return names;
}

bool ReceivablesLedger::lacksBlockingColumns(const DataFolder& folder)
{
    return lacksColumn(folder, fileName(), kTable, kBlockingColumns);
}

SaveOutcome ReceivablesLedger::deleteCode(const QString& code, const std::function<bool(const Entry&)>& asListed) const
{
    return run(true, [&](const Connection& db, const QString& table) {
        qint64 controlNumber = 0;
        {
            Rows rows = db.query(kFirstOfCode.arg(table), {code});
            if (!rows.next()) return SaveOutcome::DeletedElsewhere;
            // The row is judged as it stands in the file within this write, by the caller's
            // asListed. The block ends the read before the removal, which goes by control number,
            // so other rows under the same code stay.
            const Entry stored = entryOf(rows);
            if (!asListed(stored)) return SaveOutcome::ChangedElsewhere;
            controlNumber = stored.controlNumber;
        }
        (void)kEntries.remove(db, {controlNumber}, table);
        return SaveOutcome::Saved;
    });
}

int ReceivablesLedger::deleteMember(const QString& name) const
{
    return run(true, [&](const Connection& db, const QString& table) {
        // Found through the indexes by name, both spellings of a name alike.
        return kEntries.removeExactly(db, &Entry::memberName, name, {rowsOfName(table), {name, name}}, table);
    });
}

int ReceivablesLedger::deleteAll() const
{
    return run(true, [&](const Connection& db, const QString& table) {
        return kEntries.removeAll(db, table);
    });
}

QString raiseBeyondLimit()
{
    return QStringLiteral("O reajuste levaria um valor acima do limite de %1; nada foi reajustado.").arg(Money::max().format());
}

int ReceivablesLedger::raiseUnpaid(qint64 percentHundredths) const
{
    return run(true, [&](const Connection& db, const QString& table) {
        // The new amounts are all worked out before the first is written: the cursor does not walk
        // over rows being changed, and an amount beyond the limit stops the raise with nothing
        // written.
        QList<QPair<qint64, Money>> raised;
        {
            // Takes whatever is not marked F, so entries with another word or with no state are
            // raised along with the open ones; those without an amount are left out.
            Rows rows = db.query(kUnpaidAmounts.arg(table), {wordOf(State::Paid)});
            while (rows.next()) {
                const Money amount = rows.money(column(&Entry::amount)).plusPercent(percentHundredths);
                if (!amount.withinLimit()) throw DbError(raiseBeyondLimit());
                raised.append({rows.integer(kControl), amount});
            }
        }
        for (const auto& [controlNumber, amount] : raised)
            (void)kEntries.setByKey(db, {controlNumber}, {{column(&Entry::amount), QVariant::fromValue(amount)}}, {}, table);
        return int(raised.size());
    });
}

namespace {

KeyedPages::Listing sheetListing(const std::optional<QString>& prefix)
{
    // Without a prefix the sheet is the whole table in control-number order, and needs neither a
    // condition nor the indexes by name.
    KeyedPages::Listing l{ReceivablesLedger::fileName(), kTable, QStringLiteral("*"), {}, {}, {{kControl}}, {}};
    if (!prefix) return l;
    l.parts = {kOpenByName, kSettledByName};
    // The range only narrows what the LIKE then decides; a prefix whose end
    // of range is uncertain is read through the whole of the indexes by name.
    l.keys = {{kName}, {kControl}};
    l.where = kNameLike;
    // For the prefix 50% the pattern is 50\%%: the first sign is literal, the last is the
    // wildcard. An empty prefix leaves a bare %, which a NULL name does not match.
    l.params = {likeLiteral(*prefix) + QLatin1Char('%')};
    if (const auto end = prefixRangeEnd(*prefix)) {
        l.where = kNameInRange + l.where;
        // The range's question marks now stand before the LIKE's, so its two values go in front.
        l.params = QVariantList{*prefix, *end} + l.params;
    }
    return l;
}

}  // namespace

ReceivablesLedger::SheetPages::SheetPages(const DataFolder& folder, const std::optional<QString>& namePrefix)
    : pages_(folder, sheetListing(namePrefix))
{
    const Connection db = Connection::open(folder, fileName(), {}, FileReads::FewRows);
    // LIMIT 0 brings no row but still gives the column names, so an empty table has its headings
    // too.
    Rows rows = db.query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(kTable));
    for (int c = 0; c < rows.columnCount(); ++c) columns_ << rows.columnName(c);
}

QList<QStringList> ReceivablesLedger::SheetPages::next(int count)
{
    QList<QStringList> out;
    pages_.next(count, [&](const Rows& rows) {
        QStringList cells;
        // Cells stop at the listing's own columns, to match the headings gathered in the
        // constructor.
        const int own = pages_.ownColumns(rows);
        for (int c = 0; c < own; ++c) cells << rows.text(c);
        out << cells;
    });
    return out;
}

QList<QStringList> ReceivablesLedger::SheetPages::at(qint64 first, int count)
{
    return pages_.rowsAt<QStringList>(first, count, [this](const Rows& rows) {
        QStringList cells;
        const int own = pages_.ownColumns(rows);
        for (int c = 0; c < own; ++c) cells << rows.text(c);
        return cells;
    });
}

std::optional<QString> ReceivablesLedger::cellProblem(const QString& column, const QString& text)
{
    // Names are compared in capitals, so a5 is checked like A5. Columns other than the control
    // number, the two dates and the amount take any text here.
    const QString c = column.toUpper();
    const QString t = text.trimmed();
    if (c == kControl) return QStringLiteral("O campo %1 não pode ser alterado.").arg(kControl);
    // An empty text passes, for a date as for an amount. The parameter column hides the function
    // of that name, hence kv::column.
    if ((c == kv::column(&Entry::due) || c == kv::column(&Entry::paidOn)) && !t.isEmpty() && !dates::parse(t))
        return QStringLiteral("Data inválida no campo %1: informe a data como dd/mm/aaaa.").arg(column);
    if (c == kv::column(&Entry::amount) && !t.isEmpty() && !Money::parse(t))
        return QStringLiteral("Valor inválido no campo %1: informe um número, como 1.234,56.").arg(column);
    return std::nullopt;
}

LoadedRow ReceivablesLedger::listedRow(const QMap<QString, QString>& shown)
{
    QString controlNumber;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (it.key().compare(kControl, Qt::CaseInsensitive) == 0) controlNumber = it.value();
    // Without a control number among the cells, or with one that does not read as a number, the
    // key is 0.
    return LoadedRow::listed(kTable, kControl, controlNumber.toLongLong(), shown);
}

SaveOutcome ReceivablesLedger::setCells(const LoadedRow& listed, const Fields& cells) const
{
    // The cells are all checked before the file is opened for writing; the first problem found is
    // thrown as the message.
    for (const auto& [column, value] : cells)
        if (const auto problem = cellProblem(column, value.toString())) throw DbError(*problem);
    return run(true, [&](const Connection& db, const QString& table) {
        // The comparison with the listed row happens inside the write that changes it, so another
        // window cannot alter the row in between. An outcome other than Saved goes back with no
        // cell written.
        if (const SaveOutcome o = listed.recheck(db, table); o != SaveOutcome::Saved) return o;
        kEntries.saveRow(db, listed.key(), cells, table);
        return SaveOutcome::Saved;
    });
}

std::optional<QStringList> ReceivablesLedger::sheetRow(qint64 controlNumber) const
{
    return run(false, [&](const Connection& db, const QString& table) -> std::optional<QStringList> {
        // Selects the columns as SheetPages does, so the cells line up with the headings of the
        // sheet.
        Rows rows = db.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, kControl), {controlNumber});
        if (!rows.next()) return std::nullopt;
        QStringList cells;
        for (int c = 0; c < rows.columnCount(); ++c) cells << rows.text(c);
        return cells;
    });
}

SaveOutcome ReceivablesLedger::deleteRow(const LoadedRow& listed) const
{
    return run(true, [&](const Connection& db, const QString& table) { return listed.remove(db, table); });
}

// ---- the fee window's listings

namespace {

// The entries of a search and their order. A member is matched as stored,
// letter case counting: the name index finds the few rows, the exact
// comparison keeps those written alike; an empty name is also a missing one.
struct Selection {
    QString where;
    QVariantList params;
    QList<KeyedPages::Key> keys;
    QList<KeyedPages::Listing::Part> parts;
};

Selection selectionOf(const ReceivableSearch& s)
{
    Selection out;
    QStringList where;
    const bool byMember = s.kind == ListingKind::ByMember;
    // This case has no condition at all, so open entries are listed too, and the two parts
    // together cover the table. All with paid unset goes on below and is limited to the period
    // like ByDate.
    if (s.paid && s.kind == ListingKind::All) {
        out.keys = {{kName}, {kControl}};
        out.parts = {kOpenByName, kSettledByName};
        return out;
    }
    if (s.paid) {
        where << kPaidBetween;
        out.params << ReceivablesLedger::wordOf(State::Open) << s.first << s.last;
        out.keys = {{column(&Entry::paidOn)}, {kControl}};
    } else {
        where << kOpenBetween;
        out.params << ReceivablesLedger::wordOf(State::Open) << s.first << s.last;
        out.keys = {{column(&Entry::due)}, {kControl}};
    }
    if (byMember) {
        if (s.member.isEmpty()) {
            where << kWithoutName;
        } else {
            where << kName + QStringLiteral(" = ?") << caseExact(kName) + QStringLiteral(" = ?");
            // Bound twice because the name is tested twice, once as the index compares it and once
            // with letter case counting. The index part has to agree with the state condition:
            // settled for paid entries, open for open ones.
            out.params << s.member << s.member;
            out.parts = {s.paid ? kSettledByName : kOpenByName};
        }
    }
    out.where = where.join(QStringLiteral(" AND "));
    return out;
}

}  // namespace

ReceivablePages::ReceivablePages(const DataFolder& folder, const ReceivableSearch& search)
    : pages_(folder, [&] {
          const Selection s = selectionOf(search);
          return KeyedPages::Listing{ReceivablesLedger::fileName(), kTable, QStringLiteral("*"), s.where, s.params, s.keys, {}, s.parts};
      }())
{
}

ReceivableTotal receivablesTotal(const DataFolder& folder, const ReceivableSearch& search)
{
    const Selection s = selectionOf(search);
    const Connection db = Connection::open(folder, ReceivablesLedger::fileName(), {}, FileReads::FewRows);
    // Only what decides the source of the rows is filled in: the table, the condition and the
    // parts. Columns and order do not matter to a count and a sum.
    const KeyedPages::Listing l{ReceivablesLedger::fileName(), kTable, {}, s.where, {}, {}, {}, s.parts};
    QString sql = kCountAndSum.arg(KeyedPages::source(l, !s.where.isEmpty()));
    if (!s.where.isEmpty()) sql += QStringLiteral(" WHERE ") + s.where;
    Rows rows = db.query(sql, s.params);
    ReceivableTotal out;
    if (rows.next()) {
        out.entries = rows.integer(kCountColumn);
        out.total = Money::fromCents(rows.integer(kTotalColumn));
    }
    return out;
}

std::optional<DueDate> dueDateFor(int dueDay, int month, int year)
{
    // The limit on the year keeps the key at eight digits, and the month is tested before a date
    // is built from it.
    if (dueDay < 1 || dueDay > 31 || month < 1 || month > 12 || year < 1 || year > 9999) return std::nullopt;
    const QDate first(year, month, 1);
    // A day the month lacks becomes its last one: 31 in February 2024 gives the 29th and the key
    // 29022024, while day 5 of March 2024 gives 05032024.
    const QDate due(year, month, qMin(dueDay, first.daysInMonth()));
    const QLatin1Char zero('0');
    return DueDate{QStringLiteral("%1%2%3").arg(due.day(), 2, 10, zero).arg(month, 2, 10, zero).arg(year, 4, 10, zero), due};
}

}  // namespace kv
