/*
 * Checks how a report template and the tables of a data folder become report content: rows,
 * groups, totals or record blocks. The fixture fills the alu table with five pupils, and tests
 * that need other tables add their own rows first. build() and failure() both parse the template
 * text and hand it to buildReport() with the values from input(); one returns the content, the
 * other the error text. Expected values are mostly lists of codes, so the selection and the order
 * of the rows are checked together.
 */
#include "data/Database.h"
#include "reports/ReportModel.h"
#include "support/TestFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::reports;
using kv::test::TestFolder;

namespace {

// upTo matters only for Between, as the upper bound; for the other operators it stays an invalid
// QVariant.
ReportFilter filter(const QString& column, ReportFilter::Op op, const QVariant& value, const QVariant& upTo = {})
{
    ReportFilter f;
    f.column = column;
    f.op = op;
    f.value = value;
    f.upTo = upTo;
    return f;
}

using Op = ReportFilter::Op;

// GoogleTest creates a new fixture object for each test, so rows added by one test are not there
// in the next.
class ReportModelTest : public ::testing::Test {
protected:
    ReportModelTest()
    {
        const Connection db = folder.open(QStringLiteral("ALU.Mdb"));
        const QString sql = QStringLiteral("INSERT INTO alu (m1, m2, m3, m4, m13, m16, m17) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // Dates in this table are day-first texts, so comparing them as plain text would not
        // follow the calendar. The rows also vary in letter case, accents and empty values to give
        // the filters something to tell apart.
        db.exec(sql, {"0001", "MARIA SILVA", "01/02/2000", "15/01/2026", "ATIVO", "SÃO PAULO", "SP"});
        db.exec(sql, {"0002", "MARCOS", "15/01/2001", "02/02/2025", "DESISTENTE", "SANTOS", "SP"});
        // The NULL state here and the empty one in the next row are different values in the table,
        // yet a filter for "equal to nothing" has to find both.
        db.exec(sql, {"0003", "ANAMARIA", "31/12/1999", "31/12/2025", QVariant(), "RIO", "RJ"});
        db.exec(sql, {"0004", "JOÃO", "", "", "", "", ""});
        db.exec(sql, {"0005", "MÁRCIA", "", "01/01/2026", "Ativo", "NITERÓI", "RJ"});
    }

    // Builds a report from a template text; fails the test when it cannot.
    ReportContent build(const QString& text, const QString& file, QList<ReportFilter> filters = {},
                        QMap<int, QString> formulas = {})
    {
        QString error;
        const auto t = parseTemplate(text, &error);
        EXPECT_TRUE(t) << error.toStdString();
        // EXPECT_TRUE records the failure but carries on, and ASSERT_TRUE cannot be used in a
        // function that returns a value, so the function returns before the template is
        // dereferenced.
        if (!t) return {};
        const auto content = buildReport(*t, input(file, std::move(filters), std::move(formulas)), &error);
        EXPECT_TRUE(content) << error.toStdString();
        // On failure an empty content is returned, so the caller's comparison fails as well
        // instead of reading a missing result.
        return content ? *content : ReportContent();
    }

    // The reverse of build(): the template itself has to parse, and the error must come from
    // buildReport(). That separates faults found against the data from mistakes in the template's
    // syntax.
    QString failure(const QString& text, const QString& file, QList<ReportFilter> filters = {})
    {
        QString error;
        const auto t = parseTemplate(text, &error);
        EXPECT_TRUE(t) << error.toStdString();
        if (!t) return {};
        EXPECT_FALSE(buildReport(*t, input(file, std::move(filters), {}), &error));
        return error;
    }

    ReportInput input(const QString& file, QList<ReportFilter> filters, QMap<int, QString> formulas) const
    {
        ReportInput in;
        in.folder = folder.data();
        in.dataFile = file;
        in.filters = std::move(filters);
        in.formulas = std::move(formulas);
        // A fixed date and gym name keep headings and the printed date the same on whatever day
        // the tests run.
        in.today = QDate(2026, 12, 10);
        in.gymName = QStringLiteral("ACADEMIA");
        return in;
    }

    // One column of the report's rows, in the order printed.
    static QStringList rows(const ReportContent& c, int column = 0)
    {
        QStringList out;
        // Headings, footers and totals are skipped. A column number beyond the cells gives an
        // empty text, because value() does not fail on an index out of range.
        for (const ListItem& item : c.items)
            if (item.kind == ListItem::Kind::Row) out << item.cells.value(column);
        return out;
    }

    TestFolder folder;
};

// Prints only the code, sorted by code, so the rows can be compared directly with a list of the
// expected pupils.
const QString kCodes = QStringLiteral("[report]\ntable = alu\nsort = m1\n[columns]\nm1\n");

TEST_F(ReportModelTest, FiltersSelectByBoundValues)
{
    struct Case {
        const char* name;
        QList<ReportFilter> filters;
        QStringList codes;
    };
    // MAR* finds MARIA SILVA and MARCOS but not MÁRCIA, because accents count. Between includes
    // both ends: 31/12/2025 (0003) and 15/01/2026 (0001) are selected along with 01/01/2026
    // (0005). As plain text 01/01/2026 would sort before 31/12/2025 and be lost. The column may
    // also be written with its table name, or in another letter case.
    const QList<Case> cases{
        {"equal, letter case aside", {filter("m13", Op::Equal, "ativo")}, {"0001", "0005"}},
        {"equal to nothing: empty or no value", {filter("alu.m13", Op::Equal, "")}, {"0003", "0004"}},
        {"like a prefix, accents count", {filter("m2", Op::Like, "MAR*")}, {"0001", "0002"}},
        {"like anywhere", {filter("m2", Op::Like, "*maria*")}, {"0001", "0003"}},
        {"like one character", {filter("m2", Op::Like, "M?RCOS")}, {"0002"}},
        {"like takes SQL wildcards as text", {filter("m2", Op::Like, "MAR%")}, {}},
        {"between dates held as text", {filter("m4", Op::Between, QDate(2025, 12, 31), QDate(2026, 1, 15))},
         {"0001", "0003", "0005"}},
        {"between texts", {filter("m1", Op::Between, "0002", "0004")}, {"0002", "0003", "0004"}},
        {"a quote is only a value", {filter("m1", Op::Equal, "0001' OR '1'='1")}, {}},
        {"every filter applies", {filter("M13", Op::Equal, "ATIVO"), filter("m2", Op::Like, "M*")}, {"0001", "0005"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(build(kCodes, QStringLiteral("ALU.Mdb"), c.filters)), c.codes) << c.name;
}

TEST_F(ReportModelTest, FiltersOnDateAndMoneyColumnsTakeDatesAndAmountsInAnyForm)
{
    const Connection db = folder.open(QStringLiteral("CAIXA1.Mdb"));
    const QString sql = QStringLiteral("INSERT INTO CADA (CODIGO, A1, A5) VALUES (?, ?, ?)");
    // In this table dates are stored year first and amounts as whole cents, so 1250 is 12,50.
    db.exec(sql, {"1", "2026-02-28", 1250});
    db.exec(sql, {"2", "2026-03-01", 99900});
    db.exec(sql, {"3", "2026-03-31", 1250});
    db.exec(sql, {"4", "2026-04-01", 500});
    // No table is named, which is possible because the file has just one to choose from.
    const QString t = QStringLiteral("[report]\nsort = CODIGO\n[columns]\nCODIGO\nA1\nA5\n");
    struct Case {
        const char* name;
        QList<ReportFilter> filters;
        QStringList codes;
    };
    // A bound may be a date, a day-first text with slashes, or eight bare digits: 31032026 is read
    // as 31/03/2026. An amount may be a Money value or typed text, so "999,00" has to match the
    // stored 99900.
    const QList<Case> cases{
        {"dates", {filter("A1", Op::Between, QDate(2026, 3, 1), QDate(2026, 3, 31))}, {"2", "3"}},
        {"day-first texts", {filter("A1", Op::Between, "01/03/2026", "31032026")}, {"2", "3"}},
        {"one day", {filter("A1", Op::Equal, QDate(2026, 4, 1))}, {"4"}},
        {"an amount", {filter("A5", Op::Equal, QVariant::fromValue(Money::fromCents(1250)))}, {"1", "3"}},
        {"an amount typed", {filter("A5", Op::Equal, "999,00")}, {"2"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rows(build(t, QStringLiteral("CAIXA1.Mdb"), c.filters)), c.codes) << c.name;
    const ReportContent all = build(t, QStringLiteral("CAIXA1.Mdb"));
    // Without any format in the template, both columns are still shown in local form, and the
    // money column is aligned to the right.
    EXPECT_EQ(rows(all, 1), (QStringList{"28/02/2026", "01/03/2026", "31/03/2026", "01/04/2026"}));
    EXPECT_EQ(rows(all, 2), (QStringList{"12,50", "999,00", "12,50", "5,00"}));
    EXPECT_EQ(all.columns[2].align, Align::Right);
    EXPECT_EQ(all.columns[1].align, Align::Left);
}

TEST_F(ReportModelTest, SortingFollowsWhatTheValuesAre)
{
    const Connection db = folder.open(QStringLiteral("MOALU.MDB"));
    const QString sql = QStringLiteral("INSERT INTO MOALU (NUMERO, m2, P5) VALUES (?, ?, ?)");
    // The amounts are texts chosen so that the two orders differ: by value they run empty, 99,00,
    // 100, 1.250,00, while as text 1.250,00 would come before 100.
    db.exec(sql, {"1", "AZUL", "1.250,00"});
    db.exec(sql, {"2", "abc", "99,00"});
    db.exec(sql, {"3", "ÁGUA", "100"});
    db.exec(sql, {"4", "Zeca", ""});
    struct Case {
        QString file;
        QString tmpl;
        QStringList order;
    };
    // Ignoring letter case and accents, the names run abc, ÁGUA, AZUL, Zeca, hence 2, 3, 1, 4. In
    // the descending date case the two empty dates come last, and m1 still orders them upwards,
    // 0004 before 0005, because desc applies to m3 alone.
    const QList<Case> cases{
        // Birth dates held as text, in calendar order, the empty one first.
        {"ALU.Mdb", "[report]\nsort = m3\n[columns]\nm1\nm3 | Nasc. | 5 | left | date\n",
         {"0004", "0005", "0003", "0001", "0002"}},
        {"ALU.Mdb", "[report]\nsort = m3 desc, m1\n[columns]\nm1\nm3 | Nasc. | 5 | left | date\n",
         {"0002", "0001", "0003", "0004", "0005"}},
        // The same column shown as text sorts as text.
        {"ALU.Mdb", "[report]\nsort = m3, m1\n[columns]\nm1\nm3\n", {"0004", "0005", "0001", "0002", "0003"}},
        {"MOALU.MDB", "[report]\nsort = P5\n[columns]\nNUMERO\nP5 | Valor | 5 | right | money\n", {"4", "2", "3", "1"}},
        {"MOALU.MDB", "[report]\nsort = m2\n[columns]\nNUMERO\n", {"2", "3", "1", "4"}},
        // No order asked: the file's order.
        {"MOALU.MDB", "[report]\n[columns]\nNUMERO\n", {"1", "2", "3", "4"}},
    };
    for (const Case& c : cases) EXPECT_EQ(rows(build(c.tmpl, c.file)), c.order) << c.tmpl.toStdString();
}

TEST_F(ReportModelTest, GroupsCarryTheirHeadingCountAndSums)
{
    const Connection db = folder.open(QStringLiteral("MOALU.MDB"));
    const QString sql = QStringLiteral("INSERT INTO MOALU (NUMERO, m2, P1, P5) VALUES (?, ?, ?, ?)");
    db.exec(sql, {"0001", "ANA", "NATAÇÃO", "100,00"});
    db.exec(sql, {"0002", "BIA", "MUSCULAÇÃO", "1.000,50"});
    // The lower-case spelling tests that this row joins the NATAÇÃO group of ANA instead of
    // starting a third one.
    db.exec(sql, {"0003", "CAIO", "natação", "50"});
    db.exec(sql, {"0004", "DIO", "MUSCULAÇÃO", "abc"});
    // The sort names only m2, but the rows must be brought together by P1 first, with m2 giving
    // the order inside a group.
    const ReportContent c = build(QStringLiteral("[report]\nsort = m2\n"
                                                 "[columns]\nm2 | Nome | 20\nP5 | Valor | 8 | | money\n"
                                                 "[group]\nfield = P1\nheading = Modalidade: {P1}\n"
                                                 "footer = {count} aluno(s), {sum:P5}\nsum = P5\n"
                                                 "[totals]\nlabel = Total: {count}\nsum = P5\nline = Média: nenhuma\n"),
                                  QStringLiteral("MOALU.MDB"));
    using K = ListItem::Kind;
    QList<K> kinds;
    // Checking the sequence of kinds first fixes the positions that the index checks below rely
    // on.
    for (const ListItem& item : c.items) kinds << item.kind;
    EXPECT_EQ(kinds, (QList<K>{K::GroupHeading, K::Row, K::Row, K::GroupFooter, K::GroupHeading, K::Row, K::Row,
                               K::GroupFooter, K::TotalRow, K::Line}));
    EXPECT_EQ(c.items[0].text, QStringLiteral("Modalidade: MUSCULAÇÃO"));
    // The count includes DIO, but the sum leaves out the amount "abc", so it stays at 1.000,50.
    EXPECT_EQ(c.items[3].text, QStringLiteral("2 aluno(s), 1.000,50"));
    // The sum is given twice: inside the footer text, and as a cell under its own column, with the
    // name column left empty.
    EXPECT_EQ(c.items[3].cells, (QStringList{QString(), QStringLiteral("1.000,50")}));
    // Letter case does not split a group.
    EXPECT_EQ(c.items[4].text, QStringLiteral("Modalidade: NATAÇÃO"));
    EXPECT_EQ(c.items[6].cells, (QStringList{QStringLiteral("CAIO"), QStringLiteral("50,00")}));
    // 100,00 from ANA plus 50 from CAIO.
    EXPECT_EQ(c.items[7].cells.value(1), QStringLiteral("150,00"));
    EXPECT_EQ(c.items[8].text, QStringLiteral("Total: 4"));
    // The grand total adds the group sums, 1.000,50 and 150,00; the label still counts all four
    // rows.
    EXPECT_EQ(c.items[8].cells.value(1), QStringLiteral("1.150,50"));
    EXPECT_EQ(c.items[9].text, QStringLiteral("Média: nenhuma"));
    // A text that is no amount shows as stored.
    EXPECT_EQ(c.items[2].cells.value(1), QStringLiteral("abc"));
}

TEST_F(ReportModelTest, ACountTakesTheSingularWordForOneOnly)
{
    const QString t = QStringLiteral("[report]\ntable = alu\nsort = m1\n[columns]\nm1\n"
                                     "[totals]\nlabel = Total ({count:aluno|alunos}; {count})\n");
    const struct {
        const char* upTo;  // the last code selected, from 0001
        const char* label;
    } cases[] = {{"0000", "Total (0 alunos; 0)"}, {"0001", "Total (1 aluno; 1)"}, {"0002", "Total (2 alunos; 2)"}};
    // The upper bound 0000 lies below 0001 and selects nobody. The totals line must still appear
    // then, and zero takes the plural.
    for (const auto& c : cases) {
        const ReportContent content = build(t, QStringLiteral("ALU.Mdb"), {filter("m1", Op::Between, "0001", c.upTo)});
        // last() must not be called on an empty list, so the test stops here if nothing was
        // produced.
        ASSERT_FALSE(content.items.isEmpty()) << c.upTo;
        EXPECT_EQ(content.items.last().text, QString::fromUtf8(c.label));
    }
}

TEST_F(ReportModelTest, HeadingTextsFillTheirPlaceholders)
{
    // Field slots in headings are filled from the first row, here MARIA SILVA. Doubled braces
    // stand for literal ones, and a column may combine several fields with fixed text between
    // them.
    const QString t = QStringLiteral("[report]\ntable = alu\nsort = m1\ntitle = Alunos de {gym}\n"
                                     "subtitle = Período: {formula1}\nsubtitle = Primeiro: {m2} em {today}\n"
                                     "subtitle = {{chaves}} sem marcadores\nsubtitle = {m5} {formula2}\n"
                                     "[columns]\n{m16} - {m17} | Cidade\n");
    // The map key is the number in the slot: 1 fills {formula1}. {formula2} is not supplied and m5
    // is empty, so the fourth subtitle disappears.
    const ReportContent with = build(t, QStringLiteral("ALU.Mdb"), {}, {{1, QStringLiteral("01/12/2026 ATE 31/12/2026")}});
    EXPECT_EQ(with.title, QStringLiteral("Alunos de ACADEMIA"));
    EXPECT_EQ(with.subtitles, (QStringList{QStringLiteral("Período: 01/12/2026 ATE 31/12/2026"),
                                           QStringLiteral("Primeiro: MARIA SILVA em 10/12/2026"),
                                           QStringLiteral("{chaves} sem marcadores")}));
    EXPECT_EQ(rows(with).first(), QStringLiteral("SÃO PAULO - SP"));
    EXPECT_EQ(with.printedOn, QStringLiteral("10/12/2026"));
    // A heading line whose slots are all empty is left out.
    const ReportContent without = build(t, QStringLiteral("ALU.Mdb"));
    // Now {formula1} is empty too, so the period line goes as well. The line with literal braces
    // has no slots and therefore stays.
    EXPECT_EQ(without.subtitles.size(), 2);
    EXPECT_TRUE(without.subtitles.first().startsWith(QStringLiteral("Primeiro:")));
}

TEST_F(ReportModelTest, RecordsLeaveOutEmptyTextLinesButKeepTheirFields)
{
    // One block line mixes a label cell with a field cell, one is a field alone and one is fixed
    // text, so the rule for leaving lines out is tried on each sort.
    const ReportContent c = build(QStringLiteral("[report]\ntable = alu\nlayout = block\nsort = m1\n"
                                                 "[block]\n== {m2}\n!Cidade: | {m16}\n{m17}\nFixo\n"),
                                  QStringLiteral("ALU.Mdb"), {filter("m1", Op::Between, "0003", "0004")});
    ASSERT_EQ(c.records.size(), 2);
    EXPECT_EQ(c.records[0].lines.size(), 4);
    EXPECT_EQ(c.records[0].lines[0].cells[0].text, QStringLiteral("ANAMARIA"));
    EXPECT_EQ(c.records[0].lines[2].cells[0].text, QStringLiteral("RJ"));
    const Record& joao = c.records[1];
    // JOÃO has neither city nor state. The labelled city line stays with an empty value, while the
    // line holding only {m17} is dropped, leaving 3 lines instead of ANAMARIA's 4.
    ASSERT_EQ(joao.lines.size(), 3);
    EXPECT_EQ(joao.lines[1].kind, BlockLine::Kind::Cells);
    EXPECT_EQ(joao.lines[1].cells[1].text, QString());
    EXPECT_TRUE(joao.lines[1].cells[0].bold);
    // With the state line gone, the fixed text moves up from index 3 to index 2.
    EXPECT_EQ(joao.lines[2].cells[0].text, QStringLiteral("Fixo"));
}

TEST_F(ReportModelTest, AFaultOfTemplateOrDataIsToldEvenWhenNoRowIsSelected)
{
    // Matches no pupil, so the faults below have to be found by checking the template against the
    // table and not while filling in rows.
    const QList<ReportFilter> none{filter("m1", Op::Equal, "9999")};
    // A file of two tables (the shipped ones that have two are behind passwords).
    QFile(folder.file(QStringLiteral("DUAS.Mdb"))).open(QIODevice::WriteOnly);
    {
        // The connection lives only inside this block, so it is gone before the reports open the
        // file.
        const Connection db = Connection::open(folder.data(), QStringLiteral("DUAS.Mdb"));
        db.exec(QStringLiteral("CREATE TABLE usuarios (cartao TEXT)"));
        db.exec(QStringLiteral("CREATE TABLE lista01 (cartao TEXT)"));
    }
    struct Case {
        QString tmpl;
        QString file;
        QString error;
    };
    // The unknown field is tried as a column, as a sort key and inside a total's sum, because each
    // place needs its own check. Message texts are compared in full, including the table and file
    // names they quote. The last case passes an empty file name, which has a message of its own.
    const QList<Case> cases{
        {"[report]\ntable = alu\n[columns]\nm27\n", "ALU.Mdb",
         "O campo m27, usado pelo modelo, não existe na tabela alu de ALU.Mdb."},
        {"[report]\ntable = alu\nsort = m99\n[columns]\nm1\n", "ALU.Mdb",
         "O campo m99, usado pelo modelo, não existe na tabela alu de ALU.Mdb."},
        {"[report]\ntable = alu\n[columns]\nm1\n[totals]\nlabel = {sum:xx}\n", "ALU.Mdb",
         "O campo xx, usado pelo modelo, não existe na tabela alu de ALU.Mdb."},
        {"[report]\ntable = alu\ntitle = {m2:euro}\n[columns]\nm1\n", "ALU.Mdb", "Tipo desconhecido no modelo: {m2:euro}."},
        {"[report]\ntable = alu\n[columns]\nm1\n[totals]\nlabel = {count:aluno}\n", "ALU.Mdb",
         "Contagem mal escrita no modelo: {count:aluno} (use {count:singular|plural})."},
        {"[report]\ntable = alu\n[columns]\nm1\n[totals]\nlabel = {count:aluno|}\n", "ALU.Mdb",
         "Contagem mal escrita no modelo: {count:aluno|} (use {count:singular|plural})."},
        {"[report]\ntable = alu\ntitle = {m2\n[columns]\nm1\n", "ALU.Mdb", "Chave \"{\" sem fechamento no modelo: {m2"},
        {"[report]\ntable = aluno\n[columns]\nm1\n", "ALU.Mdb", "A tabela aluno não existe no arquivo ALU.Mdb."},
        {"[report]\n[columns]\ncartao\n", "DUAS.Mdb",
         "O arquivo DUAS.Mdb tem mais de uma tabela; o modelo deve indicar qual."},
        {"[report]\ntable = alu\n[columns]\nm1\n", "NAOHA.Mdb",
         "O arquivo de dados NAOHA.Mdb não foi encontrado na pasta do programa.\n"
         "Restaure um backup que tenha esse arquivo ou reinstale o programa."},
        {"[report]\ntable = alu\n[columns]\nm1\n", "", "O relatório não indica o arquivo de dados."},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(c.tmpl, c.file, none), c.error) << c.tmpl.toStdString();
}

TEST_F(ReportModelTest, TemplatesAreReadFromTheDataFolderInAnyLetterCase)
{
    // The file is written as Lista.RPT and asked for as lista.rpt, so the lookup must ignore
    // letter case even where the file system does not.
    folder.writeText(QStringLiteral("Lista.RPT"), "[report]\ntable = alu\n[columns]\nm1\n");
    QString error;
    EXPECT_TRUE(loadTemplate(folder.data(), QStringLiteral("lista.rpt"), &error)) << error.toStdString();
    EXPECT_FALSE(loadTemplate(folder.data(), QStringLiteral("outra.rpt"), &error));
    // The message repeats the name as it was asked for.
    EXPECT_EQ(error, QStringLiteral("Modelo de relatório não encontrado: outra.rpt"));
}

}  // namespace
