#pragma once
#include <QString>
#include <optional>

namespace kv {

// The program folder where every data file, report template and picture lives.
// File names are matched without regard to letter case, as the stored files
// are named in different cases by different windows.
class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(QString path);

    const QString& path() const { return path_; }
    bool isValid() const { return !path_.isEmpty(); }

    // Full path of an existing file or folder whose name matches, letter case
    // disregarded; nothing when there is none.
    std::optional<QString> find(const QString& name) const;

    // Full path for a name: the existing entry when there is one, otherwise
    // the name joined to the folder as given.
    QString pathOf(const QString& name) const;

private:
    QString path_;
};

// Puts a file built whole under another name of the same folder in place: the
// file reaches the disk, takes its name (never over an existing file) and the
// folder's entry reaches the disk, so that a kill or a power cut leaves either
// no file or the whole one. Answers the failure, or an empty text.
QString placeWhole(const QString& builtPath, const QString& finalPath);

}  // namespace kv
