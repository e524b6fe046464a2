#pragma once
#include "data/DataFolder.h"

#include <QDate>
#include <QList>
#include <QString>

namespace kv::agenda {

// One row of the notices of the day: what it counts and how many.
struct Notice {
    QString label;
    int count = 0;
};

// The seven counts of what concerns today, in their order: birthdays,
// appointments, bills due, amounts to receive, products to buy, reminders and
// the visitors of today and the two days before, each asked of its file's
// owner. Each file is opened, read and closed before the next; a failure of
// the data files throws DbError.
QList<Notice> noticesOfTheDay(const DataFolder& folder, const QDate& today);

}  // namespace kv::agenda
