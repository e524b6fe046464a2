#pragma once
#include <QImage>
#include <QObject>
#include <QString>
#include <optional>

namespace kv {

// A video camera that hands over its frames as pictures. Without a device
// (or one that fails to start) start() answers false and no frame comes.
class Camera : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool active() const = 0;

signals:
    void frame(const QImage& picture);
};

// The file-open dialog: the chosen file, or nothing on Cancel.
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // filter as "Arquivos de fotos - JPG | *.jpg"; start: a folder or a file path, or empty.
    virtual std::optional<QString> openFile(const QString& filter, const QString& start) = 0;
};

}  // namespace kv
