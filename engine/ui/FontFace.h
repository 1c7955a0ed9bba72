#pragma once

#include "core/RefCounted.h"
#include "core/RefHolder.h"
#include "core/WString.h"
#include "dal/DAL_ShedulerJob.h"
#include "dal/DAL_Texture2D.h"
#include "ui/FontGlyph.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class DataDocument;
class DataElement;
class Font;
struct GlyphBitmap;

// One size and style of a font: metrics, glyph records, the maps from
// character codes to records, the kerning cache and up to 32 atlas pages.
// Built from the font's FreeType face, or read from an engine font file.
// Lookups and measuring run on one thread at a time (the one drawing text)
// and give their results in back-buffer widths.
class FontFace : public RefCounted, public DAL_ShedulerJob
{
public:
    static constexpr std::uint32_t kPageCount = 32;
    // A face's size is in points at this many dots to the inch.
    static constexpr std::uint32_t kDpi = 120;
    static constexpr std::int32_t kSingleByteSet = 1;
    static constexpr std::int32_t kOnDemandSet = 4;
    // A requested face counts its font.
    FontFace(Font& owner, float width, float height, std::int32_t weight, std::int32_t charset, bool bold,
             bool underscored, bool italic, bool antialiased);
    // A face read from a font file. Its font (null for a document read on its
    // own, which keeps the file's kerning) owns it and is not counted.
    FontFace(Font* owner, const DataDocument& document);
    ~FontFace() override;

    // Builds the face from the font's FreeType face, or from the program's
    // built-in font where the font has none (its file could not be read);
    // ends ready.
    void Build();
    void BuildAsync();
    void Execute(std::uint32_t argument) override;
    // Waits for the build of a requested face, queued or running on another
    // thread; returns ready. A face read from a file is as ready as it gets.
    bool WaitReady();
    bool IsReady() const { return ready_.load(std::memory_order_acquire); }

    bool Matches(float width, float height, std::int32_t weight, std::int32_t charset, bool bold, bool underscored,
                 bool italic, bool antialiased);

    GlyphLookup GetGlyph(std::uint8_t character);
    GlyphLookup GetGlyphWide(std::uint32_t code);
    GlyphAndAdvance GetGlyphAdvance(std::uint8_t character);
    GlyphAndAdvance GetGlyphAdvanceWide(std::uint32_t code);
    GlyphAdvance GetAdvance(std::uint8_t character);
    GlyphAdvance GetAdvanceWide(std::uint32_t code);
    GlyphAdvance GetKernedAdvance(std::uint8_t character, std::uint8_t previous);
    GlyphAdvance GetKernedAdvanceWide(std::uint32_t code, std::uint32_t previous);
    // The line height in back-buffer widths.
    float GetLineHeightInUnits();

    // A negative count measures up to the terminating NUL.
    TextExtent MeasureText(const char* text, std::int32_t count);
    TextExtent MeasureKerned(const char* text, std::int32_t count, bool multiline);
    TextExtent MeasureWide(const WString& text, std::int32_t count, bool multiline);
    // With kerning and the inline tags between two U+E001.
    TextExtent MeasureMarkup(const WString& text, std::int32_t start, std::int32_t count, bool multiline);

    // Device loss: the pages go; the on-demand set renders again on use.
    void ReleaseTextures();
    // Device back: the pages are made again.
    void ReloadTextures();

    // The face as a font file; null for the on-demand set.
    std::unique_ptr<DataDocument> Export();

    // The font went first: this face no longer reaches it.
    void DetachOwner() { owner_ = nullptr; }

