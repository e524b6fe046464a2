#pragma once
#include "data/DataFolder.h"
#include "registers/RegisterStore.h"
#include "services/Printing.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The records of the small registers (visitors, staff, classes) as typed
// fields, each read from and written to its file's row by its record table.
namespace kv::registers {

// A word of a closed set of stored words as its value; any other word (or
// none) is Unlisted and kept as it was read, to be written back unchanged.
template <class E>
struct StoredWord {
    E value = E::Unlisted;
    QString unlisted;  // the word of an Unlisted value ("" for none)
    bool operator==(const StoredWord&) const = default;
};

// How a visitor's follow-up stands: the words the state box offers.
enum class FollowUp { Returned, NotFound, Call, SendEmail, Unlisted };
// The shift of a teacher or of a class.
enum class Shift { Morning, Afternoon, Evening, Free, MorningAndAfternoon, Unlisted };

// A field as text, the way its column and its box hold it: a text as it is,
// a day as "dd/mm/yyyy" ("" for none; a text that is no day reads as none),
// a stored word as its word.
QString textOf(const QString& text);
QString textOf(const QDate& day);
QString textOf(const StoredWord<FollowUp>& word);
QString textOf(const StoredWord<Shift>& word);
void takeText(QString& field, const QString& text);
void takeText(QDate& field, const QString& text);
void takeText(StoredWord<FollowUp>& field, const QString& text);
void takeText(StoredWord<Shift>& field, const QString& text);

// A field of a record R (or of the record R is built on) as text.
template <class R>
struct FieldText {
    QString (*show)(const R&);
    void (*take)(R&, const QString&);
};
template <class R, auto field>
FieldText<R> asText()
{
    return {[](const R& r) { return textOf(r.*field); }, [](R& r, const QString& t) { takeText(r.*field, t); }};
}

// The follow-up states offered by the state box; others may be typed.
QStringList visitorStates();
// The shifts offered to a teacher, and to a class (which may run over two).
QStringList staffShifts();
QStringList classShifts();

// What visitors and staff both keep: their files have one table shape.
struct PersonDetails {
    QString code;
    QString name;
    QString phone;
    QString secondPhone;
    QString address;
    QString district;
    QString city;
    QString state;
    QString postalCode;

    bool operator==(const PersonDetails&) const = default;
};

// A person who came to see the gym, and how the follow-up call stands.
struct Visitor : PersonDetails {
    QString email;
    QString notes;
    StoredWord<FollowUp> followUp;
    // The day the visitor was registered: written only when the visitor is added.
    QDate registered;

    bool operator==(const Visitor&) const = default;
};

// A teacher or another member of the staff.
struct StaffMember : PersonDetails {
    // A day that is none (an empty box) leaves the stored one as it was.
    QDate birthDate;
    QDate admittedOn;
    QString workCard;
    QString identity;
    QString modality;
    StoredWord<Shift> shift;
    QString days;
    QString hours;

    bool operator==(const StaffMember&) const = default;
};

// A class of a modality, with its teacher.
struct GymClass {
    QString code;
    QString modality;
    StoredWord<Shift> shift;
    QString days;
    QString hours;
    QString capacity;  // a number, kept as typed
    QString teacher;

    bool operator==(const GymClass&) const = default;
};

// Each register over its record table: visitors and staff looked up by
// name and listed by it, classes listed by modality.
RegisterStore<Visitor> visitorsStore(const DataFolder& folder);
RegisterStore<StaffMember> staffStore(const DataFolder& folder);
RegisterStore<GymClass> classesStore(const DataFolder& folder);

// The days a save of the staff member leaves as stored: an empty date box
// keeps the stored day as it was.
QList<FieldColumn<StaffMember>::Field> staffDaysKeptAsStored(const StaffMember& person);

// Where a class is stored, for the reads of the classes apart from the register's.
const RecordTable<GymClass>& classTable();

// The printed visitor list cut down to a follow-up state (none: every visitor).
QList<ReportFilter> visitorsInState(const QString& state);
// How many visitors were registered between the two days, both included.
// Throws DbError.
int visitorsRegisteredBetween(const DataFolder& folder, const QDate& first, const QDate& last);

struct VisitorAddress {
    QString email;
    QString name;
};
// Every visitor's e-mail address (empty ones included) and name, in the order
// of their codes: the e-mail window's list of visitors. Throws DbError.
QList<VisitorAddress> visitorAddresses(const DataFolder& folder);

// Every member of the staff in name order, two of one name as stored. Throws DbError.
QList<StaffMember> staffByName(const DataFolder& folder);

}  // namespace kv::registers
