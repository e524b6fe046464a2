/*
 * Checks the rules behind one enrolment line with plain values: the months a plan bills, its end
 * date, the due day, amounts and grid cells. Today's date is passed in to the plan end rule, so
 * its results do not depend on the clock. The last test also writes classes and teachers into a
 * test folder and reads them back through ClassList, which is built once the rows are in. Where a
 * table drives the checks, the failing input is printed.
 */
#include "members/EnrolmentRules.h"
#include "base/Dates.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::members;
using kv::test::TestFolder;

namespace {

// Turns the twelve flags into month numbers counted from 1, joined by spaces, so index 0 reads as
// 1 and no ticked month gives an empty string.
QString ticked(const BillingMonths& m)
{
    QStringList out;
    for (int i = 0; i < 12; ++i)
        if (m[i]) out << QString::number(i + 1);
    return out.join(QLatin1Char(' '));
}

}  // namespace

TEST(EnrolmentRules, PlansTickTheirBillingMonths)
{
    // A plan that bills starts in January and steps on by its period: BIMESTRAL steps by two,
    // giving 1, 3, 5 up to 11. DIÁRIO, an unknown plan, the empty text and lower-case "mensal"
    // tick nothing, so the match depends on case.
    const std::pair<const char*, const char*> cases[] = {
        {"MENSAL", "1 2 3 4 5 6 7 8 9 10 11 12"}, {"BIMESTRAL", "1 3 5 7 9 11"}, {"TRIMESTRAL", "1 4 7 10"},
        {"QUADRIMESTRAL", "1 5 9"}, {"SEMESTRAL", "1 7"}, {"ANUAL", "1"}, {"DIÁRIO", ""}, {"XYZ", ""}, {"", ""},
        {"mensal", ""}};
    // The plan is read as UTF-8 because DIÁRIO carries an accent; the months are plain digits.
    for (const auto& [plan, months] : cases)
        EXPECT_EQ(ticked(billingMonthsOf(QString::fromUtf8(plan))), QString::fromLatin1(months)) << plan;
}

TEST(EnrolmentRules, AChosenPlanMovesThePlanEnd360Days)
{
    const QDate today(2026, 3, 10);
    // The 360 days run from the old end even when it lies before today: 10/01/2026 plus 360 days
    // is 05/01/2027, five days short of a year.
    EXPECT_EQ(movedPlanEnd(QDate(2026, 1, 10), today), QDate(2027, 1, 5));
    EXPECT_EQ(movedPlanEnd(QDate(2027, 1, 5), today), QDate(2027, 12, 31));
    // With no old end the days run from today, so 10/03/2026 gives 05/03/2027.
    EXPECT_EQ(movedPlanEnd(QDate(), today), QDate(2027, 3, 5));
    // The 31st of February does not parse, so value_or hands over a null date and the result is
    // the one for no old end.
    EXPECT_EQ(movedPlanEnd(dates::parse(QStringLiteral("31/02/2026")).value_or(QDate()), today), QDate(2027, 3, 5));
}

TEST(EnrolmentRules, DueDayAndAmountsOfTheEntryLine)
{
    // A null expected pointer stands for no value, which differs from empty text: an empty box is
    // accepted as it is, while 32 and 45 are refused.
    const std::pair<const char*, const char*> left[] = {{"7", "07"}, {"31", "31"}, {"", ""}, {"45", nullptr}, {"32", nullptr}};
    for (const auto& [typed, expected] : left) {
        const std::optional<QString> day = dueDayWhenLeft(QString::fromLatin1(typed));
        if (expected) {
            EXPECT_EQ(day, QString::fromLatin1(expected)) << typed;
        }
        else EXPECT_FALSE(day) << typed;
    }
    // Unlike the box rule above, a launched line needs a number, so empty text, 0 and 00 become
    // day 1.
    const std::pair<const char*, int> launched[] = {{"7", 7}, {"", 1}, {"00", 1}, {"0", 1}, {"15", 15}};
    for (const auto& [typed, expected] : launched) EXPECT_EQ(launchedDueDay(QString::fromLatin1(typed)), expected) << typed;
    // The comma is the decimal sign and the dot groups thousands. A third decimal is rounded, so
    // 10,555 becomes 10,56, and a lone comma counts as zero.
    const std::pair<const char*, const char*> amounts[] = {
        {"1250", "1.250,00"}, {"10,555", "10,56"}, {",", "0,00"}, {"", "0,00"}, {"0,5", "0,50"}};
    for (const auto& [typed, expected] : amounts)
        EXPECT_EQ(launchedAmount(QString::fromLatin1(typed)).format(), QString::fromLatin1(expected)) << typed;
}

