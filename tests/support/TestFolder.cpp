#include "support/TestFolder.h"

#include <QFile>
#include <gtest/gtest.h>

namespace kv::test {

TestFolder::TestFolder(const schema::GymDetails& gym) : data_(dir_.path())
{
    const auto result = schema::layDataFolder(dir_.path(), gym);
    if (!result.error.isEmpty()) ADD_FAILURE() << "laying the data folder: " << result.error.toStdString();
}

TestFolder::TestFolder(Empty) : data_(dir_.path()) {}

Connection TestFolder::open(const QString& name) const
{
    const auto* def = schema::findDataFile(name);
    return Connection::open(data_, name, def ? def->password : QString());
}

void TestFolder::exec(const QString& name, const QString& sql, const QVariantList& params) const
{
    open(name).exec(sql, params);
}

QString TestFolder::value(const QString& name, const QString& sql, const QVariantList& params) const
{
    Rows rows = open(name).query(sql, params);
    if (!rows.next()) return QStringLiteral("<none>");
    return rows.isNull(rows.columnName(0)) ? QStringLiteral("<null>") : rows.text(0);
}

void TestFolder::writeText(const QString& name, const QByteArray& bytes) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) ADD_FAILURE() << "cannot write " << name.toStdString();
    f.write(bytes);
}

}  // namespace kv::test
