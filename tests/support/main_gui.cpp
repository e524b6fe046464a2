/*
 * Runs the window tests without a screen: it prepares Qt, applies the program's language and box
 * rules to the application, then hands over to Google Test. The platform and the runtime folder
 * must be set before QApplication is built, since it reads them as it starts.
 */
#include "services/Locale.h"
#include "widgets/BoxRules.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The offscreen platform's remark on every fixed-size window says nothing
// about the program; everything else Qt says still shows.
QtMessageHandler qtDefault = nullptr;

void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message.startsWith(QLatin1String("This plugin does not support propagateSizeHints"))) return;
    qtDefault(type, context, message);
}

}  // namespace

int main(int argc, char** argv)
{
    qtDefault = qInstallMessageHandler(quietOffscreen);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir runtime;
    // A folder set by the caller is kept. Otherwise a temporary one, open to its owner only as Qt
    // expects, lasts until main returns.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    QApplication app(argc, argv);
    kv::usePortuguese(app);
    kv::installEditableBoxRules(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
