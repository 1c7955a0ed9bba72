#pragma once

#include "core/CriticalSection.h"
#include "core/RefHolder.h"

#include <cstdint>
#include <memory>
#include <vector>

class DAL_Commandbuffer;
class Renderer;
class TextRenderer;

// The screen-wide character grid of the debug text overlay: texts written
// into cells by column and row, each cell with its own colour, drawn over
// the back buffer and emptied once a frame. Writes may come from any thread
// while the render thread draws.
class DebugTextGrid
{
public:
    static constexpr std::uint32_t kBlankColour = 0xFFFFFFFF;
    static constexpr std::uint32_t kShadowColour = 0x80000000;
    static constexpr std::int32_t kShadowOffset = 2;

    // Columns and rows follow the renderer's back-buffer size.
    DebugTextGrid(Renderer& renderer, std::uint32_t cellWidth, std::uint32_t cellHeight, const char* fontName,
                  float scale);
    ~DebugTextGrid();
    DebugTextGrid(const DebugTextGrid&) = delete;
    DebugTextGrid& operator=(const DebugTextGrid&) = delete;

    // Writes the text into one row from column on, cut at both edges of the
    // grid; a row outside the grid is dropped. Later writes replace earlier
    // ones cell by cell.
    void Write(std::int32_t column, std::int32_t row, std::uint32_t colour, const char* text);
    // Empties every cell when anything was written.
    void Clear();
    // Takes the renderer's new back-buffer size; the content is lost.
    void Resize();
    // Draws every row that holds more than blanks, each over its shadow.
    void Draw(const RefHolder<DAL_Commandbuffer>& commandbuffer);
    // Run on the render thread; they take no lock.
    void OnDeviceLost();
    void OnDeviceRestored();

    std::int32_t GetColumns() const { return columns_; }
    std::int32_t GetRows() const { return rows_; }
    // The row's text of exactly GetColumns() characters, and its colours.
    const char* GetRowText(std::int32_t row) const;
    const std::uint32_t* GetRowColours(std::int32_t row) const;
    TextRenderer& GetTextRenderer() { return *textRenderer_; }

private:
    void TakeRendererSize();
    void Empty();
    bool RowHasText(std::int32_t row) const;

    Renderer& renderer_;
    std::int32_t columns_ = 0;
    std::int32_t rows_ = 0;
    std::uint32_t cellWidth_;
    std::uint32_t cellHeight_;
    float scale_;
    // Each row is columns + 1 bytes, the last always 0.
    std::vector<char> characters_;
    std::vector<std::uint32_t> colours_;
    bool hasText_ = false;
    CriticalSection lock_;
    std::unique_ptr<TextRenderer> textRenderer_;
};
