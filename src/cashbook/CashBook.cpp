#include "cashbook/CashBook.h"

namespace kv::cashbook {

namespace {

CashEntry entryOf(const Rows& r)
{
    CashEntry e;
    e.code = r.text(QStringLiteral("codigo"));
    e.date = r.date(QStringLiteral("A1"));
    e.kind = r.text(QStringLiteral("A2"));
    e.document = r.text(QStringLiteral("A3"));
    e.form = r.text(QStringLiteral("A4"));
    e.amount = r.money(QStringLiteral("A5"));
    e.description = r.text(QStringLiteral("A6"));
    e.costCentre = r.text(QStringLiteral("NOME"));
    return e;
}

}  // namespace

void CashTotals::add(const CashEntry& entry)
{
    if (entry.kind == kDebit)
        debits += entry.amount;
    else if (entry.kind == kCredit)
        credits += entry.amount;
}

CashTotals totalsOf(const QList<CashEntry>& entries)
{
    CashTotals t;
    for (const CashEntry& e : entries) t.add(e);
    return t;
}

QString cashCodeOrder(const QString& column)
{
    return QStringLiteral("length(%1), %1").arg(sqlName(column));
}

QString CashBook::add(const UnitOfWork& work, const NewCashEntry& entry)
{
    const QString table = work.table(kCashFile, kCashTable);
    const QString code = work.db().nextCode(table, QStringLiteral("codigo"), 7);
    Fields fields{
        {QStringLiteral("codigo"), code},
        {QStringLiteral("A1"), entry.date},
        {QStringLiteral("A2"), entry.kind},
        {QStringLiteral("A3"), entry.document},
        {QStringLiteral("A4"), entry.form},
        {QStringLiteral("A5"), entry.amount},
        {QStringLiteral("A6"), entry.description},
        {QStringLiteral("NOME"), entry.costCentre},
    };
    fields += entry.extra;
    work.db().insert(table, fields);
    return code;
}

QString CashBook::add(const NewCashEntry& entry) const
{
    UnitOfWork work(folder_, QStringList{kCashFile});
    const QString code = add(work, entry);
    work.commit();
    return code;
}

bool CashBook::remove(const QString& code) const
{
    const Connection db = Connection::open(folder_, kCashFile);
    return db.exec(QStringLiteral("DELETE FROM CADA WHERE codigo = ?"), {code}) > 0;
}

bool CashBook::changeField(qint64 rowId, const QString& field, const QVariant& value) const
{
    const Connection db = Connection::open(folder_, kCashFile);
    return db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(kCashTable, sqlName(field)), {value, rowId})
           > 0;
}

int CashBook::removeEntries(const UnitOfWork& work, const QString& document, const QString& description)
{
    return work.db().exec(QStringLiteral("DELETE FROM %1 WHERE A3 = ? AND A6 = ?").arg(work.table(kCashFile, kCashTable)),
                          {document, description});
}

QList<CashEntry> CashBook::entriesOf(const QDate& day) const
{
    return read(QStringLiteral("A1 = ?"), {day}, cashCodeOrder());
}

QList<CashEntry> CashBook::allEntries() const
{
    return read(QString(), {}, QStringLiteral("A1, ") + cashCodeOrder());
}

CashBook::BookTotals CashBook::allTotals() const
{
    const Connection db = Connection::open(folder_, kCashFile, {}, FileReads::FewRows);
    // The directions compare as CashTotals::add compares them: letter case counting.
    Rows r = db.query(QStringLiteral("SELECT count(*), kv_money_sum(CASE WHEN %1 = ? THEN A5 END), "
                                     "kv_money_sum(CASE WHEN %1 = ? THEN A5 END), max(kv_cents(A5)), min(kv_cents(A5)) "
                                     "FROM CADA")
                          .arg(caseExact(QStringLiteral("A2"))),
                      {kDebit, kCredit});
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
    : pages_(folder, {kCashFile, kCashTable, QStringLiteral("*"), {}, {},
                      {{QStringLiteral("A1")}, {QStringLiteral("length(codigo)")}, {QStringLiteral("codigo")},
                       {QStringLiteral("rowid")}}, {}})
{
}

QList<CashEntry> CashPages::at(qint64 first, int count)
{
    return pages_.rowsAt<CashEntry>(first, count, [](const Rows& rows) { return entryOf(rows); });
}

QList<CashEntry> CashPages::next(int count)
{
    QList<CashEntry> out;
    pages_.next(count, [&](const Rows& rows) { out.append(entryOf(rows)); });
    return out;
}

std::optional<CashEntry> CashBook::find(const QString& code) const
{
    const QList<CashEntry> found = read(QStringLiteral("codigo = ?"), {code}, cashCodeOrder());
    if (found.isEmpty()) return std::nullopt;
    return found.first();
}

QList<CashEntry> CashBook::read(const QString& where, const QVariantList& params, const QString& order) const
{
    const Connection db = Connection::open(folder_, kCashFile);
    QString sql = QStringLiteral("SELECT * FROM CADA");
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" ORDER BY ") + order;
    Rows r = db.query(sql, params);
    QList<CashEntry> out;
    while (r.next()) out.append(entryOf(r));
    return out;
}

}  // namespace kv::cashbook
