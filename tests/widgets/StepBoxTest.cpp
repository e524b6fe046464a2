/*
 * Checks that the Up and Down keys walk a text box through a fixed list, stopping at either end,
 * while free text can still be typed.
 */
#include "widgets/StepBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(StepBox, ArrowKeysStepThroughTheListAndTypedTextStays)
{
    kv::StepBox box;
    box.setItems({QStringLiteral("SEGUNDA"), QStringLiteral("TERÇA"), QStringLiteral("QUARTA")});
    const std::pair<Qt::Key, const char*> steps[] = {
        {Qt::Key_Down, "SEGUNDA"}, {Qt::Key_Down, "TERÇA"}, {Qt::Key_Down, "QUARTA"},
        {Qt::Key_Down, "QUARTA"},  {Qt::Key_Up, "TERÇA"},   {Qt::Key_Up, "SEGUNDA"}, {Qt::Key_Up, "SEGUNDA"}};
    for (const auto& [key, expected] : steps) {
        QTest::keyClick(&box, key);
        EXPECT_EQ(box.text(), QString::fromUtf8(expected));
    }
    box.clear();
    QTest::keyClicks(&box, QStringLiteral("SEG A SEX"));
    EXPECT_EQ(box.text(), QStringLiteral("SEG A SEX"));
    // A text that is not in the list has no place to step from, so Up starts at the last item, as
    // Down from the empty box started at the first.
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_EQ(box.text(), QStringLiteral("QUARTA"));
}

}  // namespace
