#pragma once
#include <QString>

namespace kv {

// The one shape of every failure a person is told about, whether of the data
// files, the printer, the turnstile vendor's database or the mail server:
// first the program's own Portuguese sentences (what failed, what to do),
// then the failing tool's or server's own words, for support, alone on a
// last line "Detalhe técnico: …". Empty words add no such line; line breaks
// in them become blanks so that they stay on that one line.
QString withTechnicalDetail(const QString& said, const QString& toolWords);

// Such a text taken apart again, for a caller that adds sentences of its own
// before the detail line; detail is empty when the text has none.
struct FailureParts {
    QString said;
    QString detail;
};
FailureParts failureParts(const QString& text);

}  // namespace kv
