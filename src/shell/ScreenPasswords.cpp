#include "shell/ScreenPasswords.h"

#include "common/DataSchema.h"
#include "data/Database.h"

namespace kv::shell {

namespace {

Connection openRecord(const DataFolder& folder)
{
    return Connection::open(folder, QStringLiteral("CDSE.Mdb"), schema::passwordsFilePassword());
}

const QString kRecordQuery = QStringLiteral("SELECT * FROM CDSEN WHERE CODIGO = '1'");

}  // namespace

ScreenPassword readScreenPassword(const DataFolder& folder, const QString& field)
{
    const Connection db = openRecord(folder);
    Rows rows = db.query(kRecordQuery);
    if (!rows.next()) return {};
    if (rows.isNull(field)) return {ScreenPassword::State::NoValue, QString()};
    const QString stored = rows.text(field);
    return {stored.isEmpty() ? ScreenPassword::State::Open : ScreenPassword::State::Set, stored};
}

bool passwordMatches(const QString& typed, const QString& stored)
{
    return typed.toUpper() == stored;
}

const QStringList& passwordFields()
{
    static const QStringList fields{
        QStringLiteral("A1"),  QStringLiteral("A2"),  QStringLiteral("A3"),  QStringLiteral("A4"),  QStringLiteral("A5"),
        QStringLiteral("A6"),  QStringLiteral("A7"),  QStringLiteral("A8"),  QStringLiteral("A9"),  QStringLiteral("A10"),
        QStringLiteral("A11"), QStringLiteral("A19"), QStringLiteral("A20"), QStringLiteral("A21")};
    return fields;
}

std::optional<Loaded<QMap<QString, QString>>> readPasswordRecord(const DataFolder& folder)
{
    const Connection db = openRecord(folder);
    Rows rows = db.query(kRecordQuery);
    if (!rows.next()) return std::nullopt;
    Loaded<QMap<QString, QString>> loaded{{}, LoadedRow(QStringLiteral("CDSEN"), QStringLiteral("CODIGO"), QStringLiteral("1"),
                                                        passwordFields())};
    for (const QString& f : passwordFields()) loaded.record.insert(f, rows.text(f));
    loaded.row.take(rows);
    return loaded;
}

SaveOutcome writePasswordRecord(const DataFolder& folder, const QMap<QString, QString>& fields, LoadedRow& loaded)
{
    UnitOfWork work(folder, {UnitOfWork::File{QStringLiteral("CDSE.Mdb"), schema::passwordsFilePassword()}});
    const Connection& db = work.db();
    if (!db.scalar(QStringLiteral("SELECT count(*) FROM CDSEN WHERE CODIGO = '1'")).toInt()) return SaveOutcome::DeletedElsewhere;
    if (const SaveOutcome o = loaded.recheck(db); o != SaveOutcome::Saved) return o;
    Fields values;
    for (const QString& f : passwordFields()) values.append({f, fields.value(f).toUpper()});
    db.save(QStringLiteral("CDSEN"), QStringLiteral("CODIGO"), QStringLiteral("1"), values);
    LoadedRow written(QStringLiteral("CDSEN"), QStringLiteral("CODIGO"), QStringLiteral("1"), passwordFields());
    Rows rows = db.query(kRecordQuery);
    if (rows.next()) written.take(rows);
    work.commit();
    loaded = written;
    return SaveOutcome::Saved;
}

}  // namespace kv::shell

namespace kv::shell {

QString protectedWindowOf(const QString& field)
{
    static const QMap<QString, QString> windows{
        {QStringLiteral("A2"), QStringLiteral("CAIXA")}, {QStringLiteral("A3"), QStringLiteral("CONTAS")},
        {QStringLiteral("A5"), QStringLiteral("FORNE")}, {QStringLiteral("A6"), QStringLiteral("PRO")},
        {QStringLiteral("A7"), QStringLiteral("AGENDA")}, {QStringLiteral("A8"), QStringLiteral("PRODU")},
        {QStringLiteral("A9"), QStringLiteral("demo")}};
    return windows.value(field);
}

}  // namespace kv::shell
