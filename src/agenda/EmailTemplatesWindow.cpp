/*
 * Lets a person file, change and delete message texts by subject, with one combo box for the
 * subject and one text box for the message. Leaving or choosing a subject runs lookUp(), which
 * fills the message and keeps the stored row in loaded_. Changing and deleting hand that row back,
 * so a template altered elsewhere in the meantime is noticed instead of overwritten. After a
 * successful save, change or delete, both boxes and loaded_ are emptied for the next entry.
 */
#include "agenda/EmailTemplatesWindow.h"

#include "base/Twips.h"
#include "services/Prompt.h"
#include "services/QtDataErrors.h"
#include "widgets/EntryFields.h"
#include "widgets/FieldBoxes.h"
#include "widgets/WindowParts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace kv::agenda {

EmailTemplatesWindow::EmailTemplatesWindow(Services& services, QWidget* parent)
    : QWidget(parent), services_(services), templates_(services.data)
{
    setObjectName(QStringLiteral("cademail"));
    shell::greyFixedWindow(this, QStringLiteral("Cadastro de Assuntos"), 7800, 6600);

    auto* layout = new QVBoxLayout(this);
    // A click takes the focus, so the subject left looks its template up first.
    const QList<QToolButton*> buttons = shell::addMenuCommands(this, layout, {
        {QStringLiteral("Command1"), QStringLiteral("mnuGrava"), QStringLiteral("Grava"), shell::ButtonPicture::Save, [this] { save(); }},
        {QStringLiteral("Command2"), QStringLiteral("mnuNovo"), QStringLiteral("Novo"), shell::ButtonPicture::New, [this] { startNew(); }},
        {QStringLiteral("Command3"), QStringLiteral("mnuAltera"), QStringLiteral("Altera"), shell::ButtonPicture::Repeat, [this] { change(); }},
        {QStringLiteral("Command4"), QStringLiteral("mnuExclui"), QStringLiteral("Exclui"), shell::ButtonPicture::Delete, [this] { remove(); }},
        {QStringLiteral("Command5"), QStringLiteral("mnuVolta"), QStringLiteral("Volta"), shell::ButtonPicture::Back, [this] { close(); }},
    }, tw(600)).buttons;

    layout->addWidget(new QLabel(QStringLiteral("Assunto:"), this));
    subjectBox_ = new QComboBox(this);
    subjectBox_->setObjectName(QStringLiteral("A1"));
    subjectBox_->setEditable(true);
    layout->addWidget(subjectBox_);
    messageBox_ = new QPlainTextEdit(this);
    messageBox_->setObjectName(QStringLiteral("A2"));
    messageBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    messageBox_->setTabChangesFocus(true);
    layout->addWidget(messageBox_, 1);

    setTabOrder(subjectBox_, messageBox_);
    setTabOrder(messageBox_, buttons[0]);
    for (int i = 1; i < buttons.size(); ++i) setTabOrder(buttons[i - 1], buttons[i]);

    prepareWindow(this);
    lookUpOnChoice(subjectBox_, [this] { lookUp(); });

    fillSubjects();
    subjectBox_->setFocus();
}

void EmailTemplatesWindow::fillSubjects()
{
    QStringList subjects;
    // When the read fails, the list ends up empty but the typed subject is still put back below.
    runShowingDataErrors(*services_.prompt, [&] { subjects = templates_.subjects(); });
    const QSignalBlocker quiet(subjectBox_);
    const QString typed = subjectBox_->currentText();
    subjectBox_->clear();
    subjectBox_->addItems(subjects);
    // Filling an empty combo box can select its first entry and overwrite the edit text, so the
    // selection is dropped and the typed text restored, all with signals blocked.
    subjectBox_->setCurrentIndex(-1);
    subjectBox_->setEditText(typed);
}

void EmailTemplatesWindow::setSubjectAndMessage(const QString& subject, const QString& message)
{
    subjectBox_->setEditText(subject);
    messageBox_->setPlainText(message);
}

