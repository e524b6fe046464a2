#pragma once
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

// A drive of its own, as small as a pen drive: a tmpfs mounted for the test's
// life (it takes root). Whether a test without it skips or fails is told by
// skipReason().
class SmallDrive {
public:
    explicit SmallDrive(int kilobytes);
    ~SmallDrive();
    SmallDrive(const SmallDrive&) = delete;
    SmallDrive& operator=(const SmallDrive&) = delete;

    bool mounted() const { return mounted_; }
    // Empty when the drive is mounted or the run must fail without it (in CI);
    // otherwise why the test skips.
    QString skipReason() const;
    QString path() const { return root_.path(); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

    // Takes up the drive's room but the given bytes with a file of its own.
    void leaveFree(qint64 bytes) const;
    qint64 freeBytes() const;
    // The drive takes no more writes, as a pen drive with its lock slid, or
    // takes them again.
    bool setReadOnly(bool readOnly);

private:
    QTemporaryDir root_;
    int kilobytes_;
    bool mounted_ = false;
};

// Every file and link under a folder, hidden ones included, as
// "name mode bytes": what a failed write must leave exactly as it was.
QMap<QString, QByteArray> everyFile(const QString& folder);

}  // namespace kv::test
