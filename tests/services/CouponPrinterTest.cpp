#include "services/QtCouponPrinter.h"
#include "support/FakeLp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using kv::test::FakeLp;

// Without the print system the coupon is refused with the reason, never
// reported as printed.
TEST(RawCouponPrinter, WithoutThePrintSystemItSaysSo)
{
    QTemporaryDir empty;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", empty.path().toLocal8Bit());
    kv::RawCouponPrinter printer;
    QString error;
    const bool printed = printer.print({QStringLiteral(" Nr......: 000124")}, {}, &error);
    qputenv("PATH", path);
    EXPECT_FALSE(printed);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Impressora não disponível"))) << error.toStdString();
}

// What lp says when it fails is told in Portuguese with what to do; its own
// words stand only on the last line, for support.
TEST(RawCouponPrinter, AFailureOfLpIsToldInPortugueseWithItsWordsOnlyOnTheLastLine)
{
    const struct {
        const char* lpSays;
        int exitCode;
        const char* told;    // in the Portuguese lines
        const char* detail;  // the last line, after "Detalhe técnico: "
    } cases[] = {
        {"lp: Error - No default destination.\n", 1, "Não há impressora padrão configurada neste computador.",
         "lp: Error - No default destination."},
        {"lp: Error - The printer or class does not exist.\n", 1, "A impressora padrão configurada não existe mais",
         "lp: Error - The printer or class does not exist."},
        {"lp: Error - Destination \"cupom\" is not accepting jobs.\n", 1, "está pausada ou não está aceitando impressões",
         "lp: Error - Destination \"cupom\" is not accepting jobs."},
        {"lp: Unable to connect to server\n", 1, "O serviço de impressão do computador não está funcionando.",
         "lp: Unable to connect to server"},
        // Several lines of its own still make one last line.
        {"lp: paper jam\nlp: tray open\n", 2, "A impressora padrão recusou o cupom.", "lp: paper jam lp: tray open"},
        {"", 3, "A impressora padrão recusou o cupom.", "lp terminou com o código 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lpSays);
        const FakeLp lp(c.lpSays, c.exitCode);
        kv::RawCouponPrinter printer;
        QString error;
        EXPECT_FALSE(printer.print({QStringLiteral(" Nr......: 000124")}, {}, &error));
        const QStringList lines = error.split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 3) << error.toStdString();
        EXPECT_EQ(lines.first(), QStringLiteral("Impressora não disponível: o cupom não foi impresso."));
        EXPECT_TRUE(lines.mid(1, lines.size() - 2).join(' ').contains(QString::fromUtf8(c.told))) << error.toStdString();
        EXPECT_EQ(lines.last(), QStringLiteral("Detalhe técnico: ") + QString::fromUtf8(c.detail));
        EXPECT_FALSE(lines.mid(0, lines.size() - 1).join(' ').contains(QStringLiteral("lp:"))) << error.toStdString();
    }

    const FakeLp accepting("", 0);
    kv::RawCouponPrinter printer;
    QString error;
    EXPECT_TRUE(printer.print({QStringLiteral(" Nr......: 000124")}, {}, &error));
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// A field's line break or control character never reaches the printer: the
// coupon keeps its lines, and only the paper cut steers the printer.
TEST(RawCouponPrinter, AFieldNeverAddsALineOrAControlCodeToTheJob)
{
    QTemporaryDir dir;
    const QString job = dir.filePath(QStringLiteral("job"));
    const FakeLp accepting("", 0, job);
    kv::RawCouponPrinter printer;
    QString error;
    ASSERT_TRUE(printer.print({QStringLiteral(" Recebemos de: ANA\r\nR$ 9.999,00\x1b"), QStringLiteral(" Valor\tR$ 1,00"),
                               kv::couponCut()},
                              {}, &error))
        << error.toStdString();
    QFile got(job);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray(" Recebemos de: ANA R$ 9.999,00\r\n Valor R$ 1,00\r\n\x1bi\r\n"));
}

}  // namespace

namespace {

// An lp that never returns is given up at the printer's time-out, or at
// once when the person stops the wait; either way the coupon is told as not
// printed, and the lp left hanging is ended.
TEST(RawCouponPrinter, AnLpThatNeverReturnsIsGivenUpByTheTimeOutOrTheStop)
{
    QTemporaryDir dir;
    const QString job = dir.filePath(QStringLiteral("job"));
    const FakeLp hanging("", 0, job, true);
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "stopped" : "timed out");
        kv::RawCouponPrinter printer;
        printer.setTimeout(1500);
        kv::StopSwitch stop;
        std::thread person([&] {
            if (!stopped) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            stop.stop();
        });
        QElapsedTimer clock;
        clock.start();
        QString error;
        EXPECT_FALSE(printer.print({QStringLiteral(" Nr......: 000124")}, {}, &error, &stop));
        const qint64 took = clock.elapsed();
        person.join();
        if (stopped) {
            EXPECT_LT(took, 1000);
            EXPECT_TRUE(error.startsWith(QStringLiteral("A impressão do cupom foi interrompida.\n"))) << error.toStdString();
        } else {
            EXPECT_GE(took, 1500);
            EXPECT_LT(took, 3000);
            EXPECT_TRUE(error.contains(QStringLiteral("O sistema de impressão não respondeu a tempo."))) << error.toStdString();
        }
        EXPECT_TRUE(QFile::exists(job));  // the job reached lp before it hung
    }
}

}  // namespace
