/*
 * Resolves names to paths directly inside one folder, falling back to a listing compared without
 * letter case.
 */
#include "data/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kv {

DataFolder::DataFolder(QString path) : path_(QDir::cleanPath(std::move(path))) {}

std::optional<QString> DataFolder::find(const QString& name) const
{
    // A name with a slash is never looked up, so subfolders are not searched.
    if (path_.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/'))) return std::nullopt;
    const QString direct = path_ + QLatin1Char('/') + name;
    // An exact match wins when several entries differ only in case.
    if (QFileInfo::exists(direct)) return direct;
    const QDir dir(path_);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return std::nullopt;
}

QString DataFolder::pathOf(const QString& name) const
{
    if (auto found = find(name)) return *found;
    return path_ + QLatin1Char('/') + name;
}

}  // namespace kv
