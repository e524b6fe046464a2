#include "access/TurnstileModel.h"

#include "data/Database.h"

namespace kv::access {

namespace {

const QString kFile = QStringLiteral("TP.Mdb");

// columns: the turnstile model, in the first row of its file
const QString kModelColumn = QStringLiteral("TP");
const QString kReadModel = QStringLiteral("SELECT TP FROM TP ORDER BY rowid LIMIT 1");
const QString kWriteModel = QStringLiteral("UPDATE TP SET TP = ? WHERE rowid = (SELECT MIN(rowid) FROM TP)");
// end columns

}  // namespace

QStringList turnstileModelNames()
{
    return {QStringLiteral("TOP DATA"), QStringLiteral("ACCESS CONTROLS"), QStringLiteral("MADIS"),
            QStringLiteral("HENRY")};
}

TurnstileModel turnstileModelOf(const QString& stored)
{
    if (stored == QLatin1String("HENRY")) return TurnstileModel::Henry;
    if (stored == QLatin1String("MADIS")) return TurnstileModel::Madis;
    if (stored == QLatin1String("ACCESS CONTROLS")) return TurnstileModel::AccessControls;
    if (stored == QLatin1String("TOP DATA")) return TurnstileModel::TopData;
    return TurnstileModel::None;
}

QString readTurnstileModel(const DataFolder& folder)
{
    try {
        return turnstileModelToFeed(folder);
    } catch (const DbError&) {
        return {};
    }
}

QString turnstileModelToFeed(const DataFolder& folder)
{
    if (!folder.find(kFile)) return {};
    const Connection db = Connection::open(folder, kFile);
    Rows rows = db.query(kReadModel);
    return rows.next() ? rows.text(kModelColumn) : QString();
}

bool saveTurnstileModel(const DataFolder& folder, const QString& model)
{
    const Connection db = Connection::open(folder, kFile);
    return db.exec(kWriteModel, {model.isNull() ? QString(QLatin1String("")) : model}) > 0;
}

}  // namespace kv::access
