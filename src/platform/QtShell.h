/*
 * Opens addresses and folders through the desktop and starts executables as detached processes.
 */
#pragma once
#include "platform/Shell.h"

namespace kv {

class QtShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override;
    bool openFolder(const QString& path) override;
    bool startProgram(const QString& path, const QStringList& arguments, bool minimized) override;
};

}  // namespace kv
