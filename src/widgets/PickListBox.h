#pragma once
#include "common/PickListFile.h"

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
void addOrRemoveEntry(QComboBox* box, Services& services, const PickList& list, bool offerText = true);  // IncluiOuExcluiItem

}  // namespace kv

using kv::addOrRemoveEntry;
