/*
 * Recomputes the last two digits of a CPF or CNPJ and compares them with those given. Length and
 * characters are checked first, because checkDigit indexes the text by its weights and needs plain
 * digits.
 */
#include "base/TaxNumbers.h"

#include <QList>

namespace kv {

namespace {

// Modulus 11 over the digits with the weights given: 0 for a remainder of 0 or 1.
int checkDigit(const QString& digits, const QList<int>& weights)
{
    int sum = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) sum += digits[i].digitValue() * weights[i];
    const int r = sum % 11;
    // A remainder of 1 would give 10, which is no single digit; a remainder of 2 gives 9.
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

bool isValidCpfOrCnpj(const QString& digits)
{
    const qsizetype n = digits.size();
    if (n != 11 && n != 14) return false;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    if (digits.count(digits.front()) == n) return false;
    const QList<int> firstWeights = n == 11 ? QList<int>{10, 9, 8, 7, 6, 5, 4, 3, 2}
                                            : QList<int>{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    // One weight more than the first list, so this sum also covers the first check digit.
    const QList<int> secondWeights = n == 11 ? QList<int>{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}
                                             : QList<int>{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return checkDigit(digits, firstWeights) == digits[n - 2].digitValue()
        && checkDigit(digits, secondWeights) == digits[n - 1].digitValue();
}

}  // namespace kv
