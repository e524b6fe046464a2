#include "shell/GymHeader.h"

#include "base/TextFiles.h"
#include "common/GymRecord.h"
#include "data/Database.h"
#include "fees/OverdueBlocking.h"

namespace kv::shell {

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

    if (!facts.tolerance.isEmpty() && blockingFilesOfAnotherVersion(folder)) facts.filesOfAnotherVersion = true;
    return facts;
}

}  // namespace kv::shell
