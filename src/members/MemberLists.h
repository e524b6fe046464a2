#pragma once
#include "base/Money.h"
#include "data/DataFolder.h"
#include "data/KeyedPages.h"
#include "services/Services.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace kv::members {

inline const QString kEmailFile = QStringLiteral("EMAIL.txt");

// Writes EMAIL.txt in the data folder: the non-empty addresses exactly as
// given, one a line, Windows-1252, CR LF, no header; the old file goes
// first and no file stays when there is no address. An address the file
// cannot hold as given (a line break, a control character, a letter the code
// page lacks) stays out, since a changed address is someone else's, and is
// noted in leftOut with why. Answers an empty text, or the failure naming
// the file.
QString writeEmailList(const DataFolder& folder, const QStringList& addresses, QStringList* leftOut = nullptr);
// Writes EMAIL.txt, then says so, with the addresses left out, and opens the
// data folder; a failure is shown instead and no folder opens. Answers
// whether the file was written.
bool exportEmailList(Services& services, const QStringList& addresses);
// The e-mail of every member, in stored order (empty ones included).
QStringList memberEmails(const DataFolder& folder);

// A member as the member list shows it.
struct ListedMember {
    QString code;      // m1
    QString name;      // m2
    QDate enrolledOn;  // m4
    QString phones;    // m19, two blanks, m20
    QString email;     // m23
};
// Every member, by name.
QList<ListedMember> listAllMembers(const DataFolder& folder);
// The same list read a page at a time, by position.
class AllMemberPages {
public:
    explicit AllMemberPages(const DataFolder& folder);
    // Up to count members from the position first on. Throws DbError.
    QList<ListedMember> at(qint64 first, int count);
    std::function<qint64()> counting() const { return pages_.counting(); }
    void counted(qint64 rows) { pages_.setCount(rows); }

private:
    KeyedPages pages_;
};
// The members whose status is exactly the text (letter case counting), by name.
QList<ListedMember> listMembersByStatus(const DataFolder& folder, const QString& status);
// One row per enrolment whose modality is exactly the text, by member code,
// for members that exist.
QList<ListedMember> listMembersByModality(const DataFolder& folder, const QString& modality);
// The modality of every class, by modality and class code (a modality with
// three classes stands three times).
QStringList classModalities(const DataFolder& folder);

// A receivable of the member's fee history.
struct Receivable {
    QDate due;         // A1
    Money amount;      // A5
    QString modality;  // A6
    QString month;     // A3
    QDate paidOn;      // DP
    QString code;      // CODIGO
};
// The receivables named like the member (letter case aside), all or the open ones, in stored order.
QList<Receivable> receivablesOf(const DataFolder& folder, const QString& name, bool openOnly);
// A receivable's line in the member's fee history.
QStringList historyCells(const Receivable& receivable);
// Deletes the first receivable with the code while it is the one the
// history listed (its line's cells), through the ledger.
[[nodiscard]] SaveOutcome deleteReceivable(const DataFolder& folder, const QString& code, const QStringList& listed);

// The pick by name: code (m1) and name (m2) of the members whose name begins
// with the text (letter case aside, every character literal), by name, a
// name's members in the order they were added; read a page at a time. The
// names are read as a range of the name index, not one by one; from the index
// of name and code alone when the member file has it (a folder laid before
// that index came lacks it until the set-up tool completes it).
KeyedPages::Listing namePickQuery(const QString& text, bool nameCodeIndex);
// The distinct member names that may begin with the text (letter case
// aside, every character literal), by name, at most limit of them; a name
// written in several letter cases as the member added first wrote it, the
// empty name left out. A name box's type-ahead reads these from the name
// index instead of holding every name. Throws DbError.
QStringList memberNamesFrom(const DataFolder& folder, const QString& text, int limit);
// The names a name box lists at a time.
constexpr int kNamesListed = 100;
// Whether the member file has the index of name and code; throws DbError.
bool hasNameCodeIndex(const DataFolder& folder);

}  // namespace kv::members

// Lists of tens of thousands of members grow by moving their bytes, not by
// copying every text of every member.
Q_DECLARE_TYPEINFO(kv::members::ListedMember, Q_RELOCATABLE_TYPE);
