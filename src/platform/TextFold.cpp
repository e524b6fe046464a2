/*
 * Folds text for comparison: the equality key drops case alone, the ordering key accents too.
 * compareFolded() sorts by the ordering key and settles ties by the equality key.
 */
#include "platform/TextFold.h"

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
    // ASCII text holds no accents, so decomposition can be skipped.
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

int compareFolded(const QString& a, const QString& b)
{
    if (isAscii(a) && isAscii(b)) return QString::compare(a, b, Qt::CaseInsensitive);
    const int primary = orderingKey(a).compare(orderingKey(b));
    // "avo" and "avó" share the ordering key "avo"; the equality keys then put "avo" first.
    if (primary != 0) return primary;
    return equalityKey(a).compare(equalityKey(b));
}

}  // namespace kv
