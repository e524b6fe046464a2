// Lays a ready data folder: korvanel-setup DIR [--nome N] [--fone F]
// [--endereco1 E] [--endereco2 E] [--cnpj C]. Existing files are kept.
#include "common/DataSchema.h"

#include <QCommandLineParser>
#include "widgets/Pictures.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    // The pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prepara a pasta de dados do Korvanel."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("pasta"), QStringLiteral("Pasta de dados (a pasta do programa)."));
    const QCommandLineOption name(QStringLiteral("nome"), QStringLiteral("Nome da academia."), QStringLiteral("nome"));
    const QCommandLineOption phone(QStringLiteral("fone"), QStringLiteral("Telefone."), QStringLiteral("fone"));
    const QCommandLineOption addr1(QStringLiteral("endereco1"), QStringLiteral("Endereço, linha 1."), QStringLiteral("texto"));
    const QCommandLineOption addr2(QStringLiteral("endereco2"), QStringLiteral("Endereço, linha 2."), QStringLiteral("texto"));
    const QCommandLineOption tax(QStringLiteral("cnpj"), QStringLiteral("CNPJ ou CPF."), QStringLiteral("numero"));
    parser.addOptions({name, phone, addr1, addr2, tax});
    parser.process(app);
    if (parser.positionalArguments().size() != 1) parser.showHelp(2);

    kv::schema::GymDetails gym;
    if (parser.isSet(name)) gym.name = parser.value(name);
    gym.phone = parser.value(phone);
    gym.addressLine1 = parser.value(addr1);
    gym.addressLine2 = parser.value(addr2);
    gym.taxNumber = parser.value(tax);

    const auto result = kv::schema::layDataFolder(parser.positionalArguments().first(), gym);
    if (result.error.isEmpty())
        for (const QString& f : kv::shell::layMenuPictures(parser.positionalArguments().first()))
            std::printf("criado: %s\n", qPrintable(f));
    for (const QString& f : result.created) std::printf("criado: %s\n", qPrintable(f));
    for (const QString& f : result.completed) std::printf("completado: %s\n", qPrintable(f));
    if (!result.error.isEmpty()) {
        std::fprintf(stderr, "erro: %s\n", qPrintable(result.error));
        return 1;
    }
    return 0;
}
