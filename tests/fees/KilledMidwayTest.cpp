// A program killed in the middle of a save (a power cut, a forced close)
// must leave every file whole and consistent: a loop of receipt saves and a
// loop of monthly generations are killed at random moments, and after each
// kill the folder is checked as the next start would find it. Two copies of
// a loop saving on one folder at once, as two desks do, must neither lose
// nor double a record.

#include "FeeFixture.h"
#include "common/DataSchema.h"
#include "fees/FeeGeneration.h"
#include "fees/OverdueBlocking.h"
#include "shell/GymHeader.h"
#include "shell/StartupRules.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

const QDate kToday(2026, 12, 10);
const QString kMembers = QStringLiteral("ALU.Mdb");
const QString kEnrolments = QStringLiteral("MOALU.MDB");
const QString kLedger = QStringLiteral("CAIXA1.Mdb");
const QString kCash = QStringLiteral("Caixa.Mdb");
const QString kReceipts = QStringLiteral("RECI.Mdb");
const QString kOverdue = QStringLiteral("ZÉLIA MATOS");
constexpr int kKills = 30;

struct Member {
    QString code;
    QString name;
    QString status;
    bool swims;  // a second enrolment, billed in January, April, July and October
};

// Eighteen members, every fifth one gone; each in MUSCULAÇÃO every month,
// every other one also swimming quarterly. ZÉLIA MATOS, with no enrolment,
// owes a fee of November 2026 and is blocked by every start.
QList<Member> members()
{
    const QStringList names{QStringLiteral("ANA SOUZA"),     QStringLiteral("JOÃO D'ÁVILA"),  QStringLiteral("DIEGO ROCHA"),
                            QStringLiteral("BRUNO LIMA"),    QStringLiteral("CÉLIA ARAÚJO"),  QStringLiteral("FÁBIO NUNES"),
                            QStringLiteral("GISELE PRADO"),  QStringLiteral("HÉLIO CASTRO"),  QStringLiteral("ÍRIS MOTA"),
                            QStringLiteral("JÚLIO SERRA"),   QStringLiteral("KÁTIA REIS"),    QStringLiteral("LÚCIO BRAGA"),
                            QStringLiteral("MÁRCIA DIAS"),   QStringLiteral("NÍVEA COSTA"),   QStringLiteral("OTÁVIO LEME"),
                            QStringLiteral("PÂMELA ROSA"),   QStringLiteral("RÚBIA TELES"),   QStringLiteral("SÉRGIO VALE")};
    QList<Member> out;
    for (int i = 0; i < names.size(); ++i)
        out.append({QStringLiteral("%1").arg(i + 1, 4, 10, QLatin1Char('0')), names[i],
                    i % 5 == 3 ? QStringLiteral("DESISTENTE") : QStringLiteral("ATIVO"), i % 2 == 0});
    return out;
}

void seedFolder(const TestFolder& f)
{
    for (const Member& m : members()) {
        addMember(f, qPrintable(m.code), m.name.toUtf8().constData(), qPrintable(m.status));
        addEnrolment(f, qPrintable(m.code), "MUSCULAÇÃO", "0001", "10", "120,00");
        if (m.swims) addEnrolment(f, qPrintable(m.code), "NATAÇÃO", "0002", "20", "95,50", {1, 4, 7, 10});
    }
    addMember(f, "0099", "ZÉLIA MATOS", "ATIVO");
    f.exec(kLedger, QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1, A2, A3, A4, A5, A6) "
                                   "VALUES ('0000001', ?, '2026-11-10', '10112026', 'NOVEMBRO', 'A', 12000, 'MUSCULAÇÃO')"),
           {kOverdue});
    f.exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET x10 = '5'"));
}

// The fees a month's generation stores: "name|modality" of each billed
// enrolment of an active member.
QStringList expectedFees(int month)
{
    QStringList out;
    for (const Member& m : members()) {
        if (m.status != QLatin1String("ATIVO")) continue;
        out << m.name + QStringLiteral("|MUSCULAÇÃO");
        if (m.swims && month % 3 == 1) out << m.name + QStringLiteral("|NATAÇÃO");
    }
    out.sort();
    return out;
}

