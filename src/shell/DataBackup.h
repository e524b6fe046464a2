#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace kv::shell {

// The copy of the program folder's plain files into the folder of the day,
// "Backup dd.mm.yyyy" inside it, with the files of the photo folder. Other
// sub-folders (turnstile files, other days' backups, the photo folder's own
// sub-folders), hidden files, "DT.MDB"/"DT.ldb" and the engine's journals of
// database files are not copied.
//
// The files go first into a temporary folder, which takes the place of the
// day's folder only once every file is there: a backup that fails leaves the
// earlier backup of the day as it was. So does one onto a pen drive linked
// in the day folder's place: every file is written whole on the drive before
// any takes its name, and a drive that fills up midway keeps what it held. The database files are copied through
// the engine, all of them as they stood at one moment: another copy of the
// program saving meanwhile waits for the copy (its sale is then in every
// file of the backup or in none).
class DataBackup {
public:
    struct Result {
        bool ok = false;
        QString folder;      // the backup folder of the day
        int looked = 0;      // files looked at, the two skipped ones included
        QStringList copied;  // names, in copy order
        QString failedFile;  // the file that could not be copied, if that was the failure
        QString error;       // what failed; empty on success
        bool earlierKept = false;  // on failure: an earlier backup of the day is still in place
    };

    DataBackup(QString programFolder, QDate today);

    static QString folderName(const QDate& day);
    QString folder() const;

    // progress is called after each file looked at with the count so far.
    Result run(const std::function<void(int looked)>& progress = {}) const;

    static QString successMessage();
    static QString failureMessage(const Result& result);

private:
    QString programFolder_;
    QDate today_;
};

}  // namespace kv::shell
