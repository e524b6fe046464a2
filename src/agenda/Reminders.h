#pragma once
#include "data/DataFolder.h"
#include "data/LoadedRow.h"
#include "data/RecordTable.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kv::agenda {

// A dated reminder, a row of `lembra` ("lembra.mdb"): number CD, day A4,
// text A13.
struct Reminder {
    qint64 number = 0;  // given by the file
    QDate day;
    QString text;       // several lines

    bool operator==(const Reminder&) const = default;
};

// Where reminders are stored: the one map between their fields and columns.
const RecordTable<Reminder>& reminderTable();

// The reminders. Every call opens the file and closes it before it returns;
// a failure of the data files throws DbError.
class Reminders {
public:
    explicit Reminders(DataFolder folder) : folder_(std::move(folder)) {}

    // Every reminder, the earliest day first, each with the row it was read from.
    QList<Loaded<Reminder>> all() const;
    QList<Loaded<Reminder>> ofDay(const QDate& day) const;
    // How many reminders fall on the day.
    int countOn(const QDate& day) const;
    // Adds a reminder; answers its number.
    qint64 add(const QDate& day, const QString& text) const;
    // Rewrites the day and the text of the reminder listed as loaded, over
    // the row as it was listed only: changed or deleted meanwhile, nothing is
    // written and the outcome says so. Once saved, loaded holds the row as
    // written.
    [[nodiscard]] SaveOutcome change(LoadedRow& loaded, const QDate& day, const QString& text) const;
    // Deletes the reminder listed as loaded, only while its row is as it was
    // listed: changed meanwhile (or its number given to another reminder),
    // it stays and the outcome says so.
    [[nodiscard]] SaveOutcome remove(const LoadedRow& loaded) const;

private:
    DataFolder folder_;
};

}  // namespace kv::agenda
