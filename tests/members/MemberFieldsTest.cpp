/*
 * Checks single values of a member's record: the age, the text a date box shows once left, a name
 * without apostrophes, and the photo read from disk. The day taken as today is an argument, so
 * ages and default dates stay fixed.
 */
#include "members/MemberFields.h"
#include "members/MemberPhoto.h"
#include "support/TestFolder.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace kv;
using namespace kv::members;
using kv::test::TestFolder;

TEST(MemberFields, AgeInCompletedYears)
{
    // A year counts once the birthday is reached: born 15/06/2000, the age is 25 on 10/03/2026 and
    // 26 on 15/06/2026. Someone born on 29 February is still 25 on the 28th, and a birth after the
    // day gives a negative age.
    const std::tuple<QDate, QDate, int> cases[] = {
        {QDate(2000, 12, 31), QDate(2026, 1, 1), 25},  {QDate(2000, 6, 15), QDate(2026, 3, 10), 25},
        {QDate(2000, 6, 15), QDate(2026, 6, 15), 26},  {QDate(2000, 2, 29), QDate(2026, 2, 28), 25},
        {QDate(2027, 1, 1), QDate(2026, 3, 10), -1},
    };
    for (const auto& [birth, day, age] : cases) EXPECT_EQ(ageOn(birth, day), age) << birth.toString().toStdString();
    EXPECT_EQ(ageText(QDate(2000, 6, 15), QDate(2026, 3, 10), QStringLiteral("x")), QStringLiteral("25"));
    // The third argument is the text kept when there is no birth date; with a valid date it is
    // ignored, as the check above shows.
    EXPECT_EQ(ageText(QDate(), QDate(2026, 3, 10), QStringLiteral("40")), QStringLiteral("40"));
}

TEST(MemberFields, DateBoxesWhenLeft)
{
    const QDate today(2026, 3, 10);
    // An empty or impossible entry clears Birth and Cancellation, but Enrolment falls back on
    // today, also for the incomplete 1203.
    const std::tuple<MemberDate, const char*, const char*> cases[] = {
        {MemberDate::Birth, "31022001", ""},           {MemberDate::Birth, "", ""},
        {MemberDate::Birth, "15062000", "15/06/2000"}, {MemberDate::Cancellation, "29022023", ""},
        {MemberDate::Cancellation, "29022024", "29/02/2024"}, {MemberDate::Enrolment, "", "10/03/2026"},
        {MemberDate::Enrolment, "1203", "10/03/2026"}, {MemberDate::Enrolment, "01022026", "01/02/2026"},
    };
    for (const auto& [which, typed, shown] : cases)
        EXPECT_EQ(memberDateWhenLeft(which, QString::fromLatin1(typed), today), QString::fromLatin1(shown)) << typed;
    EXPECT_EQ(withoutApostrophes(QStringLiteral("D'ANGELO O'B")), QStringLiteral("DANGELO OB"));
}

TEST(MemberPhoto, FoundByNameWhateverTheCaseAndReadByContent)
{
    TestFolder f;
    QDir(f.path()).mkdir(QStringLiteral("Fotos"));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Bitmap data under a ".jpg" name.
    ASSERT_TRUE(image.save(f.file(QStringLiteral("Fotos/X.jpg")), "BMP"));
    f.writeText(QStringLiteral("Fotos/bad.jpg"), "not a picture");

    EXPECT_EQ(memberPhoto(f.data(), QStringLiteral("x.jpg")).size(), QSize(4, 3));
    EXPECT_TRUE(memberPhoto(f.data(), QStringLiteral("missing.jpg")).isNull());
    EXPECT_TRUE(memberPhoto(f.data(), QStringLiteral("bad.jpg")).isNull());
    EXPECT_TRUE(memberPhoto(f.data(), QString()).isNull());
    // A name that leads out of the photo folder gives no path.
    EXPECT_FALSE(memberPhotoPath(f.data(), QStringLiteral("../ALU.Mdb")));
}

