#pragma once
#include "services/WindowService.h"
#include "services/Services.h"

#include <QString>

namespace kv::shell {

// Where a menu entry, picture menu, key or list-menu option leads.
struct Destination {
    QString window;         // the window's code name
    OpenMode mode = OpenMode::Modeless;
    QString passwordField;  // a screen password field: the entry is protected
    bool busyPointer = false;  // the window takes a while to load
};

// Opens the destination: a protected one through its screen password.
void go(Services& services, const Destination& destination);

// The protected entry: opens the window that the field guards, at once when
// the field is empty, after the right password in the prompt when it is set,
// and not at all when the password record has no row or the field no value.
void openProtected(Services& services, const QString& field);

// The web pages and the help file of the program, from "enderecos.ini" of the
// data folder (built-in addresses when it is missing).
enum class WebPage { VideoLessons, OnlineSupport, Messaging };
QUrl webAddress(const DataFolder& folder, WebPage page);
void openWebPage(Services& services, WebPage page);
void openHelp(Services& services);

}  // namespace kv::shell
