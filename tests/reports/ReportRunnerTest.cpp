#include "reports/ReportRunner.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <QObject>

#include <optional>

using namespace kv;
using kv::test::ScriptedPrompt;

namespace {

// A report service that answers as it is told.
class AnsweringReports final : public ReportService {
public:
    AnsweringReports(bool ran, QString why) : ran_(ran), why_(std::move(why)) {}
    bool run(const ReportRequest&, QString* error) override
    {
        if (error) *error = why_;
        return ran_;
    }
    void setUpPrinter() override {}

private:
    bool ran_;
    QString why_;
};

// Every printout tells a refused run the same way, also one refused without a reason.
TEST(ReportRunner, RefusedRunIsToldInOneWording)
{
    struct Case {
        bool ran;
        QString why;
        QString told;  // empty: nothing is shown
    };
    const Case cases[] = {
        {true, QString(), QString()},
        {false, QStringLiteral("Modelo de relatório não encontrado: X.rpt"), QStringLiteral("Modelo de relatório não encontrado: X.rpt")},
        {false, QString(), QStringLiteral("Não foi possível imprimir.")},
    };
    for (const Case& c : cases) {
        // Run at once, or started for a window and told when it is ready.
        for (const bool started : {false, true}) {
            SCOPED_TRACE(started ? "started" : "run");
            AnsweringReports reports(c.ran, c.why);
            ScriptedPrompt prompt;
            Services services;
            services.reports = &reports;
            services.prompt = &prompt;
            if (started) {
                QObject window;
                std::optional<bool> answered;
                EXPECT_TRUE(startReport(services, &window, ReportRequest{}, [&](bool ran) { answered = ran; }));
                EXPECT_EQ(answered, c.ran);
                EXPECT_FALSE(reportPending(&window));
            } else {
                EXPECT_EQ(runReport(services, ReportRequest{}), c.ran) << c.why.toStdString();
            }
            if (c.told.isEmpty()) {
                EXPECT_TRUE(prompt.shown().isEmpty());
                continue;
            }
            ASSERT_EQ(prompt.shown().size(), 1);
            EXPECT_EQ(prompt.shown()[0].text, c.told);
            EXPECT_EQ(prompt.shown()[0].icon, PromptIcon::Warning);
            EXPECT_EQ(prompt.shown()[0].caption, Prompt::defaultCaption());
        }
    }
}

// A report that takes its time: the window is busy until it is ready, and a
// second one asked for meanwhile is refused rather than queued.
TEST(ReportRunner, OneReportAtATimeForAWindow)
{
    class HeldReports final : public ReportService {
    public:
        bool run(const ReportRequest&, QString*) override { return true; }
        void start(const ReportRequest&, QObject*, Done done) override { held << std::move(done); }
        void setUpPrinter() override {}
        QList<Done> held;
    } reports;
    ScriptedPrompt prompt;
    Services services;
    services.reports = &reports;
    services.prompt = &prompt;
    QObject window, other;
    int ready = 0;
    const auto count = [&](bool) { ++ready; };

    EXPECT_TRUE(startReport(services, &window, ReportRequest{}, count));
    EXPECT_TRUE(reportPending(&window));
    EXPECT_FALSE(startReport(services, &window, ReportRequest{}, count));
    EXPECT_TRUE(startReport(services, &other, ReportRequest{}, count));
    ASSERT_EQ(reports.held.size(), 2);

    reports.held[0](true, QString());
    EXPECT_FALSE(reportPending(&window));
    EXPECT_TRUE(reportPending(&other));
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(startReport(services, &window, ReportRequest{}, count));
    EXPECT_EQ(reports.held.size(), 3);
    EXPECT_TRUE(prompt.shown().isEmpty());
}

}  // namespace
