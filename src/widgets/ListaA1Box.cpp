/*
 * Fills a combo box from a list and lets the user edit that list, refilling the box only when the
 * edit changed something. A DbError from either the edit or the refill ends as a message.
 */
#include "widgets/ListaA1Box.h"

#include "data/Database.h"
#include "services/Services.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kv {

void fillFromList(QComboBox* box, const DataFolder& folder, const ListaA1& list, bool distinct)
{
    // Read before the box is touched, so a read that throws leaves its entries alone.
    const QStringList entries = readListaA1(folder, list, distinct);
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->clearEditText();
}

void IncluiOuExcluiItem(QComboBox* box, Services& services, const ListaA1& list, bool offerText)
{
    try {
        const ListEdit done = IncluiOuExcluiItem(services.data, *services.prompt, list, offerText ? box->currentText() : QString());
        if (done != ListEdit::Unchanged) fillFromList(box, services.data, list);
    } catch (const DbError& e) {
        services.prompt->message(e.message(), Prompt::defaultCaption(), PromptIcon::Critical);
    }
}

}  // namespace kv
