#include "support/FontDeviceFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class FontMeasureTest : public FontDeviceFixture
{
protected:
    void SetUp() override
    {
        FontDeviceFixture::SetUp();
        face_ = FaceOf(Sans(), 10.0f, 1);
        ASSERT_TRUE(face_);
        line_ = face_->GetAdvance('A').lineHeight;
    }
    void TearDown() override
    {
        face_.Release();
        FontDeviceFixture::TearDown();
    }

    float Width(const char* text) const
    {
        float width = 0.0f;
        for (const char* c = text; *c != '\0'; ++c)
            width += face_->GetAdvance(static_cast<std::uint8_t>(*c)).advance;
        return width;
    }
    static WString Wide(const std::u16string& text) { return WString(text.c_str()); }

    RefHolder<FontFace> face_;
    float line_ = 0.0f;
};

TEST_F(FontMeasureTest, PlainTextIsAsWideAsItsWidestLineAndOneLineHeightPerLine)
{
    const TextExtent two = face_->MeasureText("AB\nWWWW", -1);
    EXPECT_FLOAT_EQ(two.x1, Width("WWWW"));
    EXPECT_FLOAT_EQ(two.y1, 2.0f * line_);
    const TextExtent counted = face_->MeasureText("AB\nWWWW", 2);
    EXPECT_FLOAT_EQ(counted.x1, Width("AB"));
    EXPECT_FLOAT_EQ(counted.y1, line_);
    const TextExtent empty = face_->MeasureText("", -1);
    EXPECT_EQ(empty.x1, 0.0f);
    EXPECT_EQ(empty.y1, 0.0f);
}

TEST_F(FontMeasureTest, KernedAndWideTextStopAtALineFeedUnlessMultiline)
{
    EXPECT_FLOAT_EQ(face_->MeasureKerned("AB\nWWWW", -1, false).y1, line_);
    EXPECT_FLOAT_EQ(face_->MeasureKerned("AB\nWWWW", -1, true).y1, 2.0f * line_);
    // Negative kerning never narrows: "AV" is as wide as its advances.
    EXPECT_FLOAT_EQ(face_->MeasureKerned("AV", -1, false).x1, Width("AV"));

    const TextExtent wide = face_->MeasureWide(Wide(u"AB\nW"), -1, true);
    EXPECT_FLOAT_EQ(wide.x1, Width("AB"));
    EXPECT_FLOAT_EQ(wide.y1, 2.0f * line_);
    // A surrogate pair is one code: one character counted, which this set
    // has no glyph for and shows as its missing-glyph box.
    const float box = face_->GetAdvanceWide(0x1F600).advance;
    EXPECT_GT(box, 0.0f);
    EXPECT_FLOAT_EQ(face_->MeasureWide(Wide(u"\U0001F600A"), 2, false).x1, box + Width("A"));
}

TEST_F(FontMeasureTest, MarkupIconsCountWithTheirScaleAndSpacesMoveOnlyThePen)
{
    // An icon 0.5 wide by 1 high in its image, at scale 2, whatever its image.
    const WString icon = Wide(u"A\uE001icon=\"missing.png\" 0 0 0.5 1 2 0xFFFFFFFF\uE001");
    const TextExtent withIcon = face_->MeasureMarkup(icon, 0, -1, false);
    EXPECT_FLOAT_EQ(withIcon.y1, 2.0f * line_);
    EXPECT_FLOAT_EQ(withIcon.x1, Width("A") + line_);

    const WString spaced = Wide(u"A\uE001space=0.25\uE001");
    EXPECT_FLOAT_EQ(face_->MeasureMarkup(spaced, 0, -1, false).x1, Width("A"));
    const WString spacedThenText = Wide(u"A\uE001SPACE=0.25\uE001A");
    EXPECT_FLOAT_EQ(face_->MeasureMarkup(spacedThenText, 0, -1, false).x1, 0.25f + Width("AA"));
    // Other tags change nothing; a text ending inside a tag ends there.
    EXPECT_FLOAT_EQ(face_->MeasureMarkup(Wide(u"A\uE001blink=1\uE001A"), 0, -1, false).x1, Width("AA"));
    EXPECT_FLOAT_EQ(face_->MeasureMarkup(Wide(u"A\uE001icon=\"x\" 0 0 1 1 3"), 0, -1, false).y1, line_);
    EXPECT_FLOAT_EQ(face_->MeasureMarkup(Wide(u"WA"), 1, -1, false).x1, Width("A"));
}
} // namespace
