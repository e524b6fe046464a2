/*
 * Opens the machine's first video input and passes its pictures on through the frame signal, and
 * asks for a file with Qt's dialog. Whether camera_ is set is the whole running state: start fills
 * it, stop empties it and active reads it.
 */
#include "services/QtCamera.h"

#include <QApplication>
#include <QCamera>
#include <QFileDialog>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace kv {

QtCamera::QtCamera(QObject* parent) : Camera(parent) {}

QtCamera::~QtCamera()
{
    stop();
}

bool QtCamera::start()
{
    if (active()) return true;
    const QList<QCameraDevice> inputs = QMediaDevices::videoInputs();
    if (inputs.isEmpty()) return false;
    camera_ = std::make_unique<QCamera>(inputs.first());
    session_ = std::make_unique<QMediaCaptureSession>();
    sink_ = std::make_unique<QVideoSink>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    // Forgets the time of an earlier run, so the first picture after a new start is not held back.
    sinceFrame_.invalidate();
    connect(sink_.get(), &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& f) {
        // At most 20 frames a second reach the window.
        if (sinceFrame_.isValid() && sinceFrame_.elapsed() < 50) return;
        // The clock restarts before the conversion, so a frame that gives no picture uses up its
        // 50 ms too. An input of 30 frames a second, one each 33 ms, passes every second frame,
        // about 15 a second.
        sinceFrame_.start();
        const QImage picture = f.toImage();
        if (!picture.isNull()) emit frame(picture);
    });
    connect(camera_.get(), &QCamera::errorOccurred, this, [this] { stop(); });
    camera_->start();
    // QCamera::start returns nothing, so failure is read from its state; inactive without an error
    // still counts as started.
    if (!camera_->isActive() && camera_->error() != QCamera::NoError) {
        stop();
        return false;
    }
    return true;
}

void QtCamera::stop()
{
    if (camera_) camera_->stop();
    sink_.reset();
    session_.reset();
    camera_.reset();
}

bool QtCamera::active() const
{
    return camera_ != nullptr;
}

std::optional<QString> QtFileChooser::openFile(const QString& filter, const QString& start)
{
    // "Name | *.ext" as the old dialogs wrote it: Qt wants "Name (*.ext)".
    QString qtFilter = filter;
    // "Fotos | *.jpg" becomes "Fotos (*.jpg)"; a filter without a bar goes to Qt unchanged.
    if (const int bar = filter.indexOf(QLatin1Char('|')); bar >= 0)
        qtFilter = filter.left(bar).trimmed() + QStringLiteral(" (") + filter.mid(bar + 1).trimmed() + QLatin1Char(')');
    const QString path = QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), start, qtFilter);
    if (path.isEmpty()) return std::nullopt;
    return path;
}

}  // namespace kv
