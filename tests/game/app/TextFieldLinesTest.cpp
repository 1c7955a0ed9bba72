/*
 * Checks how many text lines TextFieldLines gives for a field's height: the height divided by the
 * font's line height, rounded down and kept between 1 and the largest 32-bit integer.
 */
#include "support/InterfaceDrawingTest.h"

#include "game/app/TextFieldLines.h"
#include "game/interface/InterfaceTextField.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using TextFieldLinesTest = InterfaceDrawingTest;
} // namespace

TEST_F(TextFieldLinesTest, AFieldHoldsItsWholeLinesAndNeverFewerThanOne)
{
    InterfaceTextField field;
    field.h = 100.0f;
    EXPECT_EQ(TextFieldLines(field), 1) << "without a font";

    field.font = font_.get();
    // The cases are multiples of the measured height of a line, so they hold for whatever font the
    // fixture supplies.
    const float line = font_->GetHeightWide(WString(u" "), -1);
    ASSERT_GT(line, 0.0f);
    struct Case
    {
        float lines;
        std::int32_t held;
    };
    for (const Case& c : {Case{3.5f, 3}, Case{1.0f, 1}, Case{0.5f, 1}, Case{0.0f, 1}, Case{-2.0f, 1}})
    {
        field.h = c.lines * line;
        EXPECT_EQ(TextFieldLines(field), c.held) << c.lines;
    }
}

TEST_F(TextFieldLinesTest, AHugeOrBrokenHeightFromAFileStaysInRange)
{
    InterfaceTextField field;
    field.font = font_.get();
    // The quotient is far above what an integer holds, and converting such a float, or a NaN, is
    // undefined in C++, so the range has to be settled before the conversion.
    field.h = std::numeric_limits<float>::max();
    EXPECT_EQ(TextFieldLines(field), std::numeric_limits<std::int32_t>::max());
    field.h = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(TextFieldLines(field), 1);
}
