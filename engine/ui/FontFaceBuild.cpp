/*
 * Builds a face from its font's FreeType face: measures the glyphs, renders them and packs the
 * bitmaps into atlas pages. Build drives the order, since metrics feed the glyph boxes, glyph
 * records feed the character table, and both feed the kerning probe. Most sets are packed in one
 * go by PackBitmaps; the on-demand set is only measured, apart from some common characters, and
 * leaves its bitmaps to RenderGlyph. Faces of one font share one FreeType face, so size and
 * transform are set again before use, under the font's glyph lock.
 */
#include "ui/FontFace.h"

#include "dal/DAL_Device.h"
#include "dal/DAL_Types.h"
#include "ui/Font.h"
#include "ui/FontAtlasPage.h"
#include "ui/FontManager.h"
#include "ui/GlyphBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;
constexpr std::int32_t kAtlasEdge = 1024;
constexpr std::int32_t kAtlasGap = 3;
constexpr char kPrerenderedMarks[] = "!?()<>[]{}|\\/:;'\".,*&%$";

// FreeType lengths are 26.6 fixed point, 64 to the pixel: 65 rounds up to 2, and -65 to -1,
// because the mask rounds towards minus infinity before the division.
std::int32_t CeilFixed(FT_Pos value)
{
    return static_cast<std::int32_t>(((value + 63) & ~FT_Pos{63}) / 64);
}

std::int32_t FloorFixed(FT_Pos value)
{
    return static_cast<std::int32_t>((value & ~FT_Pos{63}) / 64);
}

// A page needn't be a full 1024 square. A used extent of 130 becomes 160 where any size is allowed
// (the next multiple of 32), else 256; an empty page still gets at least one texel.
std::uint32_t TrimmedPageEdge(std::int32_t used, bool nonPowerOfTwo)
{
    const auto edge = static_cast<std::uint32_t>(std::max(used, 1));
    if (nonPowerOfTwo)
        return (edge + 31) & ~31u;
    std::uint32_t power = 1;
    while (power < edge)
        power <<= 1;
    return power;
}

struct AtlasPageUse
{
    std::int32_t width = 0;
    std::int32_t height = 0;
};
} // namespace

// Sizes are in 26.6 points: 12 points are passed as 768 and at 120 dots per inch come to 20 pixels
// per em. A face of fixed bitmap sizes keeps the size it has.
void FontFace::SetFaceSize() const
{
    FT_Face face = owner_->GetFreeTypeFace();
    // Every face of the font shares the FreeType face and its size: each
    // sets its own before it renders.
    if (isScaleable_)
        FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::floor(width_ * 64.0f)),
                         static_cast<FT_F26Dot6>(std::floor(height_ * 64.0f)), FontFace::kDpi, FontFace::kDpi);
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
}

void FontFace::SetGlyphTransform() const
{
    FT_Face face = owner_->GetFreeTypeFace();
    if (!italic_ || fcHeight_ == 0)
    {
        FT_Set_Transform(face, nullptr, nullptr);
        return;
    }
    // In 16.16 fixed point: fcGlyphItalics_ is 0.207 of the height, so the division gives a slant
    // of about 0.207 pixel sideways for each pixel up, whatever the size.
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(fcGlyphItalics_ * 65536.0f) / fcHeight_, 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
}

