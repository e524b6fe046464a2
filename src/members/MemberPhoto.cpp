/*
 * Finds, reads and writes the picture files of the photo folder. Reading only looks the folder up,
 * while writePhoto goes through photoFolder, which creates it when absent. Both check that a name
 * is a plain file name before making a path from it. freePhotoName touches no disk and relies
 * wholly on the caller's answer about taken names.
 */
#include "members/MemberPhoto.h"

#include "base/FileMoves.h"
#include "base/FileNames.h"
#include "base/WholeFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace kv::members {

std::optional<QString> memberPhotoPath(const DataFolder& folder, const QString& photoName)
{
    // A stored name that is no plain name shows no photo from elsewhere.
    if (photoName.isEmpty() || !nameInFolder(photoName, {})) return std::nullopt;
    const std::optional<QString> photos = folder.find(kPhotoFolder);
    if (!photos || !QFileInfo(*photos).isDir()) return std::nullopt;
    // The photo folder is wrapped as a DataFolder of its own so that the file is matched by the
    // same lookup as the folder.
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

std::optional<QString> photoFolder(const DataFolder& folder)
{
    // Something found under the name that is no folder ends the attempt; no second entry is made
    // beside it.
    if (const std::optional<QString> found = folder.find(kPhotoFolder)) {
        if (QFileInfo(*found).isDir()) return found;
        return std::nullopt;
    }
    const QString made = QDir(folder.path()).filePath(QStringLiteral("Fotos"));
    if (!QDir().mkpath(made)) return std::nullopt;
    return made;
}

QString writePhoto(const DataFolder& folder, const QImage& picture, const QString& fileName)
{
    QString refusal;
    if (!nameInFolder(fileName, QStringLiteral("O nome da foto"), &refusal)) return refusal;
    const QString failure = QStringLiteral("Não foi possível gravar a foto %1.").arg(fileName);
    const std::optional<QString> photos = photoFolder(folder);
    if (!photos) {
        // photoFolder gives no reason, so the lookup is repeated to tell a file in the folder's
        // place from a folder that could not be created.
        if (const std::optional<QString> found = folder.find(kPhotoFolder); found && !QFileInfo(*found).isDir())
            return QStringLiteral("Não foi possível gravar a foto %1: onde fica a pasta de fotos, %2, há um arquivo, e "
                                  "não uma pasta; ele foi mantido como estava.")
                .arg(fileName, QDir::toNativeSeparators(*found));
        return failure;
    }
    if (picture.isNull()) return failure;
    // A file found under another letter case is replaced under its own name, so "ANA.JPG" does not
    // gain a second "ana.jpg" beside it.
    const std::optional<QString> existing = DataFolder(*photos).find(fileName);
    // The JPEG is encoded in memory first, so a failed encoding leaves the old photo untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    if (!writer.write(picture)) return failure;
    const WriteResult written = writeWholeFile(existing ? *existing : QDir(*photos).filePath(fileName), bytes);
    if (!written) return QStringLiteral("Não foi possível gravar a foto %1: %2.").arg(fileName, written.cause);
    return {};
}

QString freePhotoName(const QString& wanted, const std::function<bool(const QString&)>& taken)
{
    if (!taken(wanted)) return wanted;
    const QFileInfo info(wanted);
    const QString base = info.completeBaseName();
    // The number goes before the last suffix only: "ana.maria.jpg" becomes "ana.maria_2.jpg", and
    // a name without a suffix, "foto", becomes "foto_2".
    const QString ext = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(ext);
        if (!taken(name)) return name;
    }
}

}  // namespace kv::members
