#pragma once
#include "data/DataFolder.h"

#include <QImage>
#include <QString>
#include <functional>
#include <optional>

namespace kv::members {

// The member photos live in the folder "fotos" of the data folder, under the
// file name that the member's m29 holds.
inline const QString kPhotoFolder = QStringLiteral("fotos");

// The photo file of a member: the folder and the file both matched without
// regard to letter case; nothing when m29 is empty, is no plain file name
// (nameInFolder) or no such file exists.
std::optional<QString> memberPhotoPath(const DataFolder& folder, const QString& photoName);

// A picture file read by its content, whatever its extension (bitmap data
// under a ".jpg" name shows); a null image when it cannot be read.
QImage readPicture(const QString& path);

// The member's photo, or a null image when there is none or it cannot be read.
QImage memberPhoto(const DataFolder& folder, const QString& photoName);

// The photo folder, created as "Fotos" when missing; nothing when it cannot
// be had (a plain file of that name, no right to create it).
std::optional<QString> photoFolder(const DataFolder& folder);

// Writes the picture as JPEG data under the name in the photo folder: a new
// file beside the old one that takes its place only once written. Answers
// an empty text, or the failure naming the file; a name that is no plain
// file name (nameInFolder) is refused and nothing is written.
QString writePhoto(const DataFolder& folder, const QImage& picture, const QString& fileName);

// The name under which a chosen file goes into the photo folder: its own,
// or the first of "name_2.ext", "name_3.ext" … that no other member's photo
// name holds (taken answers whether a name is another member's).
QString freePhotoName(const QString& wanted, const std::function<bool(const QString&)>& taken);

}  // namespace kv::members
