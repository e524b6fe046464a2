/*
 * Prints a coupon by handing its bytes to the lp command as a raw job, so the printer's own
 * commands in them arrive unaltered. print writes the bytes to a temporary file, starts lp, waits
 * for it in short steps while watching the time-out and the stop switch, and then reads how it
 * ended. Each failure leaves through one lambda that joins advice in Portuguese to a technical
 * detail, and lpFailure picks the advice from what lp wrote.
 */
#include "services/QtCouponPrinter.h"

#include "base/FileMoves.h"
#include "base/TextFiles.h"
#include "base/WholeFile.h"
#include "data/FailureText.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>

namespace kv {

namespace {

// Ends in a line break because the advice for each case is appended to it.
const QString kNotPrinted = QStringLiteral("Impressora não disponível: o cupom não foi impresso.\n");

// What a failed run of lp means to the person at the counter, from its own
// words on the standard error (CUPS words them in English whatever the locale).
QString lpFailure(const QString& words)
{
    const auto says = [&words](const char* text) { return words.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // The first match wins, so the order counts. "lp: Error - no default destination available."
    // stops here, while words that match nothing, or no words at all, reach the general advice at
    // the end.
    if (says("no default destination") || says("no system default destination"))
        return kNotPrinted
            + QStringLiteral("Não há impressora padrão configurada neste computador. "
                             "Defina a impressora de cupom como impressora padrão e tente de novo.");
    if (says("does not exist") || says("not found"))
        return kNotPrinted
            + QStringLiteral("A impressora padrão configurada não existe mais neste computador. "
                             "Defina a impressora de cupom como impressora padrão e tente de novo.");
    if (says("not accepting"))
        return kNotPrinted
            + QStringLiteral("A impressora padrão está pausada ou não está aceitando impressões. "
                             "Libere a impressora no sistema de impressão e tente de novo.");
    if (says("unable to connect") || says("connection refused") || says("scheduler"))
        return kNotPrinted
            + QStringLiteral("O serviço de impressão do computador não está funcionando. "
                             "Reinicie o computador ou chame o técnico, e tente de novo.");
    return kNotPrinted
        + QStringLiteral("A impressora padrão recusou o cupom. "
                         "Verifique se a impressora de cupom está ligada e configurada e tente de novo.");
}

// The file of one job, in the system's temporary folder, gone with it.
struct Job {
    // Process 4321 drawing the number 255 gets a name ending in "4321-000000ff.txt", so two jobs,
    // even of two running programs, are very unlikely to share a file.
    Job()
        : path(QDir(QDir::tempPath())
                   .filePath(QStringLiteral("korvanel-cupom-%1-%2.txt")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))))
    {
    }
    ~Job() { removeEntry(path); }
    // A copy would hold the same path, and the first of the two to go would delete the file under
    // the other.
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    QString path;
};

}  // namespace

// The font is left unnamed because a raw job carries only the bytes of the lines.
bool RawCouponPrinter::print(const QStringList& lines, const CouponFont&, QString* error, const StopSwitch* stop)
{
    const auto fail = [error](const QString& said, const QString& words) {
        if (error) *error = withTechnicalDetail(said, words);
        return false;
    };
    // lp takes the job as a file, written whole: a full disk never prints a
    // coupon cut short. A link planted under its name is replaced, not followed.
    const Job job;
    // The cause already stands in the message, so the technical detail stays empty. Only a full
    // disk is put to the user to solve; the other faults are sent to the technician.
    if (const WriteResult written = writeWholeFile(job.path, couponJob(lines), kOwnerOnlyFile, AtLink::Replace);
        !written)
        return fail(QStringLiteral("Não foi possível preparar a impressão: o cupom não foi impresso.\n"
                                   "O arquivo do cupom não pôde ser gravado: %1. %2")
                        .arg(written.cause, written.fault == WriteFault::DiskFull
                                                ? QStringLiteral("Libere espaço no disco e tente de novo.")
                                                : QStringLiteral("Chame o técnico para liberar a gravação nesse disco.")),
                    {});
    // Declared after job, so it is destroyed first and the file is deleted only once the process
    // object is gone.
    QProcess lp;
    // The arguments go as a list without a shell, so a temporary path with blanks stays one
    // argument. No printer is named, which leaves the choice to the system's default.
    lp.start(QStringLiteral("lp"), {QStringLiteral("-o"), QStringLiteral("raw"), job.path});
    if (!lp.waitForStarted(5000))
        return fail(kNotPrinted
                        + QStringLiteral("O sistema de impressão (lp, do pacote cups-client) não está instalado neste "
                                         "computador. Peça ao técnico que o instale e configure a impressora de cupom."),
                    lp.errorString());
    // Counts from after the start, so the up to 5 s spent starting lp do not shorten its time to
    // answer.
    QElapsedTimer waited;
    waited.start();
    // Looked at often, so that a stop asked for is heeded at once.
    while (!lp.waitForFinished(50)) {
        // waitForFinished also answers false for a process that has already ended; without this
        // check such a run would wait out the limit and be told as no answer.
        if (lp.state() == QProcess::NotRunning) break;
        const bool stopped = stop && stop->stopped();
        if (!stopped && waited.elapsed() < timeoutMs_) continue;
        lp.kill();
        // Gives the killed process up to a second to end before its object is destroyed.
        lp.waitForFinished(1000);
        // A stop wins over a time-out reached in the same step. lp may have passed the job on
        // before it was killed, so this message does not claim that nothing was printed.
        if (stopped)
            return fail(QStringLiteral("A impressão do cupom foi interrompida.\n"
                                       "Veja se o cupom saiu na impressora antes de imprimir de novo."),
                        QStringLiteral("lp interrompido após %1 ms").arg(waited.elapsed()));
        return fail(kNotPrinted
                        + QStringLiteral("O sistema de impressão não respondeu a tempo. "
                                         "Verifique a impressora de cupom e tente de novo."),
                    QStringLiteral("lp sem resposta após %1 s").arg(waited.elapsed() / 1000));
    }
    // The exit code means something only after a normal exit, so a crash is tested first.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        // lp fails at once when there is no default queue; its own words say which.
        const QString words = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        if (!words.isEmpty()) return fail(lpFailure(words), words);
        // With nothing on the standard error the advice is the general one, and the exit code or
        // Qt's own error text stands in as the detail.
        return fail(lpFailure(words), lp.exitStatus() == QProcess::NormalExit
                                          ? QStringLiteral("lp terminou com o código %1").arg(lp.exitCode())
                                          : lp.errorString());
    }
    // True means that lp took the job, not that the paper has come out.
    return true;
}

}  // namespace kv
