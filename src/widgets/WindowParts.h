#pragma once
#include "widgets/Pictures.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <QString>
#include <functional>
#include <initializer_list>

class QIcon;
class QBoxLayout;
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace kv::shell {

// A button that shows one of the program's pictures.
QToolButton* pictureButton(QWidget* parent, const QString& name, ButtonPicture picture, const QString& tip,
                           const QRect& geometry);

// A square picture button of a toolbar or beside a field, laid out by its
// window; a click takes the focus first, so the field left does its work
// before the button's action.
QToolButton* commandButton(QWidget* parent, const QString& name, const QString& tip, const QIcon& icon, int size);

QLabel* label(QWidget* parent, const QString& text, const QRect& geometry);
// A push button by its name, at geometry unless that is null (a laid-out button).
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry = {});

// A total of a window: bold red text on white, right-aligned, framed.
QLabel* totalLabel(QWidget* parent, const QString& name, const QString& text);

// The four small browsing buttons of a register, square, in their order:
// first, previous, next, last (tips "Primeiro", "Volta", "Avança", "Último");
// a click runs step with the button's place, 0 to 3. The caller places them.
QList<QToolButton*> browsingButtons(QWidget* parent, const QStringList& names, int size,
                                    const std::function<void(int)>& step);


// The window's background light grey.
void paintWindowGrey(QWidget* w);

// A light grey window with a title bar and a close box only.
void greyWindow(QWidget* w, const QString& caption);

// A menu bar of the captions (UTF-8) across the top of the window, which
// takes a fixed size (twips, title bar included) with its controls below the
// bar.
QMenuBar* menuBarOnTop(QWidget* w, std::initializer_list<const char*> captions, int widthTwips, int heightTwips);

// A light grey window of fixed size (sizes in twips, title bar included).
void greyFixedWindow(QWidget* w, const QString& caption, int widthTwips, int heightTwips, bool closeBox = true);

// The menu bar "Grava" / "Volta" and the two picture buttons under it that
// repeat them (Command1 saves, Command2 closes the window); answers the height
// of the menu bar, where the window's own controls start.
int addSaveAndBack(QWidget* window, const QString& saveCaption, const QString& saveTip, std::function<void()> save);

// A command of a window shown twice: as an entry of its menu bar and as a
// picture button of its toolbar row.
struct MenuCommand {
    QString button;   // the button's object name
    QString menu;     // the menu entry's object name
    QString caption;  // the menu entry's text
    ButtonPicture picture;
    std::function<void()> run;
};

// Gives the window's layout a menu bar and, at its top, a toolbar row, and
// adds the commands in order to both: to the row as square picture buttons
// that take the focus on a click (so the field left does its work first).
// Answers the buttons.
QList<QToolButton*> addMenuCommands(QWidget* parent, QBoxLayout* layout, const QList<MenuCommand>& commands, int size);

}  // namespace kv::shell
