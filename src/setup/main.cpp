// Lays a ready data folder: korvanel-setup DIR [--nome N] [--fone F]
// [--endereco1 E] [--endereco2 E] [--cnpj C]. Existing files are kept; on a
// folder that already has the gym's record the given details are written
// into it instead.
#include "common/DataSchema.h"
#include "data/Database.h"
#include "shell/GymRecordChanges.h"
#include "widgets/Pictures.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

namespace {

// Exit code 1 stands for refused details or failed work; a command line that cannot be used ends
// with 2.
int fail(const QString& message)
{
    std::fprintf(stderr, "erro: %s\n", qPrintable(message));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // The pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform while this object is built, so the variable must be set before it; a
    // value the user has set is respected.
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    // Qt's own help and errors speak English: the tool words its own, as the program does.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra esta ajuda."));
    const QCommandLineOption name(QStringLiteral("nome"), QStringLiteral("Nome da academia."), QStringLiteral("nome"));
    const QCommandLineOption phone(QStringLiteral("fone"), QStringLiteral("Telefone."), QStringLiteral("fone"));
    const QCommandLineOption addr1(QStringLiteral("endereco1"), QStringLiteral("Endereço, linha 1."), QStringLiteral("texto"));
    const QCommandLineOption addr2(QStringLiteral("endereco2"), QStringLiteral("Endereço, linha 2."), QStringLiteral("texto"));
    const QCommandLineOption tax(QStringLiteral("cnpj"), QStringLiteral("CNPJ ou CPF."), QStringLiteral("numero"));
    // The same list feeds the parser and the usage text, so an option added here is both accepted
    // and explained.
    const QList<QCommandLineOption> options{help, name, phone, addr1, addr2, tax};
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("pasta"), QStringLiteral("Pasta de dados (a pasta do programa)."));
    const auto usage = [&options] {
        QString text = QStringLiteral(
            "Uso: korvanel-setup [opções] pasta\n\n"
            "Prepara a pasta de dados do Korvanel. Numa pasta já preparada, grava no cadastro da academia\n"
            "os dados informados (--nome também em site.txt) e deixa o resto como está.\n\n"
            "Argumentos:\n"
            "  pasta                Pasta de dados (a pasta do programa).\n\n"
            "Opções:\n");
        for (const QCommandLineOption& o : options) {
            QStringList names;
            // One-letter names take a single dash and longer ones two, giving "-h, --help".
            for (const QString& n : o.names()) names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
            QString left = names.join(QStringLiteral(", "));
            if (!o.valueName().isEmpty()) left += QStringLiteral(" <%1>").arg(o.valueName());
            // The negative width pads on the right to 20 columns: "--endereco1 <texto>" has 19
            // characters and gets one blank. A longer entry would not be cut, but would push its
            // description out of line.
            text += QStringLiteral("  %1 %2\n").arg(left, -20).arg(o.description());
        }
        return text;
    };
    // parse() only reports a failure, where process() would print Qt's own message and exit. When
    // no option is unknown, the failure is told as a missing value.
    if (!parser.parse(app.arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        const QString problem = unknown.isEmpty() ? QStringLiteral("falta o valor de uma opção.")
                                                  : QStringLiteral("opção desconhecida: %1.").arg(unknown.first());
        std::fprintf(stderr, "erro: %s\n\n%s", qPrintable(problem), qPrintable(usage()));
        return 2;
    }
    // Tested before the folder is demanded, so the help can be asked for alone. It goes to
    // standard output with code 0, while the usage shown after an error goes to standard error.
    if (parser.isSet(help)) {
        std::printf("%s", qPrintable(usage()));
        return 0;
    }
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "erro: informe uma pasta de dados.\n\n%s", qPrintable(usage()));
        return 2;
    }
    const QString folderPath = parser.positionalArguments().first();

    kv::shell::GymDetailsChange change;
    // An option left out gives nullopt and one given blank gives an empty string: without --fone
    // the phone is not part of the change, with --fone "" it is, as an empty value. Surrounding
    // blanks are dropped, so " 123 " becomes "123".
    auto given = [&parser](const QCommandLineOption& o) {
        return parser.isSet(o) ? std::optional<QString>(parser.value(o).trimmed()) : std::nullopt;
    };
    change.name = given(name);
    change.phone = given(phone);
    change.address1 = given(addr1);
    change.address2 = given(addr2);
    change.taxNumber = given(tax);
    // Checked before anything is laid or written.
    if (const QString problem = kv::shell::gymDetailsProblem(change); !problem.isEmpty())
        return fail(problem + QStringLiteral(" Nada foi gravado."));

    // Must be looked up before layDataFolder() runs; afterwards a file just laid could not be told
    // from one that was there before.
    const bool alreadyLaid = kv::DataFolder(folderPath).find(QStringLiteral("NOME.Mdb")).has_value();
    kv::schema::GymDetails gym;
    // Without --nome the name that GymDetails starts with stays; the other details left out become
    // empty.
    gym.name = change.name.value_or(gym.name);
    gym.phone = change.phone.value_or(QString());
    gym.addressLine1 = change.address1.value_or(QString());
    gym.addressLine2 = change.address2.value_or(QString());
    gym.taxNumber = change.taxNumber.value_or(QString());

    // An empty error is the sign of success, and only then are the menu pictures laid.
    const auto result = kv::schema::layDataFolder(folderPath, gym);
    if (result.error.isEmpty())
        for (const QString& f : kv::shell::layMenuPictures(folderPath)) std::printf("criado: %s\n", qPrintable(f));
    // Printed before the error is looked at, so that the user learns which files were made even
    // when the laying stopped halfway.
    for (const QString& f : result.created) std::printf("criado: %s\n", qPrintable(f));
    for (const QString& f : result.completed) std::printf("completado: %s\n", qPrintable(f));
    if (!result.error.isEmpty()) return fail(result.error);
    // A new folder without details is finished here. A new one with details goes on to
    // writeGymDetails() like an old one, and an old one without details gets the hint below.
    if (!alreadyLaid && change.isEmpty()) return 0;

    if (change.isEmpty()) {
        std::printf("A pasta %s já estava preparada; o cadastro da academia ficou como estava.\n"
                    "Para gravar o nome, o telefone ou o CNPJ da academia, use --nome, --fone ou --cnpj.\n",
                    qPrintable(folderPath));
        return 0;
    }
    QList<kv::shell::GymDetailWritten> written;
    try {
        written = kv::shell::writeGymDetails(kv::DataFolder(folderPath), change);
    } catch (const kv::DbError& e) {
        return fail(e.message());
    }
    // A folder laid now was laid with the details given: each is said as recorded.
    for (const auto& w : written)
        std::printf("%s: %s = %s\n", !alreadyLaid ? "gravado" : w.changed ? "alterado" : "sem mudança", qPrintable(w.what),
                    qPrintable(w.value));
    // A detail that already had the given value is told as "sem mudança" and still counts as
    // success.
    return 0;
}
