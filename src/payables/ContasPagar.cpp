#include "payables/ContasPagar.h"

#include "platform/Database.h"

namespace kv::payables {

const QString ContasPagar::kFile = QStringLiteral("Pagar.mdb");
const QString ContasPagar::kTable = QStringLiteral("CADA");

namespace {

const QString kCodeOrder = QStringLiteral("CAST(CODIGO AS INTEGER), CODIGO, rowid");

registers::RegisterSpec spec()
{
    return {ContasPagar::kFile, ContasPagar::kTable, QStringLiteral("CODIGO"), 6, QString(), ContasPagar::columns()};
}

}  // namespace

const QStringList& ContasPagar::columns()
{
    static const QStringList c{"CODIGO", "C1",  "C2",  "C3",  "C4",  "C5",  "C6",  "C7",  "C8",  "C9", "C10",
                               "C11",    "C12", "C13", "C14", "C15", "C20", "C21", "C22"};
    return c;
}

ContasPagar::ContasPagar(DataFolder folder) : folder_(folder), store_(std::move(folder), spec()) {}

QString ContasPagar::highestCode() const
{
    const Connection db = Connection::open(folder_, kFile);
    return db
        .scalar(QStringLiteral("SELECT CODIGO FROM CADA WHERE CODIGO <> '' AND CODIGO NOT GLOB '*[^0-9]*' "
                               "ORDER BY CAST(CODIGO AS INTEGER) DESC LIMIT 1"))
        .toString();
}

QString ContasPagar::nextCode() const
{
    return store_.nextCode();
}

std::optional<Record> ContasPagar::find(const QString& code) const
{
    return store_.findByCode(code);
}

QString ContasPagar::save(Record bill) const
{
    const bool paid = !bill.value(QStringLiteral("C11")).trimmed().isEmpty();
    if (!paid) bill.remove(QStringLiteral("C11"));
    UnitOfWork work(folder_, QStringList{kFile});
    const Connection& db = work.db();
    QString code = bill.value(QStringLiteral("CODIGO"));
    if (code.isEmpty()) code = db.nextCode(kTable, QStringLiteral("CODIGO"), 6);
    const bool adding =
        !db.scalar(QStringLiteral("SELECT rowid FROM CADA WHERE CODIGO = ? LIMIT 1"), {code}).isValid();
    Fields fields{{QStringLiteral("TP"), paid ? QStringLiteral("B") : QStringLiteral("A")}};
    for (const QString& c : columns()) {
        if (c == QLatin1String("CODIGO") || !bill.contains(c)) continue;
        fields.append({c, bill.value(c)});
    }
    if (adding) fields += Fields{{QStringLiteral("EMPE"), QString()}, {QStringLiteral("USU"), QString()}};
    db.save(kTable, QStringLiteral("CODIGO"), code, fields);
    work.commit();
    return code;
}

bool ContasPagar::remove(const QString& code) const
{
    return store_.remove(code);
}

bool ContasPagar::documentUsed(const QString& number) const
{
    const Connection db = Connection::open(folder_, kFile);
    return db.scalar(QStringLiteral("SELECT 1 FROM CADA WHERE C3 = ? LIMIT 1"), {number}).isValid();
}

QList<Record> ContasPagar::inCodeOrder() const
{
    QList<Record> out;
    const Connection db = Connection::open(folder_, kFile);
    Rows rows = db.query(QStringLiteral("SELECT * FROM CADA ORDER BY ") + kCodeOrder);
    while (rows.next()) {
        Record r;
        for (const QString& c : columns()) r.insert(c, rows.text(c));
        out.append(r);
    }
    return out;
}

std::optional<QString> ContasPagar::browse(Browse step, const QString& code) const
{
    return store_.browse(step, code);
}

}  // namespace kv::payables
