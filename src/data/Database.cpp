#include "data/Database.h"

#include "base/Dates.h"
#include "data/BusyBudget.h"
#include "data/FailureText.h"
#include "data/SqliteCollation.h"
#include "base/TextFold.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QUrl>
#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>
#include <chrono>
#include <sqlite3.h>
#include <thread>
#include <utility>

namespace kv {

DbError::DbError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

DbError DbError::refusedValue(const QString& column, const QString& plainly, const QString& problem, const QString& value)
{
    const QString quoted = value.isEmpty() ? QString() : QStringLiteral(": \"%1\"").arg(value);
    DbError e(plainly + quoted + QLatin1Char('.'));
    e.refusedColumn_ = column;
    e.problem_ = problem;
    e.value_ = quoted;
    return e;
}

QString DbError::messageNaming(const FieldCaptions& captions) const
{
    if (refusedColumn_.isEmpty()) return message_;
    const QString caption = captions.of(refusedColumn_);
    if (caption.isEmpty()) return message_;
    return QStringLiteral("O campo [%1] %2%3.").arg(caption, problem_, value_);
}

FieldCaptions::FieldCaptions(std::initializer_list<std::pair<QString, QString>> captions)
{
    for (const auto& [column, caption] : captions) add(column, caption);
}

void FieldCaptions::add(const QString& column, const QString& caption)
{
    QString shown = caption.trimmed();
    while (shown.endsWith(QLatin1Char(':'))) shown = shown.chopped(1).trimmed();
    byColumn_.insert(column.toUpper(), shown);
}

QString FieldCaptions::of(const QString& column) const
{
    return byColumn_.value(column.toUpper());
}

namespace {

const QString kRepairOrBackup =
    QStringLiteral("Use 06-Operacional › 10-Manutenção para reparar os arquivos ou restaure um backup.");

// The one wording of each failure: what happened to which file, then what to do.
// A failure over several files that the engine cannot pin on one of them
// names them all (file names hold no blanks, a list does).
QString failureText(DataFailure kind, const QString& file, int code)
{
    const int primary = code & 0xFF;
    const bool several = file.contains(QLatin1Char(' '));
    const QString theFile = several ? QStringLiteral("Um dos arquivos %1").arg(file) : QStringLiteral("O arquivo %1").arg(file);
    switch (kind) {
    case DataFailure::MissingFile:
        return QStringLiteral("O arquivo de dados %1 não foi encontrado na pasta do programa.\n"
                              "Restaure um backup que tenha esse arquivo ou reinstale o programa.")
            .arg(file);
    case DataFailure::Damaged:
        return QStringLiteral("%1 está danificado ou não é um arquivo de dados do programa.\n").arg(theFile)
            + kRepairOrBackup;
    case DataFailure::Busy:
        return QStringLiteral("%1 está em uso por outro programa e não pôde ser usado agora.\n"
                              "Aguarde um momento e tente de novo; se continuar, feche os outros programas "
                              "que usam a pasta do programa.")
            .arg(theFile);
    case DataFailure::DiskFullOrReadOnly:
        if (primary == 13)  // SQLITE_FULL
            // Several files written together are named together: the engine
            // does not tell which of them found the disk full.
            return QStringLiteral("Não há espaço em disco para gravar %1 %2: o disco está cheio.\n"
                                  "Nada foi gravado; libere espaço no disco e tente de novo.")
                .arg(several ? QStringLiteral("os arquivos") : QStringLiteral("o arquivo"), file);
        if (primary == 10)  // SQLITE_IOERR
            return QStringLiteral("O disco falhou ao ler ou gravar %1 %2.\n"
                                  "Verifique o disco e tente de novo; se continuar, restaure um backup.")
                .arg(several ? QStringLiteral("um dos arquivos") : QStringLiteral("o arquivo"), file);
        return QStringLiteral("%1 não pode ser alterado: ele ou a pasta do programa é somente leitura.\n"
                              "Verifique as permissões da pasta do programa e tente de novo.")
            .arg(theFile);
    case DataFailure::WrongPassword:
        return QStringLiteral("Senha inválida para o arquivo %1.\n"
                              "O arquivo pode ter sido trocado por outro; restaure um backup.")
            .arg(file);
    case DataFailure::Refused:
        return QStringLiteral("%1 recusou a operação pedida: ele não tem a forma que o programa espera.\n")
                   .arg(theFile)
            + kRepairOrBackup;
    case DataFailure::Other: break;
    }
    return QStringLiteral("Falha %1 %2.").arg(several ? QStringLiteral("nos arquivos") : QStringLiteral("no arquivo"), file);
}

}  // namespace

DbError::DbError(DataFailure kind, const QString& fileName, const QString& engineText, int engineCode)
    : DbError(withTechnicalDetail(failureText(kind, fileName, engineCode), engineText))
{
    kind_ = kind;
    fileName_ = fileName;
    engineText_ = engineText.trimmed();
}

DataFailure dataFailureOf(int engineCode)
{
    switch (engineCode & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return DataFailure::Busy;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT: return DataFailure::Damaged;
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM: return DataFailure::DiskFullOrReadOnly;
    case SQLITE_AUTH: return DataFailure::WrongPassword;
    default: return DataFailure::Refused;
    }
}

namespace {

int busyWaitMs = 5000;

// The failure that an engine error stands for, on the named file.
DbError engineFailure(const QString& fileName, const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    const QString engine = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    return DbError(ok ? dataFailureOf(code) : DataFailure::Refused, fileName, engine, ok ? code : 0);
}

}  // namespace

void setBusyWait(int milliseconds)
{
    busyWaitMs = qMax(0, milliseconds);
}

int busyWait()
{
    return busyWaitMs;
}

namespace {

// When this thread's busy budget ends, in microseconds of the steady clock;
// 0: no budget.
thread_local qint64 budgetEndUs = 0;

// Microseconds rather than milliseconds: a wait counted in whole
// milliseconds at both ends may end up to one short of the busy wait.
qint64 steadyUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The engine's busy handler of every connection: the busy wait from the
// first refusal of a lock, cut short by the thread's budget.
int waitWhileBusy(void* busySince, int tries)
{
    qint64& since = *static_cast<qint64*>(busySince);
    const qint64 now = steadyUs();
    if (tries == 0) since = now;
    qint64 end = since + qint64(busyWaitMs) * 1000;
    if (budgetEndUs != 0) end = std::min(end, budgetEndUs);
    if (now >= end) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(std::min<qint64>(std::min(tries + 1, 10) * 1000, end - now)));
    return 1;
}

}  // namespace

BusyBudget::BusyBudget(int milliseconds) : outer_(budgetEndUs)
{
    const qint64 end = steadyUs() + qint64(qMax(0, milliseconds)) * 1000;
    budgetEndUs = outer_ != 0 ? std::min(outer_, end) : end;
}

