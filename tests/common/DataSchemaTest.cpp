#include "common/DataSchema.h"
#include "common/ReceivablesLedger.h"
#include "common/ReportTemplates.h"
#include "base/TextFiles.h"
#include "data/Database.h"
#include "reports/ReportModel.h"
#include "support/TestRows.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::TestFolder;
using kv::test::insertRow;

namespace {

QString readSite(const TestFolder& f)
{
    QFile site(f.file(QStringLiteral("site.txt")));
    site.open(QIODevice::ReadOnly);
    return QString::fromLatin1(site.readLine()).trimmed();
}

TEST(DataSchema, LaysEveryDataFileWithItsTablesAndShippedRows)
{
    schema::GymDetails gym;
    gym.name = QStringLiteral("ACADEMIA TESTE");
    gym.phone = QStringLiteral("(11)1234-5678");
    TestFolder f(gym);
    for (const schema::DataFile& file : schema::dataFiles()) {
        ASSERT_TRUE(QFileInfo::exists(f.file(file.name))) << file.name.toStdString();
        const Connection db = Connection::open(f.data(), file.name, file.password);
        for (const schema::Table& t : file.tables) {
            EXPECT_TRUE(db.hasTable(t.name)) << file.name.toStdString() << " " << t.name.toStdString();
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.name)).toInt(), t.shippedRows.size());
        }
    }
    EXPECT_EQ(f.value(QStringLiteral("lay.Mdb"), QStringLiteral("SELECT lay FROM lay")), QStringLiteral("1"));
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT N1 FROM NOME")), QStringLiteral("ACADEMIA TESTE"));
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT x10 FROM NOME")), QString());
    EXPECT_EQ(f.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A1 FROM CDSEN WHERE CODIGO = '1'")),
              schema::initialEditorPassword());
    EXPECT_EQ(f.value(QStringLiteral("CDSE.Mdb"), QStringLiteral("SELECT A20 FROM CDSEN")), QString());
    EXPECT_EQ(readSite(f), QStringLiteral("ACADEMIA TESTE"));
}

TEST(DataSchema, NeverOverwritesAndCompletesWhatAnOlderFileLacks)
{
    TestFolder f(TestFolder::Empty{});
    QDir().mkpath(f.path());
    // An older member file: without most columns, holding a member.
    {
        QFile(f.file(QStringLiteral("ALU.Mdb"))).open(QIODevice::WriteOnly);
        const Connection db = Connection::open(f.data(), QStringLiteral("ALU.Mdb"));
        db.exec(QStringLiteral("CREATE TABLE alu (m1 TEXT, m2 TEXT)"));
        db.exec(QStringLiteral("INSERT INTO alu VALUES ('0001', 'MARIA')"));
    }
    f.writeText(QStringLiteral("site.txt"), "MINHA ACADEMIA\r\n");
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.completed.contains(QStringLiteral("ALU.Mdb")));
    EXPECT_FALSE(result.created.contains(QStringLiteral("site.txt")));
    EXPECT_EQ(f.value(QStringLiteral("ALU.Mdb"), QStringLiteral("SELECT m2 FROM alu WHERE m1 = '0001'")), QStringLiteral("MARIA"));
    EXPECT_TRUE(f.open(QStringLiteral("ALU.Mdb")).hasColumn(QStringLiteral("alu"), QStringLiteral("m30")));
    EXPECT_EQ(readSite(f), QStringLiteral("MINHA ACADEMIA"));
    // A second run finds nothing to do.
    const auto again = schema::layDataFolder(f.path());
    EXPECT_TRUE(again.created.isEmpty());
    EXPECT_TRUE(again.completed.isEmpty());
}

