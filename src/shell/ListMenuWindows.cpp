/*
 * Builds the option menus, the second main window and the window that chooses between the two
 * layouts. A ListMenu pairs each radio button with an action by index; mouse and keys only move
 * the selection, and confirm runs the action of the checked option. makeListMenu supplies the
 * options for a menu name, with most actions ending in go() with a Destination. SecondMainWindow
 * reaches such menus by name from its own table. LayoutWindow stores the choice through
 * writeLayout and then ends the program, so the new layout counts from the next start.
 */
#include "shell/ListMenuWindows.h"

#include "base/Twips.h"
#include "common/GymRecord.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/WindowService.h"
#include "shell/StartupRules.h"
#include "shell/WindowNavigation.h"
#include "widgets/EntryFields.h"
#include "widgets/Pictures.h"
#include "widgets/WindowParts.h"

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

namespace kv::shell {

namespace {

// setWindowFlags replaces all flags, so the minimize and maximize buttons are gone. The fixed-size
// hint works on Windows only; elsewhere the size is held by setFixedSize.
void fixedWindow(QWidget* w)
{
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

}  // namespace

// The radio buttons are created before anything is placed, because the column width comes from
// their size hints and the window size from that width. Hidden options get a button too, so that
// an index means the same in options_, in the radio list and in the button group.
ListMenu::ListMenu(const QString& name, const QString& caption, const QList<Option>& options, QWidget* parent)
    : QWidget(parent), group_(new QButtonGroup(this)), options_(options)
{
    setObjectName(name);
    setWindowTitle(caption);
    fixedWindow(this);
    // Without this attribute a subclass of QWidget does not paint the background its style sheet
    // gives it.
    setAttribute(Qt::WA_StyledBackground);
    // The "#name" selector limits the grey to the window itself; a bare rule would be inherited by
    // the child widgets.
    setStyleSheet(QStringLiteral("#%1 { background: #e0e0e0; }").arg(name));
    bool twoColumns = false;
    for (const Option& o : options) twoColumns = twoColumns || o.column == 1;
    QList<QRadioButton*> radios;
    for (int i = 0; i < options.size(); ++i) {
        auto* radio = new QRadioButton(options[i].caption, this);
        radio->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        // The id is the option's index, which lets selected() be used directly on options_.
        group_->addButton(radio, i);
        radios << radio;
    }
    // A column as wide as its longest option, so that no caption is cut.
    int columnWidth = tw(4200);
    // The column of an option indexes this array and the one for placing below, so it must be 0 or
    // 1.
    int rows[2] = {0, 0};
    for (int i = 0; i < options.size(); ++i) {
        if (options[i].hidden) continue;
        ++rows[options[i].column];
        columnWidth = qMax(columnWidth, radios[i]->sizeHint().width() + tw(240));
    }
    const int bannerHeight = tw(900);
    const int rowHeight = tw(480);
    // The height follows the longer column: four options on the left and three on the right give
    // four rows.
    setFixedSize(tw(360) + columnWidth * (twoColumns ? 2 : 1),
                 bannerHeight + tw(240) + rowHeight * qMax(rows[0], rows[1]) + tw(960));

    auto* banner = new QLabel(this);
    banner->setGeometry(0, 0, width(), bannerHeight);
    banner->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1e3c5a, stop:1 #4682b4);"));
    auto* hint = new QLabel(QStringLiteral("Clique na opção desejada:"), this);
    hint->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    hint->setGeometry(tw(240), tw(300), width() - tw(1200), tw(300));
    auto* back = pictureButton(this, QStringLiteral("Volta"), ButtonPicture::Back, QStringLiteral("Volta"),
                               QRect(width() - tw(780), tw(150), tw(600), tw(600)));
    connect(back, &QToolButton::clicked, this, &QWidget::close);

    // The next free line of each column. It advances only for options that are shown, so a hidden
    // one leaves no gap.
    int next[2] = {0, 0};
    for (int i = 0; i < options.size(); ++i) {
        const Option& o = options[i];
        QRadioButton* radio = radios[i];
        if (o.hidden) {
            // Disabled as well as hidden, so that it can be neither clicked nor focused.
            radio->hide();
            radio->setEnabled(false);
            continue;
        }
        radio->setGeometry(tw(240) + o.column * columnWidth, bannerHeight + tw(240) + next[o.column]++ * rowHeight,
                           columnWidth - tw(120), rowHeight);
    }
    // The list must not be empty and its first option must be a visible one, since it is checked
    // here and given the focus below.
    option(0)->setChecked(true);
    auto* ok = pictureButton(this, QStringLiteral("Confirma"), ButtonPicture::Save, QString(),
                             QRect(width() - tw(900), height() - tw(840), tw(720), tw(720)));
    connect(ok, &QToolButton::clicked, this, &ListMenu::confirm);
    // Must come before the filters below: Qt calls the filter installed last first.
    prepareWindow(this);
    // Installed after the common behaviour, so the options see their keys first.
    for (QRadioButton* radio : radios) radio->installEventFilter(this);
    option(0)->setFocus();
}

// A radio button handles the arrows and the space bar itself. Taking the key here, before the
// button sees it, gives the menu its own order of movement across both columns.
bool ListMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QRadioButton*>(watched) && menuKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Serves the keys that reach the window without passing through an option, for instance when
// another child has the focus and ignores them.
void ListMenu::keyPressEvent(QKeyEvent* event)
{
    if (!menuKey(event)) QWidget::keyPressEvent(event);
}

bool ListMenu::menuKey(QKeyEvent* event)
{
    // Combinations with Ctrl or Alt are left to the system and to shortcuts. Shift is not tested,
    // so the keys work with it too.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A key held down opens the destination once, not once per repeat.
        if (!event->isAutoRepeat()) confirm();
        // True for repeats as well; otherwise the held key would go on to the radio button or the
        // base class.
        return true;
    case Qt::Key_Down: moveSelection(1); return true;
    case Qt::Key_Up: moveSelection(-1); return true;
    // Right and Left name the column to go to, not a step: 1 is the right one, 0 the left.
    case Qt::Key_Right: moveAcross(1); return true;
    case Qt::Key_Left: moveAcross(0); return true;
    default: return false;
    }
}

// The indexes of the visible options of one column, from top to bottom. Both ways of moving go
// through this list, which is why the arrows never land on a hidden option.
QList<int> ListMenu::column(int side) const
{
    QList<int> out;
    for (int i = 0; i < options_.size(); ++i)
        if (!options_[i].hidden && options_[i].column == side) out << i;
    return out;
}

void ListMenu::moveSelection(int step)
{
    // The left column's numbers come before the right one's.
    const QList<int> all = column(0) + column(1);
    // Also keeps the remainder below from dividing by zero.
    if (all.isEmpty()) return;
    // Steps through positions in the list, not option indexes: with 0, 1, 2, 5 and 6 visible, Down
    // from 2 goes to 5. Adding the size before the remainder keeps Up from going negative, so with
    // seven options Up from position 0 gives (0 - 1 + 7) % 7 = 6, the last. If nothing visible is
    // selected, the first option is taken.
    const int at = all.indexOf(selected());
    setSelection(all[at < 0 ? 0 : (at + step + all.size()) % all.size()]);
}

void ListMenu::moveAcross(int side)
{
    // The selection is looked for in the column opposite the target; its position there is the
    // line to keep.
    const QList<int> to = column(side);
    const QList<int> from = column(1 - side);
    if (column(1).isEmpty()) {  // one column: across is along
        moveSelection(side == 1 ? 1 : -1);
        return;
    }
    // In a menu of four and three options, Right from the fourth on the left finds no fourth on
    // the right and takes the third.
    const int line = from.indexOf(selected());
    if (line < 0 || to.isEmpty()) return;  // already on that side
    // The same line of the other column, or its last option when it is shorter.
    setSelection(to.value(line, to.last()));
}

void ListMenu::setSelection(int index)
{
    // Checking and focus are set together because keys go to the focused button while confirm
    // reads the checked one. The group unchecks the previous option.
    QRadioButton* radio = option(index);
    radio->setChecked(true);
    radio->setFocus();
}

QRadioButton* ListMenu::option(int index) const
{
    // Null for an index the group does not hold; setSelection does not test for that, so it must
    // be given an index from column().
    return qobject_cast<QRadioButton*>(group_->button(index));
}

int ListMenu::selected() const
{
    // -1 when nothing is checked; moveSelection, moveAcross and confirm each allow for it.
    return group_->checkedId();
}

void ListMenu::confirm()
{
    const int i = selected();
    // An option may come without an action. Calling an empty std::function would throw, so
    // confirming such an option does nothing.
    if (i >= 0 && i < options_.size() && options_[i].action) options_[i].action();
}

ListMenu* makeListMenu(Services& services, const QString& name)
{
    // The actions run long after this function has returned. They hold a copy of this pointer, so
    // the services must outlive the menu.
    Services* s = &services;
    // Fixes the destination when the menu is built; go() runs only when the option is confirmed.
    auto to = [s](const char* window, OpenMode mode, std::optional<GuardedScreen> guard = {}, bool busy = false) {
        const Destination d{QString::fromLatin1(window), mode, guard, busy};
        return [s, d] { go(*s, d); };
    };
    const auto modeless = OpenMode::Modeless;
    const auto modal = OpenMode::Modal;
    // The captions hold accented letters and are read as UTF-8; the window names are plain ASCII.
    auto o = [](const char* caption, int column, std::function<void()> action, bool hidden = false) {
        return ListMenu::Option{QString::fromUtf8(caption), column, std::move(action), hidden};
    };
    // The whole name is compared, letter case aside, so "opera" does not match "OPERA2". The menu
    // is built with its own fixed spelling, whatever the caller typed.
    if (name.compare(QLatin1String("opera3"), Qt::CaseInsensitive) == 0)
        return new ListMenu(QStringLiteral("opera3"), QStringLiteral("Menu Cadastros"),
                            {o("01> CADASTRO DE ALUNOS", 0, to("ALUNO", modeless)),
                             o("02> VISITANTES", 0, to("VISI", modeless)),
                             o("03> PROFESSORES E FUNCIONÁRIOS", 0, to("PRO", modal, GuardedScreen::Staff)),
                             o("04> FORNECEDORES", 0, to("FORNE", modal, GuardedScreen::Suppliers)),
                             o("05> AGENDA", 1, to("AGENDA", modal, GuardedScreen::Agenda)),
                             o("06> CADASTRO DE PRODUTOS", 1, to("PRODU", modal, GuardedScreen::Products)),
                             o("07> LEMBRETES", 1, to("LEMBRA", modeless))});
    if (name.compare(QLatin1String("OPERA2"), Qt::CaseInsensitive) == 0)
        return new ListMenu(QStringLiteral("OPERA2"), QStringLiteral("Menu - Financeiro"),
                            {o("01> CAIXA", 0, to("CAIXA", modal, GuardedScreen::CashBook)),
                             o("02> CONTAS / MENSALIDADES", 0, to("CONTAS", modal, GuardedScreen::Bills)),
                             o("03> RECIBO", 0, to("RECIBO", modal)),
                             o("04> DEMONSTRATIVO", 0, to("demo", modal, GuardedScreen::Statement)),
                             o("05> CONTAS A PAGAR", 0, to("Pagar", modal)),
                             o("06> VENDA PRODUTOS", 0, to("Venda", modal))});
    if (name.compare(QLatin1String("opera5"), Qt::CaseInsensitive) == 0)
        return new ListMenu(QStringLiteral("opera5"), QStringLiteral("Menu Fichas"),
                            {o("01> CADASTRO DE  FICHA DE EXERCÍCIOS", 0, to("FICHA", modeless)),
                             o("02> ACESSO DE FICHA", 0, to("FICHAver", modeless))});
    if (name.compare(QLatin1String("OPERA"), Qt::CaseInsensitive) == 0) {
        // Asks first, and a no leaves the menu as it is.
        auto video = [s] {
            if (s->prompt->yesNo(QStringLiteral("Deseja abrir as vídeos aulas?"))) openWebPage(*s, WebPage::VideoLessons);
        };
        // Options 04 and 05 are hidden. The left column therefore shows three lines and Down from
        // 03 goes on to 06, while the captions keep their numbers.
        return new ListMenu(QStringLiteral("OPERA"), QStringLiteral("Menu - Operacional"),
                            {o("01> CADASTRO DA KORVANEL", 0, to("EMPE", modeless)),
                             o("02> BACKUP DE BANCO DE DADOS", 0, to("AUTO", modeless)),
                             o("03> CONFIGURAÇÃO DE SENHAS", 0, to("CADSENHA", modeless)),
                             o("04> ENVIO DE E-MAILS", 0, to("Server", modal), true),
                             o("05> DEFINE LAYOUT", 0, to("lay", modeless), true),
                             o("06> VÍDEO AULA", 1, video),
                             o("07> AJUDA", 1, [s] { openHelp(*s); })});
    }
    // The caller must expect null for a name that is none of the four.
    return nullptr;
}

// ------------------------------------------------------------------ ini2

SecondMainWindow::SecondMainWindow(Services& services, QWidget* parent) : QMainWindow(parent), services_(services)
{
    setObjectName(QStringLiteral("ini2"));
    setWindowTitle(QStringLiteral("Software Korvanel"));
    // Filling the screen also where no window manager maximizes it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    auto* canvas = new QWidget(this);
    canvas->setStyleSheet(QStringLiteral("background: #ffffc0;"));
    setCentralWidget(canvas);

    // The position is the only link between a caption, its picture below and its entry in the
    // table of run(), so the three lists must keep the same order. The seventh entry, "Saída", has
    // neither a picture nor a destination.
    const QStringList captions{QStringLiteral("Cadastros   "), QStringLiteral("Modalidades"),
                               QStringLiteral("Financeiro   "), QStringLiteral("Ficha       "),
                               QStringLiteral("Acesso"),        QStringLiteral("Operacional   "),
                               QStringLiteral("Saída")};
    const MenuPicture pictures[] = {MenuPicture::Registers, MenuPicture::Classes, MenuPicture::Finance,
                                    MenuPicture::ExerciseCards,     MenuPicture::Access,      MenuPicture::Operations};
    const int size = tw(1200);
    // Each entry exists twice, as a menu item and as a picture button, and both call run() with
    // the same index. The index is captured by value because the loop variable is gone when the
    // click comes.
    for (int i = 0; i < 7; ++i) {
        QAction* a = menuBar()->addAction(captions[i]);
        a->setObjectName(QStringLiteral("mnu%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, i] { run(i); });
        auto* b = new QToolButton(canvas);
        b->setObjectName(QStringLiteral("Command%1").arg(i + 1));
        b->setGeometry(i * size, 0, size, size);
        // The test keeps the seventh button from reading past the six pictures; it gets the
        // picture for going back.
        b->setIcon(i < 6 ? QIcon(menuPicture(pictures[i], false, size)) : QIcon(buttonPicture(ButtonPicture::Back, size)));
        b->setIconSize(QSize(size - 8, size - 8));
        connect(b, &QToolButton::clicked, this, [this, i] { run(i); });
    }
    auto* gymLabel = new QLabel(canvas);
    gymLabel->setObjectName(QStringLiteral("nome"));
    QFont f = gymLabel->font();
    f.setBold(true);
    f.setPointSize(14);
    gymLabel->setFont(f);
    // Just to the right of the seven buttons, a third of the way down their height.
    gymLabel->move(7 * size + tw(240), size / 3);
    // The program ends as the first main window's loading does.
    if (!runShowingDataErrors(*services.prompt, [&] { gymLabel->setText(gymName(services.data)); }))
        services.windows->endProgram();
    // No layout manages this label, so it must be fitted to its text once the text and the font
    // are set, or a long name would be cut.
    gymLabel->adjustSize();
}

void SecondMainWindow::run(int index)
{
    static const Destination destinations[] = {
        {QStringLiteral("opera3"), OpenMode::Modeless, {}, false}, {QStringLiteral("MODA"), OpenMode::Modeless, {}, true},
        {QStringLiteral("OPERA2"), OpenMode::Modeless, {}, false}, {QStringLiteral("opera5"), OpenMode::Modeless, {}, false},
        {QStringLiteral("ACESSO"), OpenMode::Modeless, {}, false}, {QStringLiteral("OPERA"), OpenMode::Modeless, {}, false},
    };
    // Tested before the table is used, which has no entry for index 6.
    if (index == 6)
        services_.windows->endProgram();
    else
        go(services_, destinations[index]);
}

void SecondMainWindow::closeEvent(QCloseEvent* e)
{
    // Closing the window ends the program just as "Saída" does.
    e->accept();
    services_.windows->endProgram();
}

// ------------------------------------------------------------------ lay

namespace {

// Draws a small sketch of a main window in place of a stored image. The second has the yellow of
// SecondMainWindow's canvas and its row of seven buttons; the first has a band at the top and
// bottom with six discs between them.
QPixmap layoutPicture(bool second, int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(second ? QColor(255, 255, 192) : Qt::white);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    if (second) {
        p.setBrush(QColor(70, 130, 180));
        // The step, a ninth of the width, is larger than the square, a tenth, which leaves a gap.
        // For w = 89 the squares are 8 wide and start every 9.
        for (int i = 0; i < 7; ++i) p.drawRect(4 + i * (w - 8) / 9, 4, (w - 8) / 10, h / 6);
    } else {
        p.setBrush(QColor(70, 130, 180));
        p.drawRect(0, 0, w, h / 5);
        p.drawRect(0, h - h / 8, w, h / 8);
        // i % 3 is the column and i / 3 the row. Disc 4 falls in column 1 of row 1, so its centre
        // is at about half the width and two thirds of the height.
        for (int i = 0; i < 6; ++i) p.drawEllipse(QPoint(w / 6 + (i % 3) * w / 3, h / 3 + (i / 3) * h / 3), w / 14, w / 14);
    }
    return pm;
}

}  // namespace

LayoutWindow::LayoutWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("lay"));
    setWindowTitle(QStringLiteral("Define Layout"));
    greyFixedWindow(this, QStringLiteral("Define Layout"), 9000, 6200);
    // The value returned is the offset from which everything below is placed.
    const int top = addSaveAndBack(this, QStringLiteral("Grava"), QStringLiteral("Grava"), [this] { save(); });
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QLabel(this);
        frame->setFrameShape(QFrame::Box);
        frame->setGeometry(tw(240) + i * tw(4320), top + tw(900), tw(4080), tw(3300));
        // Slightly smaller than its frame, so the box line stays visible around it.
        frame->setPixmap(layoutPicture(i == 1, tw(4000), tw(3200)));
        frame->setAlignment(Qt::AlignCenter);
    }
    auto* group = new QButtonGroup(this);
    layout1_ = new QRadioButton(QStringLiteral("Layout 1"), this);
    layout1_->setObjectName(QStringLiteral("Option1"));
    layout1_->setGeometry(tw(1800), top + tw(4400), tw(2000), tw(400));
    layout2_ = new QRadioButton(QStringLiteral("Layout 2"), this);
    layout2_->setObjectName(QStringLiteral("Option2"));
    layout2_->setGeometry(tw(6120), top + tw(4400), tw(2000), tw(400));
    group->addButton(layout1_);
    group->addButton(layout2_);
    // A value other than "1" or "2" leaves both buttons unchecked. A data error is shown to the
    // user and the window is still built.
    runShowingDataErrors(*services.prompt, [&] {
        const auto stored = readLayout(services.data);
        if (stored == QLatin1String("1")) layout1_->setChecked(true);
        if (stored == QLatin1String("2")) layout2_->setChecked(true);
    });
    prepareWindow(this);
}

