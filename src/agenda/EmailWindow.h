#pragma once
#include "agenda/MailRecipients.h"
#include "agenda/MailSettings.h"
#include "platform/Services.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace kv {
class FlexGrid;
}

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

    // The recipient list: a typed address, the members, the visitors.
    void addAddress();
    void showMembers(MemberList which);
    void showVisitors();
    // A double click: the row's address into the recipient, and the row goes.
    void takeRow(int row);
    // The message of the template filed under the subject, if any.
    void lookUpTemplate();
    // "Cadastra": the template window with the subject and the message.
    void editTemplates();
    // "Enviar para todos".
    void sendToAll();

    FlexGrid* recipients() const { return grid_; }

    QTabWidget* tabs() const { return tabs_; }

private:
    QWidget* buildSendingTab();
    QWidget* buildSettingsTab();
    void load();
    MailForm form() const;
    void showRecipients(const QList<Recipient>& rows);
    QList<Recipient> rowsShown() const;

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
    FlexGrid* grid_ = nullptr;
};

}  // namespace kv::agenda
