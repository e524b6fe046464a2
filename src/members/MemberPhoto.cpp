#include "members/MemberPhoto.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace kv::members {

std::optional<QString> memberPhotoPath(const DataFolder& folder, const QString& photoName)
{
    if (photoName.isEmpty()) return std::nullopt;
    const std::optional<QString> photos = folder.find(kPhotoFolder);
    if (!photos || !QFileInfo(*photos).isDir()) return std::nullopt;
    const std::optional<QString> file = DataFolder(*photos).find(photoName);
    if (!file || !QFileInfo(*file).isFile()) return std::nullopt;
    return file;
}

QImage readPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage memberPhoto(const DataFolder& folder, const QString& photoName)
{
    const std::optional<QString> path = memberPhotoPath(folder, photoName);
    return path ? readPicture(*path) : QImage();
}

}  // namespace kv::members
