#include "widgets/FieldText.h"

#include "widgets/MaskEdBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

using kv::MaskEdBox;
using kv::setTextOf;
using kv::textOf;

// A date box reads as a day once its eight digits are in, the day as typed
// even when the calendar has no such day; a box of eight places under another
// mask is no date.
TEST(FieldText, MaskedBoxesReadTheirDigitsAndADateBoxItsDay)
{
    const struct {
        const char* mask;
        const char* digits;
        const char* text;
    } cases[] = {
        {"##/##/####", "25122026", "25/12/2026"},
        {"##/##/####", "31022026", "31/02/2026"},
        {"##/##/####", "2512", ""},
        {"##/##/####", "", ""},
        {"#####-###", "12345678", "12345678"},
        {"###.###.###-##", "11144477735", "11144477735"},
    };
    for (const auto& c : cases) {
        MaskEdBox box(QString::fromLatin1(c.mask));
        box.setValue(QString::fromLatin1(c.digits));
        EXPECT_EQ(textOf(&box), QString::fromLatin1(c.text)) << c.mask << " " << c.digits;
    }
    MaskEdBox date(QStringLiteral("##/##/####"));
    setTextOf(&date, QStringLiteral("05/01/2024"));
    EXPECT_EQ(date.value(), QStringLiteral("05012024"));
}

TEST(FieldText, TickListAndNotesBoxesTakeTheirOwnKindOfText)
{
    QCheckBox tick;
    setTextOf(&tick, QStringLiteral("1"));
    EXPECT_TRUE(tick.isChecked());
    EXPECT_EQ(textOf(&tick), QStringLiteral("1"));
    setTextOf(&tick, QStringLiteral("0"));
    EXPECT_EQ(textOf(&tick), QStringLiteral("0"));

    // A list that takes no typing shows only an entry it offers.
    QComboBox fixed;
    fixed.addItems({QStringLiteral("ABERTA"), QStringLiteral("PAGA")});
    setTextOf(&fixed, QStringLiteral("PAGA"));
    EXPECT_EQ(textOf(&fixed), QStringLiteral("PAGA"));
    setTextOf(&fixed, QStringLiteral("OUTRA"));
    EXPECT_EQ(textOf(&fixed), QStringLiteral("PAGA"));

    QPlainTextEdit notes;
    setTextOf(&notes, QStringLiteral("linha 1\r\nlinha 2"));
    EXPECT_EQ(notes.blockCount(), 2);
    EXPECT_EQ(textOf(&notes), QStringLiteral("linha 1\nlinha 2"));
}

}  // namespace
