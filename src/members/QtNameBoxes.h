#pragma once
#include "data/DataFolder.h"

class QComboBox;

namespace kv {
struct Services;
}

namespace kv::members {

// A box for a member's name, whatever the gym's size: each character typed
// reads the names that begin with the text typed from the name index (a page
// of them), never a copy of every name; a failed read is told as every data
// failure is, and the key is then typed as usual.
void memberNameBox(QComboBox* box, Services& services);

// The box lists the first page of names again, the text in it kept. Throws
// DbError.
void listFirstMemberNames(QComboBox* box, const DataFolder& folder);

}  // namespace kv::members
