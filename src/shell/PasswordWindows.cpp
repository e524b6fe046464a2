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

namespace kv::shell {

namespace {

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
bool typedPasswordIsRight(Services& services, QLineEdit* box, const QString& field)
{
    std::optional<ScreenPassword> password;
    runShowingDataErrors(*services.prompt, [&] { password = readScreenPassword(services.data, field); });
    if (!password || password->state == ScreenPassword::State::NoRecord || password->state == ScreenPassword::State::NoValue)
        return false;
    if (passwordMatches(box->text(), password->stored)) return true;
    services.prompt->message(QStringLiteral("Acesso não autorizado."));
    box->clear();
    box->setFocus();
    return false;
}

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
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#senhax { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                 "stop:0 #4682b4, stop:1 #1e3c5a); } QLabel { color: white; font-weight: bold; }") + kAsteriskPasswords);
    auto* label = new QLabel(QStringLiteral("SENHA"), this);
    label->setGeometry(tw(600), tw(360), tw(3000), tw(300));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("SENHA"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setGeometry(tw(600), tw(720), tw(3000), tw(360));
    auto* button = new QPushButton(QStringLiteral("ENTRAR >>"), this);
    button->setObjectName(QStringLiteral("ENTRAR"));
    button->setGeometry(tw(1800), tw(1320), tw(1800), tw(480));
    connect(button, &QPushButton::clicked, this, &PasswordPrompt::enter);
    passwordField_ = hiddenBox(this, QStringLiteral("NN"));
    prepareWindow(this);
}

void PasswordPrompt::setField(const QString& field)
{
    passwordField_->setText(field);
}

QString PasswordPrompt::field() const
{
    return passwordField_->text();
}

void PasswordPrompt::enter()
{
    const QString field = passwordField_->text();
    const QString window = protectedWindowOf(field);
    if (window.isEmpty() || !typedPasswordIsRight(services_, password_, field)) return;
    // The password is spent on this opening: kept in the box, it would open
    // the window again for whoever next comes to an unattended desk.
    password_->clear();
    if (field == QLatin1String("A2")) setBusyPointer();
    services_.windows->open(window, OpenMode::Modal);
    if (field == QLatin1String("A2") && !services_.windows->find(window)) setNormalPointer();
    password_->setFocus();
}

void PasswordPrompt::showEvent(QShowEvent* event)
{
    // Every showing asks afresh, with the hand on the box.
    password_->clear();
    password_->setFocus();
    QWidget::showEvent(event);
}

void PasswordPrompt::keyPressEvent(QKeyEvent* event)
{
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
    text1_ = new QLineEdit(panel);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setEchoMode(QLineEdit::Password);
    text1_->setMaxLength(16);
    text1_->setGeometry(tw(1440), tw(900), tw(3400), tw(360));
    auto* entra = new QPushButton(QStringLiteral("&ENTRA"), panel);
    entra->setObjectName(QStringLiteral("ENTRA"));
    entra->setGeometry(tw(1440), tw(1800), tw(1560), tw(480));
    auto* cancelButton = new QPushButton(QStringLiteral("&CANCELA"), panel);
    cancelButton->setObjectName(QStringLiteral("CANCELA"));
    cancelButton->setGeometry(tw(3240), tw(1800), tw(1560), tw(480));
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
    if (passwordField_->text() != QLatin1String("A20") || !typedPasswordIsRight(services_, text1_, QStringLiteral("A20"))) return;
    services_.windows->open(QStringLiteral("INI"), OpenMode::Modeless);
    close();
}

void EntryPasswordWindow::cancel()
{
    services_.windows->endProgram();
}

// ------------------------------------------------------------------ CADSENHA

PasswordEditor::PasswordEditor(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("CADSENHA"));
    greyFixedWindow(this, QStringLiteral("Cadastro de Senhas"), 8400, 8200);
    const int top = addSaveAndBack(this, QStringLiteral("Grava    "), QStringLiteral("Grava"), [this] { save(); });

    auto* title = new QLabel(QStringLiteral("Senhas"), this);
    QFont tf = title->font();
    tf.setPointSize(22);
    tf.setBold(true);
    title->setFont(tf);
    title->setStyleSheet(QStringLiteral("color: #808080;"));
    title->setGeometry(tw(5400), top + tw(60), tw(2800), tw(700));
    title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto box = [this](const QString& name, QWidget* parent) {
        auto* b = new QLineEdit(parent);
        b->setObjectName(name);
        b->setMaxLength(16);
        boxes_.insert(name, b);
        return b;
    };

    auto* mainFrame = new QFrame(this);
    mainFrame->setFrameShape(QFrame::Box);
    mainFrame->setGeometry(tw(120), top + tw(900), tw(8160), tw(900));
    auto* mainLabel = new QLabel(QStringLiteral("DIGITE A SENHA PRINCIPAL E CLIQUE EM OK:"), mainFrame);
    mainLabel->setGeometry(tw(120), tw(120), tw(7800), tw(280));
    box(QStringLiteral("A1"), mainFrame)->setGeometry(tw(120), tw(440), tw(3000), tw(330));
    auto* okButton = new QPushButton(QStringLiteral("OK"), mainFrame);
    okButton->setObjectName(QStringLiteral("OK"));
    okButton->setGeometry(tw(3240), tw(420), tw(900), tw(380));
    connect(okButton, &QPushButton::clicked, this, &PasswordEditor::ok);

