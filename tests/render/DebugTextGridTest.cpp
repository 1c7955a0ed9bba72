/*
 * Checks which characters and colours the renderer's debug text grid holds, and how many draws it
 * makes of them. SetUp starts a renderer and borrows its grid; the tests then write text and
 * compare whole rows, padded with blanks to the grid's width. DrawGrid records what a draw of the
 * grid sends to the device. Written text stays in the cells until Clear or a resize empties them.
 */
#include "render/DebugTextGrid.h"

#include "support/StartedRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// The renderer's own grid on a 1280 x 720 back buffer: 128 x 51 cells.
class DebugTextGridTest : public StartedRenderer
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(DAL_DEVICE_DX11, 1280, 720));
        ASSERT_NE(renderer_.debugText, nullptr);
        grid_ = renderer_.debugText;
    }

    std::string Row(std::int32_t row) const { return grid_->GetRowText(row); }
    // The row with its first characters replaced.
    std::string RowStarting(const std::string& start) const
    {
        // The text must not be longer than a row, or the unsigned subtraction wraps to a huge
        // count.
        return start + std::string(static_cast<std::size_t>(grid_->GetColumns()) - start.size(), ' ');
    }
    std::string RowEnding(const std::string& end) const
    {
        return std::string(static_cast<std::size_t>(grid_->GetColumns()) - end.size(), ' ') + end;
    }
    std::vector<std::uint32_t> DrawGrid()
    {
        BeginBackbuffer();
        // Cleared after the back buffer is begun, so that TakeDraws reports the grid's own draws
        // only.
        Log().Clear();
        grid_->Draw(renderer_.context);
        renderer_.context->EndFramebuffer();
        renderer_.context->Unacquire();
        return TakeDraws();
    }

    // Borrowed from renderer_ and null until SetUp has run.
    DebugTextGrid* grid_ = nullptr;
};
}

TEST_F(DebugTextGridTest, WritesAreCutAtBothEdgesAndDroppedOutsideTheGrid)
{
    ASSERT_EQ(grid_->GetColumns(), 128);
    ASSERT_EQ(grid_->GetRows(), 51);
    const std::string blank = RowStarting("");
    // Has to outlive the cases, which keep a bare pointer to its characters.
    const std::string longText(200, 'x');
    struct Case
    {
        std::int32_t column;
        std::int32_t row;
        const char* text;
        std::int32_t shownRow;
        std::string shown;
    };
    // Column -2 loses the first two letters of "abcdef", column 124 has room for four of ten
    // digits, and 128 of the 200 x's fit.
    const Case cases[] = {
        {127, 50, "Z", 50, RowEnding("Z")},
        {-2, 3, "abcdef", 3, RowStarting("cdef")},
        {124, 4, "0123456789", 4, RowEnding("0123")},
        {0, 5, longText.c_str(), 5, std::string(128, 'x')},
    };
    for (const Case& c : cases)
    {
        grid_->Write(c.column, c.row, kRed, c.text);
        EXPECT_EQ(Row(c.shownRow), c.shown) << c.column << ", " << c.row;
    }
    // Colours are cut at the same cells as the text: row 4 starts at column 124, and "cdef" in row
    // 3 ends at column 3.
    EXPECT_EQ(grid_->GetRowColours(4)[123], DebugTextGrid::kBlankColour);
    EXPECT_EQ(grid_->GetRowColours(4)[124], kRed);
    EXPECT_EQ(grid_->GetRowColours(3)[4], DebugTextGrid::kBlankColour);

    // Row 51, row -1, column 128 and a text that ends left of column 0 are
    // dropped.
    grid_->Clear();
    grid_->Write(0, 51, kRed, "gone");
    grid_->Write(0, -1, kRed, "gone");
    grid_->Write(128, 0, kRed, "gone");
    grid_->Write(-4, 0, kRed, "gone");
    // The lowest 32-bit value, written as a sum because 2147483648 does not fit an int. Column
    // arithmetic must not wrap it back into the grid.
    grid_->Write(-2147483647 - 1, 0, kRed, "gone");
    grid_->Write(0, 0, kRed, nullptr);
    for (std::int32_t row = 0; row < grid_->GetRows(); ++row)
        ASSERT_EQ(Row(row), blank) << row;
    EXPECT_TRUE(DrawGrid().empty()) << "nothing written since the clear";
}

TEST_F(DebugTextGridTest, LaterWritesWinCellByCellWithTheirColours)
{
    grid_->Write(0, 7, kRed, "aaaaaa");
    grid_->Write(3, 7, kGreen, "BB");
    EXPECT_EQ(Row(7), RowStarting("aaaBBa"));
    const std::uint32_t* colours = grid_->GetRowColours(7);
    EXPECT_EQ(std::vector<std::uint32_t>(colours, colours + 7),
              (std::vector<std::uint32_t>{kRed, kRed, kRed, kGreen, kGreen, kRed, DebugTextGrid::kBlankColour}));
}

TEST_F(DebugTextGridTest, OnlyRowsWithVisibleCharactersAreDrawnEachOverItsShadow)
{
    grid_->Write(0, 2, kRed, " \t \t ");
    EXPECT_TRUE(DrawGrid().empty()) << "blanks and tabs only";

    // One visible character: its shadow and itself in one batch.
    grid_->Write(10, 9, kRed, "#");
    // The one batch counts 12, six for the shadow's quad and six for the character's.
    EXPECT_EQ(DrawGrid(), (std::vector<std::uint32_t>{12}));

    // The frame's clear empties the grid until the next write.
    grid_->Clear();
    EXPECT_EQ(Row(9), RowStarting(""));
    EXPECT_TRUE(DrawGrid().empty());
}

TEST_F(DebugTextGridTest, AResizeTakesTheNewSizeAndEmptiesTheGrid)
{
    grid_->Write(0, 0, kRed, "kept?");
    ASSERT_TRUE(renderer_.Resize(1920, 1080, false, nullptr, false, 1));
    // Both sizes fit a column for 10 pixels and a row for 14, rounded down: 1920 / 10 = 192 and
    // 1080 / 14 = 77.1.
    EXPECT_EQ(grid_->GetColumns(), 192);
    EXPECT_EQ(grid_->GetRows(), 77);
    EXPECT_EQ(Row(0), RowStarting(""));
    // The new last cell takes text, through the pointer fetched before the resize.
    grid_->Write(191, 76, kRed, "!");
    EXPECT_EQ(Row(76), RowEnding("!"));
}
