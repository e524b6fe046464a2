#pragma once
#include "agenda/MailSettings.h"
#include "platform/Services.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv::agenda {

// Server, "Envio de E-mail": plain-text e-mail through the gym's SMTP
// account. The first tab holds the recipient, the subject with its
// templates and the message; the second the account settings.
class EmailWindow : public QWidget {
    Q_OBJECT
public:
    explicit EmailWindow(Services& services, QWidget* parent = nullptr);

    // Sends one message from the fields as they stand and says how it went.
    void EnvioDeEmail();
    // "Enviar individual": the subject and the message first.
    void sendOne();
    // "Grava": the settings fields into the stored row.
    void saveSettings();

    QTabWidget* tabs() const { return tabs_; }

private:
    QWidget* buildSendingTab();
    QWidget* buildSettingsTab();
    void load();
    MailForm form() const;

    Services& services_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* De_ = nullptr;
    QLineEdit* SMTP_ = nullptr;
    QLineEdit* User_ = nullptr;
    QLineEdit* PWR_ = nullptr;
    QLineEdit* nn_ = nullptr;
    QComboBox* tt_ = nullptr;
    QLineEdit* Para_ = nullptr;
    QComboBox* Assunto_ = nullptr;
    QPlainTextEdit* Mensagem_ = nullptr;
};

}  // namespace kv::agenda
