/*
 * Answers questions about a face's glyphs once it is built: where a character sits on its atlas
 * page, how far it moves the pen, and how kerning changes that. The lookups wait for the build,
 * turn the character into an index into glyphs_, and scale the record's pixels by the back-buffer
 * width. The build may run as a job on another thread, and the ready flag is what hands its
 * results over. On device loss, textures are released and later reloaded; which records survive in
 * between depends on the charset and the font's source.
 */
#include "ui/FontFace.h"

#include "core/DataDocument.h"
#include "ui/Font.h"
#include "ui/FontManager.h"

#include "ui/FreeTypeApi.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::int32_t kDefaultWeight = 400;
constexpr float kSizeTolerance = 1e-4f;

// Makes a request with weight 0 match a face made with 400, since both the constructor and Matches
// pass through here.
std::int32_t NormalizedWeight(std::int32_t weight)
{
    return weight == 0 ? kDefaultWeight : weight;
}

std::int32_t CeilPixels(FT_Pos value)
{
    return static_cast<std::int32_t>(((value + 63) & ~FT_Pos{63}) / 64);
}

std::int32_t FloorPixels(FT_Pos value)
{
    return static_cast<std::int32_t>((value & ~FT_Pos{63}) / 64);
}
} // namespace

FontFace::FontFace(Font& owner, float width, float height, std::int32_t weight, std::int32_t charset, bool bold,
                   bool underscored, bool italic, bool antialiased)
    : owner_(&owner), countsOwner_(true), width_(width), height_(height), weight_(NormalizedWeight(weight)),
      charset_(charset), bold_(bold), underscored_(underscored), italic_(italic), antialiased_(antialiased)
{
    owner.AddRef();
    tolvAscii_.fill(kNoGlyphRecord);
}

FontFace::FontFace(Font* owner, const DataDocument& document) : owner_(owner), countsOwner_(false)
{
    tolvAscii_.fill(kNoGlyphRecord);
    ReadDocument(document, owner == nullptr || owner->HasKerning());
}

FontFace::~FontFace()
{
    // The job works on this object's members, so it has to finish before they go.
    WaitUntilDone();
    if (Font* owner = owner_)
    {
        // The face leaves the font's list while its reference still holds the font; after Release
        // the font may be gone.
        owner->RemoveFace(this);
        if (countsOwner_)
            owner->Release();
    }
}

void FontFace::BuildAsync()
{
    Schedule(1);
}

void FontFace::Execute(std::uint32_t)
{
    Build();
}

void FontFace::MarkReady()
{
    // Setting the flag under the mutex keeps a waiter from testing it, missing the notification
    // and then sleeping for good. The release store pairs with the acquire in IsReady, so whoever
    // sees the flag also sees what the build wrote.
    std::lock_guard<std::mutex> guard(readyMutex_);
    ready_.store(true, std::memory_order_release);
    readyDone_.notify_all();
}

bool FontFace::WaitReady()
{
    if (IsReady())
        return true;
    RaisePriority();
    WaitUntilDone();
    // No build follows for a face read from a file, so waiting on the condition could last for
    // ever.
    if (!countsOwner_)
        return IsReady();
    // A requested face is built once, by the thread that made it or the
    // loader thread, while other threads may already have found it.
    std::unique_lock<std::mutex> lock(readyMutex_);
    readyDone_.wait(lock, [this] { return IsReady(); });
    return true;
}

bool FontFace::Matches(float width, float height, std::int32_t weight, std::int32_t charset, bool bold,
                       bool underscored, bool italic, bool antialiased)
{
    // isScaleable_ is only settled by the build. A face of fixed bitmap sizes skips the size test
    // and so matches any requested size.
    WaitReady();
    if (isScaleable_ && (std::fabs(width - width_) > kSizeTolerance || std::fabs(height - height_) > kSizeTolerance))
        return false;
    return NormalizedWeight(weight) == weight_ && charset == charset_ && bold == bold_ &&
           underscored == underscored_ && italic == italic_ && antialiased == antialiased_;
}

float FontFace::ToUnits(float pixels) const
{
    const FontManager* manager = FindFontManager();
    // Both axes divide by the back-buffer width, so quads keep their shape: 24 pixels on a
    // 1920-wide buffer are 0.0125.
    return pixels / (manager != nullptr ? manager->GetBackbufferWidth() : 1.0f);
}

std::int32_t FontFace::RecordOfCharacter(std::uint8_t character) const
{
    const std::int32_t record = tolvAscii_[character];
    // The table can outlive the records, as ReleaseTextures may clear glyphs_ alone; the range
    // test then yields no glyph.
    return record >= 0 && static_cast<std::size_t>(record) < glyphs_.size() ? record : kNoGlyphRecord;
}

