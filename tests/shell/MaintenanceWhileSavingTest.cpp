// The backup and the repair run while a second copy of the program sells at
// the counter on the same folder: no sale it was told stored may go, and
// every backup must hold one state of all the files.

#include "data/Database.h"
#include "sales/StockMovements.h"
#include "shell/DataBackup.h"
#include "shell/DatabaseRepair.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::shell;
using kv::test::TestFolder;

namespace {

const QDate kToday(2026, 12, 10);
constexpr int kRounds = 10;

struct Product {
    const char* code;
    const char* description;
    const char* price;
    int stock;  // before the movements below
};

// In description order, as the selling loop picks them.
const Product kProducts[] = {
    {"00003", "ÁGUA MINERAL", "2,50", 500},
    {"00001", "BARRA DE PROTEÍNA", "8,00", 300},
    {"00004", "ISOTÔNICO", "6,75", 200},
    {"00002", "TOALHA", "35,90", 40},
};

struct Move {
    const char* operation;
    const char* code;
    const char* quantity;
};
const Move kMoves[] = {{"ENTRADA", "00003", "24"}, {"ENTRADA", "00002", "10"}, {"SAÍDA", "00004", "2"}};

void seedProducts(const TestFolder& f)
{
    for (const Product& p : kProducts)
        f.exec(QStringLiteral("PRODU.MDB"), QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A7, A9) VALUES (?, ?, ?, ?, ?)"),
               {QString::fromUtf8(p.code), QString::fromUtf8(p.description), QString::fromUtf8(p.code),
                QString::fromUtf8(p.price), QString::number(p.stock)});
    // The movements through their own rules, so that they move the stock.
    const sales::MovementStore movements(f.data());
    for (const Move& m : kMoves) {
        QString description;
        for (const Product& p : kProducts)
            if (qstrcmp(p.code, m.code) == 0) description = QString::fromUtf8(p.description);
        sales::StockMovement movement;
        movement.number = movements.nextNumber();
        movement.date = QDate(2026, 12, 1);
        movement.setKindWord(QString::fromUtf8(m.operation));
        movement.lines = {{description, QString::fromUtf8(m.code), *Quantity::parse(QString::fromUtf8(m.quantity)),
                           Money::fromCents(100), Money::fromCents(100)}};
        (void)movements.save(movement);
    }
}

struct StoredSale {
    Money subtotal;  // T1
    Money total;     // T3
    Money lines;     // the sum of the rows' totals
    QStringList items;  // "quantity description" of each row
    QStringList credits;
};

// What every state of the folder holds, the live one and each backup of it:
// every sale with its rows, which add up to its sub total, and with its one
// cash credit of its total; no credit of a sale that is not there; each
// product's stock its first stock plus entries, minus exits and the
// quantities sold. Answers the sales found.
QMap<QString, StoredSale> expectBooksBalance(const DataFolder& data)
{
    QMap<QString, StoredSale> sales;
    QMap<QString, Quantity> sold;  // by description
    {
        Rows r = Connection::open(data, QStringLiteral("C20.Mdb"))
                     .query(QStringLiteral("SELECT CODIGO, T1, T3, ST, QT, A1 FROM C20 ORDER BY rowid"));
        while (r.next()) {
            StoredSale& s = sales[r.text(0)];
            s.subtotal = Money::parseOrZero(r.text(1));
            s.total = Money::parseOrZero(r.text(2));
            s.lines += Money::parseOrZero(r.text(3));
            s.items << r.text(4) + QLatin1Char(' ') + r.text(5);
            sold[r.text(5)] = sold.value(r.text(5)) + Quantity::parseOrZero(r.text(4));
        }
    }
    {
        Rows r = Connection::open(data, QStringLiteral("Caixa.Mdb"))
                     .query(QStringLiteral("SELECT A3, A5 FROM CADA WHERE A2 = ? AND A6 = 'Venda rapida'"),
                            {QStringLiteral("Crédito")});
        while (r.next()) {
            const auto sale = sales.find(r.text(0));
            if (sale == sales.end())
                ADD_FAILURE() << "a cash credit without its sale " << r.text(0).toStdString();
            else
                sale->credits << r.money(QStringLiteral("A5")).format();
        }
    }
    for (auto s = sales.cbegin(); s != sales.cend(); ++s) {
        const std::string number = s.key().toStdString();
        EXPECT_EQ(s->lines.format().toStdString(), s->subtotal.format().toStdString()) << "sale " << number;
        EXPECT_EQ(s->credits.join(u' ').toStdString(), s->total.format().toStdString())
            << "the cash credits of sale " << number;
    }

    QMap<QString, Quantity> moved;  // by code
    {
        Rows r = Connection::open(data, QStringLiteral("movi.MDB")).query(QStringLiteral("SELECT a1, p2, p3 FROM movi"));
        while (r.next()) {
            const Quantity q = Quantity::parseOrZero(r.text(2));
            moved[r.text(1)] = moved.value(r.text(1)) + (r.text(0) == QLatin1String("ENTRADA") ? q : Quantity() - q);
        }
    }
    const Connection products = Connection::open(data, QStringLiteral("PRODU.MDB"));
    for (const Product& p : kProducts) {
        const QString code = QString::fromUtf8(p.code);
        const Quantity expected =
            Quantity::units(p.stock) + moved.value(code) - sold.value(QString::fromUtf8(p.description));
        EXPECT_EQ(products.scalar(QStringLiteral("SELECT A9 FROM Cliente WHERE CD = ?"), {code}).toString().toStdString(),
                  expected.plain().toStdString())
            << "stock of " << p.description;
    }
    return sales;
}

