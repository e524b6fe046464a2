#include "base/TextFold.h"

#include <QList>

namespace kv {

namespace {

bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

}  // namespace

QString equalityKey(const QString& s)
{
    return s.toCaseFolded();
}

QString orderingKey(const QString& s)
{
    if (isAscii(s)) return s.toCaseFolded();
    const QString decomposed = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed) {
        const auto cat = c.category();
        if (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_SpacingCombining || cat == QChar::Mark_Enclosing)
            continue;
        out.append(c);
    }
    return out.toCaseFolded();
}

bool likeMatches(const QString& pattern, const QString& text, QChar escape)
{
    struct Token {
        enum Kind { AnyRun, One, Plain } kind;
        QChar c;
    };
    QList<Token> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!escape.isNull() && c == escape) {
            if (++i == pattern.size()) return false;  // an escape with nothing to escape
            tokens.append({Token::Plain, pattern[i].toCaseFolded()});
        } else if (c == QLatin1Char('%')) {
            tokens.append({Token::AnyRun, QChar()});
        } else if (c == QLatin1Char('_')) {
            tokens.append({Token::One, QChar()});
        } else {
            tokens.append({Token::Plain, c.toCaseFolded()});
        }
    }
    // Greedy walk that falls back to the last "%" on a mismatch.
    qsizetype t = 0, k = 0, runToken = -1, runFrom = 0;
    while (t < text.size()) {
        const QChar c = text[t].toCaseFolded();
        if (k < tokens.size() && (tokens[k].kind == Token::One || (tokens[k].kind == Token::Plain && tokens[k].c == c))) {
            ++k;
            ++t;
        } else if (k < tokens.size() && tokens[k].kind == Token::AnyRun) {
            runToken = k++;
            runFrom = t;
        } else if (runToken >= 0) {
            k = runToken + 1;
            t = ++runFrom;
        } else {
            return false;
        }
    }
    while (k < tokens.size() && tokens[k].kind == Token::AnyRun) ++k;
    return k == tokens.size();
}

int compareFolded(const QString& a, const QString& b)
{
    if (isAscii(a) && isAscii(b)) return QString::compare(a, b, Qt::CaseInsensitive);
    const int primary = orderingKey(a).compare(orderingKey(b));
    if (primary != 0) return primary;
    return equalityKey(a).compare(equalityKey(b));
}

}  // namespace kv
