#pragma once
// The members file that the benchmarks run on: a data folder laid by the
// set-up code with members 0001, 0002 … all "ATIVO".
#include "common/DataSchema.h"
#include "data/Database.h"
#include "members/MemberRecord.h"

#include <QTemporaryDir>
#include <memory>

inline QString benchCode(int i)
{
    return QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
}

inline QString benchName(int i)
{
    return QStringLiteral("ALUNO NÚMERO %1").arg(i);
}

inline std::unique_ptr<QTemporaryDir> layBenchMembers(int count)
{
    auto dir = std::make_unique<QTemporaryDir>();
    const auto laid = kv::schema::layDataFolder(dir->path());
    if (!laid.error.isEmpty()) qFatal("%s", qPrintable(laid.error));
    kv::UnitOfWork work(kv::DataFolder(dir->path()), QStringList{QStringLiteral("ALU.Mdb")});
    for (int i = 1; i <= count; ++i)
        kv::members::memberTable().insertRow(work.db(), {{QStringLiteral("m1"), benchCode(i)}, {QStringLiteral("m2"), benchName(i)},
                                                         {QStringLiteral("m13"), QStringLiteral("ATIVO")}});
    work.commit();
    return dir;
}