void EmailTemplatesWindow::clear()
{
    // Forgetting the row keeps the next change or delete from being checked against the template
    // shown before.
    loaded_ = {};
    subjectBox_->setCurrentIndex(-1);
    subjectBox_->setEditText(QString());
    messageBox_->clear();
    subjectBox_->setFocus();
}

void EmailTemplatesWindow::lookUp()
{
    std::optional<Loaded<QString>> found;
    runShowingDataErrors(*services_.prompt, [&] { found = templates_.load(subjectBox_->currentText()); });
    // No template, or a failed read, leaves loaded_ without a row. The message box is then not
    // touched, so a text typed for a new subject survives the lookup.
    loaded_ = found ? found->row : LoadedRow();
    if (found) messageBox_->setPlainText(found->record);
}

void EmailTemplatesWindow::save()
{
    const QString subject = subjectBox_->currentText();
    if (subject.isEmpty()) {
        subjectBox_->setFocus();
        return;
    }
    bool added = false;
    // add() answers false for a subject already filed; the method then ends with both boxes as
    // typed, ready for a change instead.
    if (!runShowingDataErrors(*services_.prompt, [&] { added = templates_.add(subject, messageBox_->toPlainText()); })
        || !added)
        return;
    services_.prompt->message(QStringLiteral("Inclusão realizada com sucesso."));
    {
        // The new subject joins the end of the list without a reread, and the blocked signals keep
        // this from counting as a choice.
        const QSignalBlocker quiet(subjectBox_);
        subjectBox_->addItem(subject);
    }
    clear();
}

void EmailTemplatesWindow::startNew()
{
    clear();
}

void EmailTemplatesWindow::change()
{
    const QString subject = subjectBox_->currentText();
    // A message typed for a subject whose stored one was never brought up
    // overwrites nothing the person read: it is written as typed.
    const bool read = loaded_.isLoaded() && loaded_.key().toString().compare(subject, Qt::CaseInsensitive) == 0;
    // The comparison ignores letter case: with "Natal" loaded, "NATAL" in the box still counts as
    // read and is rechecked, while "Convite" does not and goes out with an empty row.
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] {
            outcome = templates_.change(subject, messageBox_->toPlainText(), read ? loaded_ : LoadedRow());
        }))
        return;
    // A subject no template has: nothing to change.
    if (outcome == SaveOutcome::DeletedElsewhere && !read) return;
    // After a change made elsewhere, lookUp() replaces the typed message with the stored one and
    // takes its new row, so a second attempt is checked against what is now on screen.
    if (!savedOrTold(*services_.prompt, outcome)) {
        if (outcome == SaveOutcome::ChangedElsewhere) lookUp();
        return;
    }
    services_.prompt->message(QStringLiteral("Alteração realizada com sucesso."));
    clear();
}

void EmailTemplatesWindow::remove()
{
    if (subjectBox_->currentText().isEmpty()) {
        subjectBox_->setFocus();
        return;
    }
    // A subject typed and never left (the menu takes no focus) is brought
    // up now: the delete takes the template as read here.
    if (!loaded_.isLoaded() || loaded_.key().toString().compare(subjectBox_->currentText(), Qt::CaseInsensitive) != 0)
        lookUp();
    // A subject no template has: nothing to delete.
    if (!loaded_.isLoaded()) return;
    SaveOutcome outcome = SaveOutcome::Saved;
    if (!runShowingDataErrors(*services_.prompt, [&] { outcome = templates_.remove(loaded_); })) return;
    // A template changed elsewhere is shown again for a fresh decision; for one already gone, the
    // list is reread so that its subject disappears.
    if (!removedOrTold(*services_.prompt, outcome)) {
        if (outcome == SaveOutcome::ChangedElsewhere) lookUp();
        else fillSubjects();
        return;
    }
    services_.prompt->message(QStringLiteral("Excusão realizada com sucesso."));
    clear();
    fillSubjects();
}

}  // namespace kv::agenda
