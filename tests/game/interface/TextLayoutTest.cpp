/*
 * Checks how text is broken into words and lines, justified, centred, rolled and clipped, by
 * reading the layout's own results and the texts that the canvas records. TextLayoutTest takes its
 * font and canvas from InterfaceDrawingTest and adds two helpers; the alias InterfaceTextFieldTest
 * runs the field and list cases on the same fixture. A text set on a layout, directly or through a
 * multi-line field, is split at once, and the layout's Draw then sends one text per word to the
 * canvas. Expected places are mostly sums of character widths.
 */
#include "support/InterfaceDrawingTest.h"
#include "support/WideTextOf.h"

#include "game/interface/InterfaceTextFieldList.h"
#include "game/interface/TextLayout.h"
#include "game/interface/TranslationTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
constexpr float kLayoutTolerance = 1e-6f;

class TextLayoutTest : public InterfaceDrawingTest
{
protected:
    // Pixels divided by the screen width, since heights are measured in screen widths too.
    float LineHeight() const
    {
        return static_cast<float>(font_->GetLineHeight() + TextLayout::kLineSpacing) / kScreenWidth;
    }
    // The words a line holds.
    static std::vector<std::u16string> WordsOf(const TextLayout& layout, std::size_t line)
    {
        // first and last are word indexes and both belong to the line, hence the + 1 below. The
        // line must exist.
        const TextLayout::Line& span = layout.GetLines()[line];
        return {layout.GetWords().begin() + span.first, layout.GetWords().begin() + span.last + 1};
    }
};

using InterfaceTextFieldTest = TextLayoutTest;
} // namespace

TEST_F(TextLayoutTest, JustifiedLinesEndAtTheWidthAndTheLastLineStaysRagged)
{
    // Eleven characters fit a line of twelve; the fourth word would not.
    const float width = Chars(12.0f);
    struct Case
    {
        bool justify;
        bool centre;
        float firstGap;
        float lastOffset;
    };
    // Three words of 3 characters leave 12 - 9 = 3 characters for two gaps, 1.5 each. The last
    // line, "ggg hh", takes 6 of the 12, so centring shifts it by 3.
    const Case cases[] = {
        {true, false, Chars(1.5f), 0.0f},
        {false, false, Chars(1.0f), 0.0f},
        // A justified full line has nothing to centre; the last one has.
        {true, true, Chars(1.5f), Chars(3.0f)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "justify " << c.justify << " centre " << c.centre);
        TextLayout layout;
        layout.SetText(font_.get(), WString(u"aaa bbb ccc ddd eee fff ggg hh"), width, c.justify, false, c.centre);
        ASSERT_EQ(layout.GetLines().size(), 3u);
        EXPECT_EQ(WordsOf(layout, 2), (std::vector<std::u16string>{u"ggg", u"hh"}));
        EXPECT_NEAR(layout.GetHeight(), 3.0f * LineHeight(), kLayoutTolerance);

        // Drops the texts of the case before, so that the indexes start at 0: words 0 to 2 are the
        // first line, 3 to 5 the second, 6 and 7 the last.
        canvas_->texts.clear();
        layout.SetPosition(0.1f, 0.2f);
        layout.Draw();
        const auto& texts = canvas_->texts;
        ASSERT_EQ(texts.size(), 8u);
        EXPECT_NEAR(texts[1].x - texts[0].x, Chars(3.0f) + c.firstGap, kLayoutTolerance);
        if (c.justify)
        {
            EXPECT_NEAR(texts[2].x + Chars(3.0f), 0.1f + width, kLayoutTolerance);
            EXPECT_NEAR(texts[5].x + Chars(3.0f), 0.1f + width, kLayoutTolerance);
        }
        EXPECT_NEAR(texts[6].x, 0.1f + c.lastOffset, kLayoutTolerance);
        // Three characters and a single space in each case: the last line is not stretched.
        EXPECT_NEAR(texts[7].x - texts[6].x, Chars(4.0f), kLayoutTolerance);
        EXPECT_NEAR(texts[3].y, 0.2f + LineHeight(), kLayoutTolerance);
        EXPECT_NEAR(texts[7].y, 0.2f + 2.0f * LineHeight(), kLayoutTolerance);
        EXPECT_EQ(texts[7].text, u"hh");
        EXPECT_EQ(texts[7].flags, 0u);
    }
}