TEST(EnrolmentRules, GridCellsShowEveryField)
{
    Enrolment e;
    e.modality = QStringLiteral("MUSCULAÇÃO");
    e.classCode = QStringLiteral("0003");
    e.dueDay = 7;
    e.firstDue = QDate(2026, 4, 5);
    e.value = Money::fromCents(125000);
    e.teacher = QStringLiteral("CARLOS");
    e.teacherValue = Money::fromCents(50);
    e.plan = QStringLiteral("BIMESTRAL");
    e.months = billingMonthsOf(e.plan);
    const QStringList cells = gridCells(e);
    // Eight field cells and twelve month cells make up a row. The size is asserted because at()
    // below needs the index to exist.
    ASSERT_EQ(cells.size(), 20);
    // Takes the eight fields plus January. 125000 cents read 1.250,00, and 50 cents keep their
    // leading zero.
    EXPECT_EQ(cells.mid(0, 9).join(QLatin1Char('|')),
              QStringLiteral("MUSCULAÇÃO|0003|07|05/04/2026|1.250,00|CARLOS|0,50|BIMESTRAL|1"));
    EXPECT_EQ(cells.at(9), QStringLiteral("0"));
    // From index 8 on each cell is one month as 1 or 0; BIMESTRAL ticks the odd months, so the
    // text alternates.
    EXPECT_EQ(cells.mid(8).join(QString()), QStringLiteral("101010101010"));
    EXPECT_EQ(gridCaptions().size(), 20);
}

TEST(EnrolmentRules, ClassMessageAndClassList)
{
    const ClassInfo info{QStringLiteral("0007"), QStringLiteral("NATAÇÃO"), QStringLiteral("SEG QUA"),
                         QStringLiteral("07:00"), QStringLiteral("20"), QStringLiteral("CARLOS")};
    // The remaining places are 20 - 23 = -3: the count goes below zero instead of stopping there.
    EXPECT_EQ(classMessage(info, 23), QStringLiteral("Dias da semana:      SEG QUA\r\nHorário: 07:00\r\nCapacidade de alunos: 20\r\n"
                                                     "Alunos cadastrados:   23\r\nQuantidade restante:  -3"));

    TestFolder f;
    for (const char* row : {"('0002','NATAÇÃO','20','CARLOS')", "('0001','NATAÇÃO','10','ANA')", "('0003','natação','5','X')",
                            "('0004','MUSCULAÇÃO','5','X')"})
        f.exec(QStringLiteral("MODA.Mdb"), QStringLiteral("INSERT INTO moda (m1, m2, m6, P2) VALUES ") + QString::fromUtf8(row));
    f.exec(QStringLiteral("PRO.Mdb"), QStringLiteral("INSERT INTO PRO (p1, p2) VALUES ('0001', 'ZECA'), ('0002', 'ANA'), ('0003', 'ANA')"));
    const ClassList classes(f.data());
    // Inserted as 0002 then 0001, the codes come back sorted. Class 0003 is stored as "natação"
    // and stays out, so case counts here.
    EXPECT_EQ(classes.classesOf(QStringLiteral("NATAÇÃO")), (QStringList{QStringLiteral("0001"), QStringLiteral("0002")}));
    // Three spellings are stored but two modalities are counted: NATAÇÃO and natação merge in this
    // list.
    EXPECT_EQ(classes.modalities().size(), 2);
    // Teachers come from PRO, not from the classes: CARLOS and X are absent, and ANA, stored
    // twice, is listed once.
    EXPECT_EQ(classes.teachers(), (QStringList{QStringLiteral("ANA"), QStringLiteral("ZECA")}));
    ASSERT_TRUE(classes.find(QStringLiteral("0002")));
    EXPECT_EQ(classes.find(QStringLiteral("0002"))->teacher, QStringLiteral("CARLOS"));
    EXPECT_FALSE(classes.find(QStringLiteral("0099")));
}