BusyBudget::~BusyBudget()
{
    budgetEndUs = outer_;
}

namespace {

// The most pages each limited file may hold, by its full path.
QHash<QString, qint64> pageLimits;

}  // namespace

void limitFileGrowth(const DataFolder& folder, int pages)
{
    pageLimits.clear();
    if (pages < 0) return;
    for (const QFileInfo& info : QDir(folder.path()).entryInfoList(QDir::Files)) {
        QFile file(info.absoluteFilePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray head = file.read(100);
        if (head.size() < 100 || !head.startsWith("SQLite format 3")) continue;
        // The page size stands big-endian at offset 16; 1 means 65536.
        int pageSize = (quint8(head[16]) << 8) | quint8(head[17]);
        if (pageSize == 1) pageSize = 65536;
        if (pageSize > 0) pageLimits.insert(info.canonicalFilePath(), info.size() / pageSize + pages);
    }
}

namespace detail {

// The schemas ("main" or an attached alias) that a statement reads and
// writes, as the engine tells them while it prepares the statement.
struct Touched {
    QStringList read;
    QStringList written;
};

struct ConnectionHandle {
    QString name;
    QString fileName;
    // The files attached to it, in the order attached.
    QStringList attached;
    // The schema of each file: "main", then the aliases in the order attached.
    QStringList schemas{QStringLiteral("main")};
    FileReads reads = FileReads::Wide;
    // When the engine first found the lock it waits for refused (steady microseconds).
    qint64 busySince = 0;
    bool inTransaction = false;
    // The schemas written since the transaction began: a commit that fails
    // names their files.
    QStringList writtenInTransaction;
    // Where the engine's authorizer notes what the statement being prepared
    // touches; null outside a prepare of the program's own.
    Touched* noting = nullptr;
    // Declared column types by "schema.table", then by column, all lower case.
    QHash<QString, QHash<QString, QString>> columnTypes;
    // Writes prepared once per connection: an operation that adds or changes
    // thousands of rows prepares each statement once, not once per row.
    struct PreparedWrite {
        std::shared_ptr<QSqlQuery> query;
        Touched touched;
    };
    mutable QHash<QString, PreparedWrite> writes;

    QSqlDatabase db() const { return QSqlDatabase::database(name, false); }

    QString fileOfSchema(const QString& schema) const
    {
        for (qsizetype i = 1; i < schemas.size(); ++i)
            if (schemas[i].compare(schema, Qt::CaseInsensitive) == 0) return attached.value(i - 1, fileName);
        return fileName;
    }

    ~ConnectionHandle()
    {
        writes.clear();  // before the connection they belong to closes
        {
            QSqlDatabase d = QSqlDatabase::database(name, false);
            if (d.isOpen()) d.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
};

}  // namespace detail

namespace {

using detail::ConnectionHandle;
using detail::Touched;

// Files named together, in the order of the connection: "A", "A e B", "A, B e C".
QString namedTogether(QStringList files)
{
    if (files.size() < 2) return files.value(0);
    const QString last = files.takeLast();
    return files.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

// The files of the schemas, in the order of the connection; the first file
// when no schema is known.
QString filesOf(const ConnectionHandle& h, const QStringList& schemas)
{
    QStringList files;
    for (qsizetype i = 0; i < h.schemas.size(); ++i)
        if (schemas.contains(h.schemas[i], Qt::CaseInsensitive)) files << h.fileOfSchema(h.schemas[i]);
    return files.isEmpty() ? h.fileName : namedTogether(files);
}

QString allFiles(const ConnectionHandle& h)
{
    return filesOf(h, h.schemas);
}

// The schemas a statement that the engine refused to prepare names in its
// text ("f2.CADA"): the engine tells nothing of a statement it cannot read.
QStringList schemasNamedIn(const ConnectionHandle& h, const QString& sql)
{
    QStringList out;
    for (const QString& schema : h.schemas) {
        const QRegularExpression named(QStringLiteral("(^|[^A-Za-z0-9_])%1\\s*\\.").arg(schema),
                                       QRegularExpression::CaseInsensitiveOption);
        if (named.match(sql).hasMatch()) out << schema;
    }
    return out;
}

bool isDamage(int code)
{
    return dataFailureOf(code) == DataFailure::Damaged;
}

// The one file among the schemas whose pages the engine's check finds
// damaged; empty when none or several are. A statement over several files
// that meets a damaged page does not tell whose page it was, and the person
// told "one of them" may restore a sound file from an older backup.
QString damagedAmong(const ConnectionHandle& h, const QStringList& schemas)
{
    QString found;
    QStringList checked;
    for (const QString& schema : schemas) {
        // A statement that reads and writes a file lists it twice.
        if (checked.contains(schema, Qt::CaseInsensitive)) continue;
        checked << schema;
        QSqlQuery check(h.db());
        check.setForwardOnly(true);
        const bool sound = check.exec(QStringLiteral("PRAGMA %1.quick_check(1)").arg(schema)) && check.next()
                           && check.value(0).toString() == QLatin1String("ok");
        if (sound) continue;
        if (!found.isEmpty()) return {};
        found = h.fileOfSchema(schema);
    }
    return found;
}

// A failure of a statement of the connection, on the files it touched. A full
// disk during a write over attached files names every file of the write; a
// file that cannot be written is sought among those the statement writes.
DbError engineFailure(const ConnectionHandle& h, const QSqlError& error, const Touched& touched, const QString& sql)
{
    const int primary = error.nativeErrorCode().toInt() & 0xFF;
    if (primary == SQLITE_FULL) return engineFailure(allFiles(h), error);
    QStringList schemas = touched.read + touched.written;
    if (primary == SQLITE_READONLY && !touched.written.isEmpty()) schemas = touched.written;
    if (schemas.isEmpty()) schemas = schemasNamedIn(h, sql);
    if (isDamage(error.nativeErrorCode().toInt()) && schemas.size() > 1)
        if (const QString damaged = damagedAmong(h, schemas); !damaged.isEmpty()) return engineFailure(damaged, error);
    return engineFailure(filesOf(h, schemas), error);
}

// The engine's authorizer, asked for every table and column a statement
// reads or writes while it is prepared: notes the schemas, refuses nothing.
int noteTouched(void* handle, int action, const char*, const char*, const char* schema, const char*)
{
    Touched* noting = static_cast<ConnectionHandle*>(handle)->noting;
    if (!noting || !schema || qstrcmp(schema, "temp") == 0) return SQLITE_OK;
    QStringList* list = nullptr;
    switch (action) {
    case SQLITE_READ:
    case SQLITE_PRAGMA: list = &noting->read; break;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE: list = &noting->written; break;
    default: return SQLITE_OK;
    }
    const QString name = QString::fromUtf8(schema);
    if (!list->contains(name, Qt::CaseInsensitive)) list->append(name);
    return SQLITE_OK;
}

// Notes what the statements prepared during its life touch.
class Noting {
public:
    explicit Noting(const ConnectionHandle& h) : h_(const_cast<ConnectionHandle&>(h)) { h_.noting = &touched; }
    ~Noting() { h_.noting = nullptr; }
    Noting(const Noting&) = delete;
    Noting& operator=(const Noting&) = delete;
    Touched touched;

private:
    ConnectionHandle& h_;
};

void noteWritten(const ConnectionHandle& h, const Touched& touched)
{
    auto& written = const_cast<ConnectionHandle&>(h).writtenInTransaction;
    for (const QString& schema : touched.written)
        if (!written.contains(schema, Qt::CaseInsensitive)) written << schema;
}

int foldedCollation(void*, int lenA, const void* a, int lenB, const void* b)
{
    const QString sa = QString::fromRawData(static_cast<const QChar*>(a), lenA / 2);
    const QString sb = QString::fromRawData(static_cast<const QChar*>(b), lenB / 2);
    const int c = compareFolded(sa, sb);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int foldedCollationUtf8(void*, int lenA, const void* a, int lenB, const void* b)
{
    const int c = compareFoldedUtf8(static_cast<const char*>(a), lenA, static_cast<const char*>(b), lenB);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace

int registerFoldedCollation(sqlite3* native)
{
    // The files keep UTF-8: the UTF-8 form spares the engine a conversion per comparison.
    const int rc = sqlite3_create_collation_v2(native, "KVTEXT", SQLITE_UTF8, nullptr, foldedCollationUtf8, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_collation_v2(native, "KVTEXT", SQLITE_UTF16, nullptr, foldedCollation, nullptr);
}

namespace {

QString valueText(sqlite3_value* v)
{
    const void* p = sqlite3_value_text16(v);
    return QString(static_cast<const QChar*>(p), sqlite3_value_bytes16(v) / 2);
}

// like(pattern, text[, escape]), what "text LIKE pattern [ESCAPE e]" calls.
void foldedLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = valueText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    sqlite3_result_int(ctx, likeMatches(valueText(argv[0]), valueText(argv[1]), escape) ? 1 : 0);
}

}  // namespace

int registerFoldedLike(sqlite3* native)
{
    const int flags = SQLITE_UTF16 | SQLITE_DETERMINISTIC;
    const int rc = sqlite3_create_function_v2(native, "like", 2, flags, nullptr, foldedLike, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_function_v2(native, "like", 3, flags, nullptr, foldedLike, nullptr, nullptr, nullptr);
}

namespace {

// An amount as a row hands it over (see Rows::stored), read as Rows::money reads it.
Money amountOf(const QVariant& v)
{
    if (v.isNull()) return Money();
    if (v.metaType() == QMetaType::fromType<QString>()) return Money::read(v.toString()).value_or(Money());
    return Money::fromCents(v.toLongLong());
}

QVariant storedValue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_value_int64(v)));
    case SQLITE_FLOAT: return QVariant(sqlite3_value_double(v));
    case SQLITE_BLOB: return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v)));
    }
}

qint64 centsOf(sqlite3_value* v)
{
    // Whole cents, as the program stores them, need no variant.
    if (sqlite3_value_type(v) == SQLITE_INTEGER) return sqlite3_value_int64(v);
    return amountOf(storedValue(v)).cents();
}

void moneyCents(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, centsOf(argv[0]));
}

void moneySumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    // Zeroed by the engine when first asked for.
    auto* sum = static_cast<qint64*>(sqlite3_aggregate_context(ctx, sizeof(qint64)));
    if (!sum) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    *sum = (Money::fromCents(*sum) + Money::fromCents(centsOf(argv[0]))).cents();
}

