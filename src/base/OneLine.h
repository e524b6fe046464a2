#pragma once
#include <QString>

#include <optional>

namespace kv {

// A line break: CR, LF, VT, FF, NEL and the Unicode line and paragraph separators.
bool isLineBreak(QChar c);
// A character that prints nothing and may steer whatever reads the text: the
// C0 and C1 control codes, DEL, and the line breaks above.
bool isControlCharacter(QChar c);

// The text on one line, as a single-line box shows it: each line break (CR LF
// counting as one) and each tab becomes one space, every other control
// character goes.
QString oneLine(const QString& text);

// Why a field's text cannot go into a file another program reads line by
// line or field by field: a line break would start a line of its own, a
// control character or the file's separator would shift the fields after it.
// Nothing when it can; otherwise the reason, in Portuguese, to follow the
// field's name ("o nome" + " tem uma quebra de linha").
std::optional<QString> whyUnfitForFile(const QString& text, const QString& separators = {});

}  // namespace kv
