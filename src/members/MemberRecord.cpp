#include "members/MemberRecord.h"

#include "base/Dates.h"
#include "common/EnrolmentValue.h"

#include <variant>

namespace kv::members {

QStringList statusWords()
{
    return {kActive, kQuit, kBlocked, kFormer, kOther};
}

QString Member::statusWord() const
{
    switch (status) {
    case MemberStatus::Active: return kActive;
    case MemberStatus::Quit: return kQuit;
    case MemberStatus::Blocked: return kBlocked;
    case MemberStatus::Former: return kFormer;
    case MemberStatus::Other: return kOther;
    case MemberStatus::Unlisted: break;
    }
    return unlistedStatus;
}

void Member::setStatusWord(const QString& word)
{
    // Matched exactly, as every reader of the word compares it.
    const QStringList known = statusWords();
    const int i = known.indexOf(word);
    status = i < 0 ? MemberStatus::Unlisted : MemberStatus(i);
    unlistedStatus = i < 0 ? word : QString();
}

namespace {

// ---------------------------------------------------------------- the member's columns

// A billing month of the entry line, 0 for January.
struct Month {
    int index;
};

using MemberField = std::variant<QString Member::*, QDate Member::*, MemberStatus Member::*, Month>;

struct MemberColumn {
    const char* name;
    MemberField field;
};

// The member row, in the order the save writes it; there is no m27.
const MemberColumn kMemberColumns[] = {
    {"PLANO", &Member::plan},
    {"FPLANO", &Member::planEnd},
    {"m1", &Member::code},
    {"m2", &Member::name},
    {"m3", &Member::birthDate},
    {"m4", &Member::enrolledOn},
    {"m5", &Member::cancelledOn},
    {"m6", &Member::sex},
    {"m7", &Member::civilStatus},
    {"m8", &Member::age},
    {"m9", &Member::heardFrom},
    {"m10", &Member::height},
    {"m11", &Member::cpf},
    {"m12", &Member::rg},
    {"m13", &Member::status},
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
    {"mm1", Month{0}},
    {"mm2", Month{1}},
    {"mm3", Month{2}},
    {"mm4", Month{3}},
    {"mm5", Month{4}},
    {"mm6", Month{5}},
    {"mm7", Month{6}},
    {"mm8", Month{7}},
    {"mm9", Month{8}},
    {"mm10", Month{9}},
    {"mm11", Month{10}},
    {"mm12", Month{11}},
    {"P1", &Member::modality},
};

const QString kTicked = QStringLiteral("1");
const QString kUnticked = QStringLiteral("0");

template <class Field>
QString columnOf(Field field)
{
    for (const MemberColumn& c : kMemberColumns)
        if (const auto* f = std::get_if<Field>(&c.field); f && *f == field) return QString::fromLatin1(c.name);
    Q_ASSERT_X(false, "memberColumn", "a field without a column");
    return {};
}

struct ReadInto {
    Member& m;
    const QString& text;
    void operator()(QString Member::*f) const { m.*f = text; }
    void operator()(QDate Member::*f) const { m.*f = dates::parse(text).value_or(QDate()); }
    void operator()(MemberStatus Member::*) const { m.setStatusWord(text); }
    void operator()(Month month) const { m.months[month.index] = text == kTicked; }
};

struct StoredText {
    const Member& m;
    QString operator()(QString Member::*f) const { return m.*f; }
    QString operator()(QDate Member::*f) const { return dates::show(m.*f); }
    QString operator()(MemberStatus Member::*) const { return m.statusWord(); }
    QString operator()(Month month) const { return m.months[month.index] ? kTicked : kUnticked; }
};

}  // namespace

const QStringList& memberColumns()
{
    static const QStringList all = [] {
        QStringList c;
        for (const MemberColumn& column : kMemberColumns) c << QString::fromLatin1(column.name);
        return c;
    }();
    return all;
}

QString memberColumn(QString Member::*field)
{
    return columnOf(field);
}

QString memberColumn(QDate Member::*field)
{
    return columnOf(field);
}

QString memberColumn(MemberStatus Member::*field)
{
    return columnOf(field);
}

Member memberFromRow(const Rows& rows)
{
    Member m;
    for (const MemberColumn& c : kMemberColumns) {
        const QString text = rows.text(QString::fromLatin1(c.name));
        std::visit(ReadInto{m, text}, c.field);
    }
    return m;
}

Fields memberRow(const Member& member, bool keptWhenEmpty)
{
    Fields fields;
    for (const MemberColumn& c : kMemberColumns) {
        const auto* date = std::get_if<QDate Member::*>(&c.field);
        // An emptied date box leaves the stored date alone.
        if (keptWhenEmpty && date && *date != &Member::planEnd && (member.**date).isNull()) continue;
        fields.append({QString::fromLatin1(c.name), std::visit(StoredText{member}, c.field)});
    }
    return fields;
}

// ---------------------------------------------------------------- the enrolment's columns

QString Enrolment::dueDayText() const
{
    return dueDay > 0 ? QStringLiteral("%1").arg(dueDay, 2, 10, QLatin1Char('0')) : QString();
}

namespace {

// columns: the enrolment's
const QString kCode = QStringLiteral("NUMERO");
const QString kName = QStringLiteral("m2");
const QString kStatus = QStringLiteral("m1");
const QString kSavedOn = QStringLiteral("PL1");
const QString kModality = QStringLiteral("P1");
const QString kClass = QStringLiteral("P2");
const QString kDueDay = QStringLiteral("P3");
const QString kFirstDue = QStringLiteral("P4");
const QString kValue = QStringLiteral("P5");
const QString kTeacher = QStringLiteral("P6");
const QString kTeacherValue = QStringLiteral("P7");
const QString kPlan = QStringLiteral("PL");
// end columns

QString monthColumn(int index)
{
    return QStringLiteral("mm%1").arg(index + 1);
}

}  // namespace

QString enrolmentCodeColumn()
{
    return kCode;
}

QString enrolmentClassColumn()
{
    return kClass;
}

QString enrolmentValueColumn()
{
    return kValue;
}

QString enrolmentTeacherColumn()
{
    return kTeacher;
}

QString enrolmentModalityColumn()
{
    return kModality;
}

QString enrolmentNameColumn()
{
    return kName;
}

QString enrolmentStatusColumn()
{
    return kStatus;
}

QStringList enrolmentColumns()
{
    QStringList out;
    for (const auto& field : enrolmentRow(StoredEnrolment{})) out << field.first;
    return out;
}

StoredEnrolment enrolmentFromRow(const Rows& rows, UnreadValue unread)
{
    StoredEnrolment e;
    e.code = rows.text(kCode);
    e.name = rows.text(kName);
    e.status = rows.text(kStatus);
    e.savedOn = rows.date(kSavedOn);
    e.modality = rows.text(kModality);
    e.classCode = rows.text(kClass);
    e.dueDay = rows.text(kDueDay).trimmed().toInt();
    e.firstDue = dates::parse(rows.text(kFirstDue)).value_or(QDate());
    const QString value = rows.text(kValue);
    const std::optional<Money> amount = enrolmentValue(value);
    // Read as zero, it would reach the statement and the receipt terms as if agreed.
    if (amount) e.value = *amount;
    else e.unreadValue = value;
    if (unread == UnreadValue::Refused)
        if (auto why = unsavableEnrolment(e)) throw DbError(*why);
    e.teacher = rows.text(kTeacher);
    e.teacherValue = Money::parseOrZero(rows.text(kTeacherValue));
    e.plan = rows.text(kPlan);
    for (int i = 0; i < 12; ++i) e.months[i] = rows.text(monthColumn(i)) == kTicked;
    return e;
}

std::optional<QString> unsavableEnrolment(const StoredEnrolment& e)
{
    if (!e.unreadValue) return std::nullopt;
    return enrolmentValueRefusal(e.code, e.name, e.modality, *e.unreadValue) + QLatin1Char(' ')
        + enrolmentValueCorrection();
}

Fields enrolmentRow(const StoredEnrolment& e)
{
    Fields row{{kCode, e.code},
               {kName, e.name},
               {kStatus, e.status},
               {kSavedOn, e.savedOn},
               {kModality, e.modality},
               {kClass, e.classCode},
               {kDueDay, e.dueDayText()},
               {kFirstDue, dates::show(e.firstDue)},
               {kValue, e.value.format()},
               {kTeacher, e.teacher},
               {kTeacherValue, e.teacherValue.format()},
               {kPlan, e.plan}};
    for (int i = 0; i < 12; ++i) row.append({monthColumn(i), e.months[i] ? kTicked : kUnticked});
    return row;
}

}  // namespace kv::members
