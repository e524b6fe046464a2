#include "base/TextFiles.h"

#include "base/FileMoves.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kv {

void AnsiLines::add(const QString& line)
{
    // Nearly every line is ASCII and Latin letters, which keep their code in
    // the code page; the converter is opened only for a line that needs it,
    // as opening it costs more than encoding a whole feed of plain lines.
    const qsizetype start = bytes_.size();
    if (bytes_.capacity() < start + line.size() + 2) bytes_.reserve(qMax(2 * bytes_.capacity(), start + line.size() + 2));
    bytes_.resize(start + line.size());
    char* to = bytes_.data() + start;
    bool plain = true;
    for (const QChar c : line) {
        const char16_t u = c.unicode();
        if (u >= 0x80 && (u < 0xA0 || u > 0xFF)) {
            plain = false;
            break;
        }
        *to++ = char(u);
    }
    if (!plain) {
        bytes_.truncate(start);
        if (!encoder_) encoder_.emplace("windows-1252", QStringConverter::Flag::Default);
        bytes_ += encoder_->encode(line);
    }
    bytes_ += "\r\n";
    ++count_;
}

namespace {

AnsiLines encoded(const QStringList& lines)
{
    AnsiLines out;
    for (const QString& line : lines) out.add(line);
    return out;
}

}  // namespace

QByteArray encodeAnsiLines(const QStringList& lines)
{
    return encoded(lines).bytes();
}

QString decodeAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

bool writeAnsiLines(const QString& path, const QStringList& lines, QString* error)
{
    return writeAnsiLines(path, encoded(lines), error);
}

bool writeAnsiLines(const QString& path, const AnsiLines& lines, QString* error)
{
    return writeWholeFile(path, lines.bytes(), error);
}

std::optional<QString> readFirstAnsiLine(const QString& path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line = file.read(maxBytes);
    for (const char end : {'\n', '\r'})
        if (const qsizetype at = line.indexOf(end); at >= 0) line.truncate(at);
    return decodeAnsi(line);
}

}  // namespace kv
