/*
 * Builds the controls and window frames that the program's windows share: buttons, labels, menu
 * bars and the grey background. The functions keep no state; the widgets they make are children of
 * the parent given, so Qt deletes them with it. addCommands is the common step under
 * addMenuCommands and menuBarOnTop: it turns a MenuCommand into a button and a menu entry that run
 * the same function, and its callers do the placing. Window sizes in twips pass through tw before
 * they reach Qt.
 */
#include "widgets/WindowParts.h"

#include "base/Twips.h"
#include "services/WindowService.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>

namespace kv::shell {

QToolButton* pictureButton(QWidget* parent, const QString& name, ButtonPicture picture, const QString& tip,
                           const QRect& geometry)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(QIcon(buttonPicture(picture, 48)));
    // Four fifths of the button leaves a rim around the picture: a 40 by 40 button draws a 32 by
    // 32 icon.
    b->setIconSize(geometry.size() * 4 / 5);
    b->setGeometry(geometry);
    if (!tip.isEmpty()) b->setToolTip(tip);
    return b;
}

QToolButton* commandButton(QWidget* parent, const QString& name, const QString& tip, const QIcon& icon, int size)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setIcon(icon);
    // Three quarters in whole numbers, multiplied first: a size of 30 gives 22, while 3 / 4 on its
    // own would give 0.
    b->setIconSize(QSize(size * 3 / 4, size * 3 / 4));
    b->setFixedSize(size, size);
    // A QToolButton takes the focus by Tab only; StrongFocus adds the click.
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& geometry)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(geometry);
    return l;
}

QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!geometry.isNull()) b->setGeometry(geometry);
    return b;
}

QLabel* totalLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A sunken panel's light right and bottom edges vanish against the white.
    l->setFrameShape(QFrame::Box);
    l->setFrameShadow(QFrame::Plain);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, Qt::white);
    p.setColor(QPalette::WindowText, QColor(0xFF, 0, 0));
    l->setPalette(p);
    // Without this the label lets its parent show through and the white of the palette is not
    // seen.
    l->setAutoFillBackground(true);
    return l;
}

QList<QToolButton*> browsingButtons(QWidget* parent, const QStringList& names, int size,
                                    const std::function<void(int)>& step)
{
    const ButtonPicture pictures[] = {ButtonPicture::First, ButtonPicture::Previous, ButtonPicture::Next, ButtonPicture::Last};
    const char* const tips[] = {"Primeiro", "Volta", "Avança", "Último"};
    QList<QToolButton*> out;
    for (int i = 0; i < 4; ++i) {
        // value(i) answers an empty string past the end, so a short list of names gives buttons
        // without a name instead of a failure.
        auto* b = pictureButton(parent, names.value(i), pictures[i], QString::fromUtf8(tips[i]), QRect(0, 0, size, size));
        // step is copied into the lambda because the reference may not outlive this call; with
        // parent as context the connection ends when parent does.
        QObject::connect(b, &QToolButton::clicked, parent, [step, i] { step(i); });
        out << b;
    }
    return out;
}

