#pragma once
#include "access/FeedLock.h"
#include "access/TurnstileModel.h"
#include "base/TextFiles.h"
#include "data/DataFolder.h"
#include "members/MemberReads.h"
#include "registers/RegisterRecords.h"

#include <QDate>
#include <functional>
#include <QList>
#include <QString>
#include <initializer_list>
#include <optional>
#include <span>
#include <utility>

namespace kv::access {

// A code read as a number (its leading digits; none reads as 0) and written
// with leading zeros to the width; nothing when its digits do not fit, since a
// cut code would open the turnstile for somebody else.
std::optional<QString> widenCode(const QString& code, int width);


// A member as the feeds read it; a field without a value reads as "".
using FeedMember = members::MemberPass;

// Every member in code order; throws DbError.
QList<FeedMember> readFeedMembers(const DataFolder& folder);
// The same, one member at a time, none kept: the member handed over is
// valid only during the call.
void forEachFeedMember(const DataFolder& folder, const std::function<void(const FeedMember&)>& each);
// The members whose status is "ATIVO", letter case disregarded as the data
// files compare, in code order; throws DbError.
QList<FeedMember> readActiveMembersAnyCase(const DataFolder& folder);

// A member (or a staff row) kept out of a feed: a field of theirs would
// break the lines or fields of the file that another program reads.
struct LeftOut {
    QString who;     // "o aluno 0042 - ANA", on one line
    QString reason;  // "o nome tem uma quebra de linha"
};
// The first field unfit for the file, in the order given ({"o nome", name}),
// as the reason; nothing when every field is fit.
std::optional<QString> unfitField(std::initializer_list<std::pair<const char*, QString>> fields,
                                  const QString& separators = {});
QString memberWho(const FeedMember& member);
// The closing words of an export that kept someone out: who and why, and
// what to do; empty when nobody was kept out.
QString leftOutText(const QList<LeftOut>& leftOut);

// Whom an export kept out, and whom it wrote with letters its file's code
// page lacks replaced (reason: how the field was written), for its closing
// words.
struct FeedNotes {
    QList<LeftOut> leftOut;
    QList<LeftOut> replaced;
};
// The closing words: who was kept out and why, who was written with letters
// replaced and how, and what to do; empty when there is nothing to tell.
QString feedNotesText(const FeedNotes& notes);

// How a field of a feed is filled.
enum class FeedFill {
    Code,    // the person's code, widened to the width
    Typed,   // a text of the person's record, as the file takes it (fieldForFile)
    Status,  // `text` for an active member, `otherwise` for any other
    Fixed,   // `text`, whoever the person
};

// A field of a feed's line, or a column of its table, in the file's order.
// The feeds are written from these, so they name every field a feed holds.
template <typename Person>
struct FeedField {
    FeedFill fill;
    const char* name;                  // as a note names it ("o nome")
    QString Person::* from = nullptr;  // Code and Typed: the person's text
    int width = -1;                    // in bytes; -1: as long as its text
    const char* text = "";
    const char* otherwise = "";
    const char* column = nullptr;  // in a table: its column
};

template <typename Person>
struct FeedLayout {
    const char* file;       // in the feed folder
    const char* separator;  // between the fields; "" for fields of fixed widths
    const char* refused;    // characters a typed field may not bring into the file
    std::span<const FeedField<Person>> fields;
};

// "Cartoes.txt": every member, free or blocked.
extern const FeedLayout<FeedMember> kMadisLayout;
// "Catraca.txt": the active members' lines, then the staff's.
extern const FeedLayout<FeedMember> kTopDataLayout;
extern const FeedLayout<registers::StaffMember> kTopDataStaffLayout;
// The rows of table "lista", copied to "lista.dbf"; each field names its column.
extern const FeedLayout<FeedMember> kAccessControlsLayout;

// What the export did, for the window that ran it to show.
struct FeedOutcome {
    enum class Kind {
        Nothing,         // no known model, or given up: nothing written, nothing to show
        Written,         // message: the success message; folder: to open
        Failed,          // message: why nothing was written
        VendorDatabase,  // the model whose feed is the vendor's own database
    };
    Kind kind = Kind::Nothing;
    QString message;
    QString folder;
};

// How an export waits for the feed folder's lock when another export holds
// it (see FeedLock): the lock's state at the end, GivenUp when the export is
// to end without a word more.
using FeedLockWait = std::function<FeedLock::State(FeedLock& lock)>;

// The file feeds of the turnstile. Each writes its file into a fresh folder
// that takes the place of "Catraca" of the data folder only once everything
// is written; on any failure the earlier folder (and the "lista" table) stay
// as they were. Each export first clears the folders that an export killed
// midway left beside the data files (putting back the earlier feed if the
// kill fell between the two renames); exports run one at a time, also across
// copies of the program on the same folder or on computers sharing it: a
// lock another export holds is waited for through the wait given, and
// without one the export is refused at once, naming who holds it.
class TurnstileExport {
public:
    TurnstileExport(DataFolder folder, QDate today, FeedLockWait waitForLock = {});

    // Reads the stored model and writes its feed.
    FeedOutcome run() const;

    // "Cartoes.txt": every member, free or blocked.
    FeedOutcome madis() const;
    // "Catraca.txt": the active members, then the staff.
    FeedOutcome topData() const;
    // Table "lista" of "lista.MDB" refilled, and copied to "lista.dbf".
    FeedOutcome accessControls() const;

    // The feed folder's full path as the message and the file manager show it.
    QString feedFolder() const;

private:
    DataFolder folder_;
    QDate today_;
    FeedLockWait waitForLock_;
};

}  // namespace kv::access

// A feed of every member grows by moving bytes, not by copying each text.
Q_DECLARE_TYPEINFO(kv::access::FeedMember, Q_RELOCATABLE_TYPE);
