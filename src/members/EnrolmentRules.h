#pragma once
#include "members/MemberRecord.h"
#include "data/DataFolder.h"
#include "registers/ClassReads.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::members {

// The plan words, in the order the plan list offers them.
QStringList planWords();

// The months a plan charges: "MENSAL" all twelve, "BIMESTRAL" 1 3 5 7 9 11,
// "TRIMESTRAL" 1 4 7 10, "QUADRIMESTRAL" 1 5 9, "SEMESTRAL" 1 7, "ANUAL" 1;
// "DIÁRIO" and any other text none. The word is matched exactly.
BillingMonths billingMonthsOf(const QString& plan);

// Choosing a plan moves the plan end 360 days forward from the date the box
// holds; a null date (none, or no real day typed) starts from today.
QDate movedPlanEnd(const QDate& planEnd, const QDate& today);

// The due day box when it is left: two digits ("7" → "07"), empty stays
// empty; nothing when the day is above 31 (the box is then emptied).
std::optional<QString> dueDayWhenLeft(const QString& typed);
// The due day of a launched line: "", "0" and "00" become 1.
int launchedDueDay(const QString& typed);
// A value of a launched line: an amount as typed, rounded to the cent; an
// empty text, or one that does not read as an amount (a lone ","), is zero.
Money launchedAmount(const QString& typed);

// The entry line of the enrolments as its boxes hold it, and what "< Lança"
// makes of it.
class EntryLine {
public:
    QString modality;
    QString classCode;
    QString dueDay;
    QDate firstDue;
    QString value;
    QString teacher;
    QString teacherValue;
    QString plan;
    BillingMonths months{};
    // The value box stands for a stored value read as none (it is marked so).
    bool valueUnread = false;

    struct Launch {
        // Where the line stops, in the order checked: no plan; a value or a
        // teacher's value past the limit (launched, it would be no value at
        // all); no modality, which stops it without a word.
        enum class Stop { None, NoPlan, ValueTooLarge, TeacherValueTooLarge, NoModality };
        Stop stop = Stop::None;
        QString message;
        // The due day box's text once the line got past the values.
        std::optional<QString> dueDay;
        // The line launched (Stop::None). A value read as none and not typed
        // over stays unknown, never a zero.
        Enrolment enrolment;
    };
    Launch launch() const;

    // A row of the grid taken back into the line: its value empty when it
    // was read as none.
    static EntryLine of(const Enrolment& e);
};

// The twenty cells of an enrolment grid row: modality, class, due day,
// first due date, value and teacher's value "###,##0.00" (an unread value
// as it is stored), teacher, plan, then the twelve months as "1" or "0".
constexpr int kValueCell = 4;
QStringList gridCells(const Enrolment& e);
// The grid's captions, padded to set the column widths.
QStringList gridCaptions();

// A class as the member window shows it while enrolling.
using registers::ClassInfo;

// The five lines shown when a class is chosen (CR LF between them).
QString classMessage(const ClassInfo& info, int enrolled);

// The class register as the enrolment line reads it.
class ClassList {
public:
    explicit ClassList(DataFolder folder);
    // The distinct modalities in text order.
    QStringList modalities() const;
    // The class codes whose modality is exactly the text, in code order.
    QStringList classesOf(const QString& modality) const;
    std::optional<ClassInfo> find(const QString& code) const;
    // The distinct teacher names in text order.
    QStringList teachers() const;

private:
    DataFolder folder_;
};

}  // namespace kv::members
