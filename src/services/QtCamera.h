#pragma once
#include "services/Camera.h"

#include <QElapsedTimer>
#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoSink;

namespace kv {

// The first video input of the machine through Qt Multimedia, at most 20
// frames a second.
class QtCamera final : public Camera {
    Q_OBJECT
public:
    explicit QtCamera(QObject* parent = nullptr);
    ~QtCamera() override;
    bool start() override;
    void stop() override;
    bool active() const override;

private:
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QVideoSink> sink_;
    QElapsedTimer sinceFrame_;
};

// The file-open dialog of Qt.
class QtFileChooser final : public FileChooser {
public:
    std::optional<QString> openFile(const QString& filter, const QString& start) override;
};

}  // namespace kv
