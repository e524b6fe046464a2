/*
 * Prints receipt lines by writing them, encoded, to a temporary file and passing it to the lp
 * command with the raw option, so the font is not used. The call blocks until lp ends or a time
 * limit passes.
 */
#include "platform/QtCouponPrinter.h"

#include "base/TextFiles.h"

#include <QProcess>
#include <QTemporaryFile>

namespace kv {

bool RawCouponPrinter::print(const QStringList& lines, const CouponFont&, QString* error)
{
    QTemporaryFile file;
    if (!file.open()) {
        if (error) *error = QStringLiteral("Não foi possível preparar a impressão.");
        return false;
    }
    file.write(encodeAnsiLines(lines));
    // lp reads the file by name from another process, so buffered bytes must be written out before
    // it starts.
    file.flush();
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-o"), QStringLiteral("raw"), file.fileName()});
    if (!lp.waitForStarted(5000)) {
        if (error)
            *error = QStringLiteral("Impressora não disponível: o sistema de impressão (lp, do pacote cups-client) "
                                    "não está instalado.");
        return false;
    }
    // The temporary file is deleted when this function returns, so lp has to finish with it first.
    if (!lp.waitForFinished(15000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        // lp fails at once when there is no default queue; its own words say which.
        const QString reason = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        if (error)
            *error = QStringLiteral("Impressora não disponível: nenhuma impressora padrão aceitou o cupom.")
                + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
        return false;
    }
    return true;
}

}  // namespace kv
