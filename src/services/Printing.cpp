/*
 * Cleans the lines of a coupon, encodes them for a receipt printer and has a printer print them.
 * couponLines comes first on both ways out: couponJob turns its result into bytes, while
 * printCoupon replaces the letters the code page lacks, waits for the printer and then tells the
 * user of a failure or of the replaced letters. A paper cut is known by its whole text and passes
 * unchanged on both ways.
 */
#include "services/Printing.h"

#include "base/OneLine.h"
#include "base/TextFiles.h"
#include "services/Prompt.h"

namespace kv {

QStringList couponLines(QStringList lines)
{
    const QString cut = couponCut();
    // Only a line that is nothing but the cut is left alone; the same characters inside a longer
    // line are cleaned like other text.
    for (QString& line : lines)
        if (line != cut) line = oneLine(line);
    return lines;
}

qsizetype couponWidth(const QString& line)
{
    return ansiFallback(oneLine(line)).size();
}

QByteArray couponJob(const QStringList& lines)
{
    const QString cut = couponCut();
    QByteArray job;
    for (const QString& line : couponLines(lines)) {
        // The cut skips encodeAnsi and goes out as its own two bytes, 1B 69.
        job += line == cut ? cut.toLatin1() : encodeAnsi(line);
        job += "\r\n";
    }
    return job;
}

namespace {

// The lines as the printer's code page holds them; each line that had to
// change for that is noted as typed and as printed.
QStringList asPrinted(const QStringList& lines, QStringList& changed)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : couponLines(lines)) {
        if (line == couponCut()) {
            out << line;
            continue;
        }
        const FieldForFile f = fieldForFile(line, CodePage::Windows1252);
        if (f.changed)
            changed << QStringLiteral("\"%1\" saiu como \"%2\"").arg(line.trimmed(), f.text.trimmed());
        out << f.text;
    }
    return out;
}

bool toldUnlessPrinted(bool printed, Prompt& prompt, const QString& error, const QStringList& changed)
{
    // A failure drops the list of replaced letters, since nothing was printed with them.
    if (!printed) {
        prompt.message(error.isEmpty() ? QStringLiteral("Não foi possível imprimir o cupom.") : error,
                       Prompt::defaultCaption(), PromptIcon::Warning);
    } else if (!changed.isEmpty()) {
        prompt.message(QStringLiteral("O cupom foi impresso com letras trocadas, pois a impressora de cupom não tem "
                                      "algumas letras ou símbolos do texto:\n- ")
                           + changed.join(QStringLiteral(";\n- ")) + QLatin1Char('.'),
                       Prompt::defaultCaption(), PromptIcon::Information);
    }
    return printed;
}

}  // namespace

bool printCoupon(CouponPrinter& printer, Prompt& prompt, const QList<CouponPart>& parts, const CouponFont& font,
                 const StoppableRun& run)
{
    QString error;
    QStringList changed;
    // The copy keeps the caller's parts as typed, and changed gathers over all parts, so the user
    // gets one message per coupon.
    QList<CouponPart> printed = parts;
    for (CouponPart& part : printed) part.lines = asPrinted(part.lines, changed);
    bool done = false;
    // A window still busy with other work prints nothing, and has nothing to tell.
    if (!runStoppable(run, [&](const StopSwitch& stop) { done = printer.printSized(printed, font, &error, &stop); }))
        return false;
    return toldUnlessPrinted(done, prompt, error, changed);
}

bool printCoupon(CouponPrinter& printer, Prompt& prompt, const QStringList& lines, const CouponFont& font,
                 const StoppableRun& run)
{
    return printCoupon(printer, prompt, QList<CouponPart>{{font.pointSize, lines}}, font, run);
}

}  // namespace kv
