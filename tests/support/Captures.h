#pragma once
#include "services/Mail.h"
#include "services/Camera.h"
#include "services/Printing.h"
#include "services/Shell.h"

#include <QList>
#include <QSet>
#include <QUrl>
#include <deque>

namespace kv::test {

class CaptureShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override { urls.append(url); return true; }
    bool openFolder(const QString& path) override { folders.append(path); return true; }
    bool openDocument(const QString& path) override
    {
        documents.append(path);
        return true;
    }
    QList<QUrl> urls;
    QStringList folders;
    QStringList documents;
};

class CaptureReports final : public ReportService {
public:
    bool run(const ReportRequest& request, QString* error) override;
    void setUpPrinter() override { ++printerSetUps; }
    QList<ReportRequest> requests;
    int printerSetUps = 0;
    bool fail = false;
};

class CaptureCoupons final : public CouponPrinter {
public:
    bool print(const QStringList& lines, const CouponFont& font, QString* error = nullptr,
               const StopSwitch* stop = nullptr) override;
    bool printSized(const QList<CouponPart>& parts, const CouponFont& font, QString* error = nullptr,
                    const StopSwitch* stop = nullptr) override;
    struct Job {
        QStringList lines;
        CouponFont font;
        QList<int> sizes;  // the point size of each line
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
                       const QByteArray& wire, const StopSwitch* stop) override;
};

// A camera that hands over frames on demand; without a device it never starts.
class FakeCamera final : public Camera {
public:
    bool start() override
    {
        on = hasDevice;
        return on;
    }
    void stop() override { on = false; }
    bool active() const override { return on; }
    // One frame, when the camera is on.
    void push(const QImage& picture)
    {
        if (on) emit frame(picture);
    }
    bool hasDevice = true;
    bool on = false;
};

// The file-open dialog answering from a script; no answer left is Cancel.
class ScriptedFiles final : public FileChooser {
public:
    std::optional<QString> openFile(const QString& filter, const QString& start) override
    {
        asked.append({filter, start});
        if (answers.empty()) return std::nullopt;
        // Read apart from the optional: a copy of it trips the compiler's
        // uninitialised-use analysis.
        const bool cancelled = !answers.front().has_value();
        const QString path = answers.front().value_or(QString());
        answers.pop_front();
        if (cancelled) return std::nullopt;
        return path;
    }
    void choose(const QString& path) { answers.push_back(path); }
    void cancel() { answers.push_back(std::nullopt); }
    std::deque<std::optional<QString>> answers;
    QList<QPair<QString, QString>> asked;
};

}  // namespace kv::test
