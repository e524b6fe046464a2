// A month of a small gym through the real windows, every subsystem on one
// data folder; each step checks the data files before the next one starts.
#include "GymMonth.h"

#include "support/SmtpSink.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace kv::e2e;

TEST(GymMonth, AMonthAtTheFrontDeskEndToEnd)
{
    QString why;
    if (!GymMonth::serversThere(&why)) {
        if (kv::test::SmtpSink::required()) FAIL() << why.toStdString();
        GTEST_SKIP() << why.toStdString() << ": run the tests through ./test.sh";
    }
    GymMonth g;
    const struct {
        const char* name;
        void (*run)(GymMonth&);
    } steps[] = {
        {"1 set-up", step01SetUp},
        {"2 enrolment", step02Enrol},
        {"3 fees and a payment", step03FeesAndPayment},
        {"4 blocking and the check-in", step04BlockingAndCheckIn},
        {"5 the late payment", step05LatePayment},
        {"6 sales", step06Sales},
        {"7 bills and the till", step07BillsAndTill},
        {"8 training", step08Training},
        {"9 agenda and the notices", step09AgendaAndNotices},
        {"10 backup and repair", step10Backup},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        QElapsedTimer took;
        took.start();
        step.run(g);
        if (::testing::Test::HasFailure()) FAIL() << "the month stopped at step " << step.name;
        std::printf("step %s: %lld ms\n", step.name, static_cast<long long>(took.elapsed()));
    }
}
