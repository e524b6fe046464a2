#include "base/TextFiles.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace kv;
using kv::test::bytesOf;
using kv::test::TestFolder;

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun run(const QStringList& arguments)
{
    QProcess p;
    p.start(QStringLiteral(KV_SETUP_TOOL), arguments);
    p.waitForFinished(60000);
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardOutput()), QString::fromLocal8Bit(p.readAllStandardError())};
}

ToolRun setup(const QString& folder, const QStringList& options)
{
    return run(QStringList{folder} + options);
}

QString record(const TestFolder& f, const char* column)
{
    return f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT %1 FROM NOME").arg(QString::fromLatin1(column)));
}

// A laid folder whose gym keeps an address, blocking days and a second line in site.txt.
struct LaidFolder : TestFolder {
    LaidFolder()
    {
        exec(QStringLiteral("NOME.Mdb"), QStringLiteral("UPDATE NOME SET N3 = 'RUA A, 10', x10 = '5'"));
        writeText(QStringLiteral("site.txt"), "ACADEMIA\r\nwww.exemplo.com.br\r\n");
    }
};

TEST(SetupTool, AnExistingFolderTakesTheGivenDetailsAndSaysWhatChanged)
{
    LaidFolder f;
    const QByteArray members = bytesOf(f.file(QStringLiteral("ALU.Mdb")));
    const ToolRun run = setup(f.path(), {QStringLiteral("--nome"), QStringLiteral("ACADEMIA XYZ"), QStringLiteral("--fone"),
                                     QStringLiteral("(11)1234-5678"), QStringLiteral("--cnpj"),
                                     QStringLiteral("11.222.333/0001-81")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(record(f, "N1"), QStringLiteral("ACADEMIA XYZ"));
    EXPECT_EQ(record(f, "N2"), QStringLiteral("(11)1234-5678"));
    EXPECT_EQ(record(f, "N5"), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(record(f, "N3"), QStringLiteral("RUA A, 10"));
    EXPECT_EQ(record(f, "x10"), QStringLiteral("5"));
    EXPECT_EQ(f.value(QStringLiteral("NOME.Mdb"), QStringLiteral("SELECT count(*) FROM NOME")), QStringLiteral("1"));
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("site.txt"))), QByteArray("ACADEMIA XYZ\r\nwww.exemplo.com.br\r\n"));
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("ALU.Mdb"))), members);
    for (const char* line : {"alterado: nome = ACADEMIA XYZ", "alterado: telefone = (11)1234-5678",
                             "alterado: CNPJ ou CPF = 11.222.333/0001-81", "alterado: site.txt = ACADEMIA XYZ"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(line))) << line << "\n" << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("endereço")));

    // Only the phone, and a CPF: the name and site.txt stay; the same value again is no change.
    const ToolRun again = setup(f.path(), {QStringLiteral("--fone"), QStringLiteral("(11)1234-5678"), QStringLiteral("--cnpj"),
                                       QStringLiteral("529.982.247-25")});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(record(f, "N1"), QStringLiteral("ACADEMIA XYZ"));
    EXPECT_EQ(record(f, "N5"), QStringLiteral("529.982.247-25"));
    EXPECT_TRUE(again.out.contains(QStringLiteral("sem mudança: telefone = (11)1234-5678"))) << again.out.toStdString();
    EXPECT_TRUE(again.out.contains(QStringLiteral("alterado: CNPJ ou CPF = 529.982.247-25"))) << again.out.toStdString();
    EXPECT_FALSE(again.out.contains(QStringLiteral("site.txt")));
}

TEST(SetupTool, AnExistingFolderWithoutDetailsIsLeftAndSaidToBeLaid)
{
    LaidFolder f;
    const QByteArray gym = bytesOf(f.file(QStringLiteral("NOME.Mdb")));
    const QByteArray site = bytesOf(f.file(QStringLiteral("site.txt")));
    const ToolRun run = setup(f.path(), {});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("já estava preparada"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("--nome"))) << run.out.toStdString();
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("NOME.Mdb"))), gym);
    EXPECT_EQ(bytesOf(f.file(QStringLiteral("site.txt"))), site);
}

TEST(SetupTool, DetailsThatCannotBeStoredAreRefusedAndNothingIsWritten)
{
    struct Case {
        QStringList options;
        const char* says;
    };
    const Case cases[] = {
        {{QStringLiteral("--cnpj"), QStringLiteral("11.222.333/0001-82")}, "dígitos verificadores"},
        {{QStringLiteral("--cnpj"), QStringLiteral("529.982.247-26")}, "CPF"},
        {{QStringLiteral("--cnpj"), QStringLiteral("111.111.111-11")}, "não é válido"},
        {{QStringLiteral("--cnpj"), QStringLiteral("12.345")}, "14"},
        {{QStringLiteral("--cnpj"), QStringLiteral("11.222.333/0001-8X")}, "só pode ter números"},
        {{QStringLiteral("--nome"), QStringLiteral("   ")}, "nome da academia"},
    };
    for (const Case& c : cases) {
        LaidFolder f;
        const QByteArray gym = bytesOf(f.file(QStringLiteral("NOME.Mdb")));
        const QByteArray site = bytesOf(f.file(QStringLiteral("site.txt")));
        // Given with a valid name, the bad detail still stops the whole run.
        const ToolRun run = setup(f.path(), QStringList{QStringLiteral("--nome"), QStringLiteral("ACADEMIA XYZ")} + c.options);
        EXPECT_EQ(run.exitCode, 1) << c.options.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
        EXPECT_EQ(bytesOf(f.file(QStringLiteral("NOME.Mdb"))), gym) << c.options.join(' ').toStdString();
        EXPECT_EQ(bytesOf(f.file(QStringLiteral("site.txt"))), site) << c.options.join(' ').toStdString();
    }

    // A new folder is not laid either.
    TestFolder empty{TestFolder::Empty{}};
    const QString fresh = empty.file(QStringLiteral("nova"));
    EXPECT_EQ(setup(fresh, {QStringLiteral("--cnpj"), QStringLiteral("123")}).exitCode, 1);
    EXPECT_FALSE(QDir(fresh).exists());
}

// The tool speaks Portuguese, as the program does: its help, and its words
// for a command line it cannot take, which lay nothing.
TEST(SetupTool, HelpAndCommandLineFaultsArePortuguese)
{
    const ToolRun help = run({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* words : {"Uso: korvanel-setup [opções] pasta", "Opções:", "Mostra esta ajuda.", "--nome <nome>",
                              "Nome da academia.", "--cnpj <numero>", "Pasta de dados"})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(words))) << words << "\n" << help.out.toStdString();

    TestFolder empty{TestFolder::Empty{}};
    const QString fresh = empty.file(QStringLiteral("nova"));
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{fresh, QStringLiteral("--cor"), QStringLiteral("azul")}, "erro: opção desconhecida: cor."},
        {{fresh, QStringLiteral("--nome")}, "erro: falta o valor de uma opção."},
        {{}, "erro: informe uma pasta de dados."},
    };
    for (const auto& c : cases) {
        const ToolRun r = run(c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("Uso: korvanel-setup"))) << r.err.toStdString();
        EXPECT_FALSE(QDir(fresh).exists());
    }
    for (const ToolRun& r : {help, run({})})
        for (const char* english : {"Usage", "Options", "Arguments", "Displays"})
            EXPECT_FALSE((r.out + r.err).contains(QString::fromLatin1(english))) << english;
}

}  // namespace