void LayoutWindow::save()
{
    // Unless the layout is stored, the program goes on with the layout it has.
    bool goesOn = false;
    const bool ran = runShowingDataErrors(*services_.prompt, QStringLiteral("O layout não foi gravado."), [&] {
        const auto stored = readLayout(services_.data);
        if (!stored) return;
        // With neither button checked, the stored value is written back, so saving without a
        // choice does not replace a value this window does not know.
        const QString chosen = layout1_->isChecked() ? QStringLiteral("1")
                             : layout2_->isChecked() ? QStringLiteral("2")
                                                     : *stored;
        // A false answer throws nothing, so runShowingDataErrors would count it as success; goesOn
        // carries this failure out of the lambda.
        if (!writeLayout(services_.data, chosen)) {
            // The row was deleted since it was read.
            services_.prompt->message(QStringLiteral("O layout não foi gravado: o arquivo lay.Mdb não tem o registro do layout."),
                                      Prompt::defaultCaption(), PromptIcon::Critical);
            goesOn = true;
            return;
        }
        services_.prompt->message(QStringLiteral("Operação realizada, o software será fechado para validar a alteração."));
    });
    // Both kinds of failure have been told to the user by now, so the window just stays open for
    // another try.
    if (!ran || goesOn) return;
    services_.windows->endProgram();
}

}  // namespace kv::shell
