#pragma once
#include <QString>

namespace kv {

// Text comparison of the data files: letter case never counts; accents count
// for equality ("acao" is not "AÇÃO") but not for ordering ("ÁGUA" sorts
// between "abc" and "AZUL").
int compareFolded(const QString& a, const QString& b);
// The same comparison of two UTF-8 texts, as the data files hand them over.
int compareFoldedUtf8(const char* a, int lenA, const char* b, int lenB);

// Case-folded text, accents kept: two texts are equal for the data files
// exactly when their keys are equal.
QString equalityKey(const QString& s);

// Case-folded text with the accents removed: the primary ordering key.
QString orderingKey(const QString& s);

// The LIKE of the data files: "%" stands for any run of characters, "_" for
// one; a non-null escape makes the character after it plain. Letter case never
// counts, in any alphabet; accents count, as for equality.
bool likeMatches(const QString& pattern, const QString& text, QChar escape = QChar());

}  // namespace kv
