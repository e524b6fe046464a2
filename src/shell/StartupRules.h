#pragma once
#include "data/DataFolder.h"

#include <QString>
#include <optional>

namespace kv::shell {

enum class StartupRoute {
    StayOnStartWindow,      // a layout other than "1" and "2"
    SecondMainWindow,       // layout "2"
    EntryPassword,          // layout "1" with an entry password
    MainWindow,             // layout "1" without one
    EndSilently,            // layout "1" with a password field without value
    LayoutRowMissing,       // lay.Mdb without its row: a folder laid only in part
    PasswordRecordMissing,  // layout "1" and CDSE.Mdb without the password record
};

// Which first window the start shows, from the layout row and the password
// record. A missing or unreadable file throws DbError.
StartupRoute decideStartup(const DataFolder& folder);

// What the person is told when the start cannot go on for a data file that
// lacks its row (the file, and the set-up tool to run on the folder); empty
// for every other route.
QString startupProblem(StartupRoute route, const DataFolder& folder);

}  // namespace kv::shell

namespace kv::shell {

// The stored layout ("1" or "2", or another text); nothing without a row.
std::optional<QString> readLayout(const DataFolder& folder);
// Stores the layout in the existing row; answers false when there is none.
[[nodiscard]] bool writeLayout(const DataFolder& folder, const QString& layout);

}  // namespace kv::shell
