/*
 * Puts passwords in front of guarded windows and lets the stored ones be changed. The prompt and
 * the entry window turn the key in a hidden box into a guarded screen, compare the typed text with
 * that screen's stored password, and only on a match have the window service open the target, so
 * the key must be set before the button is used. The editor works in two steps: the main password
 * unlocks it and fills its boxes from the record, then saving writes a whole record built from
 * those boxes. The row kept from unlocking goes along with the save. The start-up window stands
 * apart and only handles its caption.
 */
#include "services/WindowService.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "widgets/EntryFields.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "services/QtPointer.h"
#include "shell/PasswordWindows.h"
#include "widgets/Pictures.h"
#include "shell/ScreenPasswords.h"
#include "widgets/WindowParts.h"
#include "widgets/BusyWork.h"

#include <QEvent>
#include <QWindow>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace kv::shell {

namespace {

// The box serves as a small text store that other methods read back with text(). The parent owns
// it, and NoFocus keeps Tab and clicks from landing in it.
QLineEdit* hiddenBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(-400, -400, 40, 20);  // outside the visible area
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// Checks the typed password against a field of the record: a wrong one is
// told, the box emptied and focused; no record or no value answers false silently.
bool typedPasswordIsRight(Services& services, QLineEdit* box, GuardedScreen screen)
{
    // If the read throws, nothing is assigned and this stays empty, so the test below answers
    // false without a second message.
    std::optional<ScreenPassword> password;
    runShowingDataErrors(*services.prompt, [&] { password = readScreenPassword(services.data, screen); });
    // The empty optional has to be tested first, since the state and the stored text can be read
    // only when there is a value.
    if (!password || password->state == ScreenPassword::State::NoRecord || password->state == ScreenPassword::State::NoValue)
        return false;
    // A match leaves the typed text in the box; the caller decides whether to clear it or close
    // the window.
    if (passwordMatches(box->text(), password->stored)) return true;
    services.prompt->message(QStringLiteral("Acesso não autorizado."));
    box->clear();
    box->setFocus();
    return false;
}

// Replaces the whole set of flags, so no minimize or maximize button remains. Qt hides a widget
// whose window flags change, so this belongs in a constructor, before the window is shown. The
// size itself is fixed separately by the caller.
void fixedDialogFlags(QWidget* w)
{
    w->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

}  // namespace

// ------------------------------------------------------------------ senhax

PasswordPrompt::PasswordPrompt(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("senhax"));
    setWindowTitle(QStringLiteral("Senha"));
    fixedDialogFlags(this);
    setFixedSize(tw(4200), tw(2400));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the gradient set below would not appear.
    setAttribute(Qt::WA_StyledBackground);
    // The gradient is tied to the object name, so renaming the window means changing the selector
    // too. The QLabel rule reaches the labels inside.
    setStyleSheet(QStringLiteral("#senhax { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #4682b4, stop:1 #1e3c5a); } QLabel { color: white; font-weight: bold; }") + kAsteriskPasswords);
    auto* label = new QLabel(QStringLiteral("SENHA"), this);
    label->setGeometry(tw(600), tw(360), tw(3000), tw(300));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("SENHA"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setGeometry(tw(600), tw(720), tw(3000), tw(360));
    auto* button = pushButton(this, QStringLiteral("ENTRAR"), QStringLiteral("ENTRAR >>"), twipsRect(1800, 1320, 1800, 480));
    connect(button, &QPushButton::clicked, this, &PasswordPrompt::enter);
    passwordField_ = hiddenBox(this, QStringLiteral("NN"));
    prepareWindow(this);
}

// A key that screenOfKey() does not recognize makes enter() return without any message.
void PasswordPrompt::setField(const QString& field)
{
    passwordField_->setText(field);
}

QString PasswordPrompt::field() const
{
    return passwordField_->text();
}

// The screen is stored as its text key, the same form setField() takes, and enter() converts it
// back with screenOfKey().
void PasswordPrompt::setScreen(GuardedScreen screen)
{
    setField(keyOf(screen));
}

void PasswordPrompt::enter()
{
    const std::optional<GuardedScreen> screen = screenOfKey(passwordField_->text());
    if (!screen) return;
    const QString window = protectedWindowOf(*screen);
    // The window name is tested first, so a screen without a protected window causes no database
    // read and no message about a wrong password.
    if (window.isEmpty() || !typedPasswordIsRight(services_, password_, *screen)) return;
    // The password is spent on this opening: kept in the box, it would open
    // the window again for whoever next comes to an unattended desk.
    password_->clear();
    {
        // The cash book takes a while to load.
        std::optional<BusyWork> loading;
        // For other screens the optional stays empty and its destruction does nothing. The
        // surrounding block ends the busy state before the focus goes back to the password box.
        if (screen == GuardedScreen::CashBook) loading.emplace(this);
        services_.windows->open(window, OpenMode::Modal);
    }
    password_->setFocus();
}

void PasswordPrompt::showEvent(QShowEvent* event)
{
    // Every showing asks afresh, with the hand on the box.
    password_->clear();
    // If the window is not active yet, Qt remembers this request and gives the box the focus on
    // activation.
    password_->setFocus();
    QWidget::showEvent(event);
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event)
{
    // Only a bare Escape closes the window; Shift+Escape, for one, goes on to the base class. The
    // line edit leaves Escape unhandled, which is how it reaches the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// ------------------------------------------------------------------ SENHA2

EntryPasswordWindow::EntryPasswordWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("SENHA2"));
    setWindowTitle(QStringLiteral("Senha de Acesso"));
    fixedDialogFlags(this);
    setFixedSize(tw(5400), tw(3300));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#SENHA2 { background: #c0c0c0; }") + kAsteriskPasswords);
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setGeometry(tw(120), tw(120), tw(5160), tw(3060));
    auto* picture = new QLabel(panel);
    picture->setPixmap(buttonPicture(ButtonPicture::Blocked, tw(900)));
    picture->setGeometry(tw(240), tw(360), tw(900), tw(900));
    auto* label = new QLabel(QStringLiteral("SENHA DE ACESSO"), panel);
    label->setGeometry(tw(1440), tw(480), tw(3400), tw(300));
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    passwordBox_ = new QLineEdit(panel);
    passwordBox_->setObjectName(QStringLiteral("Text1"));
    passwordBox_->setEchoMode(QLineEdit::Password);
    // The same limit as in the password editor, so a password of the full 16 characters entered
    // there can also be typed here.
    passwordBox_->setMaxLength(16);
    passwordBox_->setGeometry(tw(1440), tw(900), tw(3400), tw(360));
    auto* entra = pushButton(panel, QStringLiteral("ENTRA"), QStringLiteral("&ENTRA"), twipsRect(1440, 1800, 1560, 480));
    auto* cancelButton = pushButton(panel, QStringLiteral("CANCELA"), QStringLiteral("&CANCELA"), twipsRect(3240, 1800, 1560, 480));
    connect(entra, &QPushButton::clicked, this, &EntryPasswordWindow::enter);
    connect(cancelButton, &QPushButton::clicked, this, &EntryPasswordWindow::cancel);
    passwordField_ = hiddenBox(this, QStringLiteral("NN"));
    setNormalPointer();
    prepareWindow(this);
}