    float GetWidth() const { return width_; }
    float GetHeight() const { return height_; }
    std::int32_t GetWeight() const { return weight_; }
    std::int32_t GetCharset() const { return charset_; }
    bool IsBold() const { return bold_; }
    bool IsUnderscored() const { return underscored_; }
    bool IsItalic() const { return italic_; }
    bool IsAntialiased() const { return antialiased_; }
    bool HasKerning() const { return haveKerning_; }
    bool IsScaleable() const { return isScaleable_; }
    // Drawn in the program's built-in font.
    bool IsBuiltIn() const { return builtIn_; }
    std::int32_t GetAscent() const { return fcAscent_; }
    std::int32_t GetDescent() const { return fcDescent_; }
    std::int32_t GetLineHeight() const { return fcHeight_; }
    std::int32_t GetUnderlineOffset() const { return fcUnderlineOffset_; }
    std::int32_t GetUnderlineHeight() const { return fcUnderlineHeight_; }
    std::int32_t GetGlyphOverhang() const { return fcGlyphOverhang_; }
    float GetGlyphItalics() const { return fcGlyphItalics_; }
    const std::vector<Glyph>& GetGlyphs() const { return glyphs_; }
    std::int32_t GetAsciiRecord(std::uint8_t character) const { return tolvAscii_[character]; }
    const std::map<std::uint32_t, std::uint32_t>& GetCharsMap() const { return charsMap_; }
    const std::map<std::uint32_t, std::uint16_t>& GetKerningMap() const { return kerningMap_; }
    const RefHolder<DAL_Texture2D>& GetPage(std::uint32_t index) const { return pages_[index]; }

private:
    struct ShelfState
    {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t height = 0;
    };

    // Record index of an 8-bit character or a code; kNoGlyphRecord for none.
    // A visible code the face lacks takes the missing-glyph record.
    std::int32_t RecordOfCharacter(std::uint8_t character) const;
    std::int32_t RecordOfCode(std::uint32_t code) const;
    // Drawn as something when a face has it: not a control, a format or
    // private-use character.
    static bool IsVisibleCharacter(std::uint32_t code);
    // The record of glyph 0, the face's missing-glyph symbol; none when the
    // face left it out.
    std::int32_t MissingGlyphRecord() const;
    GlyphLookup LookupRecord(std::int32_t record);
    GlyphAdvance AdvanceOfRecord(std::int32_t record) const;
    GlyphAdvance KernedAdvanceOfRecords(std::int32_t record, std::int32_t previous);
    float ToUnits(float pixels) const;
    void MarkReady();

    // Font file.
    void ReadDocument(const DataDocument& document, bool kerningAllowed);
    void ReadGlyph(const DataElement& element, Glyph& glyph) const;
    void WriteGlyph(const Glyph& glyph, DataElement& parent) const;
    void ReadTextures(const DataElement& textures);
    void WriteTextures(DataElement& textures) const;
    void ReloadFileTextures();

    // The built-in font: every glyph at the face's size on one page.
    void BuildBuiltIn();
    void MakeBuiltInPage();

    // FreeType import; the caller holds the font's glyph lock.
    void SetFaceSize() const;
    void FillAsciiTable();
    void BuildGlyphs();
    void MapSingleByteSet();
    void ProbeKerning();
    void RenderGlyph(std::uint32_t index);
    void SetGlyphTransform() const;
    std::unique_ptr<GlyphBitmap> LoadGlyph(Glyph& glyph, bool withBitmap) const;
    void PackBitmaps(std::vector<std::unique_ptr<GlyphBitmap>>& bitmaps);

    Font* owner_;
    bool countsOwner_;
    std::atomic<bool> ready_{false};
    std::mutex readyMutex_;
    std::condition_variable readyDone_;
    std::array<RefHolder<DAL_Texture2D>, kPageCount> pages_;
    float width_ = 0.0f;
    float height_ = 0.0f;
    std::int32_t weight_ = 0;
    std::int32_t charset_ = kSingleByteSet;
    bool bold_ = false;
    bool underscored_ = false;
    bool italic_ = false;
    bool antialiased_ = false;
    bool haveKerning_ = false;
    bool isScaleable_ = true;
    bool builtIn_ = false;
    ShelfState shelf_;
    std::int32_t fcAscent_ = 0;
    std::int32_t fcDescent_ = 0;
    std::int32_t fcHeight_ = 0;
    std::int32_t fcUnderlineOffset_ = 0;
    std::int32_t fcUnderlineHeight_ = 0;
    std::int32_t fcGlyphOverhang_ = 0;
    float fcGlyphItalics_ = 0.0f;
    std::vector<Glyph> glyphs_;
    std::array<std::int32_t, 256> tolvAscii_;
    std::map<std::uint32_t, std::uint32_t> charsMap_;
    std::map<std::uint32_t, std::uint16_t> kerningMap_;
};
