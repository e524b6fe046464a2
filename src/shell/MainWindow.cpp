/*
 * Builds the main window from tables of pictures, captions, side tabs and menu entries, and sends
 * their clicks and keys to code that opens windows, web pages or the help, or ends the program.
 * The constructor creates the widgets first and calls load() last, because load() writes into the
 * banner labels and may end the program. The round pictures and F1 to F6 share one index, 0 to 5,
 * into the table of openListMenuOrWindow(), so those tables must keep the same order. A picture
 * highlights itself on a mouse move, and the filter on the canvas turns them all back over bare
 * background.
 */
#include "shell/MainWindow.h"

#include "base/Twips.h"
#include "fees/OverdueBlocking.h"
#include "services/QtDataErrors.h"
#include "services/QtPointer.h"
#include "services/WindowService.h"
#include "shell/GymHeader.h"
#include "widgets/EntryFields.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QToolButton>

namespace kv::shell {

namespace {

const QColor kSteelBlue(70, 130, 180);

// The width given here is only a start value: resizeEvent() fits both bands to the window. With
// line set, the band gets a grey edge along its top.
QLabel* band(QWidget* parent, const QString& name, int top, int height, bool line)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(0, top, tw(22635), height);
    l->setStyleSheet(line ? QStringLiteral("background:#4682b4; border-top: 3px solid #b0b0b0;")
                          : QStringLiteral("background:#4682b4;"));
    return l;
}

// A line of bold white text on the banner.
QLabel* bannerText(QWidget* parent, const QString& name, int top, const QString& family, qreal points)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->move(tw(240), top);
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(true);
    l->setFont(font);
    // The transparent background lets the band behind the text show through.
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

}  // namespace

PictureMenu::PictureMenu(const DataFolder& folder, MenuPicture which, QWidget* parent)
    : QLabel(parent), folder_(folder), which_(which)
{
    // Without tracking, a QLabel gets move events only while a button is held, and the highlight
    // would need a press.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
    // Scaling fits a picture file of any size to the square that buildPictures() gives the label.
    setScaledContents(true);
    // This drawn picture stays until showFile() finds a readable file, so the menu has a face even
    // with no picture files in the folder.
    setPixmap(menuPicture(which, false, tw(1950)));
}

// The file name follows from the menu and the highlight state and is looked up in the program
// folder at each call. A file that cannot be decoded gives a null pixmap, not an exception, hence
// the second test.
void PictureMenu::showFile(bool highlighted)
{
    // A missing or unreadable picture keeps what the menu shows.
    const auto path = folder_.find(menuPictureFile(which_, highlighted));
    if (!path) return;
    const QPixmap pm(*path);
    if (!pm.isNull()) setPixmap(pm);
}

void PictureMenu::mouseMoveEvent(QMouseEvent* e)
{
    showFile(true);
    // Kept here: passed on, the move would reach the background, which shows the normal pictures again.
    e->accept();
}

// The signal goes out on the press, not the release, and for whichever mouse button. The event
// stays accepted, so it does not travel on to the canvas.
void PictureMenu::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

void ClickablePicture::mousePressEvent(QMouseEvent*)
{
    emit clicked();
}

