#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace kv {

// Work on whole data files. Another copy of the program may be writing them
// meanwhile: each function keeps the files it works on from the other
// connections for as long as it needs them (a writer waits, and past the
// busy wait is told the file is busy). Every failure throws DbError with a
// message that names the file.

// True when the file starts with the engine's header. Other files in the
// program folder (pictures, texts, damaged files) are copied as plain files.
bool isDatabaseFile(const QString& path);

// The problems the engine's full check finds in a file; empty when it is
// sound. Reads only.
QStringList checkDatabase(const QString& path);

// Repairs a file in place: damaged indexes are rebuilt. A file that is still
// not sound afterwards, or is no database at all, is left exactly as it was.
void repairDatabase(const QString& path);

// Writes a compacted copy of the source under the target name, which must not
// exist yet. The copy is checked (sound, the same definitions, and every row
// of every table the same, value by value) before the call returns; a failed
// copy is removed.
void compactDatabase(const QString& source, const QString& target);

// Repair, compaction into tempPath, then the file's content replaced by the
// checked copy in one write of the engine (all or nothing); tempPath is
// removed. From the first read to the last write no other connection reads
// or writes the file. On any failure the file keeps every byte it had.
void repairAndCompactDatabase(const QString& path, const QString& tempPath);

// A consistent copy of a database file, even while another connection writes
// to it: the engine's online backup. The target must not exist yet.
void copyDatabase(const QString& source, const QString& target);

// Database files kept from writers while it lives, so that they are copied
// as one state of them all (a sale with its stock and its cash entry): no
// other connection commits a change to any of them; readers go on. A file
// gone since it was listed is passed over.
class HeldDatabases {
public:
    // Waits for the writes being committed; throws DbError (busy) when the
    // files are not free within the busy wait.
    explicit HeldDatabases(const QStringList& paths);
    ~HeldDatabases();
    HeldDatabases(const HeldDatabases&) = delete;
    HeldDatabases& operator=(const HeldDatabases&) = delete;

    bool holds(const QString& path) const;
    // A copy of a held file as it stands, through the engine, with the
    // file's modes; the target must not exist yet.
    void copy(const QString& path, const QString& target) const;

private:
    struct File;
    std::vector<std::unique_ptr<File>> files_;
};

}  // namespace kv
