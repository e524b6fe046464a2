#pragma once
#include "data/LoadedRow.h"
#include "shell/ScreenPasswords.h"
#include "services/Services.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kv::shell {

// senhax, "Senha": asks the screen password of one protected window and opens
// it on top of itself; it stays open behind it for another try.
class PasswordPrompt : public QWidget {
    Q_OBJECT
public:
    explicit PasswordPrompt(Services& services, QWidget* parent = nullptr);
    // senhax.NN: the key of the guarded screen whose password is asked.
    void setField(const QString& field);
    QString field() const;
    void setScreen(GuardedScreen screen);

    void enter();  // "ENTRAR >>"

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Services& services_;
    QLineEdit* password_;
    QLineEdit* passwordField_;
};

// SENHA2, "Senha de Acesso": the entry password of layout "1".
class EntryPasswordWindow : public QWidget {
    Q_OBJECT
public:
    explicit EntryPasswordWindow(Services& services, QWidget* parent = nullptr);
    void setField(const QString& field);  // SENHA2.NN

    void enter();   // "&ENTRA"
    void cancel();  // "&CANCELA"

private:
    Services& services_;
    QLineEdit* passwordBox_;
    QLineEdit* passwordField_;
};

// CADSENHA, "Cadastro de Senhas": the password editor.
class PasswordEditor : public QWidget {
    Q_OBJECT
public:
    explicit PasswordEditor(Services& services, QWidget* parent = nullptr);

    void ok();    // "OK"
    void save();  // "Grava"
    bool unlocked() const;

private:
    // The record in the boxes and unlocked, when the main password typed is
    // the stored one; otherwise nothing changes.
    bool showRecord(const Loaded<PasswordRecord>& record);

    Services& services_;
    // A box of the editor, named by its control, for a password of the record.
    QLineEdit* passwordBox(QWidget* parent, const QString& name, QString PasswordRecord::* password);

    // Each box with the password it shows; the main password's first.
    QList<std::pair<QLineEdit*, QString PasswordRecord::*>> boxes_;
    QLineEdit* mainBox_ = nullptr;
    QLineEdit* unlockedMark_;
    // The record's row as the editor read it when unlocked.
    LoadedRow loaded_;
};

// VERI: the start-up window, seen only when no main window can open.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartWindow(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* e) override;
};

}  // namespace kv::shell
