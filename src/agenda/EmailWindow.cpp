#include "agenda/EmailWindow.h"

#include "agenda/EmailTemplates.h"
#include "base/Twips.h"
#include "platform/QtDataErrors.h"
#include "platform/QtPointer.h"
#include "widgets/EntryFields.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::agenda {

namespace {

QLineEdit* lineField(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* commandButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

}  // namespace

EmailWindow::EmailWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("Server"));
    shell::greyFixedWindow(this, QStringLiteral("Envio de E-mail"), 11400, 8000);

    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(buildSendingTab(), QStringLiteral("01- Envio de e-mail"));
    tabs_->addTab(buildSettingsTab(), QStringLiteral("02- Configuração"));
    layout->addWidget(tabs_);
    // The business kind opens for a change only after a double click on the tabs.
    connect(tabs_->tabBar(), &QTabBar::tabBarDoubleClicked, this, [this] { tt_->setEnabled(true); });

    // No field of this window changes colour; Enter moves on in six of them.
    for (QWidget* w : {static_cast<QWidget*>(De_), static_cast<QWidget*>(SMTP_), static_cast<QWidget*>(User_),
                       static_cast<QWidget*>(PWR_), static_cast<QWidget*>(nn_), static_cast<QWidget*>(tt_),
                       static_cast<QWidget*>(Para_), static_cast<QWidget*>(Assunto_), static_cast<QWidget*>(Mensagem_)})
        w->setProperty("kvPlainField", true);
    prepareWindow(this);
    for (QWidget* w : {static_cast<QWidget*>(Assunto_), static_cast<QWidget*>(De_), static_cast<QWidget*>(Para_),
                       static_cast<QWidget*>(PWR_), static_cast<QWidget*>(SMTP_), static_cast<QWidget*>(User_)})
        EnterComoTab(w);

    load();
}

QWidget* EmailWindow::buildSendingTab()
{
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);

    auto* frame = new QGroupBox(page);
    auto* grid = new QGridLayout(frame);
    Para_ = lineField(frame, "Para");
    Assunto_ = new QComboBox(frame);
    Assunto_->setObjectName(QStringLiteral("Assunto"));
    Assunto_->setEditable(true);
    Assunto_->setInsertPolicy(QComboBox::NoInsert);
    Assunto_->setCompleter(nullptr);
    Mensagem_ = new QPlainTextEdit(frame);
    Mensagem_->setObjectName(QStringLiteral("Mensagem"));
    Mensagem_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* close = shell::pictureButton(frame, QStringLiteral("Command5"), shell::ButtonPicture::Back, QString(),
                                       QRect(0, 0, tw(600), tw(600)));
    close->setFixedSize(tw(600), tw(600));
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    grid->addWidget(new QLabel(QStringLiteral("Para (e-mail):"), frame), 0, 0);
    grid->addWidget(close, 0, 1, 2, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(Para_, 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Assunto:"), frame), 2, 0);
    grid->addWidget(Assunto_, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mensagem:"), frame), 4, 0);
    grid->addWidget(Mensagem_, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);
    layout->addWidget(frame, 1);

    auto* buttons = new QHBoxLayout;
    auto* one = commandButton(page, "Command3", QStringLiteral("Enviar individual"));
    connect(one, &QPushButton::clicked, this, &EmailWindow::sendOne);
    buttons->addStretch(1);
    buttons->addWidget(one);
    layout->addLayout(buttons);
    return page;
}

QWidget* EmailWindow::buildSettingsTab()
{
    auto* page = new QWidget(tabs_);
    auto* layout = new QVBoxLayout(page);

    auto* frame = new QGroupBox(QStringLiteral("Configuração "), page);
    auto* form = new QFormLayout(frame);
    De_ = lineField(frame, "De");
    SMTP_ = lineField(frame, "SMTP");
    User_ = lineField(frame, "User");
    PWR_ = lineField(frame, "PWR");
    PWR_->setEchoMode(QLineEdit::Password);
    // A "*" for every character, as the users know it.
    PWR_->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    nn_ = lineField(frame, "nn");
    tt_ = new QComboBox(frame);
    tt_->setObjectName(QStringLiteral("tt"));
    tt_->addItem(kBusinessKind);
    tt_->setCurrentIndex(-1);
    tt_->setEnabled(false);
    auto* every = new QHBoxLayout;
    every->addWidget(nn_);
    every->addWidget(new QLabel(QStringLiteral("E-mails"), frame));
    every->addStretch(1);
    form->addRow(QStringLiteral("Seu e-mail:"), De_);
    form->addRow(QStringLiteral("SMTP"), SMTP_);
    form->addRow(QStringLiteral("Usuário SMTP"), User_);
    form->addRow(QStringLiteral("Senha SMTP"), PWR_);
    form->addRow(QStringLiteral("Parar envio a cada:"), every);
    form->addRow(QStringLiteral("Uso o software:"), tt_);
    auto* save = commandButton(frame, "Command10", QStringLiteral("Grava"));
    connect(save, &QPushButton::clicked, this, &EmailWindow::saveSettings);
    auto* saveRow = new QHBoxLayout;
    saveRow->addWidget(save);
    saveRow->addStretch(1);
    form->addRow(QString(), saveRow);
    layout->addWidget(frame);

    layout->addWidget(new QLabel(QStringLiteral("As informações acimas devem ser solicitadas ao seu provedor de e-mails."), page));
    layout->addWidget(new QLabel(QStringLiteral("Não damos suporte de configurações de conta de e-mail."), page));
    layout->addStretch(1);
    return page;
}

void EmailWindow::load()
{
    runShowingDataErrors(*services_.prompt, [this] {
        const MailSettings s = loadMailSettings(services_.data);
        De_->setText(s.De);
        SMTP_->setText(s.SMTP);
        User_->setText(s.User);
        PWR_->setText(s.PWR);
        nn_->setText(s.nn);
        tt_->setCurrentIndex(tt_->findText(s.tt));
    });
    runShowingDataErrors(*services_.prompt, [this] {
        Assunto_->addItems(EmailTemplates(services_.data).subjects());
        Assunto_->setCurrentIndex(-1);
        Assunto_->setEditText(QString());
    });
}

MailForm EmailWindow::form() const
{
    MailForm f;
    f.settings = {De_->text(), SMTP_->text(), User_->text(), PWR_->text(), nn_->text(), tt_->currentText()};
    f.Para = Para_->text();
    f.Assunto = Assunto_->currentText();
    f.Mensagem = Mensagem_->toPlainText();
    return f;
}

void EmailWindow::sendOne()
{
    const QString missing = missingForSending(form());
    if (!missing.isEmpty()) {
        services_.prompt->message(missing);
        return;
    }
    EnvioDeEmail();
}

void EmailWindow::EnvioDeEmail()
{
    setBusyPointer();
    const MailResult result = sendMail(*services_.mail, form(), services_.clock->now());
    setNormalPointer();
    services_.prompt->message(sendingOutcome(result), Prompt::defaultCaption(),
                              result.delivered ? PromptIcon::None : PromptIcon::Critical);
}

void EmailWindow::saveSettings()
{
    const MailSettings s{De_->text(), SMTP_->text(), User_->text(), PWR_->text(), nn_->text(), tt_->currentText()};
    if (runShowingDataErrors(*services_.prompt, [&] { saveMailSettings(services_.data, s); }))
        services_.prompt->message(QStringLiteral("Operação realizada."));
}

}  // namespace kv::agenda
