#include "shell/StartupRules.h"

#include "common/DataSchema.h"
#include "data/Database.h"
#include "shell/ScreenPasswords.h"

#include <QDir>

namespace kv::shell {

namespace {

// columns: the layout file, whose first row says which main window opens
const QString kLayoutFile = QStringLiteral("lay.Mdb");
const QString kLayoutColumn = QStringLiteral("lay");
const QString kReadLayout = QStringLiteral("SELECT lay FROM lay ORDER BY rowid LIMIT 1");
const QString kWriteLayout = QStringLiteral("UPDATE lay SET lay = ? WHERE rowid = (SELECT min(rowid) FROM lay)");
// end columns

}  // namespace

StartupRoute decideStartup(const DataFolder& folder)
{
    const std::optional<QString> layout = readLayout(folder);
    if (!layout) return StartupRoute::LayoutRowMissing;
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
    const Connection db = Connection::open(folder, kLayoutFile);
    Rows rows = db.query(kReadLayout);
    if (!rows.next()) return std::nullopt;
    return rows.text(kLayoutColumn);
}

bool writeLayout(const DataFolder& folder, const QString& layout)
{
    const Connection db = Connection::open(folder, kLayoutFile);
    return db.exec(kWriteLayout, {layout}) > 0;
}

}  // namespace kv::shell
