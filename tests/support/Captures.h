#pragma once
#include "platform/Mail.h"
#include "platform/Printing.h"
#include "platform/Shell.h"

#include <QList>
#include <QSet>
#include <QUrl>

namespace kv::test {

class CaptureShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override { urls.append(url); return true; }
    bool openFolder(const QString& path) override { folders.append(path); return true; }
    bool startProgram(const QString& path, const QStringList& arguments, bool minimized) override
    {
        programs.append({path, arguments, minimized});
        return true;
    }
    struct Program {
        QString path;
        QStringList arguments;
        bool minimized;
    };
    QList<QUrl> urls;
    QStringList folders;
    QList<Program> programs;
};

class CaptureReports final : public ReportService {
public:
    bool run(const ReportRequest& request, QString* error) override;
    QList<ReportRequest> requests;
    bool fail = false;
};

class CaptureCoupons final : public CouponPrinter {
public:
    bool print(const QStringList& lines, const CouponFont& font, QString* error) override;
    struct Job {
        QStringList lines;
        CouponFont font;
    };
    QList<Job> jobs;
    bool fail = false;
};

// Records every message that reaches the server (addresses already checked)
// instead of sending it; told to, it fails some of them.
class CaptureMail final : public MailTransport {
public:
    struct Sent {
        MailAccount account;
        MailMessage message;
        QByteArray wire;
        bool delivered;
    };
    QList<Sent> sent;        // every message handed to the server, failed ones too
    bool failAll = false;
    QSet<int> failAt;        // 1 for the first message handed over, 2 for the second...

protected:
    MailResult deliver(const MailAccount& account, const MailServerAddress& server, const MailMessage& message,
                       const QByteArray& wire) override;
};

}  // namespace kv::test
