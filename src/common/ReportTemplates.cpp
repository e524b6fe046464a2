/*
 * Recognises template texts that were shipped formerly, and reads the current templates out of the
 * program's Qt resources. Recognition hashes the given bytes and looks for the name and hash
 * together in a fixed table. The reading doesn't consult that table, so the two functions share no
 * state.
 */
#include "common/ReportTemplates.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace kv::schema {

namespace {

// SHA-1 of the former texts of the shipped templates, with "\n" line ends.
struct EarlierText {
    const char* name;
    const char* sha1;
};
// A name may stand in several rows, one for each former text, as MODA.rpt does. The hashes must be
// in lower case: toHex gives lower-case digits and the comparison is exact.
const EarlierText kEarlierTexts[] = {
    {"MODA.rpt", "4d13a3371a6fd8ce80f4307240318e535e3b3bb0"},
    {"MODA.rpt", "5c845f9496299b5a73bf294ef70f18186c887e64"},
    {"PG.rpt", "ed8d954204aa6436c2a89980503f459c68a05f7b"},
    {"PG1.rpt", "26e8d2ca77af3f0829751f4b9ee2475e0070c50c"},
    {"PGd.rpt", "f4970c6e0c85cf46aa918b1c7b266df85f1d82cb"},
    {"R2X.rpt", "a8c3918dcf6db7ca89f65c95f1e1a8ef2c196304"},
    {"R5.rpt", "82d628d0d155c04f1ff97c81a085fb2a78dc0f9b"},
    {"RE1.rpt", "2a260d699caa1490aea5d48756b67f23285510ac"},
    {"RE2.rpt", "7ae9414d21df69efd0a3a28a5aeea78dd1a8f8c3"},
    {"RE3.rpt", "161946d92837e89d6a845b8183edea5059c9420a"},
    {"RE4.rpt", "25d5a6dfaed1ce50c6b3abdb9a9fe8b9193b5469"},
    {"cximpe.rpt", "be05e538569bc744d4fdb54cb54541964921dc4d"},
    {"esto1.rpt", "08feb47b60af9504df55aa975034b195949bea42"},
    {"la1.rpt", "174b22707c18d874356a7a7c3070508a7b95d0c0"},
    {"movi1.rpt", "2f380e3618c89b2be48cc73beb2e7b0f9ab4cc1a"},
    {"pro.rpt", "08d3b0a8dd9914b36054f6ae01b1492e15ce6a2b"},
    {"visi.rpt", "93d358d4f343c6f61ee516c397be2b4333ca46a0"},
};

}  // namespace

bool isEarlierShippedText(const QString& name, const QByteArray& bytes)
{
    // replace changes the array it is called on, hence the copy of the caller's bytes.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(bytes).replace("\r\n", "\n"), QCryptographicHash::Sha1).toHex();
    for (const EarlierText& t : kEarlierTexts)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0 && hash == t.sha1) return true;
    return false;
}

QList<ShippedReport> shippedReports()
{
    QList<ShippedReport> out;
    const QDir dir(QStringLiteral(":/kv/reports"));
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        QFile file(dir.filePath(name));
        // A resource that can't be opened is left out of the list, not returned with an empty
        // text.
        if (file.open(QIODevice::ReadOnly)) out.append({name, file.readAll()});
    }
    return out;
}

}  // namespace kv::schema
