/*
 * Shows the stored turnstile model in an editable box and writes the box's text back on demand.
 * The constructor builds the controls, then fills the box through readTurnstileModel; the save
 * button calls save(), which hands the text to saveTurnstileModel and reports the result through
 * the prompt.
 */
#include "access/TurnstileModelWindow.h"

#include "access/TurnstileModel.h"
#include "base/Twips.h"
#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "widgets/EntryFields.h"
#include "widgets/WindowParts.h"

#include <QAction>
#include <QComboBox>
#include <QToolButton>

namespace kv::access {

TurnstileModelWindow::TurnstileModelWindow(Services& services, QWidget* parent) : QWidget(parent), services_(services)
{
    setObjectName(QStringLiteral("catraca"));
    shell::greyFixedWindow(this, QStringLiteral("Define Catraca"), 4440, 2400);
    // Must come before the renames: they find its actions and buttons by their first names and use
    // them at once.
    const int top = shell::addSaveAndBack(this, QStringLiteral("Grava"), QStringLiteral("Grava"), [this] { save(); });
    // The names the menu and the buttons have in this window.
    findChild<QAction*>(QStringLiteral("mnuGrava"))->setObjectName(QStringLiteral("dfgdf"));
    findChild<QAction*>(QStringLiteral("mnuVolta"))->setObjectName(QStringLiteral("sdfds"));
    findChild<QToolButton*>(QStringLiteral("Command1"))->setObjectName(QStringLiteral("SSCommand1"));
    findChild<QToolButton*>(QStringLiteral("Command2"))->setObjectName(QStringLiteral("SSCommand8"));

    modelBox_ = new QComboBox(this);
    modelBox_->setObjectName(QStringLiteral("tp"));
    // Editable, so a stored text outside the list can still be shown.
    modelBox_->setEditable(true);
    modelBox_->setInsertPolicy(QComboBox::NoInsert);
    modelBox_->addItems(turnstileModelNames());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    modelBox_->setFont(font);
    modelBox_->setGeometry(tw(120), top + tw(900), tw(4080), tw(360));

    prepareWindow(this);
    // Set after addItems, which selects the first name; an empty or unreadable model thus leaves
    // the box blank.
    modelBox_->setCurrentText(readTurnstileModel(services_.data));
    modelBox_->setFocus();
}

// Text is stored unchecked: "madis" is saved, yet turnstileModelOf matches only "MADIS" and gives
// None.
void TurnstileModelWindow::save()
{
    bool saved = false;
    if (!runShowingDataErrors(*services_.prompt, QStringLiteral("O modelo da catraca não foi gravado."),
                              [&] { saved = saveTurnstileModel(services_.data, modelBox_->currentText()); }))
        return;
    // No exception here, just a table without a row to update.
    if (!saved) {
        services_.prompt->message(QStringLiteral("O modelo da catraca não foi gravado: o arquivo TP.Mdb não tem "
                                                 "o registro do modelo."),
                                  Prompt::defaultCaption(), PromptIcon::Critical);
        return;
    }
    services_.prompt->message(QStringLiteral("Operação realizada."));
}

}  // namespace kv::access
