/*
 * Turns a stored receipt into the text lines of a paper coupon: heading, payer and fee details,
 * the amount between two rules, the receiver's name and the cut.
 */
#include "fees/ReceiptCoupon.h"

#include "base/Dates.h"
#include "base/Money.h"
#include "services/Printing.h"

namespace kv {

// The payment form comes as its own argument and not from r, so a caller has to pass the one it
// wants printed.
QStringList receiptCouponLines(const Receipt& r, const QString& paymentForm, const QString& gymName, const QDateTime& printedAt)
{
    const QString rule = QString(38, QLatin1Char('-')) + QLatin1Char(' ');
    const QString valueRule = QString(9, QLatin1Char(' ')) + QString(17, QLatin1Char('-'));
    QStringList lines{QStringLiteral(" "),
                      QStringLiteral(" "),
                      rule,
                      QStringLiteral(" ") + gymName,
                      rule,
                      QStringLiteral(" Nr......: ") + r.number,
                      QStringLiteral(" Data....: ") + dates::show(printedAt.date()) + QStringLiteral("  Hora: ")
                          + printedAt.time().toString(QStringLiteral("HH:mm:ss")),
                      rule,
                      QStringLiteral(" Recebemos de: ") + r.payer,
                      QStringLiteral(" R.G.: ") + r.identityDocument,
                      QStringLiteral(" Modalidade: ") + r.modality,
                      QStringLiteral(" Turma: ") + r.classGroup + QStringLiteral(" Venc.: ") + r.dueDay,
                      QStringLiteral(" Referente: ") + r.refersTo,
                      QStringLiteral(" Referencia: ") + r.referenceMonth,
                      QStringLiteral(" Forma pagamento: ") + paymentForm};
    // Without a bank or cheque this line is left out altogether, while the other fields keep their
    // label even when their text is empty.
    if (!r.bankAndCheque.isEmpty()) lines << QStringLiteral(" Banco/Cheque: ") + r.bankAndCheque;
    lines << QStringLiteral(" ") << valueRule
          << QStringLiteral("     Valor: R$") + r.shownAmount() << valueRule << QStringLiteral(" ")
          << QStringLiteral("    ") + QString(23, QLatin1Char('-')) << QStringLiteral(" Recebido por: ") + r.receivedBy;
    // Ten blank lines keep the receiver's name clear of the cut, which has to stay the last line
    // added.
    for (int i = 0; i < 10; ++i) lines << QStringLiteral(" ");
    lines << couponCut();
    return couponLines(lines);
}

}  // namespace kv
