#include "members/QtNameBoxes.h"

#include "members/MemberLists.h"
#include "services/QtDataErrors.h"
#include "services/Services.h"
#include "widgets/EntryFields.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace kv::members {

void memberNameBox(QComboBox* box, Services& services)
{
    // The folder is the one of the moment a key is typed, not of the box's making.
    CompletaCombo(box, [&services](const QString& typed) {
        QStringList names;
        runShowingDataErrors(*services.prompt, [&] { names = memberNamesFrom(services.data, typed, kNamesListed); });
        return names;
    });
}

void listFirstMemberNames(QComboBox* box, const DataFolder& folder)
{
    const QStringList names = memberNamesFrom(folder, QString(), kNamesListed);
    const QString typed = box->currentText();
    // Listing is no choice of the user's: the box's handlers do not run.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(-1);
    box->setEditText(typed);
}

}  // namespace kv::members
