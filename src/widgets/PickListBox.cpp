/*
 * Ties a combo box to a list file: fills it, runs the user's edit of the list and refills it after
 * a change. A button can be bound to that edit, and the box it serves is kept as a property on the
 * button so it can be found again.
 */
#include "widgets/PickListBox.h"

#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/Services.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QSignalBlocker>

namespace kv {

namespace {
constexpr const char* kListEntryBox = "kvListEntryBox";  // on a list-entry button: the box it edits
}

void fillFromList(QComboBox* box, const DataFolder& folder, const PickList& list, bool distinct)
{
    const QStringList entries = readPickList(folder, list, distinct);
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(entries);
    // Adding items to an empty combo box selects the first one, so the choice is taken back while
    // signals are still blocked.
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->clearEditText();
}

void addOrRemoveEntry(QComboBox* box, Services& services, const PickList& list, bool offerText)
{
    runShowingDataErrors(*services.prompt, [&] {
        const ListEdit done = addOrRemoveEntry(services.data, *services.prompt, list, offerText ? box->currentText() : QString());
        // Inside the same guard as the edit, so a failure to read the list back is shown too.
        if (done != ListEdit::Unchanged) fillFromList(box, services.data, list);
    });
}

void makeListEntryButton(QAbstractButton* button, QComboBox* box, Services& services, const PickList& list, bool offerText)
{
    button->setProperty(kListEntryBox, QVariant::fromValue<QObject*>(box));
    // The box is the connection's context, so clicks do nothing once it is destroyed. The services
    // and the list are held by reference and must outlive the connection.
    QObject::connect(button, &QAbstractButton::clicked, box,
                     [box, &services, &list, offerText] { addOrRemoveEntry(box, services, list, offerText); });
}

QComboBox* listEntryBoxOf(const QAbstractButton* button)
{
    // A button without the property gives a null object, and the cast passes it on as null.
    return qobject_cast<QComboBox*>(button->property(kListEntryBox).value<QObject*>());
}

}  // namespace kv
