#include "services/QtShell.h"

#include <QDesktopServices>
#include <QFileInfo>

namespace kv {

bool QtShell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtShell::openFolder(const QString& path)
{
    return QFileInfo(path).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtShell::openDocument(const QString& path)
{
    // A file address goes to the desktop's program for the file's type (a
    // browser for a page); an executable file is opened, never started.
    return QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

}  // namespace kv