MainWindow::MainWindow(Services& services, QWidget* parent) : QMainWindow(parent), services_(services)
{
    setObjectName(QStringLiteral("INI"));
    // Qt delivers the resize event of a hidden window when it is shown, so resizeEvent() first
    // runs after the bands it uses exist.
    resize(tw(15675), tw(10665));
    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    // A child widget paints the Window colour of its own palette only with this switched on.
    canvas->setAutoFillBackground(true);
    QPalette pal = canvas->palette();
    pal.setColor(QPalette::Window, Qt::white);
    canvas->setPalette(pal);
    // Tracking is needed here too: the normal pictures come back through moves over the canvas
    // with no button held.
    canvas->setMouseTracking(true);
    // The canvas is a plain QWidget, so the filter is how this window sees its mouse moves.
    canvas->installEventFilter(this);
    setCentralWidget(canvas);

    // The banner starts above the canvas and its lower edge is at -360 + 2265 = 1905 twips. It is
    // created before the texts and buttons, since later siblings are stacked on top of earlier
    // ones.
    banner_ = band(canvas, QStringLiteral("Image66"), tw(-360), tw(2265), false);
    bottomBand_ = band(canvas, QStringLiteral("Image22"), tw(9840), tw(945), true);

    gymName_ = bannerText(canvas, QStringLiteral("nome"), tw(240), QStringLiteral("Tahoma"), 14.25);
    doc_ = bannerText(canvas, QStringLiteral("doc"), tw(720), QStringLiteral("Arial"), 11.25);

    // The focus box lies outside the visible area; its focus ends the hourglass.
    focusBox_ = new QLineEdit(canvas);
    focusBox_->setObjectName(QStringLiteral("TEL"));
    // The right edge is at -1080 + 975 = -105, left of the canvas, and the top at 10920 lies below
    // the starting height of 10665. The box must not be hidden instead, as a hidden widget cannot
    // take the focus.
    focusBox_->setGeometry(tw(-1080), tw(10920), tw(975), tw(285));
    focusBox_->installEventFilter(this);
    // Focus given to the window lands in the box, where eventFilter() sees it arrive.
    setFocusProxy(focusBox_);

    buildPictures(canvas);
    buildMenus();
    centreOnScreen(this);
    load();
}

// Reads the header facts and decides whether the program may go on. A read failure or files of
// another version each lead to a message, endProgram() and a return, so the blocking run is
// reached only with files that passed both tests. The title is set before the tests and so shows
// behind either message.
void MainWindow::load()
{
    const GymHeader facts = readGymHeader(services_.data);
    setWindowTitle(facts.caption);
    if (!facts.failure.isEmpty()) {
        // The focus box has not had the focus yet while the constructor runs, so the pointer is
        // put back by hand before a message waits for an answer.
        setNormalPointer();
        services_.prompt->message(facts.failure, Prompt::defaultCaption(), PromptIcon::Critical);
        services_.windows->endProgram();
        return;
    }
    if (facts.filesOfAnotherVersion) {
        setNormalPointer();
        services_.prompt->message(anotherVersionMessage());
        services_.windows->endProgram();
        return;
    }
    gymName_->setText(facts.gymName);
    // The labels are in no layout and were created empty, so without this the new text would be
    // cut off at the old size.
    gymName_->adjustSize();
    doc_->setText(facts.phoneLabel);
    doc_->adjustSize();
    // Members left unblocked are told once; the start goes on all the same.
    runShowingDataErrors(*services_.prompt,
                         [&] { runStartupBlocking(services_.data, services_.today(), facts.tolerance); });
}

// Reads the name back from the banner label, so it is empty until load() has passed its tests.
QString MainWindow::gymName() const
{
    return gymName_->text();
}

