/*
 * Breaks a text into words and lines for a given font and width, and draws them word by word,
 * optionally rolling upwards. SetText does all the measuring: SplitWords fills the words, their
 * widths are taken once, and BreakLines groups them into lines that refer to words by index.
 * Words, widths and lines therefore have to change together. Draw and Scroll use only these stored
 * results, so another font or width needs a new SetText.
 */
#include "game/interface/TextLayout.h"

#include "game/interface/TranslationTable.h"

#include "ui/FontManager.h"
#include "ui/Text2D.h"

namespace
{
constexpr char16_t kTextLayoutSpace = u' ';
constexpr char16_t kTextLayoutLineFeed = u'\n';

float TextLayoutWidthOf(const Text2D* font, const std::u16string& text)
{
    if (!font || text.empty())
        return 0.0f;
    return font->GetWidthWide(WString(text.data(), static_cast<std::uint32_t>(text.size())), -1);
}
} // namespace

void TextLayout::SetText(Text2D* font, const WString& text, float width, bool justify, bool keepFirstParagraph,
                         bool centre)
{
    font_ = font;
    const float space = TextLayoutWidthOf(font, u" ");
    const std::int32_t linePixels = font ? font->GetLineHeight() : 0;
    // One back buffer pixel in screen widths, the unit of all widths and positions here.
    const float pixel = 1.0f / static_cast<float>(GetFontManager()->GetBackbufferWidth());
    lineHeight_ = static_cast<float>(linePixels + kLineSpacing) * pixel;

    std::vector<bool> paragraphEnds;
    SplitWords(text, paragraphEnds);
    widths_.clear();
    widths_.reserve(words_.size());
    for (const std::u16string& word : words_)
        widths_.push_back(TextLayoutWidthOf(font, word));
    // A line as wide as the field, to rounding (a label with its value
    // right-aligned by a markup gap), still fits.
    BreakLines(paragraphEnds, width, width + kFitSlackPixels * pixel, space, justify, keepFirstParagraph);

    for (Line& line : lines_)
    {
        // A justified line already fills the width, so its offset comes out near 0; a line wider
        // than the field gets a negative one.
        line.offset = centre ? (width - GetLineWidth(line)) * 0.5f : 0.0f;
    }
    height_ = static_cast<float>(lines_.size()) * lineHeight_;
}

void TextLayout::SetTextKey(Text2D* font, const char* key, float width, bool justify, bool keepFirstParagraph,
                            bool centre)
{
    if (key)
        SetText(font, Translate(key), width, justify, keepFirstParagraph, centre);
}

void TextLayout::EndWord(std::u16string& word)
{
    // Swapped into a new entry rather than moved: GCC's link-time
    // optimiser takes a moved short string for an overlong read.
    words_.emplace_back().swap(word);
}

void TextLayout::SplitWords(const WString& text, std::vector<bool>& paragraphEnds)
{
    words_.clear();
    paragraphEnds.clear();
    std::u16string word;
    for (std::uint32_t index = 0;; ++index)
    {
        // The end of the text reads as a null, so the last word is closed like the others and an
        // empty text still yields one empty word.
        const char16_t unit = index < text.Length() ? text[index] : u'\0';
        if (unit == u'\0' || unit == kTextLayoutSpace || unit == kTextLayoutLineFeed)
        {
            // Consecutive spaces give empty words: "a", two spaces, "b" becomes "a", "", "b",
            // whose two gaps keep the double space.
            EndWord(word);
            // Pushed once per word, so that paragraphEnds shares its indices with words_.
            paragraphEnds.push_back(unit == kTextLayoutLineFeed);
            if (unit == u'\0')
                return;
            continue;
        }
        // A run longer than a word may be goes on as the next word.
        if (word.size() == kMaxWordLength)
        {
            EndWord(word);
            paragraphEnds.push_back(false);
        }
        word.push_back(unit);
    }
}

void TextLayout::BreakLines(const std::vector<bool>& paragraphEnds, float width, float room, float space,
                            bool justify, bool keepFirstParagraph)
{
    lines_.clear();
    bool keepRagged = keepFirstParagraph;
    const auto close = [&](std::uint32_t first, std::uint32_t last) {
        Line line;
        line.first = first;
        line.last = last;
        // A single word has no gap to share out, and the division below would be by zero.
        if (last > first)
        {
            if (paragraphEnds[last] || !justify || keepRagged)
                line.gap = space;
            else
                line.gap = (width - SumOfWidths(line)) / static_cast<float>(last - first);
        }
        // Cleared after the gap is chosen, so the whole first paragraph stays ragged and
        // justifying starts with the next.
        if (paragraphEnds[last])
            keepRagged = false;
        lines_.push_back(line);
    };

    float used = 0.0f;
    std::uint32_t first = 0;
    const auto count = static_cast<std::uint32_t>(words_.size());
    for (std::uint32_t k = 0; k < count; ++k)
    {
        // With space 0.1, room 1.0 and words of 0.4, 0.4 and 0.3, used reaches 1.0 after two
        // words; the third would make 1.3 and starts a new line. The k > first test lets a word
        // wider than the room stand alone on its line.
        if (k > first && (paragraphEnds[k - 1] || used + widths_[k] > room))
        {
            close(first, k - 1);
            first = k;
            used = widths_[k] + space;
        }
        else
        {
            used += widths_[k] + space;
        }
    }
    // Keeps the unsigned count - 1 below from wrapping round.
    if (count == 0)
        return;
    // The last line is never justified.
    Line last;
    last.first = first;
    last.last = count - 1;
    last.gap = space;
    lines_.push_back(last);
}

float TextLayout::GetLineWidth(const Line& line) const
{
    return SumOfWidths(line) + line.gap * static_cast<float>(line.last - line.first);
}

float TextLayout::SumOfWidths(const Line& line) const
{
    float sum = 0.0f;
    for (std::uint32_t word = line.first; word <= line.last; ++word)
        sum += widths_[word];
    return sum;
}

void TextLayout::StartScroll(float start)
{
    cull_ = true;
    scroll_ = start;
    scrollStart_ = start;
}

void TextLayout::Scroll(float seconds)
{
    scroll_ -= seconds * kScrollSpeed;
    // Starts over once the whole block has passed above its position: with height 0.5 and start
    // 0.3 the offset runs from 0.3 down to -0.5, then back to 0.3.
    if (scroll_ < -height_)
        scroll_ = scrollStart_;
}

void TextLayout::Draw() const
{
    if (!font_)
        return;
    for (std::size_t index = 0; index < lines_.size(); ++index)
    {
        const Line& line = lines_[index];
        const float top = y + scroll_ + static_cast<float>(index) * lineHeight_;
        // While rolling, lines are drawn from one line height above the position down to the start
        // offset below it, so a line leaving at the top is not dropped while part of it still
        // shows.
        if (cull_ && (top < y - lineHeight_ || top > y + scrollStart_))
            continue;
        float left = x + line.offset;
        for (std::uint32_t word = line.first; word <= line.last; ++word)
        {
            const std::u16string& units = words_[word];
            font_->DrawWideTextAt(left, top, 0, WString(units.data(), static_cast<std::uint32_t>(units.size())));
            left += widths_[word] + line.gap;
        }
    }
}

void TextLayout::Clear()
{
    // Lines index into words_ and widths_, so all three are emptied together.
    lines_.clear();
    words_.clear();
    widths_.clear();
    font_ = nullptr;
}
