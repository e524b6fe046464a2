/*
 * Passes web addresses and existing local folders and files to the desktop.
 */
#pragma once
#include "services/Shell.h"

namespace kv {

class QtShell final : public Shell {
public:
    bool openUrl(const QUrl& url) override;
    bool openFolder(const QString& path) override;
    bool openDocument(const QString& path) override;
};

}  // namespace kv
