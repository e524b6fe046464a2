#include "fees/PriceReadjustment.h"

#include "base/Money.h"
#include "fees/ReceivablesLedger.h"
#include "data/Database.h"

namespace kv {

namespace {

const QString kEnrolments = QStringLiteral("MOALU.MDB");

}  // namespace

QStringList modalitiesPerClass(const DataFolder& folder)
{
    QStringList out;
    Rows rows = Connection::open(folder, QStringLiteral("MODA.Mdb"))
                    .query(QStringLiteral("SELECT m2 FROM moda GROUP BY m2, m1 ORDER BY m2, m1"));
    while (rows.next()) out << rows.text(0);
    return out;
}

int readjustModality(const DataFolder& folder, const QString& modality, const QString& monthlyValue)
{
    UnitOfWork work(folder, QStringList{kEnrolments});
    const QString table = work.table(kEnrolments, QStringLiteral("MOALU"));
    QList<qint64> matching;
    {
        Rows rows = work.db().query(QStringLiteral("SELECT rowid, P1 FROM %1 ORDER BY NUMERO, rowid").arg(table));
        // The modality counts letter for letter: the data files' comparison would disregard case.
        while (rows.next())
            if (rows.text(1) == modality) matching << rows.value(0).toLongLong();
    }
    for (const qint64 id : matching)
        work.db().exec(QStringLiteral("UPDATE %1 SET P5 = ? WHERE rowid = ?").arg(table), {monthlyValue, id});
    work.commit();
    return int(matching.size());
}

void raiseEnrolmentsAndUnpaidEntries(const DataFolder& folder, qint64 percentHundredths)
{
    UnitOfWork work(folder, QStringList{kEnrolments, ReceivablesLedger::fileName()});
    const QString table = work.table(kEnrolments, QStringLiteral("MOALU"));
    QList<QPair<qint64, QString>> raised;
    {
        Rows rows = work.db().query(QStringLiteral("SELECT rowid, P5 FROM %1 ORDER BY NUMERO, rowid").arg(table));
        while (rows.next())
            if (const auto value = Money::parse(rows.text(1))) {
                const Money raisedValue = value->plusPercent(percentHundredths);
                if (!raisedValue.withinLimit()) throw DbError(raiseBeyondLimit());
                raised.append({rows.value(0).toLongLong(), raisedValue.format()});
            }
    }
    for (const auto& [id, value] : raised)
        work.db().exec(QStringLiteral("UPDATE %1 SET P5 = ? WHERE rowid = ?").arg(table), {value, id});
    // A ledger without unpaid entries is raised all the same: nothing to change there.
    (void)ReceivablesLedger(work).raiseUnpaid(percentHundredths);
    work.commit();
}

}  // namespace kv
