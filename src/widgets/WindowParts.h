#pragma once
#include "widgets/Pictures.h"

#include <QIcon>
#include <QList>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QString>
#include <functional>
#include <initializer_list>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenuBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace kv {
class WindowService;
}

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

// A light grey window of fixed size (sizes in twips, title bar included).
void greyFixedWindow(QWidget* w, const QString& caption, int widthTwips, int heightTwips, bool closeBox = true);

// The menu bar "Grava" / "Volta" and the two picture buttons under it that
// repeat them (Command1 saves, Command2 closes the window); answers the height
// of the menu bar, where the window's own controls start.
int addSaveAndBack(QWidget* window, const QString& saveCaption, const QString& saveTip, std::function<void()> save);

// A command of a window shown twice: as an entry of its menu bar and as a
// picture button of its toolbar.
struct MenuCommand {
    QString button;   // the button's object name
    QString menu;     // the menu entry's object name
    QString caption;  // the menu entry's text
    ButtonPicture picture;
    std::function<void()> run;
    QString tip = {};   // the button's tip; none by default
    QIcon icon = {};    // shown instead of the picture when set
};

// Adds the commands in order to the menu bar as entries and to parent as
// picture buttons of the size, which take the focus on a click (so the field
// left does its work first). Answers the buttons, for the window to place.
QList<QToolButton*> addCommands(QMenuBar* menu, QWidget* parent, const QList<MenuCommand>& commands, QSize size);

// The command that opens the named window, modally.
std::function<void()> opensWindow(WindowService* windows, const QString& name);

// A window's menu bar and the buttons that repeat its entries.
struct CommandBar {
    QMenuBar* menu = nullptr;
    QList<QToolButton*> buttons;
    QList<QAction*> entries;  // the menu entries, in the commands' order
    QHBoxLayout* row = nullptr;  // the toolbar row of addMenuCommands, which ends in a stretch
};

// Gives the window's layout a menu bar and, at its top, a toolbar row of the
// commands' square buttons followed by a stretch; the window may add its own
// controls to the row after the stretch.
CommandBar addMenuCommands(QWidget* parent, QBoxLayout* layout, const QList<MenuCommand>& commands, int size);

// A menu bar of the commands across the top of a window that takes a fixed
// size (twips, title bar included) with its controls below the bar; the
// buttons, of buttonSize, are left for the window to place under the bar.
CommandBar menuBarOnTop(QWidget* w, const QList<MenuCommand>& commands, QSize buttonSize, int widthTwips,
                        int heightTwips);

}  // namespace kv::shell
