// The listings of the receivables ledger and of the receipts, as a person
// sees them: the rows in order and the totals, on a small ledger with the
// awkward cases (namesakes, letter case, empty and missing names, the ends of
// the period, paid entries without a payment day, odd states and amounts).
#include "fees/Windows.h"
#include "services/WindowService.h"
#include "widgets/FlexGrid.h"
#include "widgets/MaskEdBox.h"
#include "FeeWindowFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::test;

namespace {

// The ledger file that entry() fills directly and that the fee windows then list.
const QString kLedger = QStringLiteral("CAIXA1.Mdb");

// Every row the view's model holds, fetching the rest of a list read as it
// is scrolled; cells joined by "|".
QStringList allRows(QAbstractItemView* view, bool withHeader = false)
{
    // The model is taken from the view on each call, so a view that is given a new model by a
    // search is still read correctly. Everything is fetched before rowCount() is used, because
    // that count covers just the rows fetched so far.
    QAbstractItemModel* m = view->model();
    while (m->canFetchMore({})) m->fetchMore({});
    QStringList out;
    if (withHeader) {
        QStringList header;
        for (int c = 0; c < m->columnCount(); ++c) header << m->headerData(c, Qt::Horizontal).toString();
        out << header.join(QLatin1Char('|'));
    }
    // An empty cell keeps its place between two bars, so a value that slips into the wrong column
    // shows up as a difference. A row without a name, for instance, begins with "|".
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Waits for whatever the window still works on after showing its first rows
// (totals summed aside, a typed filter waiting for its pause).
void settle(QWidget* w)
{
    // A property that was not set reads as false, so a window with nothing pending passes at once.
    // For the same reason the flag must already be up when this is called, or the wait ends before
    // the work begins. After ten seconds the check fails, but the test goes on.
    EXPECT_TRUE(QTest::qWaitFor([w] {
        return !w->property("kvTotalsPending").toBool() && !w->property("kvFilterPending").toBool();
    }, 10000));
}

// Puts entries straight into the ledger file by SQL, so that a missing state or name can be stored
// without going through a window's own checks, and reads a listing back by the object name of its
// view.
struct Ledger : FeeWindows {
    QStringList rows(const char* view) const { return allRows(child<QAbstractItemView>(view)); }

    // CONTROLE follows the order of the calls.
    void entry(const char* code, const QVariant& nome, const char* due, const QVariant& state, const QVariant& amount,
               const QVariant& paidOn, const char* purpose = "MUSCULAÇÃO")
    {
        // The month is fixed in the statement and A2 is left out, which is why the listings show
        // an empty cell for it. The values follow the column list and not the parameter list:
        // purpose goes to A6 before paidOn goes to DP. A null due pointer becomes an invalid
        // QVariant, the same as kNull.
        folder.exec(kLedger,
                    QStringLiteral("INSERT INTO CADA (CODIGO, NOME, A1, A3, A4, A5, A6, DP) VALUES (?, ?, ?, 'DEZEMBRO', ?, ?, ?, ?)"),
                    {QString::fromLatin1(code), nome, due ? QVariant(QString::fromLatin1(due)) : QVariant(), state, amount,
                     QString::fromUtf8(purpose), paidOn});
    }

};

// An invalid QVariant, bound as a missing value. It must stay distinct from text(""), which is an
// empty string that is present.
const QVariant kNull;
QVariant text(const char* s)
{
    // For "" this gives an empty string that is not null, which keeps entry 6 (empty name)
    // different from entry 7 (no name).
    return QString::fromUtf8(s);
}

// The ledger of the fee listings. The period is 01/12/2026 to 10/12/2026.
void seedLedger(Ledger& f)
{
    // Amounts given as whole numbers are in hundredths: 12000 is listed as 120,00 and 50 as ,50.
    // Entries 1 to 4 share a name apart from letter case and are paid on the first day, the last
    // day, the day before and the day after the period, so they test both of its ends.
    f.entry("0000001", text("ANA SOUZA"), "2026-12-05", text("F"), 12000, text("2026-12-01"));  // paid on the first day
    f.entry("0000002", text("ana souza"), "2026-12-05", text("F"), 5050, text("2026-12-10"));   // on the last day
    f.entry("0000003", text("ANA SOUZA"), "2026-11-05", text("F"), 9990, text("2026-11-30"));   // the day before
    f.entry("0000004", text("ANA SOUZA"), "2026-12-31", text("F"), 100, text("2026-12-11"));    // the day after
    f.entry("0000005", text("ANA SOUZA"), "2026-12-06", text("F"), 7000, kNull);                // paid, no payment day
    f.entry("0000006", text(""), "2026-12-02", text("F"), 50, text("2026-12-05"));             // an empty name
    f.entry("0000007", kNull, "2026-12-02", text("F"), text("1.234,56"), text("2026-12-03"));  // no name; amount as text
    f.entry("0000008", text("BRUNO"), "2026-12-01", text("A"), 3000, kNull);                   // open, due the first day
    f.entry("0000009", text("bruno"), "2026-12-10", text("a"), 4000, kNull);                   // open in small letters
    f.entry("0000010", text("BRUNO"), "2026-12-11", text("A"), 500, kNull);                    // due after the period
    // Entries 11 to 13 are all paid inside the period and differ in their state. The paid search
    // lists the "X" of entry 13 but neither the empty nor the missing state.
    f.entry("0000011", text("CARLA"), "2026-12-04", text(""), 800, text("2026-12-04"));        // no state
    f.entry("0000012", text("CARLA"), "2026-12-04", kNull, 900, text("2026-12-04"));           // state missing
    f.entry("0000013", text("CARLA"), "2026-12-06", text("X"), kNull, text("2026-12-06"));     // another state, no amount
    f.entry("0000014", text("ÁGUA VIVA"), "2026-12-02", text("F"), 1500, text("2026-12-02"));
    f.entry("0000015", text("ANA SOUZA"), "2026-12-01", text("F"), 2500, text("2026-12-01"));  // same day as 0000001
    f.entry("0000016", text("ANA SOUZA"), "2026-12-07", text("A"), 11000, kNull);
    f.entry("0000017", text("ANA SOUZA"), "2026-12-08", text("F"), -300, text("2026-12-08"));  // a refund
}

// One search and what it must show. The rows are written as allRows() joins them: name, purpose,
// an empty cell, month, amount, due day, code, "C" and payment day.
struct FeeListing {
    const char* button;
    // True picks Option1 and false picks Option2 before the button is pressed.
    bool paid;
    // The name put into M2; it is empty for a search made without one.
    const char* member;
    QStringList rows;
    // Compared as text with the label T2, so an empty listing has to give "0" and not "0,00".
    const char* total;
};

// With Option1, Command10 goes by payment day and leaves out entry 5, which has none. With Option2
// it goes by due day and takes "a" as well as "A". Command2 adds the name, which must match whole
// and in its letter case: "ANA" finds nothing, and "ana souza" finds just entry 2.
TEST(LedgerListings, FeeWindowListsAndSumsTheEntriesOfEachSearch)
{
    // The first total is 120,00 + 25,00 + 15,00 + 1.234,56 + 0,50 - 3,00 + 50,50 = 1.442,56: the
    // amount stored as text counts, the refund is taken off, and the missing amount adds nothing.
    // Command9 with Option1 ignores state and period and lists all 17 entries by name, those
    // without a name first, and namesakes in stored order whatever their letter case.
    const FeeListing cases[] = {
        {"Command10", true, "",
         {"ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|120,00|05/12/2026|0000001|C|01/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|25,00|01/12/2026|0000015|C|01/12/2026",
          "ÁGUA VIVA|MUSCULAÇÃO||DEZEMBRO|15,00|02/12/2026|0000014|C|02/12/2026",
          "|MUSCULAÇÃO||DEZEMBRO|1.234,56|02/12/2026|0000007|C|03/12/2026",
          "|MUSCULAÇÃO||DEZEMBRO|,50|02/12/2026|0000006|C|05/12/2026",
          "CARLA|MUSCULAÇÃO||DEZEMBRO||06/12/2026|0000013|C|06/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|-3,00|08/12/2026|0000017|C|08/12/2026",
          "ana souza|MUSCULAÇÃO||DEZEMBRO|50,50|05/12/2026|0000002|C|10/12/2026"},
         "1.442,56"},
        {"Command2", true, "ANA SOUZA",
         {"ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|120,00|05/12/2026|0000001|C|01/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|25,00|01/12/2026|0000015|C|01/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|-3,00|08/12/2026|0000017|C|08/12/2026"},
         "142,00"},
        {"Command2", true, "ana souza", {"ana souza|MUSCULAÇÃO||DEZEMBRO|50,50|05/12/2026|0000002|C|10/12/2026"}, "50,50"},
        {"Command2", true, "ANA", {}, "0"},
        {"Command10", false, "",
         {"BRUNO|MUSCULAÇÃO||DEZEMBRO|30,00|01/12/2026|0000008|C|",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|110,00|07/12/2026|0000016|C|",
          "bruno|MUSCULAÇÃO||DEZEMBRO|40,00|10/12/2026|0000009|C|"},
         "180,00"},
        {"Command2", false, "BRUNO", {"BRUNO|MUSCULAÇÃO||DEZEMBRO|30,00|01/12/2026|0000008|C|"}, "30,00"},
        {"Command9", false, "",
         {"BRUNO|MUSCULAÇÃO||DEZEMBRO|30,00|01/12/2026|0000008|C|",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|110,00|07/12/2026|0000016|C|",
          "bruno|MUSCULAÇÃO||DEZEMBRO|40,00|10/12/2026|0000009|C|"},
         "180,00"},
        {"Command9", true, "",
         {"|MUSCULAÇÃO||DEZEMBRO|1.234,56|02/12/2026|0000007|C|03/12/2026",
          "|MUSCULAÇÃO||DEZEMBRO|,50|02/12/2026|0000006|C|05/12/2026",
          "ÁGUA VIVA|MUSCULAÇÃO||DEZEMBRO|15,00|02/12/2026|0000014|C|02/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|120,00|05/12/2026|0000001|C|01/12/2026",
          "ana souza|MUSCULAÇÃO||DEZEMBRO|50,50|05/12/2026|0000002|C|10/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|99,90|05/11/2026|0000003|C|30/11/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|1,00|31/12/2026|0000004|C|11/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|70,00|06/12/2026|0000005|C|",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|25,00|01/12/2026|0000015|C|01/12/2026",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|110,00|07/12/2026|0000016|C|",
          "ANA SOUZA|MUSCULAÇÃO||DEZEMBRO|-3,00|08/12/2026|0000017|C|08/12/2026",
          "BRUNO|MUSCULAÇÃO||DEZEMBRO|30,00|01/12/2026|0000008|C|",
          "bruno|MUSCULAÇÃO||DEZEMBRO|40,00|10/12/2026|0000009|C|",
          "BRUNO|MUSCULAÇÃO||DEZEMBRO|5,00|11/12/2026|0000010|C|",
          "CARLA|MUSCULAÇÃO||DEZEMBRO|8,00|04/12/2026|0000011|C|04/12/2026",
          "CARLA|MUSCULAÇÃO||DEZEMBRO|9,00|04/12/2026|0000012|C|04/12/2026",
          "CARLA|MUSCULAÇÃO||DEZEMBRO||06/12/2026|0000013|C|06/12/2026"},
         "1.815,46"},
    };
    Ledger f;
    seedLedger(f);
    f.open("CONTAS");
    f.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    // One window serves every case, so the period, the option and the name are set again each
    // time. A name left over from the case before would otherwise narrow the next search.
    for (const FeeListing& c : cases) {
        const QString what = QStringLiteral("%1 %2 %3").arg(QLatin1String(c.button), c.paid ? "Pago" : "Em aberto",
                                                            QString::fromUtf8(c.member));
        f.child<MaskEdBox>("A2")->setValue(QStringLiteral("01/12/2026"));
        f.child<MaskEdBox>("A3")->setValue(QStringLiteral("10/12/2026"));
        f.child<QRadioButton>(c.paid ? "Option1" : "Option2")->setChecked(true);
        f.child<QComboBox>("M2")->setEditText(QString::fromUtf8(c.member));
        f.click(c.button);
        settle(f.w);
        QStringList expected;
        for (const QString& r : c.rows) expected << r;
        // Joined into one text, so that a failure prints both listings whole, in order, together
        // with the search that gave them.
        EXPECT_EQ(f.rows("Grid2").join(QLatin1Char('\n')).toStdString(), expected.join(QLatin1Char('\n')).toStdString()) << qPrintable(what);
        EXPECT_EQ(f.label("T2").toStdString(), std::string(c.total)) << qPrintable(what);
    }
}

// The browser of every entry: all of them in stored order, then the entries
// of the names that begin with the typed text (letter case aside, accents
// counting) by name; an emptied box lists every named entry by name.
TEST(LedgerListings, TheBrowserOfEveryEntryListsByStoredOrderThenByTheTypedName)
{
    Ledger f;
    seedLedger(f);
    f.open("TODO");
    settle(f.w);
    auto* view = f.child<QAbstractItemView>("DBGrid1");
    const QStringList all = allRows(view, true);
    // The header plus 17 entries. With the header at index 0, all[n] is the entry whose CONTROLE
    // is n.
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all[0], QStringLiteral("CONTROLE|CODIGO|A1|A2|A3|A4|A5|A6|NOME|DP|A100|A10|A11|A13"));
    EXPECT_EQ(all[1], QStringLiteral("1|0000001|05/12/2026||DEZEMBRO|F|120,00|MUSCULAÇÃO|ANA SOUZA|01/12/2026||||"));
    EXPECT_EQ(all[7], QStringLiteral("7|0000007|02/12/2026||DEZEMBRO|F|1.234,56|MUSCULAÇÃO||03/12/2026||||"));
    EXPECT_EQ(all[13], QStringLiteral("13|0000013|06/12/2026||DEZEMBRO|X||MUSCULAÇÃO|CARLA|06/12/2026||||"));
    EXPECT_EQ(all[17], QStringLiteral("17|0000017|08/12/2026||DEZEMBRO|F|-3,00|MUSCULAÇÃO|ANA SOUZA|08/12/2026||||"));
    QStringList controles;
    for (const QString& r : all.mid(1)) controles << r.section(QLatin1Char('|'), 0, 0);
    EXPECT_EQ(controles.join(QLatin1Char(' ')), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17"));

    // "a" finds both "ANA SOUZA" and "ana souza" but not "ÁGUA VIVA". The emptied box leaves out
    // entry 7, whose name is missing, yet keeps entry 6, whose name is an empty string and sorts
    // first.
    const struct {
        const char* typed;
        const char* controles;
    } cases[] = {
        {"a", "1 2 3 4 5 15 16 17"},
        {"an", "1 2 3 4 5 15 16 17"},
        {"ÁG", "14"},
        {"B", "8 9 10"},
        {"x", ""},
        {"", "6 14 1 2 3 4 5 15 16 17 8 9 10 11 12 13"},
    };
    auto* name = f.child<QLineEdit>("nome");
    for (const auto& c : cases) {
        // Each case first clears what the one before typed. The last case types nothing: deleting
        // the "x" is itself the change under test, so it has to follow a case that filled the box.
        name->setFocus();
        name->selectAll();
        QTest::keyClick(name, Qt::Key_Backspace);
        const QString typed = QString::fromUtf8(c.typed);
        // Each character is sent as the text of a key event, because "Á" has to reach the box as
        // it stands, whatever key would produce it.
        for (const QChar ch : typed) QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        settle(f.w);
        QStringList shown;
        for (const QString& r : allRows(view)) shown << r.section(QLatin1Char('|'), 0, 0);
        EXPECT_EQ(shown.join(QLatin1Char(' ')), QString::fromLatin1(c.controles)) << c.typed;
    }
}

// The receipts of the period, newest first and by number within a day: the
// amount shown as an amount when it reads as one, as stored otherwise.
TEST(LedgerListings, ReceiptSearchListsThePeriodNewestFirst)
{
    Ledger f;
    // Receipts 3 and 4 fall one day outside the period on either side, and 12 has no day, so none
    // of the three is listed. "99,999" has a third decimal, which rounds up to 100,00.
    const struct {
        const char* number;
        const char* payer;
        const char* day;
        const char* amount;
    } receipts[] = {
        {"000001", "ANA SOUZA", "2026-12-01", "120"},      {"000002", "", "2026-12-10", "1234,5"},
        {"000003", "ana souza", "2026-11-30", "10,00"},    {"000004", "BRUNO", "2026-12-11", "10,00"},
        {"000009", "BRUNO", "2026-12-05", "abc"},          {"000010", "BRUNO", "2026-12-05", ""},
        {"000011", "ÁGUA VIVA", "2026-12-05", "-5,5"},     {"000012", "CARLA", nullptr, "1,00"},
        {"000005", "ANA SOUZA", "2026-12-01", "99,999"},
    };
    for (const auto& r : receipts)
        f.folder.exec(QStringLiteral("RECI.Mdb"), QStringLiteral("INSERT INTO RECI (CODIGO, R1, R4, R6, R7) VALUES (?, ?, 'NATAÇÃO', ?, ?)"),
                      {QString::fromLatin1(r.number), QString::fromUtf8(r.payer),
                       r.day ? QVariant(QString::fromLatin1(r.day)) : QVariant(), QString::fromLatin1(r.amount)});
    f.open("RECIBO");
    f.child<QTabWidget>("SSTab1")->setCurrentIndex(1);
    f.child<MaskEdBox>("D1")->setValue(QStringLiteral("01/12/2026"));
    f.child<MaskEdBox>("D2")->setValue(QStringLiteral("10/12/2026"));
    f.click("Command3");
    settle(f.w);
    // On 05/12 the higher number comes first: 11, 10, 9. "1234,5" gains its thousands point and
    // second decimal, while "abc" and the empty amount stay as they were stored.
    EXPECT_EQ(f.rows("Grid2"), (QStringList{"10/12/2026|1.234,50||NATAÇÃO|000002",
                                            "05/12/2026|-5,50|ÁGUA VIVA|NATAÇÃO|000011",
                                            "05/12/2026||BRUNO|NATAÇÃO|000010",
                                            "05/12/2026|abc|BRUNO|NATAÇÃO|000009",
                                            "01/12/2026|100,00|ANA SOUZA|NATAÇÃO|000005",
                                            "01/12/2026|120,00|ANA SOUZA|NATAÇÃO|000001"}));
}

}  // namespace