void paintWindowGrey(QWidget* w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void greyWindow(QWidget* w, const QString& caption)
{
    w->setWindowTitle(caption);
    // setWindowFlags hides a widget that is already showing, so this belongs before the first
    // show.
    w->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    paintWindowGrey(w);
}

void greyFixedWindow(QWidget* w, const QString& caption, int widthTwips, int heightTwips, bool closeBox)
{
    // Title bar and borders, which the sizes of the windows include.
    const int frameHeight = tw(400);
    w->setWindowTitle(caption);
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (closeBox) flags |= Qt::WindowCloseButtonHint;
    w->setWindowFlags(flags);
    // setFixedSize counts the inside of a window without its frame, so the frame comes off the
    // height; the width is used as given.
    w->setFixedSize(tw(widthTwips), tw(heightTwips) - frameHeight);
    paintWindowGrey(w);
}

int addSaveAndBack(QWidget* window, const QString& saveCaption, const QString& saveTip, std::function<void()> save)
{
    auto* menu = new QMenuBar(window);
    QAction* saveAction = menu->addAction(saveCaption);
    saveAction->setObjectName(QStringLiteral("mnuGrava"));
    QAction* backAction = menu->addAction(QStringLiteral("Volta"));
    backAction->setObjectName(QStringLiteral("mnuVolta"));
    QObject::connect(saveAction, &QAction::triggered, window, save);
    QObject::connect(backAction, &QAction::triggered, window, &QWidget::close);
    const int top = menu->sizeHint().height();
    // The bar is placed by hand at the window's present width, so the window needs its size before
    // this call.
    menu->setGeometry(0, 0, window->width(), top);
    auto* saveButton = pictureButton(window, QStringLiteral("Command1"), ButtonPicture::Save, saveTip,
                                     QRect(tw(120), top + tw(120), tw(600), tw(600)));
    QObject::connect(saveButton, &QToolButton::clicked, window, save);
    // In twips the first button runs from 120 to 720 and this one starts at 780, a gap of 60.
    auto* backButton = pictureButton(window, QStringLiteral("Command2"), ButtonPicture::Back, QStringLiteral("Volta"),
                                     QRect(tw(780), top + tw(120), tw(600), tw(600)));
    QObject::connect(backButton, &QToolButton::clicked, window, &QWidget::close);
    return top;
}

QList<QToolButton*> addCommands(QMenuBar* menu, QWidget* parent, const QList<MenuCommand>& commands, QSize size)
{
    QList<QToolButton*> buttons;
    for (const MenuCommand& c : commands) {
        auto* b = pictureButton(parent, c.button, c.picture, c.tip, QRect(QPoint(), size));
        if (!c.icon.isNull()) b->setIcon(c.icon);
        // pictureButton sets only a geometry, which a layout would override; the fixed size holds
        // in a toolbar row too.
        b->setFixedSize(size);
        b->setFocusPolicy(Qt::StrongFocus);
        QAction* entry = menu->addAction(c.caption);
        entry->setObjectName(c.menu);
        QObject::connect(b, &QToolButton::clicked, parent, c.run);
        QObject::connect(entry, &QAction::triggered, parent, c.run);
        buttons << b;
    }
    return buttons;
}

std::function<void()> opensWindow(WindowService* windows, const QString& name)
{
    // The name is copied but the service is held by pointer, so it must outlive the function
    // returned.
    return [windows, name] { windows->open(name, OpenMode::Modal); };
}

CommandBar addMenuCommands(QWidget* parent, QBoxLayout* layout, const QList<MenuCommand>& commands, int size)
{
    CommandBar bar;
    bar.menu = new QMenuBar(parent);
    layout->setMenuBar(bar.menu);
    bar.buttons = addCommands(bar.menu, parent, commands, QSize(size, size));
    bar.entries = bar.menu->actions();
    bar.row = new QHBoxLayout;
    bar.row->setContentsMargins(0, 0, 0, 0);
    for (QToolButton* b : bar.buttons) bar.row->addWidget(b);
    bar.row->addStretch(1);
    // The row goes to the end of the layout, so it is the top one only if this runs before other
    // rows are added.
    layout->addLayout(bar.row);
    return bar;
}

CommandBar menuBarOnTop(QWidget* w, const QList<MenuCommand>& commands, QSize buttonSize, int widthTwips,
                        int heightTwips)
{
    CommandBar bar;
    bar.menu = new QMenuBar(w);
    bar.buttons = addCommands(bar.menu, w, commands, buttonSize);
    bar.entries = bar.menu->actions();
    // Read once the entries are in, since they decide the height. The bar's height is added so
    // that the area under it keeps its size: 6400 twips give tw(6000) plus the bar.
    const int top = bar.menu->sizeHint().height();
    // The title bar and borders are 400 twips of the size.
    w->setFixedSize(tw(widthTwips), tw(heightTwips - 400) + top);
    // Only after setFixedSize is width() the final width.
    bar.menu->setGeometry(0, 0, w->width(), top);
    return bar;
}

}  // namespace kv::shell
