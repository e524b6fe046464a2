#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"
#include "data/RecordTable.h"
#include "data/SavedRecord.h"
#include "registers/RegisterStore.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv::agenda {

// One appointment, a row of `AGENDA` ("AGENDA.Mdb"), its columns mapped
// beside the book's reader. Every text is stored as typed.
struct Appointment {
    QString code;      // seven digits, given when first saved
    QDate day;
    QString time;      // as typed ("08:00"); orders a day as text
    QString group;
    QString position;
    QString event;
    QString comments;  // several lines
    QString start;     // free text
    QString end;       // free text

    bool operator==(const Appointment&) const = default;
};

// Where appointments are stored: the one map between their fields and columns
// (no day is stored as none).
const RecordTable<Appointment>& appointmentTable();

// The appointment book. Every call opens the file and closes it before it
// returns; a failure of the data files throws DbError.
class AppointmentBook {
public:
    static constexpr int kCodeWidth = 7;

    explicit AppointmentBook(DataFolder folder) : folder_(std::move(folder)) {}

    // The highest stored code plus one, at least seven digits ("0000001"
    // for an empty book); codes compare as numbers.
    QString nextCode() const;
    std::optional<Appointment> find(const QString& code) const;
    // The appointment for the window that changes it, with what its save rechecks.
    std::optional<Loaded<Appointment>> load(const QString& code) const;

    // The appointment window's two lists: the day list shows the time,
    // position, event, code, start and end of the appointments of one day;
    // the list of every appointment their time, position, day, event and code.
    enum class Listing { Day, All };
    // An appointment as the list showed it, aimed at by its code.
    static ListedRow listed(const Appointment& appointment, Listing listing);
    // The appointment of a listed row, for the window that changes it, only
    // while it is stored as the list showed it: deleted meanwhile, or changed
    // (its code given to another appointment included), nothing is read and
    // the outcome says so.
    struct Opened {
        SaveOutcome outcome = SaveOutcome::Saved;
        std::optional<Loaded<Appointment>> appointment;
    };
    Opened openListed(const ListedRow& listed) const;
    // The appointments of a day, by the text of their time.
    QList<Appointment> ofDay(const QDate& day) const;
    // The appointments of a period, both days included: by time text, or by
    // day (the same day in no further order).
    enum class Order { ByTime, ByDay };
    QList<Appointment> between(const QDate& from, const QDate& to, Order order) const;
    // Every appointment, the newest day first.
    QList<Appointment> all() const;
    // Every code, in numeric order.
    QStringList codes() const;
    // The code the browsing buttons move to from the code on screen, in
    // numeric order; nothing when they stay. One back or forward needs a
    // code: from a code that is not stored, forward goes to the first and
    // back stays.
    using Step = registers::Browse;
    std::optional<QString> step(Step step, const QString& code) const;
    int count() const;
    // How many appointments fall on the day.
    int countOn(const QDate& day) const;

    // Changes the appointment the window loaded (loaded), only over its row
    // as it was read: changed or deleted meanwhile, nothing is written and
    // the outcome says so. One the window created (no loaded row) is added
    // under the code it shows while no appointment holds it, else under the
    // next code (the code shown in shownCodeTaken); without a code, under
    // the next one.
    [[nodiscard]] SavedRecord save(const Appointment& appointment, const LoadedRow& loaded = {}) const;
    // Adds the appointment under the next code; answers the code.
    QString add(const Appointment& appointment) const;
    // Adds the appointments under consecutive next codes, all or none;
    // answers the codes, in the list's order.
    QStringList addAll(const QList<Appointment>& appointments) const;
    // Deletes the appointment the window loaded, only while its row is as it
    // was read: changed meanwhile, or its code given again to another
    // appointment, it stays and the outcome says so.
    [[nodiscard]] SaveOutcome remove(const LoadedRow& loaded) const;
    // Empties the book.
    void removeAll() const;

private:
    DataFolder folder_;
};

// The holidays, table `AGE` of "AGE4.mdb": a name (A2) by day and month
// without a year (A1, "2512" for 25 December), as typed.
struct Holiday {
    QString dayMonth;  // A1
    QString name;      // A2
};

class Holidays {
public:
    explicit Holidays(DataFolder folder) : folder_(std::move(folder)) {}

    // The name of the holiday on the day and month ("ddmm"), if there is one.
    std::optional<QString> on(const QString& dayMonth) const;
    // Every holiday in the text order of the day and month (by day first),
    // each with its row as listed.
    QList<Loaded<Holiday>> all() const;
    // Adds a holiday when its day has none; answers it as stored, with its
    // row, or nothing when the day had one.
    [[nodiscard]] std::optional<Loaded<Holiday>> add(const Holiday& holiday) const;
    // Deletes the listed holiday's row, only while it is as it was listed:
    // changed meanwhile, or deleted and another holiday stored in its place,
    // it stays and the outcome says so.
    [[nodiscard]] SaveOutcome remove(const LoadedRow& listed) const;

    // A stored day and month as the list shows it ("2512" as "25/12", through
    // the numeric pattern "00/00"); a value that is not a number as stored.
    static QString shown(const QString& dayMonth);

private:
    DataFolder folder_;
};

}  // namespace kv::agenda