// Needs an owner, and ends by marking the face ready. Until then it may only use the record-level
// helpers: GetGlyph and its like wait for the ready flag, which this very call has yet to set.
void FontFace::Build()
{
    Font& owner = *owner_;
    FT_Face face = owner.GetFreeTypeFace();
    if (face != nullptr)
    {
        haveKerning_ = FT_HAS_KERNING(face) && owner.HasKerning();
        isScaleable_ = FT_IS_SCALABLE(face);
        CriticalSectionGuard guard(owner.GetGlyphLock());
        SetFaceSize();
        const FT_Fixed yScale = face->size->metrics.y_scale;
        // Font units times the 16.16 scale give 26.6 pixels. Descent is negative below the
        // baseline, so 19 and -5 make a line height of 19 + 5 + 1 = 25.
        fcAscent_ = CeilFixed(FT_MulFix(face->ascender, yScale));
        fcDescent_ = CeilFixed(FT_MulFix(face->descender, yScale));
        fcHeight_ = fcAscent_ - fcDescent_ + 1;
        fcUnderlineOffset_ = FloorFixed(FT_MulFix(face->underline_position, yScale));
        fcUnderlineHeight_ = FloorFixed(FT_MulFix(face->underline_thickness, yScale));
        fcGlyphOverhang_ = face->size->metrics.y_ppem / 10;
        fcGlyphItalics_ = static_cast<float>(fcHeight_) * 0.207f;
        FillAsciiTable();
        BuildGlyphs();
        if (charset_ == kSingleByteSet)
        {
            // Has to follow BuildGlyphs, which still reads glyph indices from the table, and come
            // before the kerning probe, which reads records.
            MapSingleByteSet();
        }
        else
        {
            FT_UInt glyphIndex = 0;
            for (FT_ULong code = FT_Get_First_Char(face, &glyphIndex); glyphIndex != 0;
                 code = FT_Get_Next_Char(face, code, &glyphIndex))
            {
                // Outside the single-byte set, records are in glyph order from 0, so the glyph
                // index serves as the record index.
                if (glyphIndex < glyphs_.size())
                    charsMap_.emplace(static_cast<std::uint32_t>(code), glyphIndex);
            }
        }
        if (haveKerning_)
            ProbeKerning();
        if (charset_ == kOnDemandSet)
        {
            std::string characters;
            for (char c = 'a'; c <= 'z'; ++c)
                characters.push_back(c);
            for (char c = 'A'; c <= 'Z'; ++c)
                characters.push_back(c);
            for (char c = '0'; c <= '9'; ++c)
                characters.push_back(c);
            characters += kPrerenderedMarks;
            // RenderGlyph enters the glyph lock again while this method holds it, so the lock must
            // let one thread in twice.
            for (char c : characters)
            {
                const std::int32_t record = RecordOfCharacter(static_cast<std::uint8_t>(c));
                if (record != kNoGlyphRecord && glyphs_[static_cast<std::size_t>(record)].TIndex == kGlyphNotRendered)
                    RenderGlyph(static_cast<std::uint32_t>(record));
            }
        }
    }
    else
    {
        BuildBuiltIn();
    }
    MarkReady();
}

void FontFace::FillAsciiTable()
{
    FT_Face face = owner_->GetFreeTypeFace();
    for (std::uint32_t code = 0; code < 256; ++code)
    {
        // FreeType answers 0 for a character the face lacks, so such entries lead to the
        // missing-glyph symbol rather than to no record.
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        tolvAscii_[code] = glyph < static_cast<FT_UInt>(face->num_glyphs) ? static_cast<std::int32_t>(glyph)
                                                                          : kNoGlyphRecord;
    }
}

void FontFace::MapSingleByteSet()
{
    // Turns glyph indices into positions in glyphs_: with glyphs 0, 36 and 40 kept, entry 40
    // becomes 2. Running it twice would treat records as glyph indices, so FillAsciiTable has to
    // come before it each time.
    for (std::int32_t& entry : tolvAscii_)
    {
        if (entry == kNoGlyphRecord)
            continue;
        const auto found = std::find_if(glyphs_.begin(), glyphs_.end(),
                                        [entry](const Glyph& glyph) { return glyph.GIndex == entry; });
        entry = found == glyphs_.end() ? kNoGlyphRecord : static_cast<std::int32_t>(found - glyphs_.begin());
    }
}

// Settles whether the face has any kerning worth asking about. The first pair with a non-zero
// distance ends the search and keeps haveKerning_; other pairs are looked up when text needs them.
// If none is found, the flag goes off and later measuring skips FreeType.
void FontFace::ProbeKerning()
{
    // Only the records of the 8-bit characters are probed: all pairs of a
    // large font without kerning would take minutes.
    std::vector<std::int32_t> records;
    for (std::uint32_t code = 0; code < 256; ++code)
    {
        const std::int32_t record = RecordOfCharacter(static_cast<std::uint8_t>(code));
        if (record != kNoGlyphRecord && std::find(records.begin(), records.end(), record) == records.end())
            records.push_back(record);
    }
    std::sort(records.begin(), records.end());
    FT_Face face = owner_->GetFreeTypeFace();
    for (std::int32_t left : records)
    {
        for (std::int32_t right : records)
        {
            FT_Vector kerning{};
            const Glyph& leftGlyph = glyphs_[static_cast<std::size_t>(left)];
            const Glyph& rightGlyph = glyphs_[static_cast<std::size_t>(right)];
            if (FT_Get_Kerning(face, leftGlyph.GIndex, rightGlyph.GIndex, FT_KERNING_DEFAULT, &kerning) != 0)
                continue;
            const std::int32_t distance = kerning.x >= 0 ? CeilFixed(kerning.x) : FloorFixed(kerning.x);
            if (distance == 0)
                continue;
            const auto key = (static_cast<std::uint32_t>(left) << 16) | static_cast<std::uint32_t>(right);
            kerningMap_[key] = static_cast<std::uint16_t>(rightGlyph.XAdvance + std::max(distance, 0));
            return;
        }
    }
    haveKerning_ = false;
}