// Each group of pictures has a table of positions in twips and a loop that creates the widgets as
// children of the canvas, which deletes them. The object names double as keys in the click
// handlers, so renaming one changes what its click does.
void MainWindow::buildPictures(QWidget* canvas)
{
    struct Button {
        const char* name;
        const char* tip;
        int left;
        ButtonPicture picture;
    };
    const Button buttons[] = {{"Command1", "Avisos", 13200, ButtonPicture::Notices},
                              {"Command3", "Gera arquivo para catraca", 13920, ButtonPicture::Turnstile},
                              {"Command8", "Bloqueados", 14640, ButtonPicture::Blocked}};
    for (const Button& b : buttons) {
        auto* button = new QToolButton(canvas);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setToolTip(QString::fromUtf8(b.tip));
        button->setGeometry(tw(b.left), tw(360), tw(615), tw(735));
        button->setIcon(QIcon(buttonPicture(b.picture, 64)));
        button->setIconSize(QSize(tw(500), tw(500)));
        button->setStyleSheet(QStringLiteral("QToolButton { background: white; border: 1px solid #c0c0c0; }"));
        // The name is copied into the handler because the table and the loop variable are gone by
        // the time of a click. The last branch takes whatever name is left, here Command8, so a
        // new button needs its own test.
        const QString name = button->objectName();
        connect(button, &QToolButton::clicked, this, [this, name] {
            if (name == QLatin1String("Command1"))
                go(services_, {QStringLiteral("veraviso"), OpenMode::Modeless, {}, true});
            else if (name == QLatin1String("Command3"))
                services_.windows->runAction(QStringLiteral("turnstileExport"));
            else
                go(services_, {QStringLiteral("bloque1"), OpenMode::Modeless, {}, false});
        });
    }

    struct Menu {
        const char* name;
        MenuPicture picture;
        int left;
        int top;
    };
    const Menu menus[] = {{"img_menu_1", MenuPicture::Registers, 2160, 2880},
                          {"img_menu_2", MenuPicture::Classes, 6960, 2880},
                          {"img_menu_3", MenuPicture::ExerciseCards, 12000, 2880},
                          {"img_menu_4", MenuPicture::Finance, 2160, 6840},
                          {"img_menu_5", MenuPicture::Access, 6960, 6840},
                          {"img_menu_6", MenuPicture::Operations, 12000, 6840}};
    // The row number is also the index passed on: row 3, Finance, opens entry 3 of the
    // destinations, OPERA2. Moving a row here without moving it there would open the wrong window,
    // and the limit 6 must match the table.
    for (int i = 0; i < 6; ++i) {
        auto* m = new PictureMenu(services_.data, menus[i].picture, canvas);
        m->setObjectName(QString::fromLatin1(menus[i].name));
        m->setGeometry(tw(menus[i].left), tw(menus[i].top), tw(1950), tw(1950));
        connect(m, &PictureMenu::clicked, this, [this, i] { openListMenuOrWindow(i); });
        // The list does not own the pictures; it serves showNormalPictures().
        pictureMenus_ << m;
    }

    struct Caption {
        const char* name;
        const char* text;
        int left, top, width, height;
    };
    const Caption captions[] = {{"Image1", "F1 Cadastros", 1920, 4800, 2265, 465},
                                {"Image3", "F2 Modalidades", 6720, 4800, 2625, 570},
                                {"Image4", "F3 Ficha", 12120, 4800, 1680, 495},
                                {"Image5", "F4 Financeiro", 2040, 8760, 2280, 555},
                                {"Image7", "F5 Acesso", 7080, 8760, 1755, 585},
                                {"Image8", "F6 Operacional", 11640, 8760, 2655, 540}};
    for (const Caption& c : captions) {
        auto* l = new ClickablePicture(canvas);
        l->setObjectName(QString::fromLatin1(c.name));
        l->setGeometry(tw(c.left), tw(c.top), tw(c.width), tw(c.height));
        // The picture is drawn at the size of the label, so no scaling is switched on.
        l->setPixmap(captionPicture(QString::fromLatin1(c.text), tw(c.width), tw(c.height)));
        // Only the caption reading F4 answers a click, and it opens the class register.
        if (QLatin1String(c.name) == QLatin1String("Image5"))
            connect(l, &ClickablePicture::clicked, this, [this] { openListMenuOrWindow(1); });
    }

    struct Tab {
        const char* name;
        const char* text;
        const char* tip;
        int left, top, width, height;
        QColor colour;
        bool hand;
    };
    // The tabs start left of the canvas: at -120 with a width of 750, the first one shows 630
    // twips.
    const Tab tabs[] = {{"Image11", "Ajuda", "Ajuda", -120, 3120, 750, 1470, QColor(70, 130, 180), false},
                        {"img_menu2", "Suporte On-Line", "Suporte On-Line", -120, 4560, 750, 1440, QColor(50, 150, 90), true},
                        {"Image10", "Vídeo Aulas", "Vídeo Aulas", -120, 6000, 765, 1485, QColor(200, 90, 40), false},
                        {"Image6", "WhatsApp", "", -75, 7560, 705, 1455, QColor(37, 160, 80), false}};
    for (const Tab& t : tabs) {
        auto* l = new ClickablePicture(canvas);
        l->setObjectName(QString::fromLatin1(t.name));
        l->setGeometry(tw(t.left), tw(t.top), tw(t.width), tw(t.height));
        // Captions and tips hold accented letters and are read as UTF-8; the object names are
        // plain ASCII, so Latin-1 is enough for them.
        l->setPixmap(sideTabPicture(QString::fromUtf8(t.text), t.colour, tw(t.width), tw(t.height)));
        // Tests the first character, so the tab with the empty string gets no tip.
        if (*t.tip) l->setToolTip(QString::fromUtf8(t.tip));
        if (t.hand) l->setCursor(Qt::PointingHandCursor);
        const QString name = l->objectName();
        connect(l, &ClickablePicture::clicked, this, [this, name] {
            if (name == QLatin1String("Image11"))
                openHelp(services_);
            else if (name == QLatin1String("img_menu2"))
                openWebPage(services_, WebPage::OnlineSupport);
            else if (name == QLatin1String("Image10"))
                openWebPage(services_, WebPage::VideoLessons);
            else
                openWebPage(services_, WebPage::Messaging);
        });
    }
}

