#include "services/Printing.h"

#include "base/OneLine.h"
#include "services/Prompt.h"

namespace kv {

QStringList couponLines(QStringList lines)
{
    const QString cut = couponCut();
    for (QString& line : lines)
        if (line != cut) line = oneLine(line);
    return lines;
}

namespace {

bool toldUnlessPrinted(bool printed, Prompt& prompt, const QString& error)
{
    if (!printed)
        prompt.message(error.isEmpty() ? QStringLiteral("Não foi possível imprimir o cupom.") : error,
                       Prompt::defaultCaption(), PromptIcon::Warning);
    return printed;
}

}  // namespace

bool printCoupon(CouponPrinter& printer, Prompt& prompt, const QList<CouponPart>& parts, const CouponFont& font)
{
    QString error;
    return toldUnlessPrinted(printer.printSized(parts, font, &error), prompt, error);
}

bool printCoupon(CouponPrinter& printer, Prompt& prompt, const QStringList& lines, const CouponFont& font)
{
    QString error;
    return toldUnlessPrinted(printer.print(lines, font, &error), prompt, error);
}

}  // namespace kv
