#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

namespace kv::schema {

struct ShippedReport {
    QString name;     // the template file, e.g. "MODA.rpt"
    QByteArray text;  // UTF-8
};

// Every report template the installation lays into the data folder, in name
// order. The texts live in src/common/reports, built into the program.
QList<ShippedReport> shippedReports();

}  // namespace kv::schema
