#pragma once
#include "data/DataFolder.h"
#include "members/MemberStore.h"
#include "services/Clock.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace kv::members {

// Why the member window's save writes nothing, and what the person mends.
struct SaveStop {
    enum class Mend {
        Name,            // the name box is empty
        EnrolmentValue,  // an enrolment's value read as none is not typed yet
        Reopen,          // the loaded member's enrolments could not be read
    };
    Mend mend;
    QString message;
};

// What the member window checks before a save writes anything.
class MemberSaveChecks {
public:
    MemberSaveChecks(DataFolder folder, const Clock& clock);

    // The day an empty plan end box is saved as: today, unless the loaded
    // member's file holds there a day the program cannot read, which the
    // save keeps (nothing: the box stays empty). A member the window
    // created (default rows) takes today. Throws DbError.
    std::optional<QDate> emptyPlanEnd(const MemberRows& loaded) const;

    // Why the member shown, with the enrolments the window holds, cannot be
    // saved; nothing when she can. In order: no name; an enrolment whose
    // value was read as none (its words name the member and the modality);
    // the loaded member's enrolments unread, which a save would delete.
    std::optional<SaveStop> stop(const Member& shown, const QList<Enrolment>& enrolments, bool enrolmentsUnread) const;

private:
    DataFolder folder_;
    const Clock& clock_;
};

}  // namespace kv::members
