#pragma once
#include "support/TestFolder.h"

#include <QList>
#include <QString>
#include <optional>

namespace kv::test {

// What can be wrong with one data file when an operation reaches it.
enum class FileFault {
    Damaged,      // its header overwritten with noise
    DamagedPages, // every page but the first overwritten: it opens and lists its tables, its rows cannot be read
    WriteLocked,  // another connection holds its write lock (BEGIN IMMEDIATE)
    Locked,       // another connection holds it whole (BEGIN EXCLUSIVE): not even read
};
const char* nameOf(FileFault fault);

// One file of an operation and the faults that it meets there: a file the
// operation only reads outside its unit of work is not troubled by a write lock.
struct FileOfOperation {
    QString name;
    QList<FileFault> faults{FileFault::Damaged, FileFault::WriteLocked, FileFault::Locked};
};
inline QList<FileFault> readFaults() { return {FileFault::Damaged, FileFault::Locked}; }

// Puts the fault on the file for its own life, then takes it away: the bytes
// come back, the lock goes. Operations wait only briefly for a locked file meanwhile.
class FaultOnFile {
public:
    FaultOnFile(const TestFolder& folder, const QString& file, FileFault fault);
    ~FaultOnFile();
    FaultOnFile(const FaultOnFile&) = delete;
    FaultOnFile& operator=(const FaultOnFile&) = delete;

private:
    QString path_;
    QByteArray bytes_;
    std::optional<Connection> holder_;
};

// The folder takes no new file and loses none while it lives, even for the
// superuser, who writes into any folder whatever its permissions (the
// file system's immutable mark): a folder on a read-only disk, as the
// engine meets it when it would lay a journal or a copy there. made() is
// false where the mark cannot be set; the test is then skipped.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    bool made() const { return made_; }

private:
    QString path_;
    bool made_ = false;
};

// The file's name as it lies in the folder, as the messages write it.
QString diskName(const TestFolder& folder, const QString& file);

// Runs the operation once per file and fault; `failure` answers the message
// the person read. Each message must tell the fault of that file by its name
// and name no other file of the operation; and, when `unchanged` is set, every
// file must be left byte for byte as it was.
void expectEachFaultNamesItsFile(const TestFolder& folder, const QList<FileOfOperation>& files,
                                 const std::function<QString()>& failure, bool unchanged = true);

}  // namespace kv::test
