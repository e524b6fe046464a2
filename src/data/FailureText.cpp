/*
 * Joins a failure's sentences with a tool's own words under a fixed marker, and splits such a text
 * again at the last marker.
 */
#include "data/FailureText.h"

#include <QRegularExpression>

namespace kv {

namespace {

const QString kDetail = QStringLiteral("Detalhe técnico: ");

}  // namespace

QString withTechnicalDetail(const QString& said, const QString& toolWords)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\r\n]+\\s*"));
    QString words = toolWords.trimmed();
    words.replace(lineBreaks, QStringLiteral(" "));
    if (words.isEmpty()) return said;
    return said + QLatin1Char('\n') + kDetail + words;
}

FailureParts failureParts(const QString& text)
{
    const qsizetype at = text.lastIndexOf(QLatin1Char('\n') + kDetail);
    // A marker with another line after it is not the closing detail line, so the whole text counts
    // as said.
    if (at < 0 || text.indexOf(QLatin1Char('\n'), at + 1) >= 0) return {text, {}};
    return {text.left(at), text.mid(at + 1 + kDetail.size())};
}

}  // namespace kv
