/*
 * Runs pdftotext with "-" as its output file, so the text returns through standard output, waiting
 * at most 30 seconds.
 */
#include "support/PdfText.h"

#include <QProcess>

namespace kv::test {

QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                                          QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace kv::test