void EntryPasswordWindow::setField(const QString& field)
{
    passwordField_->setText(field);
}

void EntryPasswordWindow::enter()
{
    // An unknown key gives an empty optional, which compares unequal to Entry, so it is turned
    // away like the key of another screen. The password is read only after this test passes.
    if (screenOfKey(passwordField_->text()) != GuardedScreen::Entry ||
        !typedPasswordIsRight(services_, passwordBox_, GuardedScreen::Entry))
        return;
    // The next window is opened before this one closes: by Qt's default, closing the last visible
    // window ends the application.
    services_.windows->open(QStringLiteral("INI"), OpenMode::Modeless);
    close();
}

// Ends the whole program instead of just closing the window, since without the entry password
// there is nothing to go on to.
void EntryPasswordWindow::cancel()
{
    services_.windows->endProgram();
}

// ------------------------------------------------------------------ CADSENHA

PasswordEditor::PasswordEditor(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("CADSENHA"));
    greyFixedWindow(this, QStringLiteral("Cadastro de Senhas"), 8400, 8200);
    // The offset is added to the vertical position of what sits directly on the window. Widgets
    // inside a frame count from the frame's own corner and do not need it.
    const int top = addSaveAndBack(this, QStringLiteral("Grava    "), QStringLiteral("Grava"), [this] { save(); });

    auto* title = new QLabel(QStringLiteral("Senhas"), this);
    QFont tf = title->font();
    tf.setPointSize(22);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #808080;"));
    title->setGeometry(tw(5400), top + tw(60), tw(2800), tw(700));
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* mainFrame = new QFrame(this);
    mainFrame->setFrameShape(QFrame::Box);
    mainFrame->setGeometry(tw(120), top + tw(900), tw(8160), tw(900));
    auto* mainLabel = new QLabel(QStringLiteral("DIGITE A SENHA PRINCIPAL E CLIQUE EM OK:"), mainFrame);
    mainLabel->setGeometry(tw(120), tw(120), tw(7800), tw(280));
    mainBox_ = passwordBox(mainFrame, QStringLiteral("A1"), &PasswordRecord::main);
    mainBox_->setGeometry(tw(120), tw(440), tw(3000), tw(330));
    auto* okButton = pushButton(mainFrame, QStringLiteral("OK"), QStringLiteral("OK"), twipsRect(3240, 420, 900, 380));
    connect(okButton, &QPushButton::clicked, this, &PasswordEditor::ok);

    auto* hint = new QLabel(QStringLiteral("CADASTRE AS SENHAS DE ACESSO ABAIXO E CLIQUE EM GRAVA:"), this);
    hint->setGeometry(tw(120), top + tw(1900), tw(8160), tw(280));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(tw(120), top + tw(2220), tw(8160), tw(4200));
    // Creating the boxes inside the table also registers them in boxes_, in the order written,
    // because a braced list is evaluated from left to right.
    const std::pair<const char*, QLineEdit*> lines[] = {
        {"SENHA PARA CAIXA..........................................",
         passwordBox(frame, QStringLiteral("A2"), &PasswordRecord::cashBook)},
        {"SENHA PARA CONTAS.....................................", passwordBox(frame, QStringLiteral("A3"), &PasswordRecord::bills)},
        {"SENHA PARA FORNECEDORES.....................", passwordBox(frame, QStringLiteral("A5"), &PasswordRecord::suppliers)},
        {"SENHA PARA CAD.PROFESSORES.................", passwordBox(frame, QStringLiteral("A6"), &PasswordRecord::staff)},
        {"SENHA PARA AGENDA...................................", passwordBox(frame, QStringLiteral("A7"), &PasswordRecord::agenda)},
        {"SENHA PARA CAD. PRODUTOS......................", passwordBox(frame, QStringLiteral("A8"), &PasswordRecord::products)},
        {"SENHA PARA DEMONSTRATIVO......................", passwordBox(frame, QStringLiteral("A9"), &PasswordRecord::statement)},
        {"SENHA DE ENTRADA NO SOFTWARE.............", passwordBox(frame, QStringLiteral("A20"), &PasswordRecord::entry)},
    };
    // Rows are 500 twips apart and 330 high. The eighth starts at 150 + 7 * 500 = 3650 and ends at
    // 3980, within the frame's 4200; a ninth would need a taller frame.
    int y = tw(150);
    for (const auto& [text, b] : lines) {
        auto* l = new QLabel(QString::fromLatin1(text), frame);
        l->setGeometry(tw(120), y, tw(4800), tw(330));
        b->setGeometry(tw(5040), y, tw(2900), tw(330));
        y += tw(500);
    }
    // The spare passwords have boxes no one sees, so that they are kept.
    for (QLineEdit* b : {passwordBox(this, QStringLiteral("A4"), &PasswordRecord::spare4),
                         passwordBox(this, QStringLiteral("A10"), &PasswordRecord::spare10),
                         passwordBox(this, QStringLiteral("A11"), &PasswordRecord::spare11),
                         passwordBox(this, QStringLiteral("A19"), &PasswordRecord::spare19),
                         passwordBox(this, QStringLiteral("A21"), &PasswordRecord::spare21)}) {
        // save() builds a new record from the boxes alone, so a spare password without a box would
        // be written back empty.
        b->setGeometry(-400, -400, 40, 20);
        b->setFocusPolicy(Qt::NoFocus);
    }
    // Holds the lock state as text: "OK" means unlocked. It is not in boxes_, so it is neither
    // filled from the record nor saved.
    unlockedMark_ = hiddenBox(this, QStringLiteral("Text1"));
    prepareWindow(this);
    // The main password box is emptied every time it is entered.
    QLineEdit* a1 = mainBox_;
    // This is also how the main password is changed: after unlocking, returning here empties the
    // box but leaves the editor unlocked, and what is typed next is stored by save(). Pressing
    // "OK" instead would compare it with the old password.
    onFocusGained(a1, [a1] { a1->clear(); });
    // Enter in the main password box presses "OK", rather than walking on to it.
    enterActsAsTab(a1, false);
    // Going through click() makes Enter take the same path to ok() as the mouse.
    connect(a1, &QLineEdit::returnPressed, okButton, &QPushButton::click);
    // The window opens ready for the main password, not on its picture buttons.
    a1->setFocus();
}

