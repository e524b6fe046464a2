#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace kv {

// Lines in the Windows-1252 code page, each ended by CR LF; a character the
// code page lacks becomes "?".
QByteArray encodeAnsiLines(const QStringList& lines);
QString decodeAnsi(const QByteArray& bytes);

// Writes the whole file at once: a temporary file renamed over the old one,
// so a failure leaves the previous file as it was.
bool writeAnsiLines(const QString& path, const QStringList& lines, QString* error = nullptr);

// The first line of a text file in the Windows-1252 code page, without its
// line end; nothing when the file cannot be read.
std::optional<QString> readFirstAnsiLine(const QString& path);

}  // namespace kv
