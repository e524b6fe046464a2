#pragma once
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <optional>

namespace kv::dates {

// "dd/mm/yyyy" or eight digits ddmmyyyy, read day first; nothing for an
// empty text or a day that does not exist ("31/02/2026").
std::optional<QDate> parse(const QString& text);

// "dd/mm/yyyy"; an empty text for a null date.
QString show(const QDate& d);

// The stored form, "yyyy-mm-dd", which sorts and compares as a date.
QString toIso(const QDate& d);
QDate fromIso(const QString& iso);
// The same from the stored bytes, as a statement hands them over.
QDate fromIso(QByteArrayView iso);

}  // namespace kv::dates