// Pairs the new box with a field of the record through a member pointer. Filling and saving both
// loop over these pairs, so a new password field needs a call here to be kept. The caller places
// the box.
QLineEdit* PasswordEditor::passwordBox(QWidget* parent, const QString& name, QString PasswordRecord::* password)
{
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    b->setMaxLength(16);
    boxes_.append({b, password});
    return b;
}

bool PasswordEditor::unlocked() const
{
    return unlockedMark_->text() == QLatin1String("OK");
}

void PasswordEditor::ok()
{
    QLineEdit* a1 = mainBox_;
    if (a1->text().isEmpty()) return;
    std::optional<Loaded<PasswordRecord>> record;
    // A failed read and a missing record both end here with the boxes and the lock state
    // untouched.
    if (!runShowingDataErrors(*services_.prompt, [&] { record = readPasswordRecord(services_.data); })) return;
    if (!record) return;
    if (!showRecord(*record)) {
        services_.prompt->message(QStringLiteral("Senha não cadastrada."));
        a1->clear();
        a1->setFocus();
        return;
    }
    services_.prompt->message(QStringLiteral("Senha OK."));
    // On to the cash book's password, the first under the main one.
    for (const auto& [box, password] : boxes_)
        if (password == &PasswordRecord::cashBook) box->setFocus();
}