void moneySumFinal(sqlite3_context* ctx)
{
    const auto* sum = static_cast<qint64*>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_int64(ctx, sum ? *sum : 0);
}

}  // namespace

int registerMoneyFunctions(sqlite3* native)
{
    const int rc = sqlite3_create_function_v2(native, "kv_cents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, moneyCents,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    return sqlite3_create_function_v2(native, "kv_money_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      moneySumStep, moneySumFinal, nullptr);
}

namespace {

sqlite3* nativeHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString uriFor(const QString& path)
{
    return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/")) + QStringLiteral("?mode=rw");
}

void checkIdentifier(const QString& name)
{
    sqlName(name);
}

QVariant bindable(const QVariant& v)
{
    if (!v.isValid()) return QVariant();
    if (v.metaType() == QMetaType::fromType<StoredValue>()) return v.value<StoredValue>().value;
    if (v.metaType() == QMetaType::fromType<QString>()) {
        const QString s = v.toString();
        return s.isNull() ? QVariant(QStringLiteral("")) : v;
    }
    if (v.metaType() == QMetaType::fromType<QDate>()) {
        const QDate d = v.toDate();
        return d.isValid() ? QVariant(dates::toIso(d)) : QVariant();
    }
    if (v.metaType() == QMetaType::fromType<Money>()) {
        const Money m = v.value<Money>();
        // A sum past what 64 bits hold has no amount to store.
        if (m.overflowed()) throw DbError(Money::tooLargeMessage());
        return QVariant(qlonglong(m.cents()));
    }
    return v;
}

QString passwordDigest(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(("korvanel:" + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// A statement that returns rows; files, when given, takes the files it reads.
std::unique_ptr<QSqlQuery> runStatement(const ConnectionHandle& h, const QString& sql, const QVariantList& params,
                                        QString* files = nullptr)
{
    auto q = std::make_unique<QSqlQuery>(h.db());
    q->setForwardOnly(true);
    Touched touched;
    {
        Noting noting(h);
        const bool prepared = q->prepare(sql);
        touched = noting.touched;
        if (!prepared) throw engineFailure(h, q->lastError(), touched, sql);
    }
    for (int i = 0; i < params.size(); ++i) q->bindValue(i, bindable(params[i]));
    if (!q->exec()) throw engineFailure(h, q->lastError(), touched, sql);
    if (files) *files = filesOf(h, touched.read + touched.written);
    return q;
}

// A statement that returns no rows, through the connection's prepared writes.
int runWrite(const ConnectionHandle& h, const QString& sql, const QVariantList& params, qint64* insertedId = nullptr)
{
    ConnectionHandle::PreparedWrite& w = h.writes[sql];
    if (!w.query) {
        auto q = std::make_shared<QSqlQuery>(h.db());
        q->setForwardOnly(true);
        Noting noting(h);
        if (!q->prepare(sql)) {
            const QSqlError why = q->lastError();
            const Touched touched = noting.touched;
            h.writes.remove(sql);
            throw engineFailure(h, why, touched, sql);
        }
        w.query = std::move(q);
        w.touched = noting.touched;
    }
    QSqlQuery* q = w.query.get();
    for (int i = 0; i < params.size(); ++i) q->bindValue(i, bindable(params[i]));
    const bool ok = q->exec();
    const int affected = ok ? q->numRowsAffected() : 0;
    if (ok && insertedId) *insertedId = q->lastInsertId().toLongLong();
    const QSqlError why = ok ? QSqlError() : q->lastError();
    q->finish();
    if (!ok) throw engineFailure(h, why, w.touched, sql);
    if (h.inTransaction) noteWritten(h, w.touched);
    return affected;
}

// The stored password check of a file (schema "main" or an attached alias).
void checkPassword(const ConnectionHandle& h, const QString& schema, const QString& fileName, const QString& password)
{
    QSqlQuery q(h.db());
    q.setForwardOnly(true);
    // Reading the catalogue also proves the file readable: a file that is no
    // data file, or cannot be read, fails here rather than passing the check.
    if (!q.exec(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND name = 'kv_meta'")
                    .arg(schema))
        || !q.next())
        throw engineFailure(fileName, q.lastError());
    // A file without the check table has no password: any password given is ignored.
    if (q.value(0).toInt() == 0) return;
    if (!q.exec(QStringLiteral("SELECT v FROM %1.kv_meta WHERE k = 'pwd'").arg(schema)))
        throw engineFailure(fileName, q.lastError());
    if (!q.next()) return;
    if (q.value(0).toString() != passwordDigest(password))
        throw DbError(DataFailure::WrongPassword, fileName);
}

void prepareConnection(const ConnectionHandle& h, const QString& schema, const QString& path)
{
    QSqlDatabase db = h.db();
    QSqlQuery q(db);
    if (const auto limit = pageLimits.constFind(QFileInfo(path).canonicalFilePath()); limit != pageLimits.constEnd())
        q.exec(QStringLiteral("PRAGMA %1.max_page_count=%2").arg(schema).arg(*limit));
    q.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(schema));
    // Per file: an attached file does not follow the setting of "main".
    q.exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(schema));
    // Every operation opens its file afresh: reading through a mapping spares
    // copying each page of a large ledger into a new cache.
    if (h.reads == FileReads::Wide) q.exec(QStringLiteral("PRAGMA %1.mmap_size=268435456").arg(schema));
}

}  // namespace

// ---------------------------------------------------------------- kinds

ColumnKind columnKindOf(const QString& declaredType)
{
    const QString t = declaredType.trimmed().toUpper();
    if (t.startsWith(QLatin1String("DATE"))) return ColumnKind::Date;
    if (t.startsWith(QLatin1String("MONEY"))) return ColumnKind::Money;
    if (t.startsWith(QLatin1String("INT"))) return ColumnKind::Integer;
    return ColumnKind::Text;
}

QString declaredTypeOf(ColumnKind kind)
{
    switch (kind) {
    case ColumnKind::Date: return QStringLiteral("DATE");
    case ColumnKind::Money: return QStringLiteral("MONEY");
    case ColumnKind::Integer: return QStringLiteral("INTEGER");
    case ColumnKind::Text: break;
    }
    // Text compares as the data files do: letter case never counts.
    return QStringLiteral("TEXT COLLATE KVTEXT");
}

// ---------------------------------------------------------------- names

namespace {

// A letter, digit or "_" run that does not start with a digit.
bool isPlainName(QStringView part)
{
    if (part.isEmpty()) return false;
    for (qsizetype i = 0; i < part.size(); ++i) {
        const char16_t c = part[i].unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9')) return false;
    }
    return true;
}

}  // namespace

// Checked on every column of every write: a plain scan, not a pattern match.
const QString& sqlName(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    const bool ok = dot < 0 ? isPlainName(name)
                            : isPlainName(QStringView(name).left(dot)) && isPlainName(QStringView(name).mid(dot + 1));
    if (!ok) throw DbError(QStringLiteral("Nome inválido na consulta: %1").arg(name));
    return name;
}

QString caseExact(const QString& column)
{
    return sqlName(column) + QStringLiteral(" COLLATE BINARY");
}

// ---------------------------------------------------------------- Rows

Rows::Rows(std::shared_ptr<detail::ConnectionHandle> handle, std::unique_ptr<QSqlQuery> query, QString files)
    : handle_(std::move(handle)), query_(std::move(query)), files_(std::move(files))
{
    // The declared type of a result column that reads a table column straight.
    const QVariant h = query_->result() ? query_->result()->handle() : QVariant();
    sqlite3_stmt* stmt = h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0
        ? *static_cast<sqlite3_stmt* const*>(h.constData())
        : nullptr;
    columns_ = std::make_unique<QSqlRecord>(query_->record());
    const int n = columns_->count();
    kinds_ = QList<ColumnKind>(n, ColumnKind::Text);
    for (int i = 0; stmt && i < n; ++i)
        kinds_[i] = columnKindOf(QString::fromUtf8(sqlite3_column_decltype(stmt, i)));
    stmt_ = stmt;
}

QVariant Rows::stored(int index) const
{
    if (!stmt_) return query_->value(index);
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(stmt_, index)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(stmt_, index));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt_, index)));
    }
    default: {
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(stmt_, index)));
    }
    }
}

