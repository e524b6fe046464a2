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
    file.flush();
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-o"), QStringLiteral("raw"), file.fileName()});
    if (!lp.waitForFinished(15000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        if (error) *error = QStringLiteral("Impressora não disponível.");
        return false;
    }
    return true;
}

}  // namespace kv
