#pragma once
#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <QStringList>
#include <optional>

namespace kv {

// Lines in the Windows-1252 code page, each ended by CR LF; a character the
// code page lacks becomes "?".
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
    std::optional<QStringEncoder> encoder_;  // opened at the first line that needs it
};
QString decodeAnsi(const QByteArray& bytes);

// Writes the whole file at once: a temporary file renamed over the old one,
// so a failure leaves the previous file as it was.
bool writeAnsiLines(const QString& path, const QStringList& lines, QString* error = nullptr);
bool writeAnsiLines(const QString& path, const AnsiLines& lines, QString* error = nullptr);

// The first line of a text file in the Windows-1252 code page, up to its
// first CR or LF and within its first maxBytes bytes (a file of one huge line
// is not read whole); nothing when the file cannot be read.
std::optional<QString> readFirstAnsiLine(const QString& path, qint64 maxBytes = 4096);

}  // namespace kv
