#include "widgets/PickListBox.h"

#include "data/Database.h"
#include "services/QtDataErrors.h"
#include "services/Services.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kv {

void fillFromList(QComboBox* box, const DataFolder& folder, const PickList& list, bool distinct)
{
    const QStringList entries = readPickList(folder, list, distinct);
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(entries);
    box->setCurrentIndex(-1);
    if (box->isEditable()) box->clearEditText();
}

void addOrRemoveEntry(QComboBox* box, Services& services, const PickList& list, bool offerText)
{
    runShowingDataErrors(*services.prompt, [&] {
        const ListEdit done = addOrRemoveEntry(services.data, *services.prompt, list, offerText ? box->currentText() : QString());
        if (done != ListEdit::Unchanged) fillFromList(box, services.data, list);
    });
}

}  // namespace kv
