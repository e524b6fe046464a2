#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kv {

// Web pages, folders and programs opened outside the program.
class Shell {
public:
    virtual ~Shell() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openFolder(const QString& path) = 0;
    virtual bool startProgram(const QString& path, const QStringList& arguments = {}, bool minimized = false) = 0;
};

}  // namespace kv