// The engine's journals: a copy holding one would roll it into its file.
QStringList journalsIn(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (name.contains(QLatin1String("-journal")) || name.contains(QLatin1String("-mj"))
            || name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")))
            out << name;
    return out;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(MaintenanceWhileSaving, BackupAndRepairLoseNoSaleAndCopyOneStateOfAllFiles)
{
    TestFolder f;
    seedProducts(f);
    // The loop's lines go to a file: a pipe left unread would stop it.
    QTemporaryDir logs;
    const QString out = logs.filePath(QStringLiteral("out.txt"));
    QProcess loop;
    loop.setStandardOutputFile(out);
    loop.setStandardErrorFile(logs.filePath(QStringLiteral("err.txt")));
    loop.start(QStringLiteral(KV_SAVING_LOOP), {QStringLiteral("sales"), f.path()});
    ASSERT_TRUE(loop.waitForStarted(10000));
    QElapsedTimer started;
    started.start();
    while (!readAll(out).startsWith("ready\n") && loop.state() == QProcess::Running && started.elapsed() < 10000)
        QThread::msleep(20);

    const DatabaseRepair repair(f.path(), kToday);
    // The files a sale writes, and the movements the stock is checked against.
    const QStringList files{QStringLiteral("C20.Mdb"), QStringLiteral("Caixa.Mdb"), QStringLiteral("movi.MDB"),
                            QStringLiteral("PRODU.MDB")};
    int salesBefore = 0;
    int salesFirst = 0;
    for (int round = 1; round <= kRounds && loop.state() == QProcess::Running; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        QThread::msleep(50);
        const DataBackup::Result backup = DataBackup(f.path(), kToday).run();
        EXPECT_TRUE(backup.ok) << DataBackup::failureMessage(backup).toStdString();
        if (backup.ok) {
            EXPECT_EQ(journalsIn(backup.folder).join(u' ').toStdString(), "");
            SCOPED_TRACE("the backup");
            // No backup holds fewer sales than the one before.
            const int copied = int(expectBooksBalance(DataFolder(backup.folder)).size());
            EXPECT_GE(copied, salesBefore);
            salesBefore = copied;
            if (round == 1) salesFirst = copied;
        }
        QThread::msleep(50);
        for (const DatabaseRepair::Outcome& o : repair.repairAll(files))
            EXPECT_TRUE(o.ok) << o.file.toStdString() << ": " << o.error.toStdString();
    }
    const bool stillSelling = loop.state() == QProcess::Running;
    loop.kill();
    loop.waitForFinished(10000);
    ASSERT_TRUE(stillSelling) << "the loop ended by itself: " << readAll(logs.filePath(QStringLiteral("err.txt"))).toStdString();

    const QMap<QString, StoredSale> stored = expectBooksBalance(f.data());
    QStringList told;
    QList<int> waits;
    for (const QByteArray& line : readAll(out).split('\n')) {
        if (line.startsWith("sale ")) told << QString::fromLatin1(line.mid(5));
        if (line.startsWith("busy ")) waits << line.mid(5).toInt();
    }
    // The loop sold while the backups and repairs ran.
    EXPECT_GT(salesBefore, salesFirst);
    EXPECT_GT(told.size(), kRounds);
    for (const QString& number : told) {
        ASSERT_TRUE(stored.contains(number)) << "sale " << number.toStdString() << " was lost";
        // Sale n sells 1, 2… of n % 3 + 1 products, starting at product n.
        const int n = number.toInt();
        QStringList items;
        for (int k = 0; k <= n % 3; ++k) {
            const Product& p = kProducts[(n + k) % std::size(kProducts)];
            items << QStringLiteral("%1 %2").arg(k + 1).arg(QString::fromUtf8(p.description));
        }
        EXPECT_EQ(stored[number].items.join(u'|').toStdString(), items.join(u'|').toStdString())
            << "sale " << number.toStdString();
    }
    // A save that met a held file waited the whole busy wait before it was
    // told the file was busy; it was never told anything sooner.
    for (const int ms : waits) EXPECT_GE(ms, busyWait() - 100);
    std::printf("%lld sales stored during %d backups and repairs, %lld told busy\n", qlonglong(told.size()), kRounds,
                qlonglong(waits.size()));
}

}  // namespace
