#include "agenda/Notices.h"

#include "agenda/AppointmentBook.h"
#include "agenda/Reminders.h"
#include "data/Database.h"
#include "members/MemberReads.h"

#include <QRegularExpression>

namespace kv::agenda {

namespace {

// columns: the files of the other desks whose rows of a day the notices
// count, each by its day column, and the products' minimum and stock.
struct DayRows {
    const char* file;
    const char* table;
    const char* dayColumn;
};
const DayRows kBillsDue{"Pagar.mdb", "CADA", "C2"};
const DayRows kFeesDue{"CAIXA1.Mdb", "CADA", "A1"};
const DayRows kNewVisitors{"VISI.Mdb", "PRO", "data"};
const QString kStockLevels = QStringLiteral("SELECT A6, A9 FROM Cliente ORDER BY A1");
// end columns

// The rows of a file whose day column falls from one day to another.
int countBetween(const DataFolder& folder, const DayRows& rows, const QDate& from, const QDate& to)
{
    const Connection db = Connection::open(folder, QString::fromLatin1(rows.file));
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 BETWEEN ? AND ?")
                         .arg(sqlName(QString::fromLatin1(rows.table)), sqlName(QString::fromLatin1(rows.dayColumn))),
                     {from, to})
        .toInt();
}

int birthdays(const DataFolder& folder, const QDate& today)
{
    return members::birthdaysOn(folder, today);
}

int productsToBuy(const DataFolder& folder)
{
    const Connection db = Connection::open(folder, QStringLiteral("PRODU.MDB"));
    Rows rows = db.query(kStockLevels);
    int n = 0;
    while (rows.next()) {
        const auto minimum = stockQuantity(rows.text(0));
        const auto stock = stockQuantity(rows.text(1));
        if (minimum && stock && *stock < *minimum) ++n;
    }
    return n;
}

}  // namespace

std::optional<qint64> stockQuantity(const QString& text)
{
    static const QRegularExpression number(
        QStringLiteral("^([-+]?)((?:\\d{1,3}(?:\\.\\d{3})+)|\\d+)(?:,(\\d+))?$"));
    const auto m = number.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    QString whole = m.captured(2);
    whole.remove(QLatin1Char('.'));
    if (whole.size() > 14) return std::nullopt;
    QString fraction = m.captured(3);
    // Beyond four places the number rounds, halves away from zero.
    const bool roundUp = fraction.size() > 4 && fraction.at(4) >= QLatin1Char('5');
    fraction = fraction.left(4).leftJustified(4, QLatin1Char('0'));
    qint64 value = whole.toLongLong() * 10000 + fraction.toLongLong() + (roundUp ? 1 : 0);
    return m.captured(1) == QLatin1String("-") ? -value : value;
}

QList<Notice> noticesOfTheDay(const DataFolder& folder, const QDate& today)
{
    QList<Notice> out;
    out << Notice{QStringLiteral("Aniversariante(s) do dia"), birthdays(folder, today)};
    out << Notice{QStringLiteral("Agendamento(s)"),
                  AppointmentBook(folder).countOn(today)};
    out << Notice{QStringLiteral("Conta(s) a pagar"),
                  countBetween(folder, kBillsDue, today, today)};
    out << Notice{QStringLiteral("Conta(s) a receber"),
                  countBetween(folder, kFeesDue, today, today)};
    out << Notice{QStringLiteral("Produto(s) comprar"), productsToBuy(folder)};
    out << Notice{QStringLiteral("Lembrete(s)"),
                  Reminders(folder).countOn(today)};
    out << Notice{QStringLiteral("Novos visitantes (2 dias)"),
                  countBetween(folder, kNewVisitors, today.addDays(-2), today)};
    return out;
}

}  // namespace kv::agenda
