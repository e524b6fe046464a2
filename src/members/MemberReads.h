#pragma once
#include "base/Money.h"
#include "base/Progress.h"
#include "common/MemberStatus.h"
#include "data/DataFolder.h"
#include "data/KeyedPages.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace kv {
class Connection;
class UnitOfWork;
}  // namespace kv

// The reads and the few status changes other subsystems make on the member
// and enrolment files. The member file is queried only here and in the member
// store; a read that must share the caller's transaction, or join the
// caller's own file, takes the caller's unit of work or connection.
namespace kv::members {

// ---------------------------------------------------------------- members

// The members born on the day and month of the date, by the birth date as
// typed ("dd/mm/yyyy"; "5/3/1990" never matches).
int birthdaysOn(const DataFolder& folder, const QDate& day);

// A member's e-mail address and birth date as typed, for the mail lists.
struct MemberContact {
    QString email;
    QString name;
    QString born;  // "dd/mm/yyyy" as typed
};
// Every member, in name order, each handed to each as it is read.
void eachMemberContact(const DataFolder& folder, const std::function<void(const MemberContact&)>& each);

// A member as the turnstile and its feeds see it.
struct MemberPass {
    QString code;
    QString name;
    MemberStatus status = MemberStatus::Unlisted;
    QString password;  // the member's own
    QString message;   // shown at the reception
};
// Every member in code order, one at a time, none kept (tens of thousands).
void forEachMemberPass(const DataFolder& folder, const std::function<void(const MemberPass&)>& each);
// The members whose status is "ATIVO" (letter case aside), in code order.
QList<MemberPass> activeMemberPasses(const DataFolder& folder);

// A member as the reception's check-in sees it.
struct MemberAtReception {
    QString name;
    MemberStatus status = MemberStatus::Unlisted;
    QString validity;  // the card's validity, free text
    QString message;
    QString photo;     // the photo file
};
// The first member of the code; reads a few pages only.
std::optional<MemberAtReception> memberAtReception(const DataFolder& folder, const QString& code);

// A member's code, name and status; a member without any status has none.
struct MemberStanding {
    QString code;
    QString name;
    std::optional<MemberStatus> status;
};
// Every member in name order, inside the caller's unit of work, which must
// hold the member file.
QList<MemberStanding> membersByName(const UnitOfWork& work);

// For each name, the first member of that name, unless "DESISTENTE" or
// already "BLOQUEADO", becomes "BLOQUEADO"; a status without value stays so.
// Answers, per name, whether a member of that name exists. Inside the
// caller's unit of work, which must hold the member file; nothing committed.
QList<bool> blockFirstOfEachName(const UnitOfWork& work, const QStringList& names);
// The same blocking when nobody asks which names were found: one read finds
// the members to block, one update writes them. Answers how many members
// became "BLOQUEADO".
int blockFirstOfNames(const UnitOfWork& work, const QStringList& names);

// The first member of the name becomes "ATIVO", unless already so (then the
// member file is left unwritten). Inside the caller's unit of work, which must
// hold the member file.
void reactivateFirstNamed(const UnitOfWork& work, const QString& name);

// Whether the member file opens and lacks the name or the status column: a
// file of another version of the program.
bool memberFileLacksNameOrStatus(const DataFolder& folder);

// ---------------------------------------------------------------- enrolments

// One enrolment with its member's name and status, as the fee lists read it.
struct EnrolmentLine {
    QString code;       // the member's code
    QString name;       // the member's name
    MemberStatus status = MemberStatus::Unlisted;
    QString statusWord;  // the member's status as stored, an unlisted word shown as it is
    QString modality;
    QString classCode;
    QString dueDayText;  // the due day as stored, with its leading zero
    int dueDay = 0;      // the due day, 1 … 31; 0 when the stored text is no such day
    QString valueText;  // the monthly value as stored
    std::optional<Money> value;  // the monthly value read as an amount
    QString plan;
    bool billed[12] = {};  // the billing months, January … December

    // The value as the lists show it: "###,##0.00", or the stored text when
    // it is no amount.
    QString valueShown() const { return value ? value->format() : valueText; }
};

enum class EnrolmentOrder { ByMemberName, ByMemberCode };
// Every enrolment of a member that exists, then by the enrolment's row; with
// firstLines given, only the first that many. A stop asked meanwhile throws
// StopAsked.
QList<EnrolmentLine> enrolmentLines(const DataFolder& folder, EnrolmentOrder order, const StopSwitch* stop = nullptr,
                                    std::optional<int> firstLines = std::nullopt);

// How many such enrolments there are and the sum of their monthly values,
// summed by the file (a value that is no amount adds nothing).
struct ActiveEnrolmentSum {
    qint64 count = 0;
    Money total;
};

// The enrolments of the members whose status is exactly "ATIVO", in member
// code order (a member's in stored order), a page at a time, as the fee
// window lists them; how many there are is worked out apart (counting()),
// and told (counted) before a read by position from the end.
class ActiveEnrolmentPages {
public:
    explicit ActiveEnrolmentPages(const DataFolder& folder);
    // Up to count enrolments from the position first on. Throws DbError.
    QList<EnrolmentLine> at(qint64 first, int count);
    std::function<qint64()> counting() const { return pages_.counting(); }
    void counted(qint64 rows) { pages_.setCount(rows); }

private:
    KeyedPages pages_;
};
// How many such enrolments there are and the sum of the monthly values that
// read as amounts (the others add nothing). Throws DbError.
ActiveEnrolmentSum activeEnrolmentsTally(const DataFolder& folder);

// An enrolment of a member whose status is exactly "ATIVO", as the
// financial statement lists it.
struct ActiveEnrolment {
    QString code;       // the member's code
    QString member;     // the member's name
    QString modality;
    QString valueText;  // the monthly value as stored
};
// Hands every enrolment of an active member to each, in member-name order (a
// member's enrolments in stored order), then sums them; the list and the sum
// are read in one transaction, so the sum is that of the enrolments handed
// over. Throws DbError, and whatever each throws.
ActiveEnrolmentSum readActiveEnrolments(const DataFolder& folder, const std::function<void(const ActiveEnrolment&)>& each);

// The teacher of the first enrolment of the member's name in the modality;
// nothing when none. Inside the caller's unit of work, which must hold the
// enrolment file.
std::optional<QString> teacherOfEnrolment(const UnitOfWork& work, const QString& name, const QString& modality);

// Gives every enrolment in the modality (letter for letter) the monthly
// value; answers how many. Inside the caller's unit of work, which must hold
// the enrolment file.
int setMonthlyValueOfModality(const UnitOfWork& work, const QString& modality, Money value);

// Raises every enrolment whose monthly value reads as an amount by the
// percent (in hundredths). Writes nothing and answers false when a raised
// value would pass the amounts' limit. Inside the caller's unit of work.
[[nodiscard]] bool raiseMonthlyValues(const UnitOfWork& work, qint64 percentHundredths);

}  // namespace kv::members

// Moved in memory as it is when a list of tens of thousands grows.
Q_DECLARE_TYPEINFO(kv::members::EnrolmentLine, Q_RELOCATABLE_TYPE);
