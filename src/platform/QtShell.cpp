#include "platform/QtShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace kv {

bool QtShell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

bool QtShell::openFolder(const QString& path)
{
    return QFileInfo(path).isDir() && QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtShell::startProgram(const QString& path, const QStringList& arguments, bool)
{
    if (!QFileInfo(path).isFile()) return false;
    if (QFileInfo(path).isExecutable()) return QProcess::startDetached(path, arguments);
    // A document (a help file) opens in the program the desktop gives it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace kv
