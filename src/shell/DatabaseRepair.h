#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::shell {

// The repair and compaction of the database files ("*.Mdb") of the program
// folder. Each file is repaired, compacted into "TMP.Mdb", and its content
// replaced by that copy only once the copy has been checked row by row; a
// file that fails keeps every byte it had. Another copy of the program using
// the file meanwhile waits for its repair, and past the busy wait is told
// the file is busy: nothing it saves is written over. A "TMP.Mdb" left by an earlier run is never
// a database file of the folder: it is removed before any repair.
class DatabaseRepair {
public:
    struct Outcome {
        QString file;
        bool ok = false;
        QString error;
        // The folder takes no new file (the compacted copy): read-only.
        bool readOnlyFolder = false;
    };

    DatabaseRepair(QString programFolder, QDate today);

    static QString temporaryName() { return QStringLiteral("TMP.Mdb"); }

    // The database files, in name order, letter case disregarded.
    QStringList databaseFiles() const;

    // "Deseja reparar ..." for that many files.
    static QString question(int count);

    Outcome repair(const QString& fileName) const;
    QList<Outcome> repairAll(const QStringList& fileNames) const;

    // The date shown for the next maintenance.
    QDate nextMaintenance() const { return today_.addDays(10); }

    // The closing message of a run over all files, and of the repair of one.
    static QString summary(const QList<Outcome>& outcomes);
    static QString singleMessage(const Outcome& outcome);

private:
    bool removeStaleTemporary(QString* why) const;
    bool folderTakesNewFiles() const;

    QString programFolder_;
    QDate today_;
};

}  // namespace kv::shell