QString Rows::shown(int index, const QVariant& v) const
{
    if (v.isNull()) return QString(QStringLiteral(""));
    const ColumnKind kind = index < kinds_.size() ? kinds_[index] : ColumnKind::Text;
    if (kind == ColumnKind::Date) {
        const QDate d = dates::fromIso(v.toString());
        return d.isValid() ? dates::show(d) : v.toString();
    }
    if (kind == ColumnKind::Money && v.metaType() != QMetaType::fromType<QString>()) return Money::fromCents(v.toLongLong()).format();
    return v.toString();
}

struct Rows::SharedTexts {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> texts;
};

Rows::Rows(Rows&&) noexcept = default;
Rows& Rows::operator=(Rows&&) noexcept = default;

Rows::~Rows()
{
    query_.reset();  // before the connection it belongs to
}

bool Rows::next()
{
    if (!stmt_) return onRow_ = query_->next();
    // Stepping a finished statement would run it again from the start.
    if (done_) return onRow_ = false;
    if (!started_) {
        // Running the query stepped to its first row already, if it has one.
        started_ = true;
        onRow_ = sqlite3_data_count(stmt_) > 0;
    } else {
        const int rc = sqlite3_step(stmt_);
        onRow_ = rc == SQLITE_ROW;
        if (!onRow_ && rc != SQLITE_DONE) {
            done_ = true;
            sqlite3* native = sqlite3_db_handle(stmt_);
            const QString text = QString::fromUtf8(sqlite3_errmsg(native));
            QString files = files_;
            if (isDamage(rc) && handle_->schemas.size() > 1)
                if (const QString damaged = damagedAmong(*handle_, handle_->schemas); !damaged.isEmpty()) files = damaged;
            throw DbError(dataFailureOf(rc), files, text, rc);
        }
    }
    if (!onRow_) done_ = true;
    return onRow_;
}

