#pragma once
#include <QPixmap>
#include <QString>

namespace kv::shell {

// The pictures of the main windows, drawn by the program.
enum class MenuPicture { Cadastros, Modalidades, Ficha, Financeiro, Acesso, Operacional };
QPixmap menuPicture(MenuPicture which, bool highlighted, int size);
// The mouse-over files of the picture menus: normal and highlighted.
QString menuPictureFile(MenuPicture which, bool highlighted);
QPixmap captionPicture(const QString& text, int width, int height);
QPixmap sideTabPicture(const QString& text, const QColor& colour, int width, int height);
enum class ButtonPicture { Notices, Turnstile, Blocked, Save, Back, New, Delete, Print, First, Previous, Next, Last, Mail, Search, Repeat,
                           Calendar };
QPixmap buttonPicture(ButtonPicture which, int size);

// Writes the twelve mouse-over pictures into a folder, keeping existing ones;
// answers the names written.
QStringList layMenuPictures(const QString& folder);

}  // namespace kv::shell
