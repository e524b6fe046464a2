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
    // A title bar holds a gym's name, not a file of one endless line: the
    // window system refuses a caption of megabytes, and the start with it.
    // The file's code page gives each character one byte.
    constexpr int kLongestSiteLine = 100;
    const QString firstLine = site ? readFirstAnsiLine(*site, kLongestSiteLine).value_or(QString()) : QString();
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
