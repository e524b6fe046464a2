/*
 * Lays out a sale as the fixed-width text of a receipt. The body is collected line by line in one
 * string list, and placeAt pushes lines that overflow into that same list, so they come out in
 * printing order. saleCoupon then groups the text into parts, each with its own point size. The
 * gym's name is read separately and passed in, which leaves the layout itself free of data access.
 */
#include "sales/SaleCoupon.h"

#include "base/TextFiles.h"
#include "common/GymRecord.h"
#include "data/Database.h"

namespace kv::sales {

namespace {

const QString kSeparator = QStringLiteral("         ==========================  ");

}  // namespace

std::optional<QString> gymNameForCoupon(const DataFolder& folder)
{
    const auto record = gymRecordIfAny(folder);
    if (!record) return std::nullopt;
    return record->name;
}

void placeAt(QStringList& finished, QString& line, int column, const QString& item)
{
    qsizetype width = couponWidth(line);
    // Padding is column - 1 - width, so a line one short of the column gets none. For column 8,
    // "2" (width 1) gets 6 blanks and the item starts at 8; a line of width 45 is finished before
    // column 42, and the item follows 41 blanks on a new line.
    if (width >= column) {
        finished << line;
        line.clear();
        width = 0;
    }
    line += QString(column - 1 - width, QLatin1Char(' ')) + item;
}

CouponFont saleCouponFont()
{
    CouponFont font;
    font.family = QStringLiteral("Draft");
    font.pointSize = 9;
    font.bold = true;
    font.draft = true;
    return font;
}

QList<CouponPart> saleCoupon(const CouponSale& sale, const std::optional<QString>& gymName, const QDateTime& now)
{
    QStringList body{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "), kSeparator};
    if (gymName) body << QLatin1Char(' ') + *gymName;
    body << kSeparator << QStringLiteral(" Nr......: ") + sale.number
         << QStringLiteral(" Data....: %1  Hora: %2")
                .arg(now.date().toString(QStringLiteral("dd/MM/yyyy")), now.time().toString(QStringLiteral("HH:mm:ss")))
         << kSeparator << QStringLiteral(" QTDA  |DESCRICAO                     VLR.UNIT. ") << kSeparator;
    for (const SaleLine& l : sale.lines) {
        QString line = l.quantity.plain();
        placeAt(body, line, 8, QLatin1Char('|') + plainLetters(l.description));
        placeAt(body, line, 42, l.unitPrice.format());
        // After a wrap, line holds only the last piece, the earlier ones being in body already.
        body << line << QString();
    }
    body << kSeparator;
    if (!sale.member.isEmpty()) {
        QString due = sale.dueDate;
        // 05032024 prints as 05/03/2024; a text of another length prints unchanged.
        if (due.size() == 8) due = due.left(2) + QLatin1Char('/') + due.mid(2, 2) + QLatin1Char('/') + due.mid(4);
        body << QStringLiteral("         VENDA A RECEBER DO ALUNO") << QStringLiteral(" NOME:") + sale.member
             << QStringLiteral(" VENCIMENTO:") + due;
        for (int i = 0; i < 5; ++i) body << QStringLiteral("     ");
        body << QStringLiteral(" -------------------------------    ") << QStringLiteral(" ASS. DO ALUNO") << kSeparator;
    }
    const SaleTotals& t = sale.totals;
    const QStringList totals{QStringLiteral(" Sub Total R$: ") + t.subtotal.format(),
                             QStringLiteral(" Desconto  R$: ") + t.discount.format(),
                             QStringLiteral(" Total R$: ") + t.total.format(),
                             QStringLiteral(" Valor Pago R$: ") + t.paid.format(),
                             QStringLiteral(" Troco R$: ") + t.change.value_or(Money()).format()};
    return {{9, couponLines(body)}, {14, couponLines(totals)}, {9, {kSeparator}}};
}

}  // namespace kv::sales
