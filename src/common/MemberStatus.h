#pragma once
#include "base/EnumWords.h"

#include <QString>
#include <QStringList>

namespace kv {

// A member's status; only Active members are admitted and billed. Unlisted
// stands for any other stored text (or none), which is kept beside the
// status as it was and written back unchanged.
enum class MemberStatus { Active, Quit, Blocked, Former, Other, Unlisted };

// The words the member file stores for the statuses, matched exactly (letter
// case and blanks counting), as the admission, the billing and the blocking
// have always compared them.
const EnumWords<MemberStatus>& memberStatusWords();

// The stored word of a listed status; "" for Unlisted.
QString memberStatusWord(MemberStatus status);
// The status a stored word reads as: Unlisted for any other word or none.
MemberStatus memberStatusOf(const QString& word);
// The five words, in the status box's order.
QStringList memberStatusWordList();

}  // namespace kv