// Turns one table into the menu bar. A row with entries becomes a drop-down menu; a row without
// them becomes a direct item on the bar and must carry an action, as calling an empty
// std::function throws. The table is local, but connect() copies each function, so the handlers
// outlive it.
void MainWindow::buildMenus()
{
    struct Entry {
        const char* caption;
        const char* name;
        std::function<void()> action;
    };
    // Makes the handler for one window. The Destination is built now and captured by value, since
    // the arguments are gone when the entry is chosen. Without further arguments there is no guard
    // and the busy flag is false.
    auto dest = [this](const char* window, OpenMode mode, std::optional<GuardedScreen> guard = {}, bool busy = false) {
        Destination d{QString::fromLatin1(window), mode, guard, busy};
        return [this, d] { go(services_, d); };
    };
    const auto modeless = OpenMode::Modeless;
    const auto modal = OpenMode::Modal;
    struct Menu {
        const char* caption;
        const char* name;
        QList<Entry> entries;
        std::function<void()> action;  // a menu without entries
    };
    const QList<Menu> menus{
        {"| 01-Cadastros   |", "dds",
         {{"01-Alunos", "sdjjj", dest("ALUNO", modeless)},
          {"02-Visitantes", "fg", dest("VISI", modeless)},
          {"03-Professores e Funcionários", "ghg", dest("PRO", modal, GuardedScreen::Staff)},
          {"04-Fornecedores", "sds", dest("FORNE", modal, GuardedScreen::Suppliers)},
          {"05-Agenda", "ffe", dest("AGENDA", modal, GuardedScreen::Agenda)},
          {"06-Produtos", "asrer", dest("PRODU", modal, GuardedScreen::Products)},
          {"07-Lembretes", "fgrtrt", dest("LEMBRA", modeless)}},
         {}},
        {" 02-Modalidades  |", "ffddfdfd", {}, dest("MODA", modeless, {}, true)},
        {" 03-Financeiro  |", "jjuhh",
         {{"01-Caixa", "kjkio", dest("CAIXA", modal, GuardedScreen::CashBook)},
          {"02-Contas - Mensalidades", "lkjio", dest("CONTAS", modal, GuardedScreen::Bills)},
          {"03-Recibo", "jkluio", dest("RECIBO", modal)},
          {"04-Demonstrativo", "jkliuo", dest("demo", modal, GuardedScreen::Statement)},
          {"05-Contas a pagar", "hjkuyi", dest("Pagar", modal)},
          {"06-Venda produtos", "jkljkl", dest("Venda", modal)}},
         {}},
        {" 04-Ficha  |", "ddwewew",
         {{"Ficha de exercícios", "fwrasd", dest("FICHA", modeless)},
          {"Acesso a ficha ", "fghfgh", dest("FICHAver", modeless)}},
         {}},
        {" 05-Acesso  |", "ggtrrt", {}, dest("ACESSO", modeless)},
        {" 06-Operacional  |", "ikrtyr",
         {{"01-Cadastro da korvanel", "dfdjj", dest("EMPE", modeless)},
          {"02-Backup", "jhkuyi", dest("AUTO", modeless)},
          {"03-Senhas", "kjltyyrt", dest("CADSENHA", modeless)},
          {"04-E-mails", "fghfguiu", dest("Server", modal)},
          {"06-Catraca", "ggyy", dest("catraca", modal)},
          {"07-Vídeo Aula", "yt656565", [this] { openWebPage(services_, WebPage::VideoLessons); }},
          {"08-Manual", "ffere", [this] { openHelp(services_); }},
          {"09-Anivesários", "dfdfd", dest("niver", modeless)},
          {"10-Manutenção", "manutencao", dest("REPARA", modeless)}},
         {}},
        {" 07-Saída  |", "dfgdfgd", {}, [this] { services_.windows->endProgram(); }},
    };
    for (const Menu& m : menus) {
        if (m.entries.isEmpty()) {
            QAction* a = menuBar()->addAction(QString::fromUtf8(m.caption));
            a->setObjectName(QString::fromLatin1(m.name));
            connect(a, &QAction::triggered, this, m.action);
            continue;
        }
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const Entry& e : m.entries) {
            QAction* a = menu->addAction(QString::fromUtf8(e.caption));
            a->setObjectName(QString::fromLatin1(e.name));
            connect(a, &QAction::triggered, this, e.action);
            // The e-mail window is reached from elsewhere; its entry stays hidden.
            if (a->objectName() == QLatin1String("fghfguiu")) a->setVisible(false);
        }
    }
}

