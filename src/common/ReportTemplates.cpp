#include "common/ReportTemplates.h"

#include <QDir>
#include <QFile>

namespace kv::schema {

QList<ShippedReport> shippedReports()
{
    QList<ShippedReport> out;
    const QDir dir(QStringLiteral(":/kv/reports"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly)) out.append({name, file.readAll()});
    }
    return out;
}

}  // namespace kv::schema
