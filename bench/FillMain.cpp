// korvanel-fill DIR [--members N] [--today dd/mm/yyyy]: a data folder of a large gym.
#include "bench/GymFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>
#include <optional>

namespace {

// Turns the command line into a Request, refuses a folder that already holds entries, then hands
// folder and options to fillGym and prints its counts with the time taken. parse answers in two
// parts: an empty optional means stop, and the problem text tells a mistake from a request for
// help. The exit code is 0 after a fill or the help, 2 for bad arguments, 1 for an occupied folder
// or an exception from the fill.
const char kUsage[] =
    "uso: korvanel-fill PASTA [--members N] [--today dd/mm/aaaa]\n"
    "  Preenche PASTA (nova ou vazia) como uma academia de N alunos (50000 se omitido)\n"
    "  após vinte meses; --today é o último mês de mensalidades (hoje se omitido).\n";

struct Request {
    QString folder;
    kv::bench::FillOptions options;
};

// Anything but a folder and the known options is refused before a byte is
// written: a mistyped option once became the name of a 1 GB folder.
std::optional<Request> parse(const QStringList& args, QString& problem)
{
    // Options not given on the command line keep the defaults of FillOptions.
    Request r;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--members") || a == QLatin1String("--today")) {
            if (i + 1 >= args.size()) {
                problem = QStringLiteral("Falta o valor de %1.").arg(a);
                return std::nullopt;
            }
            // The increment steps over the value, so the loop doesn't take it for the folder.
            // Whatever follows counts as the value: "--members --today" fails as an invalid
            // number.
            const QString value = args[++i];
            if (a == QLatin1String("--members")) {
                bool ok = false;
                r.options.members = value.toInt(&ok);
                // Text that is no whole number, such as "12x", clears ok; 0 and -5 convert, so the
                // range test refuses them.
                if (!ok || r.options.members <= 0) {
                    problem = QStringLiteral("Número de alunos inválido: %1.").arg(value);
                    return std::nullopt;
                }
            } else {
                // Capital MM is the month; mm would mean minutes in a Qt format. An impossible day
                // such as 31/02/2026 gives an invalid date.
                r.options.today = QDate::fromString(value, QStringLiteral("dd/MM/yyyy"));
                if (!r.options.today.isValid()) {
                    problem = QStringLiteral("Data inválida: %1 (use dd/mm/aaaa).").arg(value);
                    return std::nullopt;
                }
            }
        } else if (a.startsWith(QLatin1Char('-'))) {
            // Help leaves problem empty, which main reads as a request for the usage text.
            if (a != QLatin1String("--help") && a != QLatin1String("-h"))
                problem = QStringLiteral("Opção desconhecida: %1.").arg(a);
            return std::nullopt;
        } else if (!r.folder.isEmpty()) {
            problem = QStringLiteral("Uma pasta só: %1 e %2.").arg(r.folder, a);
            return std::nullopt;
        } else {
            r.folder = a;
        }
    }
    if (r.folder.isEmpty()) {
        problem = QStringLiteral("Falta a pasta.");
        return std::nullopt;
    }
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString problem;
    // mid(1) drops the program's own name, which parse would otherwise take for the folder.
    const auto request = parse(app.arguments().mid(1), problem);
    if (!request) {
        if (problem.isEmpty()) {  // asked for help
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "%s\n%s", qPrintable(problem), kUsage);
        return 2;
    }
    const QString& folder = request->folder;
    // A folder that doesn't exist yet passes, and is made below with its missing parents.
    if (QDir(folder).exists() && !QDir(folder).isEmpty()) {
        std::fprintf(stderr, "A pasta %s não está vazia.\n", qPrintable(folder));
        return 1;
    }
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    try {
        const auto c = kv::bench::fillGym(QDir(folder).absolutePath(), request->options);
        std::printf("%d alunos, %d matrículas, %lld contas a receber (%lld alunos em atraso), %lld recibos, "
                    "%lld presenças em %.1f s\n",
                    c.members, c.enrolments, c.receivables, c.overdueMembers, c.receipts, c.presences,
                    timer.elapsed() / 1000.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Falha ao preencher a pasta: %s\n", e.what());
        return 1;
    }
    return 0;
}
