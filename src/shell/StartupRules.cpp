#include "shell/StartupRules.h"

#include "common/DataSchema.h"
#include "data/Database.h"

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

    const Connection cdse =
        Connection::open(folder, QStringLiteral("CDSE.Mdb"), schema::passwordsFilePassword());
    Rows rows = cdse.query(QStringLiteral("SELECT * FROM CDSEN WHERE CODIGO = ?"), {QStringLiteral("1")});
    if (!rows.next()) return StartupRoute::PasswordRecordMissing;
    if (rows.isNull(QStringLiteral("A20"))) return StartupRoute::EndSilently;
    return rows.text(QStringLiteral("A20")).isEmpty() ? StartupRoute::MainWindow : StartupRoute::EntryPassword;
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
