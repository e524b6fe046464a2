#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"
#include "data/SavedRecord.h"
#include "members/MemberRecord.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::members {

// The member file, the enrolments and their shared words. Other subsystems
// read and change members through MemberStore, never through SQL of their own.
inline const QString kMembersFile = QStringLiteral("ALU.Mdb");
inline const QString kEnrolmentsFile = QStringLiteral("MOALU.MDB");

// How a member is looked up: each compares the whole text, letter case
// disregarded, and takes the first stored row.
enum class MemberKey { Code, Name, Cpf, Phone, Password };

// What the member window loaded: the member's row and every row of her
// enrolments, which her save rewrites and her delete removes with her. A
// default one stands for a member the window created.
struct MemberRows {
    LoadedRow member;
    LoadedRow enrolments;

    bool isLoaded() const { return member.isLoaded(); }
    const QVariant& key() const { return member.key(); }
};

struct LoadedMember {
    Member record;
    MemberRows row;
};

// The member file and the enrolments. Every call opens the files it needs
// and lets them go before it returns; a failure throws DbError.
class MemberStore {
public:
    explicit MemberStore(DataFolder folder);

    // The highest all-digit code plus one, at least four digits ("0001",
    // "0042", "10000").
    QString nextCode() const;
    int count() const;
    int activeCount() const;
    // Every member, in name order (then code).
    QList<Member> allByName() const;

    std::optional<Member> find(MemberKey key, const QString& value) const;
    std::optional<Member> findByCode(const QString& code) const { return find(MemberKey::Code, code); }
    std::optional<Member> findByName(const QString& name) const { return find(MemberKey::Name, name); }
    // The member for the member window, with the rows its save rechecks:
    // every column the save writes, the status included (a member blocked,
    // or let in by a receipt, while on screen is not saved over), and her
    // enrolments as they stood (a readjustment or another desk's change of
    // them is not undone by a save of what the window read before).
    std::optional<LoadedMember> load(MemberKey key, const QString& value) const;
    // Whether the loaded member's file holds, for the day, something the
    // program cannot read as a day (a box left empty over it keeps it).
    bool storesUnreadDay(const MemberRows& loaded, QDate Member::*day) const;
    // The members stored under the key (a name, a CPF, a phone two members
    // may share), and the one to show (see Namesakes).
    Namesakes namesakes(MemberKey key, const QString& value, const QString& shownCode) const;

    // The enrolments whose NUMERO is exactly the code, in stored order; the
    // window that corrects them keeps a value that reads as no amount.
    QList<StoredEnrolment> enrolments(const QString& code, UnreadValue unread = UnreadValue::Refused) const;
    // The saved enrolments in a class, whatever member or status.
    int classEnrolmentCount(const QString& classCode) const;

    // Writes the member row and replaces the member's enrolments, stamped
    // with today, the name and the status; all or nothing. A member the
    // window created (a default loaded) is added under a code taken inside
    // the save (the code shown while it is free); a loaded one is rewritten
    // under its own code (empty date columns keep their stored dates), only
    // over the rows she and her enrolments were loaded from: either changed
    // or deleted meanwhile, nothing is written and the outcome says so. A
    // member without a code takes the next code. An enrolment whose value is
    // unread is refused (DbError), never written as a zero.
    [[nodiscard]] SavedRecord save(const Member& member, const MemberRows& loaded, const QList<Enrolment>& enrolments,
                     const QDate& today) const;

    // Removes the member the window loaded with her enrolments, only while
    // both are stored as loaded, and her receivables (through the ledger,
    // which names members by name) when no other member keeps her name; all
    // or nothing. The outcome says what was found instead.
    [[nodiscard]] SaveOutcome remove(const MemberRows& loaded) const;

    // Every enrolment of an existing member takes that member's current
    // status; enrolments of members that no longer exist keep theirs.
    void refreshEnrolmentStatuses() const;

    // Whether a member other than the code holds the photo name (letter case aside).
    bool photoNameTaken(const QString& photoName, const QString& code) const;

    // The card validity of the member with the code; answers whether found.
    [[nodiscard]] bool setCardValidity(const QString& code, const QString& validity) const;

private:
    DataFolder folder_;
};

}  // namespace kv::members