// A file of an older layout lacks columns a later set-up added: the rows
// already there take what a new folder's rows hold, so that a record the
// program reads (the entry password, the blocking days, a measure's name)
// never stays without any value; a table that ships no row leaves them empty.
TEST(DataSchema, ColumnsAddedToAnOlderFileHoldWhatANewFolderHolds)
{
    struct Case {
        const char* file;
        const char* create;
        const char* row;
        const char* read;
        const char* expected;
    };
    const Case cases[] = {
        {"CDSE.Mdb", "CREATE TABLE CDSEN (CODIGO TEXT, A1 TEXT)", "INSERT INTO CDSEN VALUES ('1', 'DONO')",
         "SELECT A1 || '|' || A20 || '|' || A21 FROM CDSEN", "DONO||"},
        {"NOME.Mdb", "CREATE TABLE NOME (N1 TEXT, N2 TEXT)", "INSERT INTO NOME VALUES ('ACADEMIA X', '')",
         "SELECT N1 || '|' || x10 FROM NOME", "ACADEMIA X|"},
        {"X1.mdb", "CREATE TABLE X1 (X1 TEXT, X2 TEXT)", "INSERT INTO X1 VALUES ('PESO (KG)', 'ALTURA')",
         "SELECT X1 || '|' || X10 FROM X1", "PESO (KG)|PANTURRILHA"},
        {"ALU.Mdb", "CREATE TABLE alu (m1 TEXT, m2 TEXT)", "INSERT INTO alu VALUES ('0001', 'MARIA')",
         "SELECT m30 FROM alu", "<null>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TestFolder f(TestFolder::Empty{});
        f.writeOlderFile(QString::fromLatin1(c.file), {QString::fromLatin1(c.create), QString::fromLatin1(c.row)});
        const auto result = schema::layDataFolder(f.path());
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        EXPECT_TRUE(result.completed.contains(QString::fromLatin1(c.file)));
        EXPECT_EQ(f.value(QString::fromLatin1(c.file), QString::fromLatin1(c.read)), QString::fromUtf8(c.expected));
        EXPECT_EQ(f.value(QString::fromLatin1(c.file), QStringLiteral("SELECT count(*) FROM %1")
                                                           .arg(QString::fromLatin1(c.create).section(QLatin1Char(' '), 2, 2))),
                  QStringLiteral("1"));
    }
}

// A list's shipped rows come with its table: into a file of an older layout
// that lacked the table, never into the table the gym emptied.
TEST(DataSchema, AListShipsItsRowsWithItsTableOnly)
{
    TestFolder f(TestFolder::Empty{});
    f.writeOlderFile(QStringLiteral("P1.mdb"), {QStringLiteral("CREATE TABLE outra (x TEXT)")});
    f.writeOlderFile(QStringLiteral("m9.mdb"), {QStringLiteral("CREATE TABLE A1 (A1 TEXT)")});
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.completed.contains(QStringLiteral("P1.mdb")));
    EXPECT_EQ(f.value(QStringLiteral("P1.mdb"), QStringLiteral("SELECT count(*) FROM A1")), QStringLiteral("7"));
    EXPECT_EQ(f.value(QStringLiteral("m9.mdb"), QStringLiteral("SELECT count(*) FROM A1")), QStringLiteral("0"));
}