void Rows::requireRow() const
{
    if (!onRow_) throw DbError(QStringLiteral("%1: leitura de campo sem registro atual.").arg(files_));
}

int Rows::indexOf(const QString& column) const
{
    for (const auto& [name, index] : lookedUp_)
        if (name == column) return index;
    const int i = columns_->indexOf(column);
    if (i < 0) throw DbError(QStringLiteral("%1: o campo %2 não existe.").arg(files_, column));
    lookedUp_.append({column, i});
    return i;
}

void Rows::requireColumn(int index) const
{
    requireRow();
    if (index < 0 || index >= columns_->count())
        throw DbError(QStringLiteral("%1: coluna %2 fora do resultado.").arg(files_).arg(index));
}

bool Rows::isNull(const QString& column) const
{
    requireRow();
    return isNull(indexOf(column));
}

bool Rows::isNull(int index) const
{
    requireColumn(index);
    return stmt_ ? sqlite3_column_type(stmt_, index) == SQLITE_NULL : query_->isNull(index);
}

QVariant Rows::value(const QString& column) const
{
    requireRow();
    return stored(indexOf(column));
}

QVariant Rows::value(int index) const
{
    requireColumn(index);
    return stored(index);
}

StoredValue Rows::storedValue(const QString& column) const
{
    requireRow();
    const int index = indexOf(column);
    return {isNull(index) ? QVariant() : stored(index)};
}

QString Rows::text(const QString& column) const
{
    requireRow();
    return text(indexOf(column));
}

QString Rows::text(int index) const
{
    requireColumn(index);
    // A text of a text column is shown as stored: no variant on the way.
    if (stmt_ && kinds_[index] == ColumnKind::Text && sqlite3_column_type(stmt_, index) == SQLITE_TEXT)
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                 sqlite3_column_bytes(stmt_, index));
    return shown(index, stored(index));
}

QString Rows::sharedText(int index) const
{
    requireColumn(index);
    if (!stmt_ || kinds_[index] != ColumnKind::Text || sqlite3_column_type(stmt_, index) != SQLITE_TEXT) return text(index);
    const std::string_view bytes(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                 size_t(sqlite3_column_bytes(stmt_, index)));
    if (!shared_) shared_ = std::make_unique<SharedTexts>();
    if (const auto known = shared_->texts.find(bytes); known != shared_->texts.end()) return known->second;
    QString read = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    // A column that hardly repeats is not kept: names would fill the memory saved.
    constexpr size_t kMostKept = 4096;
    if (shared_->texts.size() < kMostKept) shared_->texts.emplace(std::string(bytes), read);
    return read;
}

QDate Rows::date(const QString& column) const
{
    requireRow();
    return date(indexOf(column));
}

QDate Rows::date(int index) const
{
    requireColumn(index);
    // A stored day is read from the statement's bytes: a list reads thousands.
    if (stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_TEXT)
        return dates::fromIso(QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, index)),
                                             sqlite3_column_bytes(stmt_, index)));
    return dates::fromIso(stored(index).toString());
}

QString Rows::dateText(const QString& column) const
{
    return dates::show(date(column));
}

Money Rows::money(const QString& column) const
{
    requireRow();
    return money(indexOf(column));
}

Money Rows::money(int index) const
{
    requireColumn(index);
    if (stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_INTEGER) return Money::fromCents(sqlite3_column_int64(stmt_, index));
    return amountOf(stored(index));
}

qint64 Rows::integer(const QString& column) const
{
    requireRow();
    return integer(indexOf(column));
}

qint64 Rows::integer(int index) const
{
    requireColumn(index);
    if (stmt_ && sqlite3_column_type(stmt_, index) == SQLITE_INTEGER) return sqlite3_column_int64(stmt_, index);
    return stored(index).toLongLong();
}

int Rows::columnCount() const
{
    return columns_->count();
}

QString Rows::columnName(int index) const
{
    return columns_->fieldName(index);
}

// ---------------------------------------------------------------- Connection

Connection::Connection(std::shared_ptr<detail::ConnectionHandle> handle) : handle_(std::move(handle)) {}

Connection Connection::open(const DataFolder& folder, const QString& fileName, const QString& password,
                            FileReads reads)
{
    const auto path = folder.find(fileName);
    if (!path || !QFileInfo(*path).isFile()) throw DbError(DataFailure::MissingFile, fileName);

    // Work aside opens connections on its own thread: names never repeat.
    static std::atomic<int> counter = 0;
    auto h = std::make_shared<ConnectionHandle>();
    h->name = QStringLiteral("kv%1").arg(++counter);
    h->fileName = QFileInfo(*path).fileName();
    h->reads = reads;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), h->name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(busyWaitMs));
        db.setDatabaseName(uriFor(*path));
        if (!db.open()) throw engineFailure(h->fileName, db.lastError());
        sqlite3* native = nativeHandle(db);
        if (!native) throw DbError(QStringLiteral("Driver SQLite indisponível."));
        if (registerFoldedCollation(native) != SQLITE_OK || registerFoldedLike(native) != SQLITE_OK
            || registerMoneyFunctions(native) != SQLITE_OK)
            throw DbError(QStringLiteral("Não foi possível preparar %1.").arg(h->fileName));
        // Set once: setting it again would make the engine prepare every statement anew.
        sqlite3_set_authorizer(native, noteTouched, h.get());
        sqlite3_busy_handler(native, waitWhileBusy, &h->busySince);
    }
    prepareConnection(*h, QStringLiteral("main"), *path);
    checkPassword(*h, QStringLiteral("main"), h->fileName, password);
    return Connection(std::move(h));
}

