#pragma once
#include "data/DataFolder.h"

#include <QString>

namespace kv::members {

// The name a member's photo is kept under in the photo folder, chosen so
// that no member's photo is written over another's.
class PhotoNames {
public:
    explicit PhotoNames(DataFolder folder);

    // The name, or why no photo can be kept (the name is then empty).
    struct Choice {
        QString name;
        QString refusal;
    };
    // The camera's picture of the member shown: "<code>.jpg". A stored
    // member's replaces her own photo; a new member's code is only proposed
    // (another window may show it too and have kept its photo under it), so
    // it takes the first of "<code>_2.jpg", "<code>_3.jpg" … that neither
    // another member's record nor a file of the photo folder holds, unless
    // the name is the one the window already gave this member (own). A code
    // that is no plain file name (an old file's "/" or "..") is refused.
    // Throws DbError.
    Choice forCamera(const QString& code, const QString& own, bool storedMember) const;
    // A file chosen for the member of the code: its own name, blanks around
    // it cut, or the first "name_2.ext", "name_3.ext" … no other member's
    // record holds. Throws DbError.
    QString forFile(const QString& path, const QString& code) const;

private:
    DataFolder folder_;
};

}  // namespace kv::members