TEST(DataSchema, LaysTheReportTemplatesAndKeepsOnesAlreadyThere)
{
    TestFolder f(TestFolder::Empty{});
    QDir().mkpath(f.path());
    // A template the gym has changed, named in another letter case.
    f.writeText(QStringLiteral("moda.RPT"), "[report]\ntable = moda\n[columns]\nm1\n");
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const auto shipped = schema::shippedReports();
    ASSERT_FALSE(shipped.isEmpty());
    for (const schema::ShippedReport& report : shipped) {
        if (report.name == QStringLiteral("MODA.rpt")) continue;
        EXPECT_TRUE(result.created.contains(report.name)) << report.name.toStdString();
        QFile laid(f.file(report.name));
        ASSERT_TRUE(laid.open(QIODevice::ReadOnly)) << report.name.toStdString();
        const QByteArray bytes = laid.readAll();
        EXPECT_EQ(QByteArray(bytes).replace("\r\n", "\n"), report.text) << report.name.toStdString();
        EXPECT_EQ(bytes.count("\r\n"), report.text.count("\n")) << report.name.toStdString();
    }
    EXPECT_FALSE(result.created.contains(QStringLiteral("MODA.rpt")));
    EXPECT_FALSE(QFileInfo::exists(f.file(QStringLiteral("MODA.rpt"))));
    QFile kept(f.file(QStringLiteral("moda.RPT")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("[report]\ntable = moda\n[columns]\nm1\n"));
}

// A folder laid by an earlier set-up holds the templates of that time: the
// set-up lays the shipped text over one nobody has changed, keeps one the gym
// has edited, and that one still runs.
TEST(DataSchema, RefreshesTheTemplatesAnEarlierSetUpLaidAndKeepsEditedOnes)
{
    TestFolder f(TestFolder::Empty{});
    QDir().mkpath(f.path());
    const QByteArray earlierPG = R"rpt(; Contas a pagar em aberto (filtros: TP "A" e vencimento C2 no período; fórmula 1: o período).
[report]
title       = Contas a pagar
subtitle    = Período: {formula1}
data        = Pagar.mdb
table       = CADA
sort        = C2, C6
orientation = landscape
empty       = Nenhuma conta a pagar no período.

[columns]
C2     | Vencimento      | 10 | left | date
CODIGO | Código          | 8
C3     | Documento       | 10
C6     | Fornecedor      | 24
C9     | Descrição       | 26
C10    | Centro de custo | 15
C5     | Valor           | 11 | right | money

[totals]
label = Total a pagar ({count} contas)
sum   = C5
)rpt";
    const QByteArray editedRE4 = R"rpt(; Mensalidades recebidas de um professor (filtros: A4 "F", A100 e pagamento DP no período).
[report]
title    = Recebido por professor (nosso)
subtitle = Professor: {A100}
subtitle = {formula1}
data     = CAIXA1.Mdb
table    = CADA
sort     = DP, NOME
empty    = Nenhuma mensalidade recebida no período.

[columns]
DP   | Pagamento  | 10 | left | date
NOME | Aluno      | 30
A6   | Modalidade / descrição | 24
A3   | Referência | 12
A5   | Valor      | 11 | right | money

[totals]
label = Total recebido ({count} lançamentos)
sum   = A5
)rpt";
    // As the set-up laid them: Windows line ends.
    f.writeText(QStringLiteral("PG.rpt"), QByteArray(earlierPG).replace("\n", "\r\n"));
    f.writeText(QStringLiteral("RE4.rpt"), QByteArray(editedRE4).replace("\n", "\r\n"));
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const auto read = [&f](const char* name) {
        QFile file(f.file(QString::fromLatin1(name)));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return file.readAll().replace("\r\n", "\n");
    };
    QByteArray shippedPG;
    for (const schema::ShippedReport& r : schema::shippedReports())
        if (r.name == QStringLiteral("PG.rpt")) shippedPG = r.text;
    ASSERT_FALSE(shippedPG.isEmpty());
    EXPECT_EQ(read("PG.rpt"), shippedPG);
    EXPECT_TRUE(result.completed.contains(QStringLiteral("PG.rpt")));
    EXPECT_EQ(read("RE4.rpt"), editedRE4);
    EXPECT_FALSE(result.completed.contains(QStringLiteral("RE4.rpt")));
    EXPECT_FALSE(result.created.contains(QStringLiteral("RE4.rpt")));
    // A second run finds nothing more to refresh.
    EXPECT_FALSE(schema::layDataFolder(f.path()).completed.contains(QStringLiteral("PG.rpt")));

    f.exec(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("INSERT INTO CADA (CODIGO, A5) VALUES ('0000001', 1000)"));
    for (const char* name : {"PG.rpt", "RE4.rpt"}) {
        QString error;
        const auto t = reports::loadTemplate(f.data(), QString::fromLatin1(name), &error);
        ASSERT_TRUE(t) << name << ": " << error.toStdString();
        reports::ReportInput input;
        input.folder = f.data();
        input.today = QDate(2026, 3, 10);
        const auto content = reports::buildReport(*t, input, &error);
        ASSERT_TRUE(content) << name << ": " << error.toStdString();
        EXPECT_EQ(content->items.last().text, QString::fromUtf8(name == QByteArray("PG.rpt") ? "Total a pagar (0 contas)"
                                                                                             : "Total recebido (1 lançamentos)"));
    }
}

}  // namespace