std::int32_t FontFace::RecordOfCode(std::uint32_t code) const
{
    std::int32_t record = kNoGlyphRecord;
    if (charset_ == kSingleByteSet)
    {
        // The 8-bit table is indexed by the Latin-1 codes, which are the
        // first 256 of Unicode; DEL and the C1 controls stay without a glyph.
        if (code <= 126 || (code >= 0xA0 && code <= 0xFF))
            record = RecordOfCharacter(static_cast<std::uint8_t>(code));
    }
    else
    {
        auto found = charsMap_.find(code);
        if (found != charsMap_.end() && found->second < glyphs_.size())
            record = static_cast<std::int32_t>(found->second);
    }
    // A character the face lacks shows as its missing-glyph symbol, not as
    // nothing, unless nothing is what it shows anyway.
    if (record == kNoGlyphRecord && IsVisibleCharacter(code))
        record = MissingGlyphRecord();
    return record;
}

bool FontFace::IsVisibleCharacter(std::uint32_t code)
{
    const auto within = [code](std::uint32_t first, std::uint32_t last) { return code >= first && code <= last; };
    // Controls, surrogates, private use (the markup's delimiters among
    // them), zero-width spaces and joiners, direction marks, variation
    // selectors and the byte order mark.
    return code >= 0x20 && !within(0x7F, 0x9F) && !within(0xD800, 0xF8FF) && !within(0x200B, 0x200F) &&
           !within(0x2028, 0x202E) && !within(0x2060, 0x206F) && !within(0xFE00, 0xFE0F) && code != 0xFEFF &&
           code < 0xF0000;
}

std::int32_t FontFace::MissingGlyphRecord() const
{
    // Glyph 0 is the missing-glyph symbol of every TrueType or OpenType
    // face; records come in glyph order, so it is the first when there.
    const auto found =
        std::find_if(glyphs_.begin(), glyphs_.end(), [](const Glyph& glyph) { return glyph.GIndex == 0; });
    return found == glyphs_.end() ? kNoGlyphRecord : static_cast<std::int32_t>(found - glyphs_.begin());
}

// Takes kNoGlyphRecord or a valid index; the index isn't checked again. An on-demand glyph is
// rendered here at its first use, which fills in its page and texture coordinates.
GlyphLookup FontFace::LookupRecord(std::int32_t record)
{
    GlyphLookup lookup;
    if (record == kNoGlyphRecord)
        return lookup;
    if (glyphs_[static_cast<std::size_t>(record)].TIndex == kGlyphNotRendered)
        RenderGlyph(static_cast<std::uint32_t>(record));
    const Glyph& glyph = glyphs_[static_cast<std::size_t>(record)];
    const std::uint32_t page = glyph.TIndex == kGlyphNoPage ? 0 : glyph.TIndex;
    if (page < kPageCount)
        lookup.page = pages_[page];
    lookup.uv = {glyph.UVL, glyph.UVR, glyph.UVT, glyph.UVB};
    // RCT is the height above the baseline, while the quad counts down from the top of the line:
    // ascent 20 and RCT 15 give a top of 5, and RCB 27 then a bottom of 17.
    const float top = static_cast<float>(fcAscent_ - glyph.RCT);
    lookup.quad = {ToUnits(glyph.RCL), ToUnits(glyph.RCR), ToUnits(top), ToUnits(top + (glyph.RCB - glyph.RCT))};
    return lookup;
}

GlyphLookup FontFace::GetGlyph(std::uint8_t character)
{
    WaitReady();
    return LookupRecord(RecordOfCharacter(character));
}

GlyphLookup FontFace::GetGlyphWide(std::uint32_t code)
{
    WaitReady();
    return LookupRecord(RecordOfCode(code));
}

float FontFace::GetLineHeightInUnits()
{
    WaitReady();
    return ToUnits(static_cast<float>(fcHeight_));
}

GlyphAdvance FontFace::AdvanceOfRecord(std::int32_t record) const
{
    const float advance = record == kNoGlyphRecord ? 0.0f : glyphs_[static_cast<std::size_t>(record)].XAdvance;
    return {ToUnits(advance), ToUnits(static_cast<float>(fcHeight_))};
}

GlyphAndAdvance FontFace::GetGlyphAdvance(std::uint8_t character)
{
    WaitReady();
    const std::int32_t record = RecordOfCharacter(character);
    // Braced initialisers run left to right, so a first rendering has refreshed the record before
    // its advance is read.
    return {LookupRecord(record), AdvanceOfRecord(record)};
}

GlyphAndAdvance FontFace::GetGlyphAdvanceWide(std::uint32_t code)
{
    WaitReady();
    const std::int32_t record = RecordOfCode(code);
    return {LookupRecord(record), AdvanceOfRecord(record)};
}

GlyphAdvance FontFace::GetAdvance(std::uint8_t character)
{
    WaitReady();
    return AdvanceOfRecord(RecordOfCharacter(character));
}