TEST_F(TextLayoutTest, WordsBreakAtSpacesLineFeedsAndEvery251Characters)
{
    // 600 = 251 + 251 + 98, the three pieces expected below.
    const std::u16string run(600, u'x');
    struct Case
    {
        std::u16string text;
        float width;
        std::vector<std::size_t> wordSizes;
        // First and last word of each line.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;
    };
    const Case cases[] = {
        // A line feed ends the line; two give a line of one empty word.
        {u"A\n\nB", 1.0f, {1, 0, 1}, {{0, 0}, {1, 1}, {2, 2}}},
        {u"A\nB C", 1.0f, {1, 1, 1}, {{0, 0}, {1, 2}}},
        {u"A B", 1.0f, {1, 1}, {{0, 1}}},
        // Too wide for the line: alone on the first line, none before it.
        {u"xxxxxxxxxxxxxxx a b", Chars(10.0f), {15, 1, 1}, {{0, 0}, {1, 2}}},
        {run, Chars(10.0f), {251, 251, 98}, {{0, 0}, {1, 1}, {2, 2}}},
        {std::u16string(251, u'y') + u" z", 5.0f, {251, 1}, {{0, 1}}},
    };
    // The last case has a word of exactly 251 characters: the space after it ends the word and
    // adds no empty one.
    for (const Case& c : cases)
    {
        // At most 20 characters, to keep the long runs out of the trace. The texts are ASCII, so
        // narrowing them loses nothing.
        SCOPED_TRACE(std::string(c.text.begin(), c.text.begin() + std::min<std::size_t>(c.text.size(), 20)));
        TextLayout layout;
        layout.SetText(font_.get(), WString(c.text.data(), static_cast<std::uint32_t>(c.text.size())), c.width, true,
                       false, false);
        std::vector<std::size_t> sizes;
        for (const std::u16string& word : layout.GetWords())
            sizes.push_back(word.size());
        EXPECT_EQ(sizes, c.wordSizes);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;
        for (const TextLayout::Line& line : layout.GetLines())
            lines.emplace_back(line.first, line.last);
        EXPECT_EQ(lines, c.lines);
    }

    // Two words on one line that is the last: a single space, not justified.
    TextLayout pair;
    pair.SetText(font_.get(), WString(u"A B"), 1.0f, true, false, false);
    EXPECT_NEAR(pair.GetLines()[0].gap, Chars(1.0f), kLayoutTolerance);
    EXPECT_NEAR(pair.GetWidths()[1], Chars(1.0f), kLayoutTolerance);
}

TEST_F(TextLayoutTest, ARollStartsBelowTheTopRisesAndStartsAgainOnceAboveIt)
{
    TextLayout layout;
    layout.SetText(font_.get(), WString(u"one\ntwo\nthree"), 1.0f, true, false, false);
    const float height = layout.GetHeight();
    ASSERT_NEAR(height, 3.0f * LineHeight(), kLayoutTolerance);
    // This puts the block 0.4 below its place and turns culling on, so with the position at 0.1
    // the first line is drawn at 0.5.
    layout.StartScroll(0.4f);
    EXPECT_TRUE(layout.IsCulled());

    // Only the first line lies within the roll's window.
    layout.SetPosition(0.0f, 0.1f);
    layout.Draw();
    ASSERT_EQ(canvas_->texts.size(), 1u);
    EXPECT_EQ(canvas_->texts[0].text, u"one");
    EXPECT_NEAR(canvas_->texts[0].y, 0.5f, kLayoutTolerance);

    // Two seconds take 0.1 off the 0.4, a speed of 0.05 a second.
    layout.Scroll(2.0f);
    EXPECT_NEAR(layout.GetScroll(), 0.3f, kLayoutTolerance);
    // Just short of the whole block above the top, then past it.
    const float toTop = (0.3f + height) / TextLayout::kScrollSpeed;
    layout.Scroll(toTop - 0.01f);
    EXPECT_LT(layout.GetScroll(), -height + 0.001f);
    EXPECT_GE(layout.GetScroll(), -height);
    layout.Scroll(0.02f);
    EXPECT_FLOAT_EQ(layout.GetScroll(), 0.4f);

    layout.Clear();
    EXPECT_TRUE(layout.GetLines().empty());
    EXPECT_EQ(layout.GetFont(), nullptr);
}

TEST_F(InterfaceTextFieldTest, ACentredLineIsPlacedFromItsOriginAndDrawnAsItStands)
{
    InterfaceTextField field;
    field.font = font_.get();
    field.center = 1;
    field.w = 0.3f;
    // Both are set because SetTextAscii writes the centred place into x and works it out from
    // originX.
    field.originX = field.x = 0.05f;
    field.y = 0.25f;
    // The percent signs show that the text is not taken as a format string.
    field.SetTextAscii("%d%s");
    EXPECT_NEAR(field.x, 0.05f + (0.3f - Chars(4.0f)) * 0.5f, kLayoutTolerance);

    field.Draw(0.01f, 0.02f);
    ASSERT_EQ(canvas_->texts.size(), 1u);
    EXPECT_EQ(canvas_->texts[0].text, u"%d%s");
    EXPECT_NEAR(canvas_->texts[0].x, field.x + 0.01f, kLayoutTolerance);
    EXPECT_NEAR(canvas_->texts[0].y, 0.27f, kLayoutTolerance);

    // Null and empty texts and keys change nothing; a hidden field and
    // one without a font draw nothing.
    field.SetTextKey("");
    field.SetTextKey(nullptr);
    field.SetTextAscii("");
    EXPECT_EQ(WideTextOf(field.text), u"%d%s");
    field.Hide();
    field.Draw(0.0f, 0.0f);
    // Shown again first, so that the missing font is the only reason left for drawing nothing.
    field.Show();
    field.font = nullptr;
    field.Draw(0.0f, 0.0f);
    EXPECT_EQ(canvas_->texts.size(), 1u);
}

