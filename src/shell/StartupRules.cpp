#include "shell/StartupRules.h"

#include "common/DataSchema.h"
#include "data/Database.h"
#include "shell/ScreenPasswords.h"

#include <QDir>

namespace kv::shell {

StartupRoute decideStartup(const DataFolder& folder)
{
    QString layout;
    {
        const Connection lay = Connection::open(folder, QStringLiteral("lay.Mdb"));
        Rows rows = lay.query(QStringLiteral("SELECT * FROM lay"));
        if (!rows.next()) return StartupRoute::LayoutRowMissing;
        layout = rows.text(QStringLiteral("lay"));
    }
    if (layout == QLatin1String("2")) return StartupRoute::SecondMainWindow;
    if (layout != QLatin1String("1")) return StartupRoute::StayOnStartWindow;

    switch (readEntryPassword(folder).state) {
    case ScreenPassword::State::NoRecord: return StartupRoute::PasswordRecordMissing;
    case ScreenPassword::State::NoValue: return StartupRoute::EndSilently;
    case ScreenPassword::State::Open: return StartupRoute::MainWindow;
    case ScreenPassword::State::Set: return StartupRoute::EntryPassword;
    }
    return StartupRoute::EntryPassword;
}

QString startupProblem(StartupRoute route, const DataFolder& folder)
{
    QString lacking;
    if (route == StartupRoute::LayoutRowMissing)
        lacking = QStringLiteral("o arquivo lay.Mdb não tem o registro do layout");
    else if (route == StartupRoute::PasswordRecordMissing)
        lacking = QStringLiteral("o arquivo CDSE.Mdb não tem o registro das senhas");
    else
        return {};
    return QStringLiteral("O Korvanel não pode começar: %1 (a pasta de dados não foi preparada por inteiro).\n"
                          "Execute o programa de instalação nesta pasta para completá-la; nenhum dado é apagado:\n"
                          "korvanel-setup \"%2\"")
        .arg(lacking, QDir::toNativeSeparators(folder.path()));
}

}  // namespace kv::shell

namespace kv::shell {

std::optional<QString> readLayout(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, QStringLiteral("lay.Mdb"));
    Rows rows = db.query(QStringLiteral("SELECT * FROM lay ORDER BY rowid"));
    if (!rows.next()) return std::nullopt;
    return rows.text(QStringLiteral("lay"));
}

bool writeLayout(const DataFolder& folder, const QString& layout)
{
    const Connection db = Connection::open(folder, QStringLiteral("lay.Mdb"));
    return db.exec(QStringLiteral("UPDATE lay SET lay = ? WHERE rowid = (SELECT min(rowid) FROM lay)"), {layout}) > 0;
}

}  // namespace kv::shell
