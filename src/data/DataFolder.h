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

}  // namespace kv
