#pragma once
#include <QString>

namespace kv {

// Whether the digits are a valid CPF (11 digits) or CNPJ (14): both check
// digits match and the number is not one digit repeated, which passes the
// check digits but is no one's number. Anything but 11 or 14 ASCII digits
// (separators included) is not valid.
bool isValidCpfOrCnpj(const QString& digits);

}  // namespace kv
