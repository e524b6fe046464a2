// korvanel-fill DIR [--members N] [--today dd/mm/yyyy]: a data folder of a large gym.
#include "bench/GymFill.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    kv::bench::FillOptions options;
    QString folder;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--members") && i + 1 < args.size()) options.members = args[++i].toInt();
        else if (args[i] == QLatin1String("--today") && i + 1 < args.size())
            options.today = QDate::fromString(args[++i], QStringLiteral("dd/MM/yyyy"));
        else folder = args[i];
    }
    if (folder.isEmpty() || options.members <= 0) {
        std::fprintf(stderr, "uso: korvanel-fill PASTA [--members N] [--today dd/mm/aaaa]\n");
        return 2;
    }
    if (QDir(folder).exists() && !QDir(folder).isEmpty()) {
        std::fprintf(stderr, "A pasta %s não está vazia.\n", qPrintable(folder));
        return 1;
    }
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    try {
        const auto c = kv::bench::fillGym(QDir(folder).absolutePath(), options);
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