TEST_F(InterfaceTextFieldTest, AMultiLineFieldLaysItsTextOutAndClipsItToItsRectangle)
{
    GetTranslationTable().Entry("translateTextFieldTest") = WString(u"aaa bbb\nccc");
    InterfaceTextField field;
    field.font = font_.get();
    field.multiline = InterfaceTextField::kRagged;
    field.clipped = 1;
    // The rectangle's numbers are exact in binary, so its pixel edges can be compared as whole
    // numbers.
    field.x = 0.25f;
    field.y = 0.125f;
    field.w = 0.25f;
    field.h = 0.125f;
    field.SetTextKey("translateTextFieldTest");
    // A multi-line field keeps its words in the layout and leaves text empty.
    EXPECT_TRUE(field.text.IsEmpty());
    ASSERT_NE(field.GetLayout(), nullptr);
    EXPECT_EQ(field.GetLayout()->GetLines().size(), 2u);

    field.Draw(0.0f, 0.0f);
    ASSERT_EQ(canvas_->texts.size(), 3u);
    EXPECT_EQ(canvas_->texts[2].text, u"ccc");
    for (const InterfaceDrawnText& text : canvas_->texts)
    {
        // On a screen 1280 wide, 0.25 × 1280 = 320 and (0.25 + 0.25) × 1280 = 640. Top and bottom
        // are scaled by the width as well: 0.125 × 1280 = 160 and 0.25 × 1280 = 320.
        EXPECT_EQ(text.clip.left, 320);
        EXPECT_EQ(text.clip.right, 640);
        EXPECT_EQ(text.clip.top, 160);
        EXPECT_EQ(text.clip.bottom, 320);
    }
    // Draw has to give the layer its full clip rectangle back, or whatever is drawn next would be
    // cut to this field.
    EXPECT_EQ(canvas_->GetCurrentLayer()->GetClipRect().right, kScreenWidth);
    EXPECT_EQ(canvas_->GetCurrentLayer()->GetClipRect().bottom, kScreenHeight);

    // A text that is no key is laid out as it stands.
    field.SetTextAscii("one two");
    EXPECT_EQ(field.GetLayout()->GetWords(), (std::vector<std::u16string>{u"one", u"two"}));
    field.Clear();
    EXPECT_EQ(field.GetLayout(), nullptr);
}

TEST_F(InterfaceTextFieldTest, TheListSetsTextsByIdAndTagAndRollsOnlyScrollableFields)
{
    InterfaceTextFieldList list;
    // Three fields share ID 7; the tag sets the second apart, and only the first may scroll.
    for (std::int32_t index = 0; index < 3; ++index)
    {
        auto field = std::make_unique<InterfaceTextField>();
        field->ID = 7;
        field->tag = index == 1 ? 2 : 0;
        field->font = font_.get();
        field->multiline = InterfaceTextField::kJustified;
        field->scrollable = index == 0 ? 1 : 0;
        field->w = 1.0f;
        list.Add(std::move(field));
    }
    // Reaches the first and the third field, since each match is set and not just the first one.
    // The empty text and the unknown ID 8 change nothing.
    list.SetTextByTag(7, "roll", 0);
    list.SetTextByTag(7, "", 2);
    list.SetTextByTag(8, "other", 0);
    ASSERT_NE(list.GetAt(0)->GetLayout(), nullptr);
    EXPECT_EQ(list.GetAt(1)->GetLayout(), nullptr);
    ASSERT_NE(list.GetAt(2)->GetLayout(), nullptr);

    list.UpdateScroll(0.1f);
    // StartScroll was not called, so the roll begins at 0 and goes negative: -0.1 × 0.05 = -0.005.
    EXPECT_NEAR(list.GetAt(0)->GetLayout()->GetScroll(), -0.1f * TextLayout::kScrollSpeed, kLayoutTolerance);
    EXPECT_EQ(list.GetAt(2)->GetLayout()->GetScroll(), 0.0f);

    list.Draw(0.0f, 0.0f);
    // One word each from the two fields that have a layout.
    EXPECT_EQ(canvas_->texts.size(), 2u);
    list.DeleteAll();
    EXPECT_EQ(list.GetCount(), 0u);
}
