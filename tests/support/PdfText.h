#pragma once
#include <QString>

namespace kv::test {

// The text of a PDF as a person reads it (pdftotext -layout), pages separated
// by form feeds.
QString pdfText(const QString& path);

}  // namespace kv::test
