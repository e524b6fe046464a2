#pragma once
#include "services/WindowService.h"
#include "services/Services.h"
#include "shell/ScreenPasswords.h"

#include <QString>
#include <optional>

namespace kv::shell {

// Where a menu entry, picture menu, key or list-menu option leads.
struct Destination {
    QString window;         // the window's code name
    OpenMode mode = OpenMode::Modeless;
    std::optional<GuardedScreen> guard;  // the screen password that protects the entry
    bool busyPointer = false;  // the window takes a while to load
};

// Opens the destination: a protected one through its screen password.
void go(Services& services, const Destination& destination);

// The protected entry: opens the window of the guarded screen, at once when
// its password is empty, after the right password in the prompt when it is
// set, and not at all when the password record has no row or the password
// no value.
void openProtected(Services& services, GuardedScreen screen);
// The same by the screen's key, as a password prompt carries it; a key that
// guards no screen opens nothing.
void openProtected(Services& services, const QString& key);

// The web pages and the help file of the program, from "enderecos.ini" of the
// data folder (built-in addresses when it is missing).
enum class WebPage { VideoLessons, OnlineSupport, Messaging };
QUrl webAddress(const DataFolder& folder, WebPage page);
void openWebPage(Services& services, WebPage page);
void openHelp(Services& services);

}  // namespace kv::shell