void Connection::attach(const DataFolder& folder, const QString& fileName, const QString& alias, const QString& password)
{
    checkIdentifier(alias);
    const auto path = folder.find(fileName);
    if (!path || !QFileInfo(*path).isFile()) throw DbError(DataFailure::MissingFile, fileName);
    const QString name = QFileInfo(*path).fileName();
    {
        // Attaching reads the file's tables: a damaged or locked file fails here, under its own name.
        QSqlQuery q(handle_->db());
        q.prepare(QStringLiteral("ATTACH DATABASE ? AS %1").arg(alias));
        q.bindValue(0, uriFor(*path));
        if (!q.exec()) throw engineFailure(name, q.lastError());
    }
    try {
        prepareConnection(*handle_, alias, *path);
        checkPassword(*handle_, alias, name, password);
        handle_->attached.append(name);
        handle_->schemas.append(alias);
    } catch (...) {
        // A file refused stays out of reach of the connection.
        QSqlQuery(handle_->db()).exec(QStringLiteral("DETACH DATABASE %1").arg(alias));
        throw;
    }
}

Rows Connection::query(const QString& sql, const QVariantList& params) const
{
    QString files;
    auto q = runStatement(*handle_, sql, params, &files);
    return Rows(handle_, std::move(q), files);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) const
{
    auto q = runStatement(*handle_, sql, params);
    if (!q->next() || q->isNull(0)) return QVariant();
    return q->value(0);
}

int Connection::exec(const QString& sql, const QVariantList& params) const
{
    return runWrite(*handle_, sql, params);
}

namespace {

// "file.table" as its schema and table; a bare table is in the main schema.
struct SchemaTable {
    QString schema;
    QString name;
};

SchemaTable splitTable(const QString& table)
{
    checkIdentifier(table);
    SchemaTable st{QStringLiteral("main"), table};
    if (const int dot = table.indexOf(QLatin1Char('.')); dot >= 0) {
        st.schema = table.left(dot);
        st.name = table.mid(dot + 1);
    }
    return st;
}

QString declaredType(ConnectionHandle& h, const QString& table, const QString& column)
{
    const auto [schema, name] = splitTable(table);
    const QString key = (schema + QLatin1Char('.') + name).toLower();
    auto it = h.columnTypes.find(key);
    if (it == h.columnTypes.end()) {
        QHash<QString, QString> types;
        auto q = runStatement(h, QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, name), {});
        while (q->next()) types.insert(q->value(1).toString().toLower(), q->value(2).toString().toUpper());
        if (types.isEmpty())
            throw DbError(QStringLiteral("%1: a tabela %2 não existe.").arg(h.fileOfSchema(schema), table));
        it = h.columnTypes.insert(key, types);
    }
    const auto col = it->find(column.toLower());
    if (col == it->end())
        throw DbError(QStringLiteral("%1: o campo %2 não existe em %3.").arg(h.fileOfSchema(schema), column, table));
    return *col;
}

}  // namespace

std::optional<Money> amountFor(const QString& column, const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty()) return std::nullopt;
    if (const auto m = Money::parse(s)) return m;
    if (Money::isTooLarge(s))
        throw DbError::refusedValue(column, QStringLiteral("Valor acima do limite de %1").arg(Money::max().format()),
                                    QStringLiteral("tem um valor acima do limite de %1").arg(Money::max().format()), s);
    throw DbError::refusedValue(column, QStringLiteral("Valor inválido"), QStringLiteral("tem um valor inválido"), s);
}

namespace {

// A value as a column of the kind stores it; throws DbError for a value the column cannot hold.
QVariant convertedFor(ColumnKind kind, const QString& table, const QString& column, const QVariant& value)
{
    if (!value.isValid()) return QVariant();
    // Written back as read: whatever it holds, the file held it so.
    if (value.metaType() == QMetaType::fromType<StoredValue>()) return bindable(value);
    const bool isText = value.metaType() == QMetaType::fromType<QString>();
    const bool isDate = value.metaType() == QMetaType::fromType<QDate>();
    const bool isMoney = value.metaType() == QMetaType::fromType<Money>();
    switch (kind) {
    case ColumnKind::Date: {
        if (isDate) return bindable(value);
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        if (const auto d = dates::parse(s)) return dates::toIso(*d);
        throw DbError::refusedValue(column, QStringLiteral("Data inválida"), QStringLiteral("tem uma data inválida"), s);
    }
    case ColumnKind::Money: {
        if (isMoney) return bindable(value);
        if (!isText) throw DbError::refusedValue(column, QStringLiteral("Valor inválido"), QStringLiteral("tem um valor inválido"));
        const std::optional<Money> m = amountFor(column, value.toString());
        return m ? QVariant(qlonglong(m->cents())) : QVariant();
    }
    case ColumnKind::Integer: {
        if (!isText) return value;
        const QString s = value.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        bool ok = false;
        const qlonglong n = s.toLongLong(&ok);
        if (!ok) throw DbError::refusedValue(column, QStringLiteral("Número inválido"), QStringLiteral("tem um número inválido"), s);
        return n;
    }
    case ColumnKind::Text:
        break;
    }
    // A day or an amount written as text would then compare and sum as text:
    // a caller that means text passes text.
    if (isDate || isMoney)
        throw DbError(QStringLiteral("O campo %1 de %2 guarda texto: %3 só pode ser gravado em campo de %4.")
                          .arg(column, table, isDate ? QStringLiteral("uma data") : QStringLiteral("um valor"),
                               isDate ? QStringLiteral("data") : QStringLiteral("valor")));
    return bindable(isText ? value : QVariant(value.toString()));
}

}  // namespace

QVariant Connection::convertForColumn(const QString& table, const QString& column, const QVariant& value) const
{
    return convertedFor(columnKindOf(declaredType(*handle_, table, column)), table, column, value);
}

bool Connection::save(const QString& table, const QString& keyColumn, const QVariant& key, const Fields& fields) const
{
    checkIdentifier(table);
    checkIdentifier(keyColumn);
    const bool ownTransaction = !inTransaction();
    if (ownTransaction) begin();
    try {
        const QVariant keyValue = convertForColumn(table, keyColumn, key);
        QStringList sets;
        QVariantList values;
        for (const auto& [column, value] : fields) {
            checkIdentifier(column);
            sets << column + QStringLiteral(" = ?");
            values << convertForColumn(table, column, value);
        }
        const QVariant rowId = scalar(
            QStringLiteral("SELECT rowid FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1").arg(table, keyColumn), {keyValue});
        bool added = false;
        if (rowId.isValid()) {
            if (!sets.isEmpty())
                exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", "))),
                     values + QVariantList{rowId});
        } else {
            Fields all = fields;
            bool keyListed = false;
            for (const auto& f : fields)
                if (f.first.compare(keyColumn, Qt::CaseInsensitive) == 0) keyListed = true;
            if (!keyListed) all.prepend({keyColumn, key});
            insert(table, all);
            added = true;
        }
        if (ownTransaction) commit();
        return added;
    } catch (...) {
        if (ownTransaction) rollback();
        throw;
    }
}

