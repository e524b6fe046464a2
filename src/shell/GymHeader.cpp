#include "shell/GymHeader.h"

#include "base/TextFiles.h"
#include "common/GymRecord.h"
#include "data/Database.h"

namespace kv::shell {

namespace {

// True when the file opens, holds the table and lacks one of the columns.
bool lacksColumn(const DataFolder& folder, const QString& file, const QString& table, const QStringList& columns)
{
    try {
        const Connection db = Connection::open(folder, file);
        if (!db.hasTable(table)) return false;
        for (const QString& c : columns)
            if (!db.hasColumn(table, c)) return true;
    } catch (const DbError&) {
    }
    return false;
}

}  // namespace

QString anotherVersionMessage()
{
    return QStringLiteral(
        "Atenção os arquivos do seu backup não pertence a esta versão, instale a versão do ano da sua compra. "
        "Para comprar a atualização entre em contato pelo site.");
}

GymHeader readGymHeader(const DataFolder& folder)
{
    GymHeader facts;
    const auto site = folder.find(QStringLiteral("site.txt"));
    // The first line ends at the first carriage return, also in a file whose lines end in CR alone.
    const QString firstLine = site ? readFirstAnsiLine(*site).value_or(QString()).section(QLatin1Char('\r'), 0, 0) : QString();
    facts.caption = QStringLiteral("Korvanel - ") + firstLine;

    if (gymRecordOfAnotherVersion(folder)) {
        facts.filesOfAnotherVersion = true;
        return facts;
    }
    try {
        if (const auto record = gymRecordIfAny(folder)) {
            facts.gymName = record->name;
            facts.phoneLabel = record->phone;
            facts.tolerance = record->blockingTolerance;
        }
    } catch (const DbError& e) {
        facts.failure = e.message();
        return facts;
    }
    facts.phoneLabel.prepend(QStringLiteral("Tel: "));

    if (!facts.tolerance.isEmpty()
        && (lacksColumn(folder, QStringLiteral("CAIXA1.Mdb"), QStringLiteral("CADA"),
                        {QStringLiteral("A1"), QStringLiteral("A4"), QStringLiteral("NOME"), QStringLiteral("A5")})
            || lacksColumn(folder, QStringLiteral("ALU.Mdb"), QStringLiteral("alu"),
                           {QStringLiteral("m2"), QStringLiteral("m13")})))
        facts.filesOfAnotherVersion = true;
    return facts;
}

}  // namespace kv::shell
