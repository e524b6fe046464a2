#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace kv::access {

// A failure as the ODBC driver or driver manager reports it: its own error
// number (0 when it gives none, as the driver manager does), its five-letter
// state ("28000", "IM002"; empty when it could not be asked) and its text.
struct OdbcError {
    qint64 native = 0;
    QString message;
    QString state;
};

// The drivers that the ODBC driver manager lists as installed, in its
// order; empty when it lists none or cannot be asked.
QStringList installedOdbcDrivers();

// A value for an ODBC connection text, in braces where it holds a character
// that the text gives a meaning to.
QString odbcValue(const QString& value);

// One connection through an ODBC driver, closed when the object goes.
// Texts go to the driver as bound UTF-8 values, never inside the SQL.
// Every call throws OdbcError.
class OdbcConnection {
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    void connect(const QString& connectionText, int loginTimeoutSeconds);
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
        Statement() = default;
        void* handle_ = nullptr;
    };
    std::unique_ptr<Statement> prepare(const QString& sql);

private:
    void* env_ = nullptr;
    void* dbc_ = nullptr;
    bool connected_ = false;
};

}  // namespace kv::access
