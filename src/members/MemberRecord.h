#pragma once
#include "base/Money.h"
#include "common/MemberStatus.h"
#include "data/Database.h"
#include "data/RecordTable.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace kv::members {

// Billing months January … December: true where a fee is charged.
using BillingMonths = std::array<bool, 12>;

// A member, one row of the member file. Dates are stored "dd/mm/yyyy"; a
// date that is empty or not a real day reads as a null date.
struct Member {
    QString code;
    QString name;  // the key that money and attendance records name the member by
    QDate birthDate;
    QDate enrolledOn;
    QDate cancelledOn;
    QString sex;
    QString civilStatus;
    QString age;  // as the age box holds it: worked out, or typed
    QString heardFrom;
    QString height;  // never shown: written back as read
    QString cpf;     // the digits typed into the mask
    QString rg;
    MemberStatus status = MemberStatus::Unlisted;
    QString unlistedStatus;  // the word of an Unlisted status ("" for none)
    QString street;
    QString district;
    QString city;
    QString state;
    QString postalCode;
    QString phone;
    QString secondPhone;
    QString password;  // the member's own, for the exercise card
    QString emergencyContact;
    QString email;
    QString father;
    QString mother;
    QString guardian;
    QString accessMessage;  // shown at reception
    QString photo;          // the file name in the photo folder
    QString cardValidity;   // free text, as the card window writes it ("12/2026")
    // The enrolment entry line as it stood at the last save; not an enrolment.
    QString plan;
    QDate planEnd;
    BillingMonths months{};
    QString modality;

    // The status as stored: one of the five words, or the unlisted word.
    QString statusWord() const;
    void setStatusWord(const QString& word);
    bool isActive() const { return status == MemberStatus::Active; }

    bool operator==(const Member&) const = default;
};

// The member file and its columns.
inline const QString kMemberTable = QStringLiteral("alu");

// Where members are stored: the one map between their fields and columns.
const RecordTable<Member>& memberTable();
// Every column of the member row, in the order the save writes them.
const QStringList& memberColumns();
// The column that keeps a field.
QString memberColumn(QString Member::*field);
QString memberColumn(QDate Member::*field);
QString memberColumn(MemberStatus Member::*field);

// The member under the cursor of a "SELECT *" of the member file.
Member memberFromRow(const Rows& rows);
// The row of the member, column by column in the save's order. Dates empty
// in the member are left out when keptWhenEmpty (a rewrite leaves the stored
// ones alone), except the plan end, which the caller fills.
Fields memberRow(const Member& member, bool keptWhenEmpty);

// A due day as stored and shown: two digits ("07"), "" for none (0).
QString dueDayText(int dueDay);

// One enrolment of a member in a class, as the member window edits it.
struct Enrolment {
    QString modality;
    QString classCode;
    int dueDay = 0;  // 1 … 31; 0 for none
    QDate firstDue;  // null when none
    Money value;
    QString teacher;
    Money teacherValue;
    QString plan;
    BillingMonths months{};
    // The stored value when it reads as no amount ("" when blank): the value
    // is then unknown, shown empty and marked, and no save takes the
    // enrolment until one is typed.
    std::optional<QString> unreadValue = std::nullopt;

    // The due day as stored and shown: two digits ("07"), "" for none.
    QString dueDayText() const;

    bool operator==(const Enrolment&) const = default;
};

// A stored enrolment with what the member save wrote beside it.
struct StoredEnrolment : Enrolment {
    QString code;    // the member's
    QString name;    // the member's name at the save
    QString status;  // the member's status word at the save (or at the last refresh)
    QDate savedOn;
};

// The enrolment file and its columns.
inline const QString kEnrolmentTable = QStringLiteral("MOALU");
QString enrolmentCodeColumn();
QString enrolmentClassColumn();
QString enrolmentModalityColumn();
QString enrolmentValueColumn();
QString enrolmentTeacherColumn();
QString enrolmentStatusColumn();
QString enrolmentDueDayColumn();
QString enrolmentPlanColumn();
// The billing flag of a month, 0 for January.
QString enrolmentMonthColumn(int month);

// Where enrolments are stored, a member's under its code.
const RecordTable<StoredEnrolment>& enrolmentTable();
// Every column of an enrolment row, in the order the save writes them.
QStringList enrolmentColumns();
// How a stored value that reads as no amount is taken: refused (a DbError
// that says which enrolment and how to correct it), or kept as unread for
// the window that corrects it.
enum class UnreadValue { Refused, Kept };
// The enrolment under the cursor.
StoredEnrolment enrolmentFromRow(const Rows& rows, UnreadValue unread = UnreadValue::Refused);
// Why the enrolment cannot be saved: its value is unread; nothing when it can.
std::optional<QString> unsavableEnrolment(const StoredEnrolment& e);
// The row of an enrolment saved with its member.
Fields enrolmentRow(const StoredEnrolment& e);

}  // namespace kv::members
