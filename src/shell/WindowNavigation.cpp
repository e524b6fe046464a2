/*
 * Leads from a menu choice to a window, a web page or the help file. A guarded destination goes
 * through openProtected, which reads the screen's password and then opens the window, opens the
 * prompt or does nothing; the others open directly. Web addresses come from the data folder's ini
 * file, with a built-in one for each page.
 */
#include "shell/WindowNavigation.h"

#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "shell/MainWindow.h"
#include "shell/PasswordWindows.h"
#include "shell/ScreenPasswords.h"

#include <QSettings>

#include <optional>

namespace kv::shell {

void go(Services& services, const Destination& d)
{
    // A guard overrides the rest of the destination: its window, mode and busyPointer are ignored,
    // and the window comes from the guard table and opens modally.
    if (d.guard) {
        openProtected(services, *d.guard);
        return;
    }
    // A window already open is only brought to the front: no loading, no hourglass.
    std::optional<BusyPointer> loading;
    if (d.busyPointer && !services.windows->find(d.window)) loading.emplace();
    services.windows->open(d.window, d.mode);
}

void openProtected(Services& services, GuardedScreen screen)
{
    std::optional<ScreenPassword> password;
    // The password is filled inside the lambda, so it may be dereferenced only when the call
    // answers true; on a data error nothing opens.
    if (!runShowingDataErrors(*services.prompt, [&] { password = readScreenPassword(services.data, screen); })) return;
    switch (password->state) {
    case ScreenPassword::State::NoRecord:
    case ScreenPassword::State::NoValue: return;
    case ScreenPassword::State::Open: services.windows->open(protectedWindowOf(screen), OpenMode::Modal); return;
    case ScreenPassword::State::Set:
        services.windows->open(QStringLiteral("senhax"), OpenMode::Modal, [screen](QWidget* w) {
            if (auto* prompt = qobject_cast<PasswordPrompt*>(w)) prompt->setScreen(screen);
        });
        return;
    }
}

// Unlike the key overload of readScreenPassword, an unknown key ends here without touching the
// passwords file.
void openProtected(Services& services, const QString& key)
{
    if (const auto screen = screenOfKey(key)) openProtected(services, *screen);
}

QUrl webAddress(const DataFolder& folder, WebPage page)
{
    QString key;
    QString fallback;
    switch (page) {
    case WebPage::VideoLessons:
        key = QStringLiteral("videoaulas");
        fallback = QStringLiteral("https://www.korvanel.com.br/video-korvanel");
        break;
    case WebPage::OnlineSupport:
        key = QStringLiteral("suporte");
        fallback = QStringLiteral("https://www.korvanel.com.br/chat/chat.php");
        break;
    case WebPage::Messaging:
        key = QStringLiteral("mensagens");
        fallback = QStringLiteral("https://api.whatsapp.com/send?phone=5511900000000");
        break;
    }
    if (const auto ini = folder.find(QStringLiteral("enderecos.ini"))) {
        const QSettings settings(*ini, QSettings::IniFormat);
        // The key names an entry of the ini file's [web] section, such as "web/suporte". A missing
        // entry reads as an empty text, which makes an invalid URL and so leads to the fallback.
        const QUrl url(settings.value(QStringLiteral("web/") + key).toString());
        if (url.isValid() && !url.isEmpty()) return url;
    }
    return QUrl(fallback);
}

void openWebPage(Services& services, WebPage page)
{
    services.shell->openUrl(webAddress(services.data, page));
}

void openHelp(Services& services)
{
    // A missing help file shows nothing.
    if (const auto help = services.data.find(QStringLiteral("Ajuda.html"))) services.shell->openDocument(*help);
}

}  // namespace kv::shell
