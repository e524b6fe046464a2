#include "base/TextFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace kv {

QByteArray encodeAnsiLines(const QStringList& lines)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Default);
    QByteArray out;
    qsizetype size = 0;
    for (const QString& line : lines) size += line.size() + 2;
    out.reserve(size);
    for (const QString& line : lines) {
        // Nearly every line is ASCII and Latin letters, which keep their code
        // in the code page: a feed of 50,000 members spares the converter.
        const qsizetype start = out.size();
        out.resize(start + line.size());
        char* to = out.data() + start;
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
            out.truncate(start);
            out += encoder.encode(line);
        }
        out += "\r\n";
    }
    return out;
}

QString decodeAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

bool writeAnsiLines(const QString& path, const QStringList& lines, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    file.write(encodeAnsiLines(lines));
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

std::optional<QString> readFirstAnsiLine(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray line = file.readLine();
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    return decodeAnsi(line);
}

}  // namespace kv
