#pragma once
// Members laid straight into a test folder, and the generic turnstile list
// read back, as the blocking and the list's rebuild are checked against them.
#include "data/Database.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <QStringList>
#include <QVariant>

namespace kv::test {

inline void addMember(const TestFolder& f, const QString& code, const QString& name, const QVariant& status)
{
    insertRow(f.open(QStringLiteral("ALU.Mdb")), QStringLiteral("alu"),
                {{QStringLiteral("m1"), code}, {QStringLiteral("m2"), name}, {QStringLiteral("m13"), status}});
}

// Each row of the list as "name number", in stored order.
inline QStringList accessList(const TestFolder& f)
{
    QStringList out;
    Rows rows = f.open(QStringLiteral("catraca.MDB")).query(QStringLiteral("SELECT nome, matricula FROM listaacesso ORDER BY rowid"));
    while (rows.next()) out << rows.text(0) + QLatin1Char(' ') + rows.text(1);
    return out;
}

}  // namespace kv::test
