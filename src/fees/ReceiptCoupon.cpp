#include "fees/ReceiptCoupon.h"

#include "base/Dates.h"
#include "base/Money.h"
#include "platform/Printing.h"

namespace kv {

QStringList CupomRecibo(const Receipt& r, const QString& paymentForm, const QString& gymName, const QDateTime& printedAt)
{
    const QString rule = QString(38, QLatin1Char('-')) + QLatin1Char(' ');
    const QString valueRule = QString(9, QLatin1Char(' ')) + QString(17, QLatin1Char('-'));
    const std::optional<Money> amount = Money::parse(r.R7.trimmed());
    QStringList lines{QStringLiteral(" "),
                      QStringLiteral(" "),
                      rule,
                      QStringLiteral(" ") + gymName,
                      rule,
                      QStringLiteral(" Nr......: ") + r.NN,
                      QStringLiteral(" Data....: ") + dates::show(printedAt.date()) + QStringLiteral("  Hora: ")
                          + printedAt.time().toString(QStringLiteral("HH:mm:ss")),
                      rule,
                      QStringLiteral(" Recebemos de: ") + r.r1,
                      QStringLiteral(" R.G.: ") + r.R2,
                      QStringLiteral(" Modalidade: ") + r.R4,
                      QStringLiteral(" Turma: ") + r.R5 + QStringLiteral(" Venc.: ") + r.R10,
                      QStringLiteral(" Referente: ") + r.R3,
                      QStringLiteral(" Referencia: ") + r.R11,
                      QStringLiteral(" Forma pagamento: ") + paymentForm};
    if (!r.R8.isEmpty()) lines << QStringLiteral(" Banco/Cheque: ") + r.R8;
    lines << QStringLiteral(" ") << valueRule
          << QStringLiteral("     Valor: R$") + (amount ? amount->format() : r.R7) << valueRule << QStringLiteral(" ")
          << QStringLiteral("    ") + QString(23, QLatin1Char('-')) << QStringLiteral(" Recebido por: ") + r.R12;
    for (int i = 0; i < 10; ++i) lines << QStringLiteral(" ");
    lines << couponCut();
    return lines;
}

}  // namespace kv