// Callers must pass 0 to 5, as the index is not checked. F5 minus F1 gives 4, which is ACESSO, the
// same window as the fifth picture. The table is built once, on the first call.
void MainWindow::openListMenuOrWindow(int index)
{
    static const Destination destinations[] = {
        {QStringLiteral("opera3"), OpenMode::Modeless, {}, false},
        {QStringLiteral("MODA"), OpenMode::Modeless, {}, true},
        {QStringLiteral("opera5"), OpenMode::Modeless, {}, false},
        {QStringLiteral("OPERA2"), OpenMode::Modeless, {}, false},
        {QStringLiteral("ACESSO"), OpenMode::Modeless, {}, false},
        {QStringLiteral("OPERA"), OpenMode::Modeless, {}, false},
    };
    go(services_, destinations[index]);
}

// Nothing records which picture is highlighted, so all of them are set back, each reading its
// normal file again.
void MainWindow::showNormalPictures()
{
    for (PictureMenu* m : pictureMenus_) m->showFile(false);
}

void MainWindow::keyPressEvent(QKeyEvent* e)
{
    // The window answers F1 to F6 whatever control has the focus and whatever modifier is held.
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F6) {
        // The codes of F1 to F6 are consecutive, so the difference is the index: F3 gives 2.
        // Returning without the base call leaves the key accepted.
        openListMenuOrWindow(e->key() - Qt::Key_F1);
        return;
    }
    QMainWindow::keyPressEvent(e);
}

// Only watches: the event goes on to the base class and then to the widget itself. The event type
// is tested before the cast, which is valid only for mouse events.
bool MainWindow::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == focusBox_ && e->type() == QEvent::FocusIn) setNormalPointer();
    // Only the bare background: moves over the other pictures and the buttons reach it too.
    if (watched == centralWidget() && e->type() == QEvent::MouseMove
        && !centralWidget()->childAt(static_cast<QMouseEvent*>(e)->position().toPoint()))
        showNormalPictures();
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::resizeEvent(QResizeEvent* e)
{
    QMainWindow::resizeEvent(e);
    banner_->setFixedWidth(width());
    // Keeps the lower band on the bottom edge: a central widget 700 high and a band 60 high put
    // its top at 640.
    bottomBand_->setGeometry(0, centralWidget()->height() - bottomBand_->height(), width(), bottomBand_->height());
}

void MainWindow::closeEvent(QCloseEvent* e)
{
    // Closing the main window ends the program.
    e->accept();
    services_.windows->endProgram();
}

}  // namespace kv::shell
