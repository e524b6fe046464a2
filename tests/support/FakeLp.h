#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kv::test {

// An lp of the test's own, first on the path: it says its words on the
// standard error and ends with the exit code, as CUPS's lp does, or, told
// to hang, never ends, as lp does when the print system is stuck.
class FakeLp {
public:
    // keepJob: where the job's bytes are copied, to read what the printer got.
    FakeLp(const QByteArray& words, int exitCode, const QString& keepJob = {}, bool hang = false)
        : path_(qgetenv("PATH"))
    {
        QFile said(dir_.filePath(QStringLiteral("said")));
        said.open(QIODevice::WriteOnly);
        said.write(words);
        said.close();
        QFile lp(dir_.filePath(QStringLiteral("lp")));
        lp.open(QIODevice::WriteOnly);
        QByteArray script = "#!/bin/sh\ncat '" + said.fileName().toLocal8Bit() + "' >&2\n";
        if (!keepJob.isEmpty()) script += "for job; do :; done\ncp \"$job\" '" + keepJob.toLocal8Bit() + "'\n";
        // exec: the lp that is stopped is this very process, with no sleep left behind.
        if (hang) script += "exec sleep 3600\n";
        lp.write(script + "exit " + QByteArray::number(exitCode) + "\n");
        lp.close();
        lp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dir_.path().toLocal8Bit() + ':' + path_);
    }
    ~FakeLp() { qputenv("PATH", path_); }
    FakeLp(const FakeLp&) = delete;
    FakeLp& operator=(const FakeLp&) = delete;

private:
    QTemporaryDir dir_;
    QByteArray path_;
};

}  // namespace kv::test
