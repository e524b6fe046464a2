/*
 * Decides how the program starts from two stored values: the layout row in lay.Mdb and, for layout
 * "1", the entry password. It also words the message for a data file that lacks its row, and reads
 * and stores the layout itself.
 */
#include "shell/StartupRules.h"

#include "common/DataSchema.h"
#include "data/Database.h"
#include "data/RecordTable.h"
#include "shell/ScreenPasswords.h"

#include <QDir>

namespace kv::shell {

namespace {

struct Layout {
    QString layout;
};

// columns: the layout file, whose first row says which main window opens
const FieldColumn<Layout> kLayoutColumns[] = {{"lay", &Layout::layout}};
const RecordTable<Layout> kLayout("lay.Mdb", "lay", kLayoutColumns, {});
// end columns

}  // namespace

StartupRoute decideStartup(const DataFolder& folder)
{
    const std::optional<QString> layout = readLayout(folder);
    if (!layout) return StartupRoute::LayoutRowMissing;
    if (layout == QLatin1String("2")) return StartupRoute::SecondMainWindow;
    if (layout != QLatin1String("1")) return StartupRoute::StayOnStartWindow;

    // Reached for layout "1" alone, so with any other layout the passwords file is not opened and
    // its absence does not stop the start.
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
    // Both values go through one arg call, which fills the markers in a single pass: a "%1" inside
    // the folder's path stays as it is.
    return QStringLiteral("O Korvanel não pode começar: %1 (a pasta de dados não foi preparada por inteiro).\n"
                          "Execute o programa de instalação nesta pasta para completá-la; nenhum dado é apagado:\n"
                          "korvanel-setup \"%2\"")
        .arg(lacking, QDir::toNativeSeparators(folder.path()));
}

}  // namespace kv::shell

namespace kv::shell {

std::optional<QString> readLayout(const DataFolder& folder)
{
    const auto stored = kLayout.find(Connection::open(folder, kLayout.file()), {});
    if (!stored) return std::nullopt;
    return stored->layout;
}

// The text is stored unchecked; anything but "1" or "2" sends the next start to StayOnStartWindow.
bool writeLayout(const DataFolder& folder, const QString& layout)
{
    return kLayout.update(Connection::open(folder, kLayout.file()), {layout});
}

}  // namespace kv::shell
