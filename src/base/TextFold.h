#pragma once
#include <QString>

#include <optional>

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

// The same equality, and a hash that agrees with it, without making the key:
// plain ASCII texts (most names) are folded as they are read.
bool equalFolded(const QString& a, const QString& b);
size_t hashFolded(const QString& s, size_t seed = 0);

// Case-folded text with the accents removed: the primary ordering key.
QString orderingKey(const QString& s);

// The LIKE of the data files: "%" stands for any run of characters, "_" for
// one; a non-null escape makes the character after it plain. Letter case never
// counts, in any alphabet; accents count, as for equality.
// A text that sorts after every text that begins with the prefix, letter case
// disregarded, and before every text whose ordering key does not begin with the
// prefix's: with the prefix itself as the lower end, a range an index in this
// order reads instead of every row. Nothing when no such text is certain.
std::optional<QString> prefixRangeEnd(const QString& prefix);
// A LIKE pattern for the texts that begin with the text, every character
// taken literally; used with ESCAPE '\'.
QString prefixPattern(const QString& text);

bool likeMatches(const QString& pattern, const QString& text, QChar escape = QChar());

}  // namespace kv
