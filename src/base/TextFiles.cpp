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
    for (const QString& line : lines) {
        QByteArray encoded = encoder.encode(line);
        out += encoded;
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
