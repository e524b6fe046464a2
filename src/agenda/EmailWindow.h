#pragma once
#include "agenda/MailRecipients.h"
#include "agenda/MailSettings.h"
#include "services/Services.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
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
    ~EmailWindow() override;

    // Sends one message from the fields as they stand and says how it went.
    void sendEmails();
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
    // "Enviar para todos": the messages go out on a worker thread, so the
    // window keeps painting and answering; each row is marked as it is
    // handled, and the outcome is told once the sending ends.
    void sendToAll();
    // "Parar": the mass sending ends after the message under way.
    void stopSending();
    bool sending() const { return !massSending_.isNull(); }

    FlexGrid* recipients() const { return grid_; }

    QTabWidget* tabs() const { return tabs_; }

protected:
    // Closing during a mass sending stops it after the message under way.
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* buildSendingTab();
    QWidget* buildSettingsTab();
    void load();
    // The stored settings into their boxes.
    void loadSettings();
    MailForm form() const;
    void showRecipients(const QList<Recipient>& rows);
    QList<Recipient> rowsShown() const;
    void showSending(bool on, int toSend = 0);
    void sendingEnded(const MassSending& done);

    Services& services_;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* sender_ = nullptr;
    QLineEdit* smtpServer_ = nullptr;
    QLineEdit* smtpUser_ = nullptr;
    QLineEdit* smtpPassword_ = nullptr;
    QLineEdit* stopEvery_ = nullptr;
    QComboBox* businessKind_ = nullptr;
    // The settings' row as the window read it.
    LoadedRow settingsRow_;
    QLineEdit* recipient_ = nullptr;
    QComboBox* subject_ = nullptr;
    QPlainTextEdit* message_ = nullptr;
    FlexGrid* grid_ = nullptr;
    QLabel* progress_ = nullptr;
    QProgressBar* progressBar_ = nullptr;
    QPushButton* stop_ = nullptr;
    QList<QWidget*> lockedWhileSending_;  // what would change the list or start another sending
    QPointer<QObject> massSending_;            // the mass sending under way
    QPointer<QWidget> focusBefore_;
    // The recipient list being read aside; a later one drops its rows.
    int listing_ = 0;
};

}  // namespace kv::agenda
