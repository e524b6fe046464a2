#pragma once
#include "platform/Printing.h"
#include "platform/Shell.h"

#include <QList>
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

}  // namespace kv::test