namespace {

// Every column that the program compares or orders as a date: a day given as
// the screen shows it is stored so that "column > ?" and ORDER BY follow the
// calendar, not the text ("31/12/2025" sorts after "15/02/2026" as text).
TEST(DataSchema, EveryColumnComparedAsADateComparesAsADate)
{
    TestFolder f;
    const char* const dateColumns[][3] = {
        {"CAIXA1.Mdb", "CADA", "A1"}, {"CAIXA1.Mdb", "CADA", "DP"}, {"Caixa.Mdb", "CADA", "A1"},
        {"RECI.Mdb", "RECI", "R6"},   {"freque.Mdb", "freque", "data"}, {"Pagar.mdb", "CADA", "C2"},
        {"Pagar.mdb", "CADA", "C11"}, {"AGENDA.Mdb", "AGENDA", "A1"},   {"lembra.mdb", "lembra", "A4"},
        {"VISI.Mdb", "PRO", "data"},  {"C20.Mdb", "C20", "DATA"},       {"movi.MDB", "movi", "a2"},
        {"Rela2.Mdb", "Rela2", "A1"}, {"Rela2cx.Mdb", "Rela2", "A1"},
    };
    for (const auto& [file, table, column] : dateColumns) {
        const QString where = QStringLiteral("%1 %2.%3").arg(QLatin1String(file), QLatin1String(table), QLatin1String(column));
        const Connection db = f.open(QLatin1String(file));
        for (const char* day : {"15/02/2026", "31/12/2025", "01/01/2026"})
            insertRow(db, QLatin1String(table), {{QLatin1String(column), QLatin1String(day)}});
        const QString after = QStringLiteral("SELECT count(*) FROM %1 WHERE %2 > ?").arg(QLatin1String(table), QLatin1String(column));
        EXPECT_EQ(db.scalar(after, {QDate(2025, 12, 31)}).toInt(), 2) << where.toStdString();
        QStringList order;
        Rows rows = db.query(QStringLiteral("SELECT %2 FROM %1 WHERE %2 IS NOT NULL ORDER BY %2")
                                 .arg(QLatin1String(table), QLatin1String(column)));
        while (rows.next()) order << rows.text(0);
        EXPECT_EQ(order.join(QLatin1Char(' ')).toStdString(), "31/12/2025 01/01/2026 15/02/2026") << where.toStdString();
    }
}

// A folder laid before the movements' date became a day: the set-up rebuilds
// the table in place, every row kept with its row number and its other values,
// the dates now days, a value that is no date kept as it was.
TEST(DataSchema, ATableWhoseColumnChangedKindIsRebuiltKeepingEveryRow)
{
    TestFolder f(TestFolder::Empty{});
    QDir().mkpath(f.path());
    {
        QFile(f.file(QStringLiteral("movi.MDB"))).open(QIODevice::WriteOnly);
        const Connection db = Connection::open(f.data(), QStringLiteral("movi.MDB"));
        // The old definition of the table, as folders laid earlier hold it.
        db.exec(QStringLiteral("CREATE TABLE movi (cd TEXT COLLATE KVTEXT, a1 TEXT COLLATE KVTEXT, a2 TEXT COLLATE KVTEXT, "
                               "a4 TEXT COLLATE KVTEXT, a5 TEXT COLLATE KVTEXT, a6 TEXT COLLATE KVTEXT, p1 TEXT COLLATE KVTEXT, "
                               "p2 TEXT COLLATE KVTEXT, p3 TEXT COLLATE KVTEXT, p4 TEXT COLLATE KVTEXT, p5 TEXT COLLATE KVTEXT)"));
        db.exec(QStringLiteral("CREATE INDEX ix_movi_cd ON movi (cd)"));
        const char* const rows[][4] = {{"000001", "ENTRADA", "31/01/2025", "1.234,50"},
                                       {"000002", "SAÍDA", "15/12/2025", "2,5"},
                                       {"000003", "ENTRADA", "", "0,00"},
                                       {"000004", "ENTRADA", "sem data", "1"}};
        for (const auto& r : rows)
            db.exec(QStringLiteral("INSERT INTO movi (cd, a1, a2, a6) VALUES (?, ?, ?, ?)"),
                    {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2]), QString::fromUtf8(r[3])});
        db.exec(QStringLiteral("DELETE FROM movi WHERE cd = '000001'"));  // row numbers with a gap
        db.exec(QStringLiteral("INSERT INTO movi (rowid, cd, a1, a2, a6) VALUES (9, '000001', 'ENTRADA', '31/01/2025', '1.234,50')"));
    }
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    EXPECT_TRUE(result.completed.contains(QStringLiteral("movi.MDB")));

    const Connection db = f.open(QStringLiteral("movi.MDB"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT type FROM pragma_table_info('movi') WHERE name = 'a2'")).toString(),
              QStringLiteral("DATE"));
    QStringList seen;
    Rows rows = db.query(QStringLiteral("SELECT rowid, cd, a1, a2, a6, typeof(a2) FROM movi ORDER BY rowid"));
    while (rows.next())
        seen << QStringLiteral("%1 %2 %3 [%4] %5 %6")
                    .arg(rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.text(5));
    EXPECT_EQ(seen.join(QLatin1Char('|')).toStdString(),
              "2 000002 SAÍDA [15/12/2025] 2,5 text|3 000003 ENTRADA [] 0,00 null|"
              "4 000004 ENTRADA [sem data] 1 text|9 000001 ENTRADA [31/01/2025] 1.234,50 text");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT a2 || '' FROM movi WHERE cd = '000002'")).toString(), QStringLiteral("2025-12-15"));
    // Newest first by the calendar now, and the index is back.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT cd FROM movi WHERE a2 <> 'sem data' ORDER BY a2 DESC LIMIT 1")).toString(),
              QStringLiteral("000002"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_movi_cd'")).toInt(), 1);
    EXPECT_FALSE(db.hasTable(QStringLiteral("kv_old_movi")));
    // Nothing more to do the second time.
    EXPECT_TRUE(schema::layDataFolder(f.path()).completed.isEmpty());
}

// Receipt numbers and ledger codes name one row each. A folder laid with a
// plain index gets the unique one; one whose rows already share a code keeps
// its rows and the plain index.
TEST(DataSchema, CodesThatNameOneRowGetAUniqueIndex)
{
    for (const bool shared : {false, true}) {
        TestFolder f;
        {
            const Connection db = f.open(QStringLiteral("RECI.Mdb"));
            db.exec(QStringLiteral("DROP INDEX ux_reci_codigo"));
            db.exec(QStringLiteral("CREATE INDEX ix_reci_codigo ON RECI (CODIGO)"));
            db.exec(QStringLiteral("INSERT INTO RECI (CODIGO) VALUES ('000001')"));
            if (shared) db.exec(QStringLiteral("INSERT INTO RECI (CODIGO) VALUES ('000001')"));
        }
        const auto result = schema::layDataFolder(f.path());
        ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
        const Connection db = f.open(QStringLiteral("RECI.Mdb"));
        auto has = [&](const char* index) {
            return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {QString::fromLatin1(index)}).toInt() == 1;
        };
        EXPECT_EQ(has("ux_reci_codigo"), !shared);
        EXPECT_EQ(has("ix_reci_codigo"), shared);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM RECI")).toInt(), shared ? 2 : 1);
        if (!shared) {
            EXPECT_THROW(db.exec(QStringLiteral("INSERT INTO RECI (CODIGO) VALUES ('000001')")), DbError);
        }
    }
}

