#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>

// Every file the program writes or copies goes through here: written whole
// under another name beside it, every byte checked on its way to the disk,
// and only then given the file's name. A gym writes onto pen drives that
// fill up and on drives that go read-only, and a buffered write that says
// it wrote is no proof.

namespace kv {

// The modes of what the program lays and copies for itself: the gym's
// records are no one else's on a shared computer.
inline constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kOwnerOnlyFolder = kOwnerOnlyFile | QFileDevice::ExeOwner;
// A file another program reads under its own account (the turnstile's
// software, a report the person keeps).
inline constexpr QFileDevice::Permissions kReadByOthersFile =
    kOwnerOnlyFile | QFileDevice::ReadGroup | QFileDevice::ReadOther;

enum class WriteFault {
    None,
    DiskFull,      // no room left on the drive, or the file too big for it
    ReadOnly,      // the drive takes no writes
    Gone,          // the folder is not there, or the drive stopped answering
    NoPermission,  // the folder is not the program's to write in
    NotAFile,      // a folder, or a link to nothing, stands where the file goes
    Unreadable,    // the file copied could not be read whole
    Other,
};

// What became of a write. On any fault nothing changed: the file there before
// (or none) is as it was, and nothing of the write is left beside it.
struct WriteResult {
    WriteFault fault = WriteFault::None;
    QString file;   // the file the fault is about, as the person reads its path
    QString cause;  // why, naming the drive or the folder: "o disco \"/media/pen\" está cheio"
    bool ok() const { return fault == WriteFault::None; }
    explicit operator bool() const { return ok(); }
    // The whole sentence for the person, naming the file; empty when written.
    QString message() const;
};

// A link standing where the file goes: the file it points at is replaced and
// the link stays, or the link itself gives way to the file.
enum class AtLink { WriteThrough, Replace };

// One file written whole. The bytes go into a new file beside the one they
// replace (beside the file a link points at, when written through), which
// takes the given modes (less the user's mask), never the old file's.
class WholeFileWriter {
public:
    explicit WholeFileWriter(const QString& path, QFileDevice::Permissions mode = kOwnerOnlyFile,
                             AtLink atLink = AtLink::WriteThrough);
    // Unless placed, what was written goes.
    ~WholeFileWriter();
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;

    // False once anything failed; result() says why.
    bool write(QByteArrayView bytes);
    // Another file's bytes, read a piece at a time.
    bool writeFileOf(const QString& source);
    // Every byte written is on the disk, under the other name.
    bool seal();
    // The sealed file takes its name: answers whether it did, and so whether
    // anything changed.
    bool place();
    // seal() and place() at once.
    WriteResult commit();
    // Nothing written stays.
    void cancel();

    const WriteResult& result() const { return result_; }
    // The file that is replaced: the one a link points at when written through.
    QString finalPath() const { return final_; }

private:
    bool fail(int error);
    bool failWith(WriteFault fault, const QString& cause);

    QString path_;
    QString final_;
    QString temporary_;
    int fd_ = -1;
    qint64 written_ = 0;
    bool sealed_ = false;
    bool placed_ = false;
    WriteResult result_;
};

// Why a system error stopped a write into the folder, in the words of
// WriteResult::cause ("o disco \"/media/pen\" está cheio").
QString writeFailureCause(int systemError, const QString& folder);

WriteResult writeWholeFile(const QString& path, QByteArrayView bytes, QFileDevice::Permissions mode = kOwnerOnlyFile,
                           AtLink atLink = AtLink::WriteThrough);
WriteResult copyWholeFile(const QString& source, const QString& target, QFileDevice::Permissions mode = kOwnerOnlyFile);

// The temporaries a writer of this file left when its process was killed
// midway, removed. Only for a file no other process is writing meanwhile
// (the set-up's own files): another writer's temporary would go with them.
// Answers the first one that could not be removed, or an empty string.
QString removeLeftTemporaries(const QString& path);

}  // namespace kv
