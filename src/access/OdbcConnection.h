#pragma once
#include "base/Progress.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kv::access {

// A failure as the ODBC driver or driver manager reports it: its own error
// number (0 when it gives none, as the driver manager does), its five-letter
// state ("28000", "IM002"; empty when it could not be asked) and its text.
struct OdbcError {
    qint64 native = 0;
    QString message;
    QString state;
    bool timedOut = false;  // the server kept silent past the connection's wait
};

// The drivers that the ODBC driver manager lists as installed, in its
// order; empty when it lists none or cannot be asked.
QStringList installedOdbcDrivers();

// A value for an ODBC connection text, in braces where it holds a character
// that the text gives a meaning to.
QString odbcValue(const QString& value);

// One connection through an ODBC driver, closed when the object goes.
// Texts go to the driver as bound UTF-8 values, never inside the SQL.
// Every call throws OdbcError. Each call is one wait on the server: it is
// given up when the server keeps silent past the connection's wait, or at
// once when the switch (if any) is set; either way the line to the server is
// cut, and the connection is of no more use.
class OdbcConnection {
public:
    explicit OdbcConnection(const StopSwitch* stop = nullptr);
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // port: the server's TCP port, by which the line to cut is known.
    void connect(const QString& connectionText, int port, int waitSeconds);
    // Statements from here on wait for commit() or rollback().
    void beginTransaction();
    void commit();
    void rollback();

    void exec(const QString& sql);

    // A statement prepared once and run with one set of texts after another.
    class Statement {
    public:
        ~Statement();
        Statement(const Statement&) = delete;
        Statement& operator=(const Statement&) = delete;
        void run(const QStringList& texts);

    private:
        friend class OdbcConnection;
        explicit Statement(OdbcConnection& connection) : connection_(connection) {}
        OdbcConnection& connection_;
        void* handle_ = nullptr;
    };
    std::unique_ptr<Statement> prepare(const QString& sql);

private:
    class Watch;
    // Runs one call of the driver as a wait on the server.
    short waiting(const std::function<short()>& call);
    void check(short rc, short handleType, void* handle, const char* what) const;

    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool connected_ = false;
    int waitSeconds_ = 15;
    bool timedOut_ = false;  // the last wait ran out
    std::unique_ptr<Watch> watch_;
};

}  // namespace kv::access
