#pragma once
#include "platform/DataFolder.h"

#include <QImage>
#include <QString>
#include <optional>

namespace kv::members {

// The member photos live in the folder "fotos" of the data folder, under the
// file name that the member's m29 holds.
inline const QString kPhotoFolder = QStringLiteral("fotos");

// The photo file of a member: the folder and the file both matched without
// regard to letter case; nothing when m29 is empty or no such file exists.
std::optional<QString> memberPhotoPath(const DataFolder& folder, const QString& photoName);

// A picture file read by its content, whatever its extension (bitmap data
// under a ".jpg" name shows); a null image when it cannot be read.
QImage readPicture(const QString& path);

// The member's photo, or a null image when there is none or it cannot be read.
QImage memberPhoto(const DataFolder& folder, const QString& photoName);

}  // namespace kv::members