    auto* hint = new QLabel(QStringLiteral("CADASTRE AS SENHAS DE ACESSO ABAIXO E CLIQUE EM GRAVA:"), this);
    hint->setGeometry(tw(120), top + tw(1900), tw(8160), tw(280));
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setGeometry(tw(120), top + tw(2220), tw(8160), tw(4200));
    const std::pair<const char*, const char*> lines[] = {
        {"SENHA PARA CAIXA..........................................", "A2"},
        {"SENHA PARA CONTAS.....................................", "A3"},
        {"SENHA PARA FORNECEDORES.....................", "A5"},
        {"SENHA PARA CAD.PROFESSORES.................", "A6"},
        {"SENHA PARA AGENDA...................................", "A7"},
        {"SENHA PARA CAD. PRODUTOS......................", "A8"},
        {"SENHA PARA DEMONSTRATIVO......................", "A9"},
        {"SENHA DE ENTRADA NO SOFTWARE.............", "A20"},
    };
    int y = tw(150);
    for (const auto& [text, name] : lines) {
        auto* l = new QLabel(QString::fromLatin1(text), frame);
        l->setGeometry(tw(120), y, tw(4800), tw(330));
        box(QString::fromLatin1(name), frame)->setGeometry(tw(5040), y, tw(2900), tw(330));
        y += tw(500);
    }
    for (const char* hidden : {"A4", "A10", "A11", "A19", "A21"}) {
        auto* b = box(QString::fromLatin1(hidden), this);
        b->setGeometry(-400, -400, 40, 20);
        b->setFocusPolicy(Qt::NoFocus);
    }
    text1_ = hiddenBox(this, QStringLiteral("Text1"));
    prepareWindow(this);
    // The main password box is emptied every time it is entered.
    QLineEdit* a1 = boxes_.value(QStringLiteral("A1"));
    onFocusGained(a1, [a1] { a1->clear(); });
    // Enter in the main password box presses "OK", rather than walking on to it.
    enterActsAsTab(a1, false);
    connect(a1, &QLineEdit::returnPressed, okButton, &QPushButton::click);
    // The window opens ready for the main password, not on its picture buttons.
    a1->setFocus();
}

bool PasswordEditor::unlocked() const
{
    return text1_->text() == QLatin1String("OK");
}

void PasswordEditor::ok()
{
    QLineEdit* a1 = boxes_.value(QStringLiteral("A1"));
    if (a1->text().isEmpty()) return;
    std::optional<Loaded<PasswordRecord>> record;
    if (!runShowingDataErrors(*services_.prompt, [&] { record = readPasswordRecord(services_.data); })) return;
    if (!record) return;
    if (!showRecord(*record)) {
        services_.prompt->message(QStringLiteral("Senha não cadastrada."));
        a1->clear();
        a1->setFocus();
        return;
    }
    services_.prompt->message(QStringLiteral("Senha OK."));
    boxes_.value(QStringLiteral("A2"))->setFocus();
}

bool PasswordEditor::showRecord(const Loaded<PasswordRecord>& record)
{
    // Typed exactly as stored: the main password is not upper-cased here.
    if (boxes_.value(QStringLiteral("A1"))->text() != record.record.main) return false;
    text1_->setText(QStringLiteral("OK"));
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it)
        if (it.key() != QLatin1String("A1")) it.value()->setText(record.record.*passwordOfKey(it.key()));
    loaded_ = record.row;
    return true;
}

void PasswordEditor::save()
{
    if (boxes_.value(QStringLiteral("A1"))->text().isEmpty()) return;
    bool saved = false;
    const bool ran = runShowingDataErrors(*services_.prompt, QStringLiteral("As senhas não foram gravadas."), [&] {
        if (!readPasswordRecord(services_.data)) return;
        if (!unlocked()) {
            services_.prompt->message(QStringLiteral(" Acesso não autorizado."));
            return;
        }
        PasswordRecord record;
        for (auto it = boxes_.begin(); it != boxes_.end(); ++it) record.*passwordOfKey(it.key()) = it.value()->text();
        const SaveOutcome outcome = writePasswordRecord(services_.data, record, loaded_);
        if (!savedOrTold(*services_.prompt, outcome)) {
            // Shown as stored now; a main password changed meanwhile locks the editor again.
            if (const auto record = readPasswordRecord(services_.data); !record || !showRecord(*record)) {
                text1_->clear();
                loaded_ = {};
                boxes_.value(QStringLiteral("A1"))->clear();
            }
            return;
        }
        saved = true;
    });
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

void StartWindow::showEvent(QShowEvent* e)
{
    // The caption is empty; handed an empty title, the platform would show
    // the program's name there instead, so it gets a blank.
    if (QWindow* w = windowHandle()) w->setTitle(QStringLiteral(" "));
    QWidget::showEvent(e);
}

}  // namespace kv::shell
