// "> VER TODOS" of the cash book as a person sees it: every entry by day and
// code, and the sums of debits, credits and the balance, on a small book with
// the awkward cases (an entry without a day, codes past seven digits, a
// direction in other letters, amounts kept as text or missing).
#include "cashbook/CashBook.h"
#include "cashbook/CashBookWindow.h"
#include "cashbook/Windows.h"
#include "services/WindowService.h"
#include "widgets/FlexGrid.h"
#include "support/TestServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::cashbook;

namespace {

TEST(CashListing, EveryEntryByDayAndCodeWithItsSums)
{
    test::TestServices f(QDate(2026, 3, 10));
    registerWindows(f.services);
    // Whole numbers are cents, so 10000 shows as 100,00. The text "1.234,56" is already a written
    // amount, and an empty QVariant is stored as null.
    const struct {
        const char* code;
        const char* day;
        const char* kind;
        QVariant amount;
        const char* description;
    } entries[] = {
        {"0000003", "2026-03-10", "Crédito", 10000, "MENSALIDADE"},
        {"10000000", "2026-03-08", "Débito", 15000, "ALUGUEL"},
        {"9999999", "2026-03-08", "Crédito", 2550, "VENDA"},
        {"0000001", nullptr, "Débito", 700, "SEM DATA"},
        {"0000002", "2026-03-10", "débito", 999, "OUTRA GRAFIA"},
        {"0000004", "2026-03-10", "Crédito", QStringLiteral("1.234,56"), "TEXTO"},
        {"0000005", "2026-03-09", "Débito", QVariant(), "SEM VALOR"},
        {"0000006", "2026-03-09", "Crédito", -500, "ESTORNO"},
        {"0000007", "2026-03-09", "", 100, ""},
    };
    // The rows go straight into the table, which lets a null day, a null amount and an empty kind
    // be stored as they are.
    for (const auto& e : entries)
        f.folder.exec(kCashFile, QStringLiteral("INSERT INTO CADA (codigo, A1, A2, A3, A4, A5, A6, NOME) VALUES (?, ?, ?, 'D1', 'PIX', ?, ?, 'GERAL')"),
                      {QString::fromLatin1(e.code), e.day ? QVariant(QString::fromLatin1(e.day)) : QVariant(),
                       QString::fromUtf8(e.kind), e.amount, QString::fromUtf8(e.description)});
    auto* w = qobject_cast<CashBookWindow*>(f.windows.open(QStringLiteral("CAIXA"), OpenMode::Modal));
    ASSERT_TRUE(w);
    QApplication::setActiveWindow(w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->findChild<QAbstractButton*>(QStringLiteral("Command4"))->click();
    // The sums arrive after the click returns. The labels may be read only once the window's
    // pending mark has dropped, with ten seconds as the limit.
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w->property("kvTotalsPending").toBool(); }, 10000));

    // The model can hand out its rows in portions, so it is drained first; otherwise the loop
    // below could miss the later entries.
    FlexGrid* g = w->grid();
    while (g->model()->canFetchMore({})) g->model()->fetchMore({});
    QStringList shown;
    // Row 0 holds no entry, so reading starts at 1.
    for (int r = 1; r < g->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < 8; ++c) cells << g->textMatrix(r, c);
        shown << cells.join(QLatin1Char('|'));
    }
    // The entry without a day comes first. Within a day the code counts as a number: 9999999
    // stands before 10000000, which text order would turn round. A missing amount shows as ",00",
    // while the other amounts keep their digits before the comma.
    const QStringList expected{"|Débito|D1|PIX|7,00|SEM DATA|0000001|GERAL",
                                  "08/03/2026|Crédito|D1|PIX|25,50|VENDA|9999999|GERAL",
                                  "08/03/2026|Débito|D1|PIX|150,00|ALUGUEL|10000000|GERAL",
                                  "09/03/2026|Débito|D1|PIX|,00|SEM VALOR|0000005|GERAL",
                                  "09/03/2026|Crédito|D1|PIX|-5,00|ESTORNO|0000006|GERAL",
                                  "09/03/2026||D1|PIX|1,00||0000007|GERAL",
                                  "10/03/2026|débito|D1|PIX|9,99|OUTRA GRAFIA|0000002|GERAL",
                                  "10/03/2026|Crédito|D1|PIX|100,00|MENSALIDADE|0000003|GERAL",
                                  "10/03/2026|Crédito|D1|PIX|1.234,56|TEXTO|0000004|GERAL"};
    EXPECT_EQ(shown.join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString());
    const auto label = [w](const char* name) { return w->findChild<QLabel*>(QString::fromLatin1(name))->text(); };
    // Debits are 7,00 + 150,00 = 157,00; the 9,99 under "débito" in small letters is left out, as
    // is the 1,00 without a kind. Credits are 25,50 - 5,00 + 100,00 + 1.234,56 = 1.355,06, so the
    // negative credit lowers its own side and the amount kept as text counts in full.
    EXPECT_EQ((label("A7") + QLatin1Char('|') + label("A8") + QLatin1Char('|') + label("A9")).toStdString(), "157,00|1.355,06|1.198,06");
}

}  // namespace
