#pragma once
#include <QDate>
#include <QString>

namespace kv::members {

// Age in completed years on the day: born 31/12/2000, 25 on 01/01/2026.
// A birth date after the day gives a negative number.
int ageOn(const QDate& birth, const QDate& day);

// The age box for a birth date: the age, or the given text for a null date.
QString ageText(const QDate& birth, const QDate& today, const QString& otherwise);

// The date boxes of the member when left: the text "dd/mm/yyyy" of a real
// day stays; anything else (empty or incomplete included) empties the birth
// and cancellation dates and puts today into the enrolment date.
enum class MemberDate { Birth, Enrolment, Cancellation };
QString memberDateWhenLeft(MemberDate which, const QString& digitsOrDate, const QDate& today);

// A name as the name key holds it: without apostrophes.
QString withoutApostrophes(const QString& name);

}  // namespace kv::members
