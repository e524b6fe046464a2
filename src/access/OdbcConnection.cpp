#include "access/OdbcConnection.h"

#include <odbcinst.h>
#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <QFile>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <mutex>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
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

// ---------------------------------------------------------- the line's end
//
// The driver keeps its socket to itself and heeds no stop, and its own time-
// outs come late. The socket is found in the kernel's tables instead: one of
// this process, opened since the connection began, to the server's port.

using Inodes = std::set<quint64>;

// The sockets this process has open: descriptor and inode.
std::vector<std::pair<int, quint64>> openSockets()
{
    std::vector<std::pair<int, quint64>> found;
    DIR* fds = ::opendir("/proc/self/fd");
    if (!fds) return found;
    while (const dirent* entry = ::readdir(fds)) {
        const QByteArray path = QByteArray("/proc/self/fd/") + entry->d_name;
        char target[64] = {};
        const ssize_t n = ::readlink(path.constData(), target, sizeof target - 1);
        unsigned long long inode = 0;
        if (n > 0 && std::sscanf(target, "socket:[%llu]", &inode) == 1)
            found.emplace_back(std::atoi(entry->d_name), quint64(inode));
    }
    ::closedir(fds);
    return found;
}

Inodes socketInodes()
{
    Inodes inodes;
    for (const auto& [fd, inode] : openSockets()) inodes.insert(inode);
    return inodes;
}

// The inodes of the TCP sockets (connected or still connecting) whose far end
// is the port given.
Inodes inodesToPort(int port)
{
    Inodes inodes;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        QFile file(QString::fromLatin1(table));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QList<QByteArray> lines = file.readAll().split('\n');
        // "sl local_address rem_address st ... uid timeout inode", a heading first.
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> fields = lines[i].simplified().split(' ');
            if (fields.size() < 10) continue;
            const QByteArray& remote = fields[2];
            bool ok = false;
            if (remote.mid(remote.lastIndexOf(':') + 1).toInt(&ok, 16) != port || !ok) continue;
            const quint64 inode = fields[9].toULongLong(&ok);
            if (ok && inode != 0) inodes.insert(inode);
        }
    }
    return inodes;
}

// Shuts down every socket to the port opened since `before`: a wait of the
// driver on it ends at once, as if the server had hung up.
void cutLines(int port, const Inodes& before)
{
    const Inodes toPort = inodesToPort(port);
    for (const auto& [fd, inode] : openSockets()) {
        if (before.count(inode) || !toPort.count(inode)) continue;
        // A copy of the descriptor pins the socket: a descriptor the driver
        // closed and another thread reused meanwhile is not cut.
        const int pinned = ::dup(fd);
        if (pinned < 0) continue;
        struct stat st {};
        if (::fstat(pinned, &st) == 0 && S_ISSOCK(st.st_mode) && quint64(st.st_ino) == inode)
            ::shutdown(pinned, SHUT_RDWR);
        ::close(pinned);
    }
}

}  // namespace