// Fills the record's box and advance from the loaded slot, and returns a bitmap only when one is
// asked for and rendered. A null result therefore doesn't mean the metrics are unset: the
// on-demand build relies on them.
std::unique_ptr<GlyphBitmap> FontFace::LoadGlyph(Glyph& glyph, bool withBitmap) const
{
    FT_Face face = owner_->GetFreeTypeFace();
    SetGlyphTransform();
    if (FT_Load_Glyph(face, glyph.GIndex, kGlyphLoadFlags) != 0)
        return nullptr;
    const FT_Glyph_Metrics& metrics = face->glyph->metrics;
    // The slant needs room to the right: a height of 25 gives 25 * 0.207 = 5.175, so 6 columns.
    // Bold adds its overhang on top.
    const std::int32_t italicColumns = italic_ ? static_cast<std::int32_t>(std::ceil(fcGlyphItalics_)) : 0;
    const std::int32_t boldColumns = bold_ ? fcGlyphOverhang_ : 0;
    glyph.RCL = static_cast<std::int16_t>(FloorFixed(metrics.horiBearingX));
    glyph.RCR = static_cast<std::int16_t>(glyph.RCL + CeilFixed(metrics.width) + boldColumns + italicColumns);
    glyph.RCT = static_cast<std::int16_t>(FloorFixed(metrics.horiBearingY));
    glyph.RCB = static_cast<std::int16_t>(glyph.RCT + CeilFixed(metrics.height));
    glyph.YOffset = static_cast<std::int16_t>(fcAscent_ + glyph.RCB);
    glyph.XAdvance = static_cast<std::int16_t>(CeilFixed(metrics.horiAdvance));
    if (!withBitmap || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    return GlyphBitmap::FromSlot(face->glyph->bitmap, boldColumns + italicColumns, boldColumns);
}

void FontFace::BuildGlyphs()
{
    FT_Face face = owner_->GetFreeTypeFace();
    std::vector<FT_UInt> glyphIndices;
    if (charset_ == kSingleByteSet)
    {
        for (std::int32_t entry : tolvAscii_)
        {
            if (entry != kNoGlyphRecord)
                glyphIndices.push_back(static_cast<FT_UInt>(entry));
        }
        std::sort(glyphIndices.begin(), glyphIndices.end());
        glyphIndices.erase(std::unique(glyphIndices.begin(), glyphIndices.end()), glyphIndices.end());
    }
    else
    {
        for (FT_Long index = 0; index < face->num_glyphs; ++index)
            glyphIndices.push_back(static_cast<FT_UInt>(index));
    }

    const bool onDemand = charset_ == kOnDemandSet;
    glyphs_.clear();
    glyphs_.reserve(glyphIndices.size());
    std::vector<std::unique_ptr<GlyphBitmap>> bitmaps;
    for (FT_UInt glyphIndex : glyphIndices)
    {
        Glyph glyph;
        glyph.TIndex = kGlyphNoPage;
        glyph.GIndex = static_cast<std::uint16_t>(glyphIndex);
        std::unique_ptr<GlyphBitmap> bitmap = LoadGlyph(glyph, !onDemand);
        if (bitmap)
        {
            bitmap->record = static_cast<std::int32_t>(glyphs_.size());
            glyph.BIndex = static_cast<std::uint16_t>(glyphs_.size());
            bitmaps.push_back(std::move(bitmap));
        }
        glyphs_.push_back(glyph);
    }
    FT_Set_Transform(face, nullptr, nullptr);
    if (onDemand)
    {
        for (Glyph& glyph : glyphs_)
        {
            glyph.TIndex = kGlyphNotRendered;
            glyph.BIndex = 0;
        }
        return;
    }
    std::stable_sort(bitmaps.begin(), bitmaps.end(), [](const auto& a, const auto& b) {
        return a->rows != b->rows ? a->rows < b->rows : a->width < b->width;
    });
    PackBitmaps(bitmaps);
}

void FontFace::PackBitmaps(std::vector<std::unique_ptr<GlyphBitmap>>& bitmaps)
{
    // Each entry holds the first free row of that column. A glyph starts at the largest value
    // among the columns it spans, then raises them all: 10 by 12 pixels at (3, 3) set columns 3 to
    // 15 to 18, and x moves on to 16.
    std::vector<std::int32_t> columns(kAtlasEdge, kAtlasGap);
    std::vector<AtlasPageUse> used(1);
    std::int32_t page = 0;
    std::int32_t x = kAtlasGap;
    for (auto& bitmap : bitmaps)
    {
        const std::int32_t w3 = bitmap->width + kAtlasGap;
        const std::int32_t h3 = bitmap->rows + kAtlasGap;
        // A glyph larger than a page never fits: it draws nothing.
        if (w3 > kAtlasEdge || h3 + kAtlasGap > kAtlasEdge)
            continue;
        if (x + w3 > kAtlasEdge)
            x = 0;
        std::int32_t y = *std::max_element(columns.begin() + x, columns.begin() + x + w3);
        if (y + h3 > kAtlasEdge)
        {
            // Pages have run out: the remaining glyphs keep kGlyphNoPage.
            if (page + 1 == static_cast<std::int32_t>(kPageCount))
                break;
            std::fill(columns.begin(), columns.end(), kAtlasGap);
            ++page;
            used.emplace_back();
            x = 0;
            y = kAtlasGap;
        }
        Glyph& glyph = glyphs_[static_cast<std::size_t>(bitmap->record)];
        // Whole pixels for now; they're divided by the page size once trimming has settled it.
        glyph.UVL = static_cast<float>(x);
        glyph.UVR = static_cast<float>(x + bitmap->width);
        glyph.UVT = static_cast<float>(y);
        glyph.UVB = static_cast<float>(y + bitmap->rows);
        glyph.TIndex = static_cast<std::uint32_t>(page);
        bitmap->page = page;
        used[static_cast<std::size_t>(page)].width = std::max(used[static_cast<std::size_t>(page)].width, x + w3);
        used[static_cast<std::size_t>(page)].height = std::max(used[static_cast<std::size_t>(page)].height, y + h3);
        std::fill(columns.begin() + x, columns.begin() + x + w3, y + h3);
        x += w3;
    }

    DAL_Device* device = GetFontManager()->GetRenderDevice();
    const bool nonPowerOfTwo = device == nullptr || device->SupportsNonPowerOfTwoTextures();
    for (std::size_t index = 0; index < used.size(); ++index)
    {
        const std::uint32_t width = TrimmedPageEdge(used[index].width, nonPowerOfTwo);
        const std::uint32_t height = TrimmedPageEdge(used[index].height, nonPowerOfTwo);
        std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) * height, 0);
        for (const auto& bitmap : bitmaps)
        {
            if (bitmap->page != static_cast<std::int32_t>(index))
                continue;
            Glyph& glyph = glyphs_[static_cast<std::size_t>(bitmap->record)];
            // The copy needs the pixel position, so it has to come before the divisions below.
            const auto left = static_cast<std::size_t>(glyph.UVL);
            const auto top = static_cast<std::size_t>(glyph.UVT);
            for (std::int32_t row = 0; row < bitmap->rows; ++row)
                std::memcpy(coverage.data() + (top + static_cast<std::size_t>(row)) * width + left, bitmap->Row(row),
                            static_cast<std::size_t>(bitmap->width));
            glyph.UVL /= static_cast<float>(width);
            glyph.UVR /= static_cast<float>(width);
            glyph.UVT /= static_cast<float>(height);
            glyph.UVB /= static_cast<float>(height);
        }
        coverage[0] = 0;
        if (device == nullptr)
            continue;
        RefHolder<DAL_Texture2D> made = FontAtlasPage::Create(*device, width, height);
        if (made && FontAtlasPage::Upload(*made, coverage.data(), width, height, width, nullptr))
            pages_[index] = made;
    }
}

