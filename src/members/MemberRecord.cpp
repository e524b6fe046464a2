/*
 * Turns members and enrolments into stored rows and back. Two static tables pair each column name
 * with a field, or with two functions that write and read its text where the stored form differs
 * from the field's. Reading a row, listing its fields for a save and looking up a column's name
 * all go through these tables. An enrolment whose monthly value is no amount still loads, with the
 * text set aside, and unsavableEnrolment has to be asked before enrolmentRow builds the row for a
 * save.
 */
#include "members/MemberRecord.h"

#include "base/Dates.h"
#include "common/EnrolmentValue.h"

#include "data/RecordTable.h"

#include <array>
#include <utility>
#include <variant>

namespace kv::members {

QString Member::statusWord() const
{
    // A status outside the word list is given back from unlistedStatus, so a save does not replace
    // a word the program does not know.
    return memberStatusWords().wordOf(status, unlistedStatus);
}

void Member::setStatusWord(const QString& word)
{
    // Fills both fields from the one word; statusWord() needs the two together to give it back.
    memberStatusWords().read(word, status, unlistedStatus);
}

namespace {

// ---------------------------------------------------------------- the member's columns

const QString kTicked = QStringLiteral("1");
const QString kUnticked = QStringLiteral("0");

// A billing month of a record's months (0 for January), stored "1" or "0".
template <class R, int M>
constexpr StoredWords<R> monthFlag()
{
    // Only the exact text "1" reads as ticked; anything else, the empty text included, reads as
    // unticked and is written back as "0".
    return {[](const R& r) { return r.months[M] ? kTicked : kUnticked; },
            [](R& r, const QString& t) { r.months[M] = t == kTicked; }};
}

template <class R>
constexpr std::array<StoredWords<R>, 12> monthFlags()
{
    // The month has to be a template argument, as the lambdas of monthFlag capture nothing; the
    // sequence 0 to 11 is unpacked into one pair per month.
    return []<int... M>(std::integer_sequence<int, M...>) {
        return std::array<StoredWords<R>, 12>{monthFlag<R, M>()...};
    }(std::make_integer_sequence<int, 12>());
}

// Constant expressions, so these pairs are ready before the column tables below copy them at
// start-up.
constexpr std::array<StoredWords<Member>, 12> kMemberMonths = monthFlags<Member>();
constexpr std::array<StoredWords<StoredEnrolment>, 12> kEnrolmentMonths = monthFlags<StoredEnrolment>();

// Kept as the word, an unlisted one as it was.
constexpr StoredWords<Member> kStatusWord{[](const Member& m) { return m.statusWord(); },
                                          [](Member& m, const QString& t) { m.setStatusWord(t); }};

constexpr Kept kShown = Kept::AsShown;

// columns: the member row, in the order the save writes it; there is no m27.
// Every day is kept as typed.
const FieldColumn<Member> kMemberColumns[] = {
    {"PLANO", &Member::plan},
    {"FPLANO", &Member::planEnd, kShown},
    {"m1", &Member::code},
    {"m2", &Member::name},
    {"m3", &Member::birthDate, kShown},
    {"m4", &Member::enrolledOn, kShown},
    {"m5", &Member::cancelledOn, kShown},
    {"m6", &Member::sex},
    {"m7", &Member::civilStatus},
    {"m8", &Member::age},
    {"m9", &Member::heardFrom},
    {"m10", &Member::height},
    {"m11", &Member::cpf},
    {"m12", &Member::rg},
    {"m13", kStatusWord},
    {"m14", &Member::street},
    {"m15", &Member::district},
    {"m16", &Member::city},
    {"m17", &Member::state},
    {"m18", &Member::postalCode},
    {"m19", &Member::phone},
    {"m20", &Member::secondPhone},
    {"m21", &Member::password},
    {"m22", &Member::emergencyContact},
    {"m23", &Member::email},
    {"m24", &Member::father},
    {"m25", &Member::mother},
    {"m26", &Member::guardian},
    {"m28", &Member::accessMessage},
    {"m29", &Member::photo},
    {"m30", &Member::cardValidity},
    {"mm1", kMemberMonths[0]},
    {"mm2", kMemberMonths[1]},
    {"mm3", kMemberMonths[2]},
    {"mm4", kMemberMonths[3]},
    {"mm5", kMemberMonths[4]},
    {"mm6", kMemberMonths[5]},
    {"mm7", kMemberMonths[6]},
    {"mm8", kMemberMonths[7]},
    {"mm9", kMemberMonths[8]},
    {"mm10", kMemberMonths[9]},
    {"mm11", kMemberMonths[10]},
    {"mm12", kMemberMonths[11]},
    {"P1", &Member::modality},
};
const RecordTable<Member> kMembers("ALU.Mdb", "alu", kMemberColumns, {&Member::code});
// end columns

}  // namespace

const RecordTable<Member>& memberTable()
{
    // The table is an object of this file: a static initialiser in another file might run before
    // it is built, so ask for it from within functions.
    return kMembers;
}

const QStringList& memberColumns()
{
    return kMembers.columnNames();
}

QString memberColumn(QString Member::*field)
{
    return kMembers.column(field);
}

QString memberColumn(QDate Member::*field)
{
    return kMembers.column(field);
}

QString memberColumn(MemberStatus Member::*)
{
    // The field passed only selects this overload. The table holds the status as a pair of word
    // functions, not as a field, so that pair is what finds "m13".
    return kMembers.column(kStatusWord);
}

Member memberFromRow(const Rows& rows)
{
    return kMembers.read(rows);
}

Fields memberRow(const Member& member, bool keptWhenEmpty)
{
    Fields fields;
    for (const FieldColumn<Member>& c : kMembers.columns()) {
        // Null unless the column holds a plain QDate field. With keptWhenEmpty a null date is left
        // out of the fields altogether, so the update does not touch it; planEnd is exempt and can
        // be cleared.
        const auto* date = std::get_if<QDate Member::*>(&c.field);
        // An emptied date box leaves the stored date alone.
        if (keptWhenEmpty && date && *date != &Member::planEnd && (member.**date).isNull()) continue;
        fields.append({QString::fromLatin1(c.name), valueOfField(member, c.field, c.kept)});
    }
    return fields;
}

// ---------------------------------------------------------------- the enrolment's columns

QString dueDayText(int dueDay)
{
    // 7 gives "07" and 15 gives "15"; 0 or less gives the empty text, which reads back as 0.
    return dueDay > 0 ? QStringLiteral("%1").arg(dueDay, 2, 10, QLatin1Char('0')) : QString();
}

QString Enrolment::dueDayText() const
{
    // The qualifier is needed: the bare name would find this method, which takes no argument, and
    // not the free function.
    return members::dueDayText(dueDay);
}

namespace {

// The due day as stored: two digits ("07"), "" for none.
constexpr StoredWords<StoredEnrolment> kDueDayText{
    [](const StoredEnrolment& e) { return e.dueDayText(); },
    [](StoredEnrolment& e, const QString& t) { e.dueDay = t.trimmed().toInt(); }};

// An amount as "###,##0.00" text; one that reads as no amount is kept unread.
// Read as zero, it would reach the statement and the receipt terms as if agreed.
constexpr StoredWords<StoredEnrolment> kValueText{
    [](const StoredEnrolment& e) { return e.value.format(); },
    [](StoredEnrolment& e, const QString& t) {
        // Sets either value or unreadValue. A set unreadValue therefore marks a value that did not
        // come from the file, and unsavableEnrolment tests just that.
        if (const std::optional<Money> amount = enrolmentValue(t)) e.value = *amount;
        else e.unreadValue = t;
    }};

// columns: the enrolment row, in the order the save writes it.
const FieldColumn<StoredEnrolment> kEnrolmentColumns[] = {
    {"NUMERO", &StoredEnrolment::code},
    {"m2", &StoredEnrolment::name},
    {"m1", &StoredEnrolment::status},
    {"PL1", &StoredEnrolment::savedOn},
    {"P1", &StoredEnrolment::modality},
    {"P2", &StoredEnrolment::classCode},
    {"P3", kDueDayText},
    {"P4", &StoredEnrolment::firstDue, kShown},
    {"P5", kValueText},
    {"P6", &StoredEnrolment::teacher},
    {"P7", &StoredEnrolment::teacherValue, kShown},
    {"PL", &StoredEnrolment::plan},
    {"mm1", kEnrolmentMonths[0]},
    {"mm2", kEnrolmentMonths[1]},
    {"mm3", kEnrolmentMonths[2]},
    {"mm4", kEnrolmentMonths[3]},
    {"mm5", kEnrolmentMonths[4]},
    {"mm6", kEnrolmentMonths[5]},
    {"mm7", kEnrolmentMonths[6]},
    {"mm8", kEnrolmentMonths[7]},
    {"mm9", kEnrolmentMonths[8]},
    {"mm10", kEnrolmentMonths[9]},
    {"mm11", kEnrolmentMonths[10]},
    {"mm12", kEnrolmentMonths[11]},
};
// A member's enrolments are the rows of its code: the key names no single row.
const RecordTable<StoredEnrolment> kEnrolments("MOALU.MDB", "MOALU", kEnrolmentColumns, {&StoredEnrolment::code});
// end columns

}  // namespace

const RecordTable<StoredEnrolment>& enrolmentTable()
{
    // Several rows can share a code, so a change to one enrolment goes by its row id, as
    // setMonthlyValueOfModality does.
    return kEnrolments;
}

QString enrolmentCodeColumn()
{
    return kEnrolments.column(&StoredEnrolment::code);
}

QString enrolmentClassColumn()
{
    return kEnrolments.column(&StoredEnrolment::classCode);
}

QString enrolmentValueColumn()
{
    // Found by its pair of functions, as the due day and the months are, because the table holds
    // no plain field for it.
    return kEnrolments.column(kValueText);
}

QString enrolmentTeacherColumn()
{
    return kEnrolments.column(&StoredEnrolment::teacher);
}

QString enrolmentModalityColumn()
{
    return kEnrolments.column(&StoredEnrolment::modality);
}

QString enrolmentStatusColumn()
{
    // This is "m1", which in the member table is the code; a query joining the two has to qualify
    // it.
    return kEnrolments.column(&StoredEnrolment::status);
}

QString enrolmentDueDayColumn()
{
    return kEnrolments.column(kDueDayText);
}

QString enrolmentPlanColumn()
{
    return kEnrolments.column(&StoredEnrolment::plan);
}

QString enrolmentMonthColumn(int month)
{
    // Counts from 0: month 0 gives "mm1" and 11 gives "mm12". Any other number makes at() throw
    // std::out_of_range.
    return kEnrolments.column(kEnrolmentMonths.at(month));
}

QStringList enrolmentColumns()
{
    return kEnrolments.columnNames();
}

StoredEnrolment enrolmentFromRow(const Rows& rows, UnreadValue unread)
{
    StoredEnrolment e = kEnrolments.read(rows);
    // Refused turns an unreadable value into a DbError carrying the reason; otherwise the record
    // is returned with unreadValue set, for the caller to deal with.
    if (unread == UnreadValue::Refused)
        if (auto why = unsavableEnrolment(e)) throw DbError(*why);
    return e;
}

std::optional<QString> unsavableEnrolment(const StoredEnrolment& e)
{
    // Nothing means the record may be saved; otherwise the answer is the message to show, the
    // refusal followed by how to correct it.
    if (!e.unreadValue) return std::nullopt;
    return enrolmentValueRefusal(e.code, e.name, e.modality, *e.unreadValue) + QLatin1Char(' ')
        + enrolmentValueCorrection();
}

Fields enrolmentRow(const StoredEnrolment& e)
{
    // Writes value and takes no notice of unreadValue, so a record that unsavableEnrolment refuses
    // would lose its stored text here.
    return kEnrolments.fields(e);
}

}  // namespace kv::members
