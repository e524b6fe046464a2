#pragma once
#include "agenda/EmailTemplates.h"
#include "services/Services.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QPlainTextEdit;

namespace kv::agenda {

// cademail, "Cadastro de Assuntos": e-mail templates filed under their
// subject, added, changed and deleted.
class EmailTemplatesWindow : public QWidget {
    Q_OBJECT
public:
    explicit EmailTemplatesWindow(Services& services, QWidget* parent = nullptr);

    // What the e-mail window hands over before showing it.
    void setSubjectAndMessage(const QString& subject, const QString& message);

    void save();    // "Grava": a new template
    void startNew();    // "Novo"
    void change();  // "Altera": the message of a stored subject
    void remove();  // "Exclui"
    // The message of the subject in the box, when there is a template.
    void lookUp();

private:
    void fillSubjects();
    void clear();

    Services& services_;
    EmailTemplates templates_;
    // The template of the subject last brought up, as read; none when the
    // subject had none.
    LoadedRow loaded_;
    QComboBox* subjectBox_ = nullptr;
    QPlainTextEdit* messageBox_ = nullptr;
};

}  // namespace kv::agenda
