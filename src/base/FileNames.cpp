/*
 * Lets a text through as a file name only when it passes a chain of checks; the first one it fails
 * gives the reason.
 */
#include "base/FileNames.h"

#include <algorithm>

namespace kv {

std::optional<QString> nameInFolder(const QString& name, const QString& what, QString* refusal)
{
    QString why;
    // Trimming serves this test alone: a name with spaces around it is returned with them.
    if (name.trimmed().isEmpty())
        why = QStringLiteral("está em branco");
    else if (name == QLatin1String(".") || name == QLatin1String(".."))
        why = QStringLiteral("é só \"%1\", que indica uma pasta").arg(name);
    else if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        why = QStringLiteral("tem uma barra (\"/\" ou \"\\\"), que levaria o arquivo para outra pasta");
    else if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; }))
        why = QStringLiteral("tem um caractere de controle");
    if (why.isEmpty()) return name;
    // All three texts go in with one arg() call, so a "%1" inside the name is not taken for a
    // place to fill.
    if (refusal)
        *refusal = QStringLiteral("%1 \"%2\" não pode dar nome a um arquivo: %3. Nada foi gravado.\n"
                                  "Corrija-o e tente de novo.")
                       .arg(what, name, why);
    return std::nullopt;
}

}  // namespace kv