// Watches each wait on the server from a thread of its own, and cuts the line
// when the wait runs past its time or the switch is set.
class OdbcConnection::Watch {
public:
    explicit Watch(const StopSwitch* stop) : stop_(stop), thread_([this] { run(); }) {}
    ~Watch()
    {
        {
            const std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The line: sockets to this port opened from now on.
    void setLine(int port)
    {
        const std::lock_guard lock(mutex_);
        port_ = port;
        before_ = socketInodes();
    }
    void arm(int seconds)
    {
        const std::lock_guard lock(mutex_);
        deadline_ = Clock::now() + std::chrono::seconds(seconds);
        armed_ = true;
        timedOut_ = false;
        wake_.notify_all();
    }
    // Once it returns, nothing is cut for the wait that ended.
    bool disarm()
    {
        const std::lock_guard lock(mutex_);
        armed_ = false;
        return timedOut_;
    }

private:
    using Clock = std::chrono::steady_clock;
    // How often the switch is looked at during a wait.
    static constexpr std::chrono::milliseconds kLookEvery{20};

    void run()
    {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            if (armed_ && !cut_) {
                const bool stopped = stop_ && stop_->stopped();
                if (stopped || Clock::now() >= deadline_) {
                    timedOut_ = !stopped;
                    cut_ = true;
                    if (port_ > 0) cutLines(port_, before_);
                }
            }
            if (armed_ && !cut_)
                wake_.wait_until(lock, std::min(deadline_, Clock::now() + kLookEvery));
            else
                wake_.wait(lock);
        }
    }

    const StopSwitch* stop_;
    std::mutex mutex_;
    std::condition_variable wake_;
    int port_ = 0;
    Inodes before_;
    Clock::time_point deadline_{};
    bool armed_ = false;
    bool cut_ = false;  // once cut, the line stays cut
    bool timedOut_ = false;
    bool quit_ = false;
    std::thread thread_;
};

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

OdbcConnection::OdbcConnection(const StopSwitch* stop) : watch_(std::make_unique<Watch>(stop))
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

short OdbcConnection::waiting(const std::function<short()>& call)
{
    watch_->arm(waitSeconds_);
    const SQLRETURN rc = call();
    timedOut_ = watch_->disarm();
    return rc;
}

void OdbcConnection::check(short rc, short handleType, void* handle, const char* what) const
{
    if (SQL_SUCCEEDED(rc)) return;
    OdbcError error = diagnostic(handleType, handle, what);
    error.timedOut = timedOut_;
    throw error;
}

void OdbcConnection::connect(const QString& connectionText, int port, int waitSeconds)
{
    waitSeconds_ = waitSeconds;
    // The driver's own limit only backs the watch up.
    check(SQLSetConnectAttr(dbc_, SQL_ATTR_LOGIN_TIMEOUT,
                            reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(waitSeconds + 1)), 0),
          SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
    QByteArray text = connectionText.toUtf8();
    SQLCHAR out[1024] = {};
    SQLSMALLINT outLength = 0;
    watch_->setLine(port);
    check(waiting([&] {
              return SQLDriverConnect(dbc_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()), SQLSMALLINT(text.size()),
                                      out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
          }),
          SQL_HANDLE_DBC, dbc_, "SQLDriverConnect");
    connected_ = true;
}

void OdbcConnection::beginTransaction()
{
    check(waiting([&] {
              return SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
          }),
          SQL_HANDLE_DBC, dbc_, "SQLSetConnectAttr");
}

void OdbcConnection::commit()
{
    check(waiting([&] { return SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_COMMIT); }), SQL_HANDLE_DBC, dbc_, "SQLEndTran");
}

void OdbcConnection::rollback()
{
    check(waiting([&] { return SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK); }), SQL_HANDLE_DBC, dbc_, "SQLEndTran");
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
    std::unique_ptr<Statement> s(new Statement(*this));
    s->handle_ = stmt;
    QByteArray text = sql.toUtf8();
    check(waiting([&] { return SQLPrepare(stmt, reinterpret_cast<SQLCHAR*>(text.data()), SQLINTEGER(text.size())); }),
          SQL_HANDLE_STMT, stmt, "SQLPrepare");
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
        connection_.check(SQLBindParameter(handle_, SQLUSMALLINT(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                           SQLULEN(std::max<qsizetype>(1, bytes.back().size())), 0, bytes.back().data(),
                                           bytes.back().size(), &lengths[i]),
                          SQL_HANDLE_STMT, handle_, "SQLBindParameter");
    }
    const SQLRETURN rc = connection_.waiting([&] { return SQLExecute(handle_); });
    // A statement that changes no row answers "no data": that is no failure.
    if (rc != SQL_NO_DATA) connection_.check(rc, SQL_HANDLE_STMT, handle_, "SQLExecute");
    SQLFreeStmt(handle_, SQL_CLOSE);
}

}  // namespace kv::access
