/*
 * Teaches a raw SQLite connection the program's own text order, LIKE and money arithmetic, so a
 * query compares and adds as the C++ code does. Three functions register callbacks on the
 * connection, and each returns the first SQLite code that is not SQLITE_OK, or the code of its
 * last registration. The callbacks keep nothing between calls except the running sum, which the
 * engine holds for each aggregate.
 */
#include "data/SqliteCollation.h"

#include "base/Money.h"
#include "base/TextFold.h"
#include "data/ConnectionInternals.h"

#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace kv {

namespace {

int foldedCollation(void*, int lenA, const void* a, int lenB, const void* b)
{
    // Lengths come in bytes and a QChar takes two, so 8 bytes are 4 characters. The string borrows
    // the engine's buffer without a copy and must not outlive this call.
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
    // The same name is registered for the second encoding, so a comparison of UTF-16 text finds a
    // callback that reads QChars. SQLITE_UTF16 means the machine's own byte order, which is the
    // one QChar uses.
    return sqlite3_create_collation_v2(native, "KVTEXT", SQLITE_UTF16, nullptr, foldedCollation, nullptr);
}

namespace {

QString valueText(sqlite3_value* v)
{
    // The text is asked for before its length: the call may convert the value, and only then does
    // the byte count describe the UTF-16 form.
    const void* p = sqlite3_value_text16(v);
    return QString(static_cast<const QChar*>(p), sqlite3_value_bytes16(v) / 2);
}

// like(pattern, text[, escape]), what "text LIKE pattern [ESCAPE e]" calls.
void foldedLike(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // One NULL argument makes the whole result NULL, as with the engine's LIKE, so a WHERE clause
    // drops the row.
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
    // The engine picks a function by name and argument count. Without this second entry a LIKE
    // with ESCAPE would still run the built-in one.
    return sqlite3_create_function_v2(native, "like", 3, flags, nullptr, foldedLike, nullptr, nullptr, nullptr);
}

namespace {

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
    return detail::amountOf(storedValue(v)).cents();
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
    // Size 0 asks for the sum without allocating one. The pointer is null when no step got as far
    // as a value, so a group holding only NULLs gives 0, where SQL's own SUM gives NULL.
    const auto* sum = static_cast<qint64*>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_int64(ctx, sum ? *sum : 0);
}

}  // namespace

int registerMoneyFunctions(sqlite3* native)
{
    const int rc = sqlite3_create_function_v2(native, "kv_cents", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, moneyCents,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return rc;
    // A step and a final callback with no plain function are what make this an aggregate.
    return sqlite3_create_function_v2(native, "kv_money_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr,
                                      moneySumStep, moneySumFinal, nullptr);
}

}  // namespace kv
