/*
 * Keeps two parallel arrays, one of characters and one of colours, with the same row layout, so
 * one index serves both. Write puts clipped text into them, Draw hands each row with visible text
 * to the text renderer, and Clear blanks them again. hasText_ links the three: while it is down,
 * Clear and Draw return at once. Write, Clear, Resize and Draw hold lock_; the helpers they call
 * take no lock and rely on the caller for it.
 */
#include "render/DebugTextGrid.h"

#include "dal/DAL_Types.h"
#include "render/Renderer.h"
#include "render/TextRenderer.h"

#include <algorithm>
#include <cstring>

DebugTextGrid::DebugTextGrid(Renderer& renderer, std::uint32_t cellWidth, std::uint32_t cellHeight,
                             const char* fontName, float scale)
    : renderer_(renderer), cellWidth_(cellWidth), cellHeight_(cellHeight), scale_(scale)
{
    // Runs before lock_.Create(), which works because neither TakeRendererSize nor Empty locks;
    // nothing can be sharing the grid yet.
    TakeRendererSize();
    textRenderer_ = std::make_unique<TextRenderer>(renderer, fontName);
    lock_.Create();
}

DebugTextGrid::~DebugTextGrid()
{
    textRenderer_.reset();
    lock_.Destroy();
}

void DebugTextGrid::TakeRendererSize()
{
    // Whole cells only: a width of 1285 with cells of 10 gives 128 columns and leaves 5 pixels
    // unused. A cell size of zero gives an empty grid instead of a division by zero.
    columns_ = cellWidth_ != 0 ? static_cast<std::int32_t>(renderer_.width / cellWidth_) : 0;
    rows_ = cellHeight_ != 0 ? static_cast<std::int32_t>(renderer_.height / cellHeight_) : 0;
    const std::size_t cells = static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_ + 1);
    characters_.assign(cells, 0);
    colours_.assign(cells, kBlankColour);
    Empty();
}

void DebugTextGrid::Empty()
{
    const std::size_t stride = static_cast<std::size_t>(columns_) + 1;
    for (std::int32_t row = 0; row < rows_; ++row)
    {
        char* text = &characters_[static_cast<std::size_t>(row) * stride];
        std::memset(text, ' ', static_cast<std::size_t>(columns_));
        text[columns_] = '\0';
    }
    std::fill(colours_.begin(), colours_.end(), kBlankColour);
    // Clear lowers the flag again after this call. After construction or Resize it stays up, so
    // the next Draw scans blank rows and draws none of them.
    hasText_ = true;
}

void DebugTextGrid::Write(std::int32_t column, std::int32_t row, std::uint32_t colour, const char* text)
{
    if (text == nullptr)
        return;
    CriticalSectionGuard guard(lock_);
    // 64 bits: a column near the integer limits must not wrap the sums.
    std::int64_t count = static_cast<std::int64_t>(strnlen(text, static_cast<std::size_t>(columns_)));
    std::int64_t first = column;
    // Column -3 with "abcdef" passes, as 6 - 3 is above 0, and then writes "def" from column 0;
    // with "abc" the sum is 0 and nothing is left to write.
    if (row < 0 || row >= rows_ || count + first <= 0 || first >= columns_)
        return;
    if (first < 0)
    {
        text += -first;
        count += first;
        first = 0;
    }
    count = std::min<std::int64_t>(count, columns_ - first);
    const std::size_t at = static_cast<std::size_t>(row) * (static_cast<std::size_t>(columns_) + 1) +
                           static_cast<std::size_t>(first);
    std::memcpy(&characters_[at], text, static_cast<std::size_t>(count));
    std::fill_n(colours_.begin() + static_cast<std::ptrdiff_t>(at), count, colour);
    hasText_ = true;
}

void DebugTextGrid::Clear()
{
    CriticalSectionGuard guard(lock_);
    if (!hasText_)
        return;
    Empty();
    hasText_ = false;
}

void DebugTextGrid::Resize()
{
    CriticalSectionGuard guard(lock_);
    TakeRendererSize();
}

bool DebugTextGrid::RowHasText(std::int32_t row) const
{
    const char* text = GetRowText(row);
    for (std::int32_t column = 0; column < columns_; ++column)
        if (text[column] != ' ' && text[column] != '\t' && text[column] != '\n' && text[column] != '\r')
            return true;
    return false;
}

void DebugTextGrid::Draw(const RefHolder<DAL_Commandbuffer>& commandbuffer)
{
    CriticalSectionGuard guard(lock_);
    if (!hasText_)
        return;
    const std::int32_t width = static_cast<std::int32_t>(renderer_.width);
    const std::int32_t height = static_cast<std::int32_t>(renderer_.height);
    textRenderer_->Begin(commandbuffer);
    for (std::int32_t row = 0; row < rows_; ++row)
    {
        if (!RowHasText(row))
            continue;
        const std::int32_t top = row * static_cast<std::int32_t>(cellHeight_);
        const DAL_Rect shadow{kShadowOffset, width, top + kShadowOffset, height};
        const DAL_Rect text{0, width, top, height};
        // The shadow goes first so the text covers it, and without row colours, so it stays in one
        // colour.
        textRenderer_->DrawText(&shadow, kShadowColour, GetRowText(row), nullptr, 0.0f, nullptr, scale_);
        textRenderer_->DrawText(&text, kBlankColour, GetRowText(row), nullptr, 0.0f, GetRowColours(row), scale_);
    }
    textRenderer_->End();
}

void DebugTextGrid::OnDeviceLost()
{
    textRenderer_->OnDeviceLost();
}

void DebugTextGrid::OnDeviceRestored()
{
    textRenderer_->OnDeviceRestored();
}

const char* DebugTextGrid::GetRowText(std::int32_t row) const
{
    return &characters_[static_cast<std::size_t>(row) * (static_cast<std::size_t>(columns_) + 1)];
}

const std::uint32_t* DebugTextGrid::GetRowColours(std::int32_t row) const
{
    return &colours_[static_cast<std::size_t>(row) * (static_cast<std::size_t>(columns_) + 1)];
}