bool PasswordEditor::showRecord(const Loaded<PasswordRecord>& record)
{
    // Typed exactly as stored: the main password is not upper-cased here.
    if (mainBox_->text() != record.record.main) return false;
    unlockedMark_->setText(QStringLiteral("OK"));
    // The member pointer picks the field belonging to the box. The main box is skipped because its
    // text has just been found equal to the stored one.
    for (const auto& [box, password] : boxes_)
        if (box != mainBox_) box->setText(record.record.*password);
    // Kept for save(), which hands it to the write as the row these boxes were filled from.
    loaded_ = record.row;
    return true;
}

void PasswordEditor::save()
{
    // An empty main box ends the save silently, so an empty main password is not written.
    if (mainBox_->text().isEmpty()) return;
    // Tells a completed write from the early returns inside the lambda, which raise no error and
    // so do not show in the result of the call.
    bool saved = false;
    const bool ran = runShowingDataErrors(*services_.prompt, QStringLiteral("As senhas não foram gravadas."), [&] {
        // Only the record's existence matters here; its values are not used. Without a record
        // nothing is written, even when the editor is unlocked.
        if (!readPasswordRecord(services_.data)) return;
        if (!unlocked()) {
            services_.prompt->message(QStringLiteral(" Acesso não autorizado."));
            return;
        }
        PasswordRecord record;
        // The record starts out blank and takes all its values from the boxes, the unseen spare
        // ones included.
        for (const auto& [box, password] : boxes_) record.*password = box->text();
        const SaveOutcome outcome = writePasswordRecord(services_.data, record, loaded_);
        if (!savedOrTold(*services_.prompt, outcome)) {
            // Shown as stored now; a main password changed meanwhile locks the editor again.
            if (const auto record = readPasswordRecord(services_.data); !record || !showRecord(*record)) {
                // The comparison uses the text now in the main box, so a new main password typed
                // but not stored locks the editor too. When it does match, the stored values
                // replace the edits and the kept row is renewed for another try.
                unlockedMark_->clear();
                loaded_ = {};
                mainBox_->clear();
            }
            return;
        }
        saved = true;
    });
    // Success is told only when no error was raised and the write went through; the other outcomes
    // have been dealt with above.
    if (!ran || !saved) return;
    services_.prompt->message(QStringLiteral("Operação confirmada com sucesso."));
}

// ------------------------------------------------------------------ VERI

StartWindow::StartWindow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VERI"));
    setWindowTitle(QString());
    resize(tw(3360), tw(1185));
}

// The native window exists by the time of showing, whereas in the constructor windowHandle() would
// still be null. Setting the title on it directly leaves the widget's own title empty.
void StartWindow::showEvent(QShowEvent* e)
{
    // The caption is empty; handed an empty title, the platform would show
    // the program's name there instead, so it gets a blank.
    if (QWindow* w = windowHandle()) w->setTitle(QStringLiteral(" "));
    QWidget::showEvent(e);
}

}  // namespace kv::shell
