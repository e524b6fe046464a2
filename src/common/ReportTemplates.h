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

// Whether a template file of the data folder holds a text that an earlier
// installation laid and nobody has changed since (line ends aside): the
// set-up may then lay the shipped text over it, while a template the gym
// has edited stays as it is. A change to a shipped template adds the hash
// of its former text to the list in ReportTemplates.cpp.
bool isEarlierShippedText(const QString& name, const QByteArray& bytes);

}  // namespace kv::schema