GlyphAdvance FontFace::GetAdvanceWide(std::uint32_t code)
{
    WaitReady();
    return AdvanceOfRecord(RecordOfCode(code));
}

GlyphAdvance FontFace::KernedAdvanceOfRecords(std::int32_t record, std::int32_t previous)
{
    if (record == kNoGlyphRecord || !haveKerning_ || previous == kNoGlyphRecord)
        return AdvanceOfRecord(record);
    const Glyph& glyph = glyphs_[static_cast<std::size_t>(record)];
    // Previous takes the high half: records 36 and 57 give 36 * 65536 + 57 = 2359353. Both must
    // stay below 65536 for keys to be distinct.
    const std::uint32_t key = (static_cast<std::uint32_t>(previous) << 16) | static_cast<std::uint32_t>(record);
    const float lineHeight = ToUnits(static_cast<float>(fcHeight_));
    auto found = kerningMap_.find(key);
    if (found != kerningMap_.end())
        return {ToUnits(static_cast<float>(found->second)), lineHeight};
    FT_Face face = owner_ != nullptr ? owner_->GetFreeTypeFace() : nullptr;
    if (face == nullptr)
        return AdvanceOfRecord(record);
    FT_Vector kerning{};
    FT_Error error = 0;
    {
        // The FreeType face is shared with builds that may run on the loader thread.
        CriticalSectionGuard guard(owner_->GetGlyphLock());
        error = FT_Get_Kerning(face, glyphs_[static_cast<std::size_t>(previous)].GIndex, glyph.GIndex,
                               FT_KERNING_DEFAULT, &kerning);
    }
    if (error != 0)
        return AdvanceOfRecord(record);
    // Kerning only ever widens: a pair that would overlap keeps the plain advance.
    const std::int32_t distance = kerning.x >= 0 ? CeilPixels(kerning.x) : FloorPixels(kerning.x);
    // With an advance of 14, a kerning of 80 (1.25 pixels) rounds to 2 and gives 16, while -80
    // rounds to -2 and leaves 14. The sum is cached even when it equals the plain advance, so the
    // pair needn't take the lock again.
    const auto advance = static_cast<std::uint16_t>(glyph.XAdvance + std::max(distance, 0));
    kerningMap_.emplace(key, advance);
    return {ToUnits(static_cast<float>(advance)), lineHeight};
}

GlyphAdvance FontFace::GetKernedAdvance(std::uint8_t character, std::uint8_t previous)
{
    WaitReady();
    // Kerning pairs only hold printable ASCII; a byte above it still has its
    // glyph and moves the pen by its plain width.
    if (character > 126)
        return AdvanceOfRecord(RecordOfCharacter(character));
    return KernedAdvanceOfRecords(RecordOfCharacter(character),
                                  previous > 126 ? kNoGlyphRecord : RecordOfCharacter(previous));
}

GlyphAdvance FontFace::GetKernedAdvanceWide(std::uint32_t code, std::uint32_t previous)
{
    WaitReady();
    return KernedAdvanceOfRecords(RecordOfCode(code), RecordOfCode(previous));
}

void FontFace::ReleaseTextures()
{
    WaitReady();
    for (RefHolder<DAL_Texture2D>& page : pages_)
        page.Release();
    // The built-in font's glyphs keep their places on its page.
    if (builtIn_)
        return;
    if (charset_ == kOnDemandSet)
    {
        for (Glyph& glyph : glyphs_)
        {
            // The next lookup sees this mark and renders the glyph anew; with the pages gone,
            // RenderGlyph starts again at page 0.
            glyph.TIndex = kGlyphNotRendered;
            glyph.BIndex = 0;
        }
        shelf_ = {};
    }
    else if (owner_ == nullptr || owner_->GetSourceKind() != Font::kEngineFontFile)
    {
        // Characters find no glyph from here on, until ReloadTextures builds the records afresh
        // from an attached font.
        glyphs_.clear();
    }
}

void FontFace::ReloadTextures()
{
    if (builtIn_)
    {
        MakeBuiltInPage();
        return;
    }
    if (charset_ == kOnDemandSet || owner_ == nullptr)
        return;
    if (owner_->GetSourceKind() == Font::kEngineFontFile)
    {
        ReloadFileTextures();
        return;
    }
    if (owner_->GetFreeTypeFace() == nullptr)
        return;
    CriticalSectionGuard guard(owner_->GetGlyphLock());
    SetFaceSize();
    // MapSingleByteSet replaced the table's glyph indices with record indices, so BuildGlyphs
    // needs them looked up again. The metrics and charsMap_ stay valid, as size and glyph order
    // don't change.
    FillAsciiTable();
    BuildGlyphs();
    if (charset_ == kSingleByteSet)
        MapSingleByteSet();
}
