#pragma once
#include "base/WholeFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// Files and printers outside the program read the Windows-1252 code page, a
// character a byte. What the code page lacks is never left to a converter,
// which writes the byte 0x1A (Ctrl-Z, the end of a file to a text-mode
// reader): a letter with a mark the code page lacks becomes its base letter
// ("Ł" → "L", "ś" → "s"), anything else one "?" for each character as a
// person sees it (an emoji and its modifiers included). Marks and invisible
// characters the code page lacks go. A control character (a line break, a
// tab, Ctrl-Z) is one "?": the code page has its byte, but it would steer
// the reader. So a text's length after the fallback is the number of bytes
// it is written as.
QString ansiFallback(const QString& text);
// The accented letters of the code page as plain ones ("AÇÃO" → "ACAO", a
// letter typed as base and mark as well), for a printout that prints them
// so; every other character is left to the fallback.
QString plainLetters(const QString& text);
// The bytes of the text in the code page, after the fallback.
QByteArray encodeAnsi(const QString& text);

// How a field goes into a file another program reads, checked as it will
// be written: in the code page, cut or padded with blanks to the width when
// one is given (a width of the file's bytes). Refused (unfit) when those
// bytes would break the file's lines or fields (whyUnfitForFile; a control
// character keeps its place in them for the check, where the fallback would
// make it "?"); otherwise the text as written, and whether the code page
// made it differ from the text typed.
enum class CodePage { Unicode, Windows1252 };
struct FieldForFile {
    std::optional<QString> unfit;
    QString text;
    bool changed = false;
};
FieldForFile fieldForFile(const QString& text, CodePage page, const QString& separators = {}, int width = -1);

// Lines in the code page, each ended by CR LF.
QByteArray encodeAnsiLines(const QStringList& lines);
// The same, a line at a time: a feed of every member is encoded as it is
// read, with no list of its lines.
class AnsiLines {
public:
    void add(const QString& line);
    bool isEmpty() const { return count_ == 0; }
    int count() const { return int(count_); }
    const QByteArray& bytes() const { return bytes_; }

private:
    QByteArray bytes_;
    qsizetype count_ = 0;
};
QString decodeAnsi(const QByteArray& bytes);

// The lines written whole (writeWholeFile).
WriteResult writeAnsiLines(const QString& path, const QStringList& lines, QFileDevice::Permissions mode = kOwnerOnlyFile);
WriteResult writeAnsiLines(const QString& path, const AnsiLines& lines, QFileDevice::Permissions mode = kOwnerOnlyFile);

// The first line of a text file in the Windows-1252 code page, up to its
// first CR or LF and within its first maxBytes bytes (a file of one huge line
// is not read whole); nothing when the file cannot be read.
std::optional<QString> readFirstAnsiLine(const QString& path, qint64 maxBytes = 4096);

}  // namespace kv
