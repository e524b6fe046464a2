#include "registers/RegisterStore.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

using namespace kv;
using namespace kv::registers;
using kv::test::TestFolder;

namespace {

RegisterSpec visitors()
{
    return {QStringLiteral("VISI.Mdb"), QStringLiteral("PRO"), QStringLiteral("p1"), 4, QStringLiteral("p2"),
            {QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p16"), QStringLiteral("data")}};
}

TEST(RegisterCodes, TypedCodesAreWrittenInTheRegistersWidth)
{
    const std::tuple<const char*, int, const char*> cases[] = {
        {"7", 4, "0007"}, {"", 4, ""}, {"abc", 4, "abc"}, {"0012", 4, "0012"}, {"12345", 4, "12345"}, {"12", 6, "000012"}};
    for (const auto& [typed, width, expected] : cases)
        EXPECT_EQ(formatCode(QString::fromLatin1(typed), width), QString::fromLatin1(expected)) << typed;
}

TEST(RegisterStore, SaveFindAndDelete)
{
    TestFolder f;
    const RegisterStore store(f.data(), visitors());
    EXPECT_EQ(store.nextCode(), QStringLiteral("0001"));
    EXPECT_TRUE(store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p2"), QStringLiteral("D'ÁVILA")},
                            {QStringLiteral("data"), QStringLiteral("10/12/2026")}}));
    EXPECT_FALSE(store.save({{QStringLiteral("p1"), QStringLiteral("0001")}, {QStringLiteral("p16"), QStringLiteral("LIGAR")}}));
    EXPECT_EQ(store.nextCode(), QStringLiteral("0002"));

    const auto byName = store.findByName(QStringLiteral("d'ávila"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->value(QStringLiteral("p1")), QStringLiteral("0001"));
    EXPECT_EQ(byName->value(QStringLiteral("p16")), QStringLiteral("LIGAR"));
    EXPECT_EQ(byName->value(QStringLiteral("data")), QStringLiteral("10/12/2026"));
    EXPECT_FALSE(store.findByName(QString()));
    EXPECT_FALSE(store.findByCode(QStringLiteral("0002")));

    EXPECT_FALSE(store.remove(QStringLiteral("0009")));
    EXPECT_TRUE(store.remove(QStringLiteral("0001")));
    EXPECT_FALSE(store.findByCode(QStringLiteral("0001")));
}

TEST(RegisterStore, DistinctValuesInTextOrder)
{
    TestFolder f;
    const RegisterStore store(f.data(), {QStringLiteral("MODA.Mdb"), QStringLiteral("moda"), QStringLiteral("m1"), 4, {},
                                         {QStringLiteral("m1"), QStringLiteral("m2")}});
    int code = 0;
    for (const char* m : {"NATAÇÃO", "JUDÔ", "natação", "", "ÁGUA"})
        store.save({{QStringLiteral("m1"), formatCode(QString::number(++code), 4)}, {QStringLiteral("m2"), QString::fromUtf8(m)}});
    const QStringList list = store.distinct(QStringLiteral("m2"));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0], QStringLiteral("ÁGUA"));
    EXPECT_EQ(list[1], QStringLiteral("JUDÔ"));
    EXPECT_EQ(list[2].toUpper(), QStringLiteral("NATAÇÃO"));
    EXPECT_EQ(store.all(QStringLiteral("m1")).size(), 5);
}

}  // namespace
