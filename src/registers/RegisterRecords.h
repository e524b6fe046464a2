#pragma once
#include "data/DataFolder.h"
#include "registers/RegisterStore.h"
#include "services/Printing.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The records of the small registers (visitors, staff, classes) as typed
// fields, each read from and written to its file's row by one column map.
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

StoredWord<FollowUp> followUpOf(const QString& word);
QString wordOf(const StoredWord<FollowUp>& followUp);
StoredWord<Shift> shiftOf(const QString& word);
QString wordOf(const StoredWord<Shift>& shift);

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

// Each register's file, its code and name columns and the columns of its record.
RegisterSpec visitorsSpec();
RegisterSpec staffSpec();
RegisterSpec classesSpec();

// A record from the row a register store read, and the row a save writes.
Visitor visitorFrom(const Record& row);
Record rowOf(const Visitor& visitor);
StaffMember staffFrom(const Record& row);
Record rowOf(const StaffMember& person);
GymClass classFrom(const Record& row);
Record rowOf(const GymClass& gymClass);

// The printed visitor list cut down to a follow-up state (none: every visitor).
QList<ReportFilter> visitorsInState(const QString& state);
// The names of the staff, each once, in text order: the teacher lists.
QStringList staffNames(const DataFolder& folder);

}  // namespace kv::registers