qint64 Connection::insert(const QString& table, const Fields& fields) const
{
    checkIdentifier(table);
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto& [column, value] : fields) {
        checkIdentifier(column);
        columns << column;
        marks << QStringLiteral("?");
        values << convertForColumn(table, column, value);
    }
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    qint64 id = 0;
    runWrite(*handle_, sql, values, &id);
    return id;
}

RowInserter Connection::inserter(const QString& table, const QStringList& columns) const
{
    checkIdentifier(table);
    if (columns.isEmpty()) throw DbError(QStringLiteral("%1: nenhum campo para gravar em %2.").arg(handle_->fileName, table));
    QList<ColumnKind> kinds;
    QStringList marks;
    for (const QString& column : columns) {
        checkIdentifier(column);
        kinds << columnKindOf(declaredType(*handle_, table, column));
        marks << QStringLiteral("?");
    }
    const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                               .toUtf8();
    sqlite3* native = nativeHandle(handle_->db());
    if (!native) throw DbError(DataFailure::Refused, handle_->fileName);
    sqlite3_stmt* stmt = nullptr;
    Touched touched;
    int rc = SQLITE_OK;
    {
        Noting noting(*handle_);
        rc = sqlite3_prepare_v2(native, sql.constData(), int(sql.size()), &stmt, nullptr);
        touched = noting.touched;
    }
    if (touched.written.isEmpty()) touched.written = schemasNamedIn(*handle_, table);
    const QString files = filesOf(*handle_, touched.written);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw DbError(dataFailureOf(rc), files, QString::fromUtf8(sqlite3_errmsg(native)), rc);
    }
    if (handle_->inTransaction) noteWritten(*handle_, touched);
    return RowInserter(handle_, table, columns, kinds, stmt, files);
}

RowInserter::RowInserter(std::shared_ptr<detail::ConnectionHandle> handle, QString table, QStringList columns,
                         QList<ColumnKind> kinds, sqlite3_stmt* statement, QString files)
    : handle_(std::move(handle)),
      table_(std::move(table)),
      columns_(std::move(columns)),
      kinds_(std::move(kinds)),
      statement_(statement),
      files_(std::move(files))
{
}

RowInserter::RowInserter(RowInserter&& other) noexcept
    : handle_(std::move(other.handle_)),
      table_(std::move(other.table_)),
      columns_(std::move(other.columns_)),
      kinds_(std::move(other.kinds_)),
      statement_(std::exchange(other.statement_, nullptr)),
      files_(std::move(other.files_))
{
}

RowInserter::~RowInserter()
{
    sqlite3_finalize(statement_);  // before the connection it belongs to
}

