#pragma once
#include <QString>
#include <QStringList>

namespace kv {

// Work on whole data files, done while no operation of the program has them
// open. Every failure throws DbError with a message that names the file.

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
// exist yet. The copy is checked (sound, same tables, same rows) before the
// call returns; a failed copy is removed.
void compactDatabase(const QString& source, const QString& target);

// Repair, compaction into tempPath, then the file's content replaced by the
// checked copy in one write of the engine (all or nothing); tempPath is
// removed. On any failure the file keeps every byte it had.
void repairAndCompactDatabase(const QString& path, const QString& tempPath);

// A consistent copy of a database file, even while another connection writes
// to it: the engine's online backup. The target must not exist yet.
void copyDatabase(const QString& source, const QString& target);

}  // namespace kv