// The rows of a query, a line each, cells joined by "|".
QStringList column(const TestFolder& f, const QString& file, const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    Rows r = f.open(file).query(sql, params);
    while (r.next()) {
        QStringList cells;
        for (int i = 0; i < r.columnCount(); ++i) cells << r.text(i);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

std::string shown(const QStringList& lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Every data file opens as the program opens it (SQLite rolls back what a
// killed writer left in its journal) and passes the engine's own check.
void expectEveryFileWhole(const TestFolder& f)
{
    for (const schema::DataFile& file : schema::dataFiles()) {
        if (!f.data().find(file.name)) continue;
        try {
            const Connection db = Connection::open(f.data(), file.name, file.password);
            EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << qPrintable(file.name);
        } catch (const DbError& e) {
            ADD_FAILURE() << qPrintable(file.name) << ": " << qPrintable(e.message());
        }
    }
}

// The start-up rules run on the folder as on any other day: the first window
// is chosen, the gym's record is read, and the start-up blocking blocks the
// member who owes an overdue fee.
void expectStartsNormally(const TestFolder& f, shell::StartupRoute route)
{
    f.exec(kMembers, QStringLiteral("UPDATE alu SET m13 = 'ATIVO' WHERE m2 = ?"), {kOverdue});
    try {
        EXPECT_EQ(shell::decideStartup(f.data()), route);
    } catch (const DbError& e) {
        ADD_FAILURE() << "start: " << qPrintable(e.message());
    }
    const shell::GymHeader header = shell::readGymHeader(f.data());
    EXPECT_TRUE(header.failure.isEmpty()) << qPrintable(header.failure);
    EXPECT_FALSE(header.filesOfAnotherVersion);
    runStartupBlocking(f.data(), kToday, header.tolerance);
    EXPECT_EQ(f.value(kMembers, QStringLiteral("SELECT m13 FROM alu WHERE m2 = ?"), {kOverdue}), QStringLiteral("BLOQUEADO"));
}

// Each stored receipt has its one cash credit (document = its number, same
// amount) and its paid ledger row: the fee it names, or a "Crédito" row of
// its amount; no credit and no paid row stands without its receipt.
void expectReceiptsConsistent(const TestFolder& f)
{
    const QStringList numbers = column(f, kReceipts, QStringLiteral("SELECT CODIGO FROM RECI"));
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size()) << "a receipt number twice";

    QStringList credits;    // "number|amount" of every receipt, as the cash book must hold them
    QStringList feesPaid;   // the fee codes receipts settled
    QStringList looseAmounts;
    for (const QString& row : column(f, kReceipts, QStringLiteral("SELECT CODIGO, R3, R7 FROM RECI ORDER BY CODIGO"))) {
        const QStringList c = row.split(QLatin1Char('|'));
        credits << c[0] + QLatin1Char('|') + c[2];
        if (c[1].startsWith(QLatin1String("MENSALIDADE ")))
            feesPaid << c[1].mid(12);
        else
            looseAmounts << c[2];
    }
    credits.sort();
    feesPaid.sort();
    looseAmounts.sort();
    EXPECT_EQ(shown(column(f, kCash, QStringLiteral("SELECT A3, A5 FROM CADA WHERE A2 = ? ORDER BY A3, A5"),
                           {QStringLiteral("Crédito")})),
              shown(credits))
        << "cash credits against receipts";
    EXPECT_EQ(shown(column(f, kLedger, QStringLiteral("SELECT CODIGO FROM CADA WHERE A4 = 'F' AND A2 <> ? ORDER BY CODIGO"),
                           {QStringLiteral("Crédito")})),
              shown(feesPaid))
        << "settled fees against receipts";
    QStringList paidLoose = column(f, kLedger, QStringLiteral("SELECT A5 FROM CADA WHERE A4 = 'F' AND A2 = ?"),
                                   {QStringLiteral("Crédito")});
    paidLoose.sort();
    EXPECT_EQ(shown(paidLoose), shown(looseAmounts)) << "payments without a fee against receipts";
    // A settled fee has its payment day; an open one has none.
    EXPECT_EQ(f.value(kLedger, QStringLiteral("SELECT count(*) FROM CADA WHERE A2 <> ? AND (A4 = 'F') <> (DP IS NOT NULL)"),
                      {QStringLiteral("Crédito")}),
              QStringLiteral("0"));
}

// Each month from 2027 on holds all its fees or none.
void expectWholeMonths(const TestFolder& f, int* monthsThere)
{
    QMap<QString, QStringList> byMonth;
    for (const QString& row :
         column(f, kLedger, QStringLiteral("SELECT substr(A2, 3), NOME, A6 FROM CADA WHERE A1 >= '2027-01-01' ORDER BY NOME, A6"))) {
        const int bar = row.indexOf(QLatin1Char('|'));
        byMonth[row.left(bar)] << row.mid(bar + 1);
    }
    for (auto it = byMonth.begin(); it != byMonth.end(); ++it) {
        it->sort();
        EXPECT_EQ(shown(*it), shown(expectedFees(it.key().left(2).toInt()))) << "month " << qPrintable(it.key());
    }
    *monthsThere = byMonth.size();
}

struct KillRun {
    int operations = 0;     // lines the loop printed for what it stored
    bool leftJournal = false;  // the kill caught a transaction open
};

// Starts the loop, lets it write for a random pause after it is ready, then
// kills it. A loop that ends by itself failed: its message is reported.
KillRun killAfterPause(const TestFolder& f, const QString& mode, int pauseMs)
{
    KillRun run;
    QProcess loop;
    loop.start(QStringLiteral(KV_SAVING_LOOP), {mode, f.path()});
    if (!loop.waitForStarted(10000)) {
        ADD_FAILURE() << "the loop did not start";
        return run;
    }
    QByteArray out;
    QElapsedTimer waited;
    waited.start();
    while (!out.contains("ready\n") && loop.state() == QProcess::Running && waited.elapsed() < 10000) {
        loop.waitForReadyRead(50);
        out += loop.readAllStandardOutput();
    }
    QThread::msleep(pauseMs);
    if (loop.state() == QProcess::Running) ::kill(static_cast<pid_t>(loop.processId()), SIGKILL);
    loop.waitForFinished(10000);
    out += loop.readAllStandardOutput();
    EXPECT_EQ(loop.exitStatus(), QProcess::CrashExit)
        << "the loop ended by itself: " << loop.readAllStandardError().toStdString();
    run.operations = out.count('\n') - 1;
    run.leftJournal = !QDir(f.path()).entryList({QStringLiteral("*-journal")}, QDir::Files).isEmpty();
    return run;
}

struct Totals {
    int operations = 0;
    int journals = 0;
};

template <typename Check>
Totals killRepeatedly(const TestFolder& f, const QString& mode, int longestPauseMs, Check check)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE(testing::Message() << "random seed " << seed);
    QRandomGenerator random(seed);
    const shell::StartupRoute route = shell::decideStartup(f.data());
    Totals totals;
    for (int i = 0; i < kKills; ++i) {
        const KillRun run = killAfterPause(f, mode, random.bounded(longestPauseMs));
        totals.operations += run.operations;
        totals.journals += run.leftJournal ? 1 : 0;
        SCOPED_TRACE(testing::Message() << "after kill " << i + 1);
        expectEveryFileWhole(f);
        check();
        expectStartsNormally(f, route);
        if (testing::Test::HasFailure()) break;
    }
    std::printf("%s: %d kills, %d operations stored, %d kills inside a transaction\n", qPrintable(mode), kKills,
                totals.operations, totals.journals);
    return totals;
}

TEST(KilledMidway, ReceiptSavesLeaveEachReceiptWithItsPaidEntryAndCredit)
{
    TestFolder f;
    seedFolder(f);
    for (int month = 1; month <= 3; ++month) FeeGeneration(f.data()).generate(month, 2027);
    const Totals totals = killRepeatedly(f, QStringLiteral("receipts"), 400, [&] { expectReceiptsConsistent(f); });
    // The kills fell among stored saves and inside unfinished ones.
    EXPECT_GT(totals.operations, 0);
    EXPECT_GT(totals.journals, 0);
    EXPECT_GT(f.value(kLedger, QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = 'F' AND A2 <> ?"), {QStringLiteral("Crédito")})
                  .toInt(),
              0);
}

TEST(KilledMidway, MonthlyGenerationStoresAWholeMonthOrNothing)
{
    TestFolder f;
    seedFolder(f);
    int months = 0;
    const Totals totals = killRepeatedly(f, QStringLiteral("generation"), 150, [&] { expectWholeMonths(f, &months); });
    EXPECT_GT(months, 1);
    EXPECT_GT(totals.journals, 0);
}

// Starts two copies of the loop on the folder at once, in the two modes, and
// lets them write until each has printed that many lines or ended by itself,
// or the time is up; those still running are then killed. A copy that ended
// by itself must have ended well. Answers every line both printed.
QStringList runDesks(const TestFolder& f, const QStringList& modes, int lines, int milliseconds)
{
    QProcess desks[2];
    QByteArray out[2];
    for (int i = 0; i < 2; ++i) desks[i].start(QStringLiteral(KV_SAVING_LOOP), {modes.at(i), f.path()});
    for (QProcess& d : desks)
        if (!d.waitForStarted(10000)) ADD_FAILURE() << "a loop did not start";
    const auto done = [&](int i) { return desks[i].state() != QProcess::Running || out[i].count('\n') > lines; };
    QElapsedTimer waited;
    waited.start();
    while (!(done(0) && done(1)) && waited.elapsed() < milliseconds)
        for (int i = 0; i < 2; ++i) {
            desks[i].waitForReadyRead(20);
            out[i] += desks[i].readAllStandardOutput();
        }
    QStringList printed;
    for (int i = 0; i < 2; ++i) {
        const bool killed = desks[i].state() == QProcess::Running;
        if (killed) ::kill(static_cast<pid_t>(desks[i].processId()), SIGKILL);
        desks[i].waitForFinished(10000);
        out[i] += desks[i].readAllStandardOutput();
        if (!killed) {
            EXPECT_TRUE(desks[i].exitStatus() == QProcess::NormalExit && desks[i].exitCode() == 0)
                << "desk " << i << ": " << desks[i].readAllStandardError().toStdString();
        }
        printed += QString::fromUtf8(out[i]).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return printed;
}

// Two copies of the loop in the same mode.
QStringList runTwoDesks(const TestFolder& f, const QString& mode, int lines)
{
    return runDesks(f, {mode, mode}, lines, 120000);
}

TEST(TwoDesksAtOnce, NewMembersAreEachStoredOnceUnderTheirOwnCode)
{
    TestFolder f;
    seedFolder(f);
    QMap<QString, QString> reported;  // code → name
    for (const QString& line : runTwoDesks(f, QStringLiteral("members"), 60)) {
        if (!line.startsWith(QLatin1String("member "))) continue;
        const QString code = line.section(QLatin1Char(' '), 1, 1);
        EXPECT_FALSE(reported.contains(code)) << "code " << qPrintable(code) << " given twice";
        reported.insert(code, line.section(QLatin1Char(' '), 2));
    }
    EXPECT_GT(reported.size(), 60);
    for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
        EXPECT_EQ(shown(column(f, kMembers, QStringLiteral("SELECT m1 FROM alu WHERE m2 = ?"), {it.value()})), shown({it.key()}))
            << qPrintable(it.value());
        EXPECT_EQ(shown(column(f, kEnrolments, QStringLiteral("SELECT m2 FROM MOALU WHERE NUMERO = ?"), {it.key()})),
                  shown({it.value()}))
            << qPrintable(it.key());
    }
    // The members who were there keep their codes and names.
    for (const Member& m : members())
        EXPECT_EQ(f.value(kMembers, QStringLiteral("SELECT group_concat(m2) FROM alu WHERE m1 = ?"), {m.code}), m.name);
    EXPECT_EQ(shown(column(f, kMembers, QStringLiteral("SELECT m1 FROM alu GROUP BY m1 HAVING count(*) > 1"))), std::string());
}

// One desk raises every enrolment by 0,01 % again and again, as the ledger
// browser's readjustment does, while the other saves each member from a load
// a moment old, as the member window does, for a minute: no save writes an
// enrolment back to a value read before a raise, so every enrolment, having
// started at one value, ends at the value of the last raise.
TEST(TwoDesksAtOnce, RaisesSurviveSavesOfMembersLoadedBefore)
{
    TestFolder f;
    for (int i = 1; i <= 6; ++i) {
        const QString code = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        addMember(f, qPrintable(code), qPrintable(QStringLiteral("ALUNO %1").arg(i)), "ATIVO");
        addEnrolment(f, qPrintable(code), "MUSCULAÇÃO", "0001", "10", "100,00");
        addEnrolment(f, qPrintable(code), "NATAÇÃO", "0002", "20", "100,00");
    }
    int raises = 0, saves = 0, refused = 0;
    for (const QString& line : runDesks(f, {QStringLiteral("raise"), QStringLiteral("loaded-members")}, 1 << 30, 60000)) {
        if (line.startsWith(QLatin1String("raise "))) raises = std::max(raises, line.section(QLatin1Char(' '), 1, 1).toInt());
        if (line.startsWith(QLatin1String("member "))) ++saves;
        if (line.startsWith(QLatin1String("changed member "))) ++refused;
    }
    std::printf("%d raises, %d saves of loaded members, %d refused as changed\n", raises, saves, refused);
    ASSERT_GT(raises, 20);
    EXPECT_GT(saves, 20);
    EXPECT_GT(refused, 0) << "no save was ever made from a load older than a raise";
    // The value of the last raise: 100,00 raised and rounded to the cent each
    // time, as many times as raises were stored (the desk may be stopped
    // between a raise's commit and its line).
    const QStringList values = column(f, kEnrolments, QStringLiteral("SELECT DISTINCT P5 FROM MOALU"));
    EXPECT_EQ(values.size(), 1) << shown(values);
    EXPECT_EQ(f.value(kEnrolments, QStringLiteral("SELECT count(*) FROM MOALU")), QStringLiteral("12"));
    Money expected = Money::fromCents(10000), next = expected;
    for (int i = 0; i < raises; ++i) expected = expected.plusPercent(1);
    next = expected.plusPercent(1);
    const QString value = values.value(0);
    EXPECT_TRUE(value == expected.format() || value == next.format()) << qPrintable(value) << " after " << raises << " raises";
}

TEST(TwoDesksAtOnce, EveryOpenFeeIsPaidOnceWithOneReceiptAndOneCredit)
{
    TestFolder f;
    seedFolder(f);
    for (int month = 1; month <= 3; ++month) FeeGeneration(f.data()).generate(month, 2027);
    QStringList open = column(f, kLedger, QStringLiteral("SELECT CONTROLE FROM CADA WHERE A4 = 'A'"));
    open.sort();
    ASSERT_GT(open.size(), 20);

    QStringList controls;
    QStringList numbers;
    for (const QString& line : runTwoDesks(f, QStringLiteral("pay"), 1000)) {
        if (!line.startsWith(QLatin1String("receipt "))) continue;
        numbers << line.section(QLatin1Char(' '), 1, 1);
        controls << line.section(QLatin1Char(' '), 2, 2);
    }
    controls.sort();
    EXPECT_EQ(shown(controls), shown(open)) << "each fee paid by one desk, once";
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), numbers.size()) << "a receipt number twice";
    EXPECT_EQ(f.value(kLedger, QStringLiteral("SELECT count(*) FROM CADA WHERE A4 = 'A'")), QStringLiteral("0"));
    EXPECT_EQ(f.value(kReceipts, QStringLiteral("SELECT count(*) FROM RECI")).toInt(), open.size());
    expectReceiptsConsistent(f);
}

// One desk saves products and bills from loads a moment old, as their
// windows do, while the other moves stock, sells and settles the bills, for
// a minute: no save writes a stock or a settlement back, so each product's
// stock is what its movements and sales made of it, and each settled bill
// stays settled, with one cash debit.
TEST(TwoDesksAtOnce, LoadedProductsAndBillsSavedWhileStockMovesAndBillsAreSettled)
{
    TestFolder f;
    const QString products = QStringLiteral("PRODU.MDB");
    const QString bills = QStringLiteral("Pagar.mdb");
    const QString sales = QStringLiteral("C20.Mdb");
    for (int i = 1; i <= 5; ++i)
        f.exec(products, QStringLiteral("INSERT INTO Cliente (CD, A1, A2, A6, A7, A8, A9, A11, des) "
                                        "VALUES (?, ?, ?, '0', '2,50', '0,00', '100', 'ATIVO', '0,00')"),
               {QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("PRODUTO %1").arg(i),
                QStringLiteral("789%1").arg(i)});
    f.exec(bills, QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                 "INSERT INTO CADA (CODIGO, TP, C1, C2, C3, C5, C6, C8, C9, C12, C13, C14) "
                                 "SELECT printf('%06d', i), 'A', '2026-12-01', '2026-12-31', 'NF', 1000, 'FORN', 'SIM', 'CONTA', 0, 0, 0 FROM n"));

    QStringList settled;
    int saved = 0;
    for (const QString& line : runDesks(f, {QStringLiteral("loaded"), QStringLiteral("stock")}, 1 << 30, 55000)) {
        if (line.startsWith(QLatin1String("settled "))) settled << line.section(QLatin1Char(' '), 1, 1);
        if (line.startsWith(QLatin1String("product ")) || line.startsWith(QLatin1String("bill "))) ++saved;
    }
    EXPECT_GT(saved, 20);
    ASSERT_GT(settled.size(), 5);

    // Each product's stock: 100, what came in and went out, and what was sold.
    const auto number = [&](const QString& file, const QString& sql, const QVariantList& params) {
        return f.value(file, sql, params).toLongLong();
    };
    for (int i = 1; i <= 5; ++i) {
        const QString code = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString name = QStringLiteral("PRODUTO %1").arg(i);
        const qint64 in = number(QStringLiteral("movi.MDB"), QStringLiteral("SELECT coalesce(sum(CAST(p3 AS INTEGER)), 0) FROM movi WHERE p2 = ? AND a1 = 'ENTRADA'"), {code});
        const qint64 out = number(QStringLiteral("movi.MDB"), QStringLiteral("SELECT coalesce(sum(CAST(p3 AS INTEGER)), 0) FROM movi WHERE p2 = ? AND a1 = 'SAÍDA'"), {code});
        const qint64 sold = number(sales, QStringLiteral("SELECT coalesce(sum(CAST(QT AS INTEGER)), 0) FROM C20 WHERE A1 = ?"), {name});
        EXPECT_EQ(f.value(products, QStringLiteral("SELECT A9 FROM Cliente WHERE CD = ?"), {code}),
                  QString::number(100 + in - out - sold))
            << qPrintable(name);
    }
    // Each bill settled stays so, with one cash debit; no open bill has one.
    for (const QString& code : settled)
        EXPECT_EQ(f.value(bills, QStringLiteral("SELECT TP || '|' || C14 FROM CADA WHERE CODIGO = ?"), {code}), QStringLiteral("B|1000"))
            << qPrintable(code);
    // The desk may be stopped between a settlement's commit and its line.
    const int paid = f.value(bills, QStringLiteral("SELECT count(*) FROM CADA WHERE TP = 'B'")).toInt();
    EXPECT_GE(paid, settled.size());
    EXPECT_LE(paid, settled.size() + 1);
    EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM CADA WHERE A2 = 'Débito'")).toInt(), paid);
    EXPECT_EQ(f.value(QStringLiteral("Caixa.Mdb"), QStringLiteral("SELECT count(*) FROM (SELECT A4 FROM CADA WHERE A2 = 'Débito' GROUP BY A4 HAVING count(*) > 1)")),
              QStringLiteral("0"));
}

}  // namespace
