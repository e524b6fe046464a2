#include "access/OdbcConnection.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <vector>

namespace kv::access {

namespace {

OdbcError diagnostic(SQLSMALLINT type, SQLHANDLE handle, const char* what)
{
    SQLCHAR state[8] = {};
    SQLINTEGER native = 0;
    SQLCHAR text[2048] = {};
    SQLSMALLINT length = 0;
    if (handle && SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length)))
        return {native, QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed(),
                QString::fromLatin1(reinterpret_cast<const char*>(state))};
    return {0, QString::fromLatin1(what), {}};
}

void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle, const char* what)
{
    if (!SQL_SUCCEEDED(rc)) throw diagnostic(type, handle, what);
}

}  // namespace

QStringList installedOdbcDrivers()
{
    std::vector<char> buffer(1 << 16, '\0');
    WORD used = 0;
    if (!SQLGetInstalledDrivers(buffer.data(), WORD(buffer.size() - 2), &used)) return {};
    // Names one after another, each ended by a NUL, the list by a second one.
    QStringList names;
    const char* p = buffer.data();
    const char* end = buffer.data() + buffer.size();
    while (p < end && *p) {
        const QByteArray name(p);
        names << QString::fromUtf8(name);
        p += name.size() + 1;
    }
    return names;
}

QString odbcValue(const QString& value)
{
    static const QString special = QStringLiteral(";{}=");
    bool plain = !value.isEmpty() && value.trimmed() == value;
    for (const QChar c : value)
        if (special.contains(c)) plain = false;
    if (plain) return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QStringLiteral("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

OdbcConnection::OdbcConnection()
{
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw OdbcError{0, QStringLiteral("SQLAllocHandle(SQL_HANDLE_ENV)"), QStringLiteral("IM004")};
    env_ = env;
    check(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
          env, "SQLSetEnvAttr");
    SQLHDBC dbc = SQL_NULL_HDBC;
    check(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_HANDLE_ENV, env, "SQLAllocHandle");
    dbc_ = dbc;
}

OdbcConnection::~OdbcConnection()
{
    if (connected_) {
        SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
        SQLDisconnect(dbc_);
    }
    if (dbc_) SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    if (env_) SQLFreeHandle(SQL_HANDLE_ENV, env_);
}

void OdbcConnection::connect(const QString& connectionText, int loginTimeoutSeconds)
{
    check(SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(loginTimeoutSeconds)), 0),
          SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
    QByteArray text = connectionText.toUtf8();
    SQLCHAR out[1024] = {};
    SQLSMALLINT outLength = 0;
    check(SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQLSMALLINT(text.size()), out,
                           sizeof out, &outLength, SQL_DRIVER_NOPROMPT),
          SQL_HANDLE_DBC, dbc_, "SQLDriverConnect");
    connected_ = true;
}

void OdbcConnection::beginTransaction()
{
    check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
}

void OdbcConnection::commit()
{
    check(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT), SQL_HANDLE_DBC, dbc_, "SQLEndTran");
}

void OdbcConnection::rollback()
{
    check(SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK), SQL_HANDLE_DBC, dbc_, "SQLEndTran");
}

void OdbcConnection::exec(const QString& sql)
{
    auto statement = prepare(sql);
    statement->run({});
}

std::unique_ptr<OdbcConnection::Statement> OdbcConnection::prepare(const QString& sql)
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &stmt), SQL_HANDLE_DBC, dbc_, "SQLAllocHandle");
    std::unique_ptr<Statement> s(new Statement);
    s->handle_ = stmt;
    QByteArray text = sql.toUtf8();
    check(SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size())), SQL_HANDLE_STMT, stmt,
          "SQLPrepare");
    return s;
}

OdbcConnection::Statement::~Statement()
{
    if (handle_) SQLFreeHandle(SQL_HANDLE_STMT, handle_);
}

void OdbcConnection::Statement::run(const QStringList& texts)
{
    // The bytes and their lengths stay put until the statement has run.
    std::vector<QByteArray> bytes;
    std::vector<SQLLEN> lengths(texts.size());
    bytes.reserve(texts.size());
    SQLFreeStmt(handle_, SQL_RESET_PARAMS);
    for (int i = 0; i < texts.size(); ++i) {
        bytes.push_back(texts[i].toUtf8());
        lengths[i] = bytes.back().size();
        check(SQLBindParameter(handle_, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                               SQLULEN(std::max<qsizetype>(1, bytes.back().size())), 0, bytes.back().data(),
                               bytes.back().size(), &lengths[i]),
              SQL_HANDLE_STMT, handle_, "SQLBindParameter");
    }
    const SQLRETURN rc = SQLExecute(handle_);
    // A statement that changes no row answers "no data": that is no failure.
    if (rc != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, handle_, "SQLExecute");
    SQLFreeStmt(handle_, SQL_CLOSE);
}

}  // namespace kv::access
