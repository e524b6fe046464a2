#pragma once
#include "base/Money.h"

#include <QString>

namespace kv {

// An amount as a box typed it, for the files that keep amounts the way they
// were typed: the amount the rules reckon with, and the text written back.
// "2,5" stays "2,5" (the desk has always seen it so); empty, no number or
// past the limit is "0,00"; more than two decimals round to the cent, written
// plain ("2,555" is "2,56", "1234,999" is "1235,00").
class TypedAmount {
public:
    TypedAmount() : TypedAmount(QString()) {}
    explicit TypedAmount(const QString& typed);
    // An amount worked out rather than typed: written "###,##0.00".
    explicit TypedAmount(Money amount) : amount_(amount), text_(amount.format()) {}

    Money amount() const { return amount_; }
    const QString& text() const { return text_; }

    bool operator==(const TypedAmount&) const = default;

private:
    Money amount_;
    QString text_;
};

}  // namespace kv
