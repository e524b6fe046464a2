#pragma once
#include <QString>
#include <QUrl>

namespace kv {

// Web pages, folders and documents opened outside the program. Nothing is
// ever run as a program: a file of the program folder that anybody could
// replace would run with the receptionist's rights.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openFolder(const QString& path) = 0;
    // A file (the help page) shown by what the desktop opens its type with,
    // whatever its permissions.
    virtual bool openDocument(const QString& path) = 0;
};

}  // namespace kv
