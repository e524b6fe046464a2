#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// Dates as typed: "" stays "", eight digits ddmmyyyy become "dd/mm/yyyy", ten
// characters are taken as "dd/mm/yyyy" already; any other length, and eight
// characters that are not all digits, give "".
QString formatTypedDate(const QString& typed);

// Key codes as a key press delivers them: the character typed, 8 for
// Backspace, 13 for Enter, 10 for Ctrl+Enter; 0 drops the key.
constexpr int kKeyBackspace = 8;
constexpr int kKeyEnter = 13;

// The key filter of amount fields: digits and Backspace pass, "." and ","
// become "," unless the text already holds one, anything else becomes 0.
// The key is changed in place and also answered.
int decimalKeysOnly(const QString& currentText, int& keyAscii);

// The key filter of digit-only fields: digits and Backspace pass.
int digitKeysOnly(int& keyAscii);

// Type-ahead of an editable list box: the text left of the caret plus the
// typed character, looked up as a prefix (letter case disregarded) from the
// top of the list. Nothing when no entry begins with it; otherwise the entry,
// its full text and where the caret goes (the selection runs from there to
// the end of the text).
struct Completion {
    int index = -1;
    QString text;
    int caret = 0;
};
std::optional<Completion> completeAsTyped(const QStringList& entries, const QString& text, int caret, int keyAscii);

// A typed number shown through a display pattern such as "#,##0.00",
// "###,###.00" or "00.00" (grouping dots, decimal comma, halves rounded away
// from zero). A text that is not a number is shown as it is.
QString formatNumber(const QString& typed, const QString& pattern);

}  // namespace kv

// The shared text rules are reachable unqualified from every window.
using kv::completeAsTyped;
using kv::decimalKeysOnly;
using kv::formatTypedDate;
using kv::digitKeysOnly;
