#pragma once
#include "access/OdbcConnection.h"
#include "access/TurnstileFeeds.h"
#include "base/Progress.h"
#include "data/DataFolder.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kv {
class MailTransport;
}

namespace kv::access {

// Where the vendor's database and the support mailbox are, from the data
// folder's "enderecos.ini" (sections [catraca] and [suporte]); a missing key
// takes the value that the set-up ships.
struct VendorFeedSettings {
    QString server;          // [catraca] servidor
    int port = 3306;         // porta
    QString user;            // usuario
    QString password;        // senha
    // espera: the seconds the server may take to take the connection, and
    // then to answer each statement, before it is given up as silent
    int waitSeconds = 15;
    QString smtpServer;      // [suporte] smtp: "host" or "host:port", 587 without one
    QString supportMailbox;  // email: the sender and the SMTP login
    QString supportPassword; // senha
    QString errorMailbox;    // erros: where the reports go
    QUrl driverPage;         // driver: the page that offers the ODBC driver
};
VendorFeedSettings readVendorFeedSettings(const DataFolder& folder);

// The installed MySQL or MariaDB ODBC driver: of the names that hold "MySQL"
// or "MariaDB" (letter case counting), the last; empty for none.
QString pickMySqlDriver(const QStringList& drivers);
QString findMySqlDriver();

// Every apostrophe of the text becomes an acute accent.
QString apostrophesToAcutes(const QString& text);

// What stopped an update, as the operator is told it.
enum class VendorFailure {
    MemberFile,     // the active members could not be read
    DriverMissing,  // the ODBC driver could not be loaded
    Unreachable,    // the vendor's database server did not answer
    LoginRefused,   // it refused the account or its password
    NotPrepared,    // its database henry7x or its table HE02 is missing
    Refused,        // it refused a statement of the update
};
// The failure that a driver's error stands for; connecting: raised before
// the connection was open.
VendorFailure vendorFailureOf(const OdbcError& error, bool connecting);

// What the operator sees, and support gets by mail, when the update fails:
// what failed and what to do, "Favor informar o suporte técnico.", and the
// driver's own words only on the last line. For MemberFile the words are the
// data layer's whole message, which keeps its own last line.
QString vendorErrorText(VendorFailure kind, const QString& driver, const VendorFeedSettings& settings,
                        const QString& toolWords);

struct VendorUpdateResult {
    bool ok = false;
    bool stopped = false;  // the person stopped it: errorText says so, and nothing is reported to support
    QString errorText;     // the failure, as vendorErrorText gives it
    QList<LeftOut> leftOut;
};

// Replaces the vendor's user list (HE02 of henry7x) with the active members,
// through the ODBC driver named: all of it in one transaction, so a failure,
// a silent server given up as the settings' wait ends, or a stop (which ends
// a wait on the server at once) leaves the list as it was. A member whose code or
// name holds a line break or a control character is kept out, and answered.
// The statements sent are told to progress.
VendorUpdateResult updateVendorDatabase(const DataFolder& folder, const QString& driver,
                                        const VendorFeedSettings& settings, const StopSwitch* stop = nullptr,
                                        const Progress& progress = {});

// The error report as an HTML body: the text, the date and time, HTML-escaped.
QString errorMailBody(const QString& errorText, const QDateTime& now);
// Mails the error report once to the error mailbox, in the background: the
// call returns at once (sendInBackground), and any failure is ignored.
void mailFeedFailure(MailTransport& mail, const VendorFeedSettings& settings, const QString& errorText,
                    const QDateTime& now, const QString& programName);

}  // namespace kv::access
