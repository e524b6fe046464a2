#include "access/TurnstileModel.h"

#include "data/Database.h"
#include "data/RecordTable.h"

namespace kv::access {

namespace {

struct StoredModel {
    QString model;
};

// columns: the turnstile model, in the first row of its file
const FieldColumn<StoredModel> kModelColumns[] = {{"TP", &StoredModel::model}};
const RecordTable<StoredModel> kModel("TP.Mdb", "TP", kModelColumns, {});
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
    if (!folder.find(kModel.file())) return {};
    const auto stored = kModel.find(Connection::open(folder, kModel.file()), {});
    return stored ? stored->model : QString();
}

bool saveTurnstileModel(const DataFolder& folder, const QString& model)
{
    // An empty model stores an empty text, never NULL (the data layer binds it so).
    return kModel.update(Connection::open(folder, kModel.file()), {model});
}

}  // namespace kv::access