// Renders one on-demand glyph and places it on the newest page, left to right in rows. A glyph
// that can't be rendered or placed is marked kGlyphNoPage, so LookupRecord won't try it again on
// every draw.
void FontFace::RenderGlyph(std::uint32_t index)
{
    if (index >= glyphs_.size() || glyphs_[index].TIndex == kGlyphNoPage || owner_ == nullptr ||
        owner_->GetFreeTypeFace() == nullptr)
    {
        if (index < glyphs_.size())
            glyphs_[index].TIndex = kGlyphNoPage;
        return;
    }
    CriticalSectionGuard guard(owner_->GetGlyphLock());
    Glyph& glyph = glyphs_[index];
    SetFaceSize();
    std::unique_ptr<GlyphBitmap> bitmap = LoadGlyph(glyph, true);
    FT_Set_Transform(owner_->GetFreeTypeFace(), nullptr, nullptr);
    const std::int32_t pitch = bitmap ? bitmap->width + kAtlasGap : 0;
    const std::int32_t rows = bitmap ? bitmap->rows + kAtlasGap : 0;
    // On a fresh page a glyph starts at 3 and needs a gap of 3 after it, so at most 1018 pixels
    // fit each way.
    if (!bitmap || bitmap->width + 2 * kAtlasGap > kAtlasEdge || bitmap->rows + 2 * kAtlasGap > kAtlasEdge)
    {
        glyph.TIndex = kGlyphNoPage;
        return;
    }
    // Only the highest page present is still being filled; earlier ones aren't revisited.
    std::int32_t current = -1;
    for (std::int32_t page = kPageCount - 1; page >= 0; --page)
    {
        if (pages_[static_cast<std::size_t>(page)])
        {
            current = page;
            break;
        }
    }
    bool placed = false;
    if (current >= 0)
    {
        if (shelf_.x + pitch > kAtlasEdge)
        {
            // The new row starts under the tallest cell met on this page so far: from y 3 with a
            // height of 15 it moves to 21.
            shelf_.y += shelf_.height + kAtlasGap;
            shelf_.x = 0;
        }
        placed = shelf_.y + rows <= kAtlasEdge;
    }
    if (!placed)
    {
        DAL_Device* device = GetFontManager()->GetRenderDevice();
        if (current + 1 >= static_cast<std::int32_t>(kPageCount) || device == nullptr)
        {
            glyph.TIndex = kGlyphNoPage;
            return;
        }
        RefHolder<DAL_Texture2D> made = FontAtlasPage::Create(*device, kAtlasEdge, kAtlasEdge);
        // A new page is cleared first, since later uploads only write glyph cells, and it's stored
        // only if creation and clearing both succeed.
        const std::vector<std::uint8_t> blank(static_cast<std::size_t>(kAtlasEdge) * kAtlasEdge, 0);
        if (!made || !FontAtlasPage::Upload(*made, blank.data(), kAtlasEdge, kAtlasEdge, kAtlasEdge, nullptr))
        {
            glyph.TIndex = kGlyphNoPage;
            return;
        }
        current += 1;
        pages_[static_cast<std::size_t>(current)] = made;
        shelf_ = {kAtlasGap, kAtlasGap, 0};
    }
    glyph.TIndex = static_cast<std::uint32_t>(current);
    glyph.UVL = static_cast<float>(shelf_.x) / kAtlasEdge;
    glyph.UVT = static_cast<float>(shelf_.y) / kAtlasEdge;
    glyph.UVR = static_cast<float>(shelf_.x + bitmap->width) / kAtlasEdge;
    glyph.UVB = static_cast<float>(shelf_.y + bitmap->rows) / kAtlasEdge;
    shelf_.height = std::max(shelf_.height, rows);
    std::vector<std::uint8_t> block(static_cast<std::size_t>(pitch) * rows, 0);
    for (std::int32_t row = 0; row < bitmap->rows; ++row)
        std::memcpy(block.data() + static_cast<std::size_t>(row) * pitch, bitmap->Row(row),
                    static_cast<std::size_t>(bitmap->width));
    // Right and bottom are exclusive and take in the gap: a glyph 10 wide at x 3 has a pitch of 13
    // and covers 3 to 16.
    DAL_Box box;
    box.left = static_cast<std::uint32_t>(shelf_.x);
    box.right = static_cast<std::uint32_t>(shelf_.x + pitch);
    box.top = static_cast<std::uint32_t>(shelf_.y);
    box.bottom = static_cast<std::uint32_t>(shelf_.y + rows);
    box.back = 1;
    FontAtlasPage::Upload(*pages_[static_cast<std::size_t>(current)], block.data(), static_cast<std::uint32_t>(pitch),
                          static_cast<std::uint32_t>(rows), static_cast<std::uint32_t>(pitch), &box);
    shelf_.x += pitch;
}