// A folder laid before holds indexes that cost every write and serve no read
// any more: the set-up drops them, keeps the rows, and leaves the rest alone.
TEST(DataSchema, IndexesNoLongerReadAreDroppedFromAFolderLaidBefore)
{
    TestFolder f;
    const struct {
        const char* file;
        const char* create;
        const char* dropped;
        const char* kept;
    } cases[] = {
        {"CAIXA1.Mdb", "CREATE INDEX ix_cada_nome_dp ON CADA (NOME, DP)", "ix_cada_nome_dp", "ix_cada_nome_a4_settled"},
        // The entries by name are read from two indexes, the open ones and the others.
        {"CAIXA1.Mdb", "CREATE INDEX ix_cada_nome ON CADA (NOME)", "ix_cada_nome", "ix_cada_nome_a4_open"},
        {"CAIXA1.Mdb", "CREATE INDEX ix_cada_a4_nome_a1 ON CADA (A4, NOME, A1)", "ix_cada_a4_nome_a1", "ix_cada_a4_a1"},
        // The blocking's lines come from one index holding every field they show.
        {"CAIXA1.Mdb", "CREATE INDEX ix_cada_a4_a1_nome ON CADA (A4, A1, NOME)", "ix_cada_a4_a1_nome",
         "ix_cada_a4_a1_nome_a5_codigo"},
        {"MOALU.MDB", "CREATE INDEX ix_moalu_m2 ON MOALU (m2)", "ix_moalu_m2", "ix_moalu_m2_p1"},
    };
    for (const auto& c : cases) {
        const Connection db = f.open(QString::fromLatin1(c.file));
        db.exec(QString::fromLatin1(c.create));
    }
    f.open(QStringLiteral("CAIXA1.Mdb")).exec(QStringLiteral("INSERT INTO CADA (CODIGO, NOME) VALUES ('0000001', 'ANA')"));
    f.open(QStringLiteral("CAIXA1.Mdb")).exec(QStringLiteral("INSERT INTO CADA (CODIGO, A4, NOME) VALUES ('0000002', 'A', 'ANA')"));
    const auto result = schema::layDataFolder(f.path());
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    for (const auto& c : cases) {
        const Connection db = f.open(QString::fromLatin1(c.file));
        const auto has = [&](const char* index) {
            return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"), {QString::fromLatin1(index)}).toInt() == 1;
        };
        EXPECT_TRUE(result.completed.contains(QString::fromLatin1(c.file))) << c.file;
        EXPECT_FALSE(has(c.dropped)) << c.dropped;
        EXPECT_TRUE(has(c.kept)) << c.kept;
    }
    EXPECT_EQ(f.value(QStringLiteral("CAIXA1.Mdb"), QStringLiteral("SELECT NOME FROM CADA WHERE CODIGO = '0000001'")),
              QStringLiteral("ANA"));
    // The member's entries, open and not, are found through the new indexes.
    const ReceivablesLedger ledger{DataFolder(f.path())};
    EXPECT_EQ(ledger.rowsOf(QStringLiteral("ANA"), false).size(), 2);
    EXPECT_EQ(ledger.rowsOf(QStringLiteral("ANA"), true).size(), 1);
    EXPECT_TRUE(schema::layDataFolder(f.path()).completed.isEmpty());
}

}  // namespace
