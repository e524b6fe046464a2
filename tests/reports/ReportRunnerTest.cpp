#include "reports/ReportRunner.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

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
        AnsweringReports reports(c.ran, c.why);
        ScriptedPrompt prompt;
        Services services;
        services.reports = &reports;
        services.prompt = &prompt;
        EXPECT_EQ(runReport(services, ReportRequest{}), c.ran) << c.why.toStdString();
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

}  // namespace