void RowInserter::add(const QVariantList& values)
{
    if (values.size() != columns_.size())
        throw DbError(QStringLiteral("%1: %2 valores para %3 campos de %4.")
                          .arg(files_)
                          .arg(values.size())
                          .arg(columns_.size())
                          .arg(table_));
    sqlite3_reset(statement_);
    for (int i = 0; i < values.size(); ++i) {
        // Bound as the driver binds a value of its type, so the file holds what insert() stores.
        const QVariant v = bindable(convertedFor(kinds_[i], table_, columns_[i], values[i]));
        const int at = i + 1;
        int rc = SQLITE_OK;
        switch (v.metaType().id()) {
        case QMetaType::UnknownType: rc = sqlite3_bind_null(statement_, at); break;
        case QMetaType::QString: {
            // Bound in the files' own encoding: a text bound as UTF-16 is
            // converted by the engine again for every row it writes.
            const QString& text = *static_cast<const QString*>(v.constData());
            thread_local QByteArray utf8;
            if (utf8.size() < text.size() * 3) utf8.resize(text.size() * 3);
            QStringEncoder encoder(QStringEncoder::Utf8);
            const char* end = encoder.appendToBuffer(utf8.data(), text);
            rc = sqlite3_bind_text(statement_, at, utf8.constData(), int(end - utf8.constData()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool: rc = sqlite3_bind_int64(statement_, at, v.toLongLong()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(statement_, at, v.toDouble()); break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = v.toByteArray();
            rc = sqlite3_bind_blob(statement_, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QString text = v.toString();
            rc = sqlite3_bind_text16(statement_, at, text.utf16(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
        }
        }
        if (rc != SQLITE_OK) throw failure(rc);
    }
    const int rc = sqlite3_step(statement_);
    if (rc != SQLITE_DONE) throw failure(rc);
}

DbError RowInserter::failure(int code) const
{
    sqlite3* native = sqlite3_db_handle(statement_);
    const int why = sqlite3_errcode(native);
    const QString text = QString::fromUtf8(sqlite3_errmsg(native));
    sqlite3_reset(statement_);
    return DbError(dataFailureOf(why != SQLITE_OK ? why : code), files_, text, why != SQLITE_OK ? why : code);
}

namespace {
// The codes that count for the numbering; nextCode and its index must name
// them with the same words for the index to serve the query.
QString numberedCodes(const QString& column)
{
    return QStringLiteral("%1 <> '' AND %1 NOT GLOB '*[^0-9]*' AND length(%1) <= 18").arg(column);
}
// A cast keeps the column's collation, and max() reads an index from its end
// only when the collations agree: both sides say BINARY.
QString codeNumber(const QString& column)
{
    return QStringLiteral("CAST(%1 AS INTEGER) COLLATE BINARY").arg(column);
}
}  // namespace

QString numberingQuery(const QString& table, const QString& column)
{
    checkIdentifier(table);
    checkIdentifier(column);
    return QStringLiteral("SELECT max(%1) FROM %2 WHERE %3").arg(codeNumber(column), table, numberedCodes(column));
}

QString largeWriteCacheStatement(const QString& table)
{
    checkIdentifier(table);
    const qsizetype dot = table.indexOf(QLatin1Char('.'));
    const QString schema = dot < 0 ? QStringLiteral("main") : table.left(dot);
    // 64 MB: the pages a month of fees changes in a ledger of millions of
    // rows, most of them; held for the one write, gone when the file closes.
    return QStringLiteral("PRAGMA %1.cache_size=-65536").arg(schema);
}

QString Connection::nextCode(const QString& table, const QString& column, int width) const
{
    const QVariant max = scalar(numberingQuery(table, column));
    const qlonglong next = max.isValid() ? max.toLongLong() + 1 : 1;
    return QStringLiteral("%1").arg(next, width, 10, QLatin1Char('0'));
}

SavedRecord Connection::takeCode(const QString& table, const QString& column, const QString& proposed, int width) const
{
    checkIdentifier(table);
    checkIdentifier(column);
    // Read before the write lock, the code would be free for two savers at once.
    if (!inTransaction()) throw DbError(QStringLiteral("Código de registro tomado fora de uma transação."));
    const QString typed = proposed.trimmed();
    bool isNumber = typed.size() <= 18 && !typed.isEmpty();
    for (const QChar c : typed) isNumber = isNumber && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    SavedRecord out;
    if (isNumber) {
        const qlonglong number = typed.toLongLong();
        // Compared as the numbering reads codes ("7" and "0007" are one code),
        // which lets the numbering index answer.
        const bool taken = scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3 LIMIT 1")
                                      .arg(table, codeNumber(column), numberedCodes(column)),
                                  {number})
                               .isValid();
        if (!taken) {
            out.code = QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
            return out;
        }
        out.shownCodeTaken = proposed;
    }
    out.code = nextCode(table, column, width);
    return out;
}

bool Connection::addNumberingIndex(const QString& index, const QString& table, const QString& column) const
{
    checkIdentifier(index);
    checkIdentifier(table);
    checkIdentifier(column);
    if (scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = lower(?)"),
               {index})
            .toInt()
        > 0)
        return false;
    exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3) WHERE %4").arg(index, table, codeNumber(column), numberedCodes(column)));
    return true;
}

bool Connection::hasTable(const QString& table) const
{
    const auto [schema, name] = splitTable(table);
    return scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'table' AND lower(name) = lower(?)")
                      .arg(schema),
                  {name})
               .toInt()
        > 0;
}

bool Connection::hasColumn(const QString& table, const QString& column) const
{
    try {
        declaredType(*handle_, table, column);
        return true;
    } catch (const DbError&) {
        return false;
    }
}

void Connection::begin() const
{
    if (handle_->inTransaction) throw DbError(QStringLiteral("Transação já iniciada."));
    ConnectionHandle& h = *handle_;
    sqlite3* native = nativeHandle(h.db());
    if (!native) throw DbError(DataFailure::Refused, h.fileName);
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(native, "BEGIN IMMEDIATE", -1, &stmt, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        const int why = sqlite3_extended_errcode(native);
        const QString text = QString::fromUtf8(sqlite3_errmsg(native));
        // The engine takes the write lock of each file in the order of the
        // connection and, when one is refused, keeps those it took until the
        // statement ends: the first file without one is the one that refused.
        QString failed;
        if ((why & 0xFF) == SQLITE_BUSY || (why & 0xFF) == SQLITE_LOCKED)
            for (const QString& schema : h.schemas)
                if (sqlite3_txn_state(native, schema.toUtf8().constData()) != SQLITE_TXN_WRITE) {
                    failed = h.fileOfSchema(schema);
                    break;
                }
        sqlite3_finalize(stmt);
        // Otherwise the file that can no longer be read is the one.
        if (failed.isEmpty() && h.schemas.size() > 1)
            for (const QString& schema : h.schemas) {
                QSqlQuery probe(h.db());
                if (!probe.exec(QStringLiteral("PRAGMA %1.schema_version").arg(schema))) {
                    failed = h.fileOfSchema(schema);
                    break;
                }
            }
        throw DbError(dataFailureOf(why), failed.isEmpty() ? allFiles(h) : failed, text, why);
    }
    sqlite3_finalize(stmt);
    h.inTransaction = true;
    h.writtenInTransaction.clear();
}

void Connection::beginReading() const
{
    if (handle_->inTransaction) throw DbError(QStringLiteral("Transação já iniciada."));
    QSqlQuery q(handle_->db());
    if (!q.exec(QStringLiteral("BEGIN DEFERRED"))) throw engineFailure(allFiles(*handle_), q.lastError());
    handle_->inTransaction = true;
    handle_->writtenInTransaction.clear();
}

void Connection::commit() const
{
    ConnectionHandle& h = *handle_;
    QSqlQuery q(h.db());
    // The engine does not tell which file refused the commit: the failure
    // names the files written (a full disk, every file of the connection).
    if (!q.exec(QStringLiteral("COMMIT"))) {
        const QSqlError why = q.lastError();
        const bool full = (why.nativeErrorCode().toInt() & 0xFF) == SQLITE_FULL;
        throw engineFailure(full || h.writtenInTransaction.isEmpty() ? allFiles(h) : filesOf(h, h.writtenInTransaction),
                            why);
    }
    h.inTransaction = false;
}

void Connection::rollback() const
{
    handle_->inTransaction = false;
    QSqlQuery q(handle_->db());
    q.exec(QStringLiteral("ROLLBACK"));
}

bool Connection::inTransaction() const
{
    return handle_->inTransaction;
}

QString Connection::fileName() const
{
    return handle_->fileName;
}

// ---------------------------------------------------------------- UnitOfWork

namespace {

QList<UnitOfWork::File> withoutPasswords(const QStringList& files)
{
    QList<UnitOfWork::File> out;
    for (const QString& f : files) out.append({f, QString()});
    return out;
}

Connection openFirst(const DataFolder& folder, const QList<UnitOfWork::File>& files, FileReads reads)
{
    if (files.isEmpty()) throw DbError(QStringLiteral("Nenhum arquivo de dados informado."));
    return Connection::open(folder, files.first().name, files.first().password, reads);
}

}  // namespace

UnitOfWork::UnitOfWork(const DataFolder& folder, const QStringList& files, FileReads reads)
    : UnitOfWork(folder, withoutPasswords(files), reads)
{
}

UnitOfWork::UnitOfWork(const DataFolder& folder, const QList<File>& files, FileReads reads)
    : db_(openFirst(folder, files, reads))
{
    for (const File& f : files) files_ << f.name.toLower();
    for (int i = 1; i < files.size(); ++i) db_.attach(folder, files[i].name, QStringLiteral("f%1").arg(i), files[i].password);
    db_.begin();
}

UnitOfWork::~UnitOfWork()
{
    if (!done_) db_.rollback();
}

QString UnitOfWork::table(const QString& fileName, const QString& tableName) const
{
    sqlName(tableName);
    const int i = files_.indexOf(fileName.toLower());
    if (i < 0) throw DbError(QStringLiteral("Arquivo %1 fora da operação.").arg(fileName));
    return (i == 0 ? QStringLiteral("main") : QStringLiteral("f%1").arg(i)) + QLatin1Char('.') + tableName;
}

void UnitOfWork::commit()
{
    db_.commit();
    done_ = true;
}

void setFilePassword(const DataFolder& folder, const QString& fileName, const QString& password)
{
    // One transaction: a check table without its row would open with any password.
    const Connection c = Connection::open(folder, fileName);
    c.begin();
    try {
        c.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kv_meta (k TEXT PRIMARY KEY, v TEXT)"));
        c.exec(QStringLiteral("INSERT OR REPLACE INTO kv_meta (k, v) VALUES ('pwd', ?)"), {passwordDigest(password)});
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

}  // namespace kv
