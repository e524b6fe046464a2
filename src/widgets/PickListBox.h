#pragma once
#include "common/PickListFile.h"

class QAbstractButton;
class QComboBox;

namespace kv {

struct Services;

// Fills a list box with the entries of a list file in text order (distinct:
// each text once), leaving its text empty and its choice handler silent.
// Throws DbError when the file cannot be read.
void fillFromList(QComboBox* box, const DataFolder& folder, const PickList& list, bool distinct = false);

// The picture button beside a list box: asks for a text, proposing the
// box's text (offerText false: nothing), adds it to the list or deletes it
// after a confirmation, and refills the box in text order with an empty
// text. A cancelled or refused edit leaves the box as it was. A data error
// is shown as a message.
void addOrRemoveEntry(QComboBox* box, Services& services, const PickList& list, bool offerText = true);

// Makes the picture button beside a list box that box's list-entry button:
// a click runs addOrRemoveEntry on it.
void makeListEntryButton(QAbstractButton* button, QComboBox* box, Services& services, const PickList& list,
                         bool offerText = true);
// The list box a list-entry button edits; null for any other button. Lets a
// sweep over every window find every prompt of the list files.
QComboBox* listEntryBoxOf(const QAbstractButton* button);

}  // namespace kv

using kv::addOrRemoveEntry;
