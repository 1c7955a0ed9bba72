#pragma once

#include "core/WString.h"

#include <cstdint>
#include <string>
#include <vector>

class Text2D;

// A block of text broken into lines at word boundaries for a width in
// screen units: justified or ragged (the last line of a paragraph, and of
// the block, never stretches), optionally centred, and optionally rolling
// upwards without end like a credits roll. Words are measured once, when
// the text is set; a new text needs a new layout.
class TextLayout
{
public:
    // A longer run without a separator is cut into words of this length.
    static constexpr std::size_t kMaxWordLength = 251;
    // Screen units per second.
    static constexpr float kScrollSpeed = 0.05f;
    // Pixels added to the font's line height.
    static constexpr std::int32_t kLineSpacing = 6;
    // How far a line may pass the width before its last word moves on.
    static constexpr float kFitSlackPixels = 2.0f;

    struct Line
    {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        // The space drawn after each word but the last.
        float gap = 0.0f;
        float offset = 0.0f;
    };

    // keepFirstParagraph leaves the lines of the first paragraph ragged.
    void SetText(Text2D* font, const WString& text, float width, bool justify, bool keepFirstParagraph,
                 bool centre);
    // The translation of the key; nothing for null.
    void SetTextKey(Text2D* font, const char* key, float width, bool justify, bool keepFirstParagraph,
                    bool centre);
    // Rolls from start below the top, and lines outside the roll's window
    // are no longer drawn.
    void StartScroll(float start);
    // Rises; once the whole block is above the top it starts again.
    void Scroll(float seconds);
    void Draw() const;
    void Clear();

    void SetPosition(float newX, float newY)
    {
        x = newX;
        y = newY;
    }
    const std::vector<Line>& GetLines() const { return lines_; }
    const std::vector<std::u16string>& GetWords() const { return words_; }
    const std::vector<float>& GetWidths() const { return widths_; }
    Text2D* GetFont() const { return font_; }
    float GetLineHeight() const { return lineHeight_; }
    float GetScroll() const { return scroll_; }
    float GetHeight() const { return height_; }
    float GetScrollStart() const { return scrollStart_; }
    // The width the line takes as drawn: its words and the gaps after all
    // but the last.
    float GetLineWidth(const Line& line) const;
    bool IsCulled() const { return cull_; }

    float x = 0.0f;
    float y = 0.0f;

private:
    // Words with whether each ends its paragraph.
    void EndWord(std::u16string& word);
    void SplitWords(const WString& text, std::vector<bool>& paragraphEnds);
    // Lines are filled up to room and justified to width.
    void BreakLines(const std::vector<bool>& paragraphEnds, float width, float room, float space, bool justify,
                    bool keepFirstParagraph);
    float SumOfWidths(const Line& line) const;

    std::vector<Line> lines_;
    std::vector<std::u16string> words_;
    std::vector<float> widths_;
    Text2D* font_ = nullptr;
    float lineHeight_ = 0.0f;
    float scroll_ = 0.0f;
    float height_ = 0.0f;
    float scrollStart_ = 0.0f;
    bool cull_ = false;
};
