/*
 * Writes built faces out as data documents and reads them back, to show that records, maps,
 * metrics and texels survive and that damaged data leaves a face that can still be used. Export
 * gives a document and SaveBytes turns it into a string. That string either becomes a file in the
 * font folder, opened through the font manager, or goes through LoadBytes straight into a FontFace
 * made without a font. The damaged cases work on the document tree in between, changing one thing
 * and saving again, so that the reader meets the change as it would in a file.
 */
#include "support/FontFolder.h"
#include "support/GlTestDevice.h"
#include "core/BinaryDataDocument.h"
#include "core/BinaryDataElement.h"
#include "core/DataAttribute.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "ui/Font.h"
#include "ui/FontAtlasPage.h"
#include "ui/FontFace.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Font files written and read back on headless GL, whose 8-bit alpha pages
// read back through the device.
class FontFileTest : public GlTestDevice
{
protected:
    // The base class goes first so that the device is there to be handed to the font manager,
    // which needs it before a test asks for a face with pages.
    void SetUp() override
    {
        GlTestDevice::SetUp();
        folder_ = std::make_unique<FontFolder>();
        GetFontManager()->SetRenderDevice(device_.get());
    }
    // Undoes SetUp in reverse: the font folder goes while the device still exists.
    void TearDown() override
    {
        folder_.reset();
        GlTestDevice::TearDown();
    }

    // The stream starts empty and grows as the document is saved. The string is built with an
    // explicit size, since binary data may contain zero bytes, and it is a copy that outlives the
    // stream.
    static std::string SaveBytes(DataDocument& document)
    {
        MemoryStream stream;
        stream.Open(nullptr, 0, OpenMode::kWrite);
        EXPECT_EQ(document.Save(&stream), 1);
        return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
    }
    // The stream reads from the caller's string and ends with this function, so the document has
    // to hold its own data by then. A failed load is reported, but the document is still returned
    // and the test goes on.
    static std::unique_ptr<DataDocument> LoadBytes(const std::string& bytes)
    {
        auto document = std::make_unique<BinaryDataDocument>();
        MemoryStream stream;
        stream.Open(bytes.data(), bytes.size(), OpenMode::kRead);
        EXPECT_EQ(document->Load(&stream), 1);
        return document;
    }
    // A failed read is reported here and the vector returned as it is. Two failed reads may
    // therefore compare equal in the caller, but the test has failed already.
    std::vector<std::uint8_t> Coverage(const RefHolder<FontFace>& face, std::uint32_t page)
    {
        std::vector<std::uint8_t> coverage;
        EXPECT_TRUE(FontAtlasPage::ReadCoverage(*device_, face->GetPage(page), coverage));
        return coverage;
    }
    // A small exported face: the single-byte set of the monospaced font.
    std::unique_ptr<DataDocument> ExportMono(const RefHolder<Font>& font)
    {
        // The face lives only for this statement, so the document has to stand on its own once it
        // is returned.
        return font->GetFace(0.0f, 6.0f, 400, 1, false, false, false, true, false)->Export();
    }

    std::unique_ptr<FontFolder> folder_;
};

// Compares floating-point fields exactly as well, because the file has to give back the stored
// values unchanged and not merely close ones. A failed ASSERT leaves only this function; the
// calling test carries on.
void ExpectSameGlyphs(const FontFace& read, const FontFace& built)
{
    ASSERT_EQ(read.GetGlyphs().size(), built.GetGlyphs().size());
    for (std::size_t index = 0; index < built.GetGlyphs().size(); ++index)
    {
        const Glyph& a = read.GetGlyphs()[index];
        const Glyph& b = built.GetGlyphs()[index];
        ASSERT_TRUE(a.RCL == b.RCL && a.RCR == b.RCR && a.RCT == b.RCT && a.RCB == b.RCB && a.UVL == b.UVL &&
                    a.UVR == b.UVR && a.UVT == b.UVT && a.UVB == b.UVB && a.YOffset == b.YOffset &&
                    a.XAdvance == b.XAdvance && a.TIndex == b.TIndex && a.GIndex == b.GIndex && a.BIndex == b.BIndex)
            << "record " << index;
    }
}

TEST_F(FontFileTest, AnExportedFaceReadsBackWithEqualRecordsMapsMetricsAndPages)
{
    const RefHolder<Font> font = GetFontManager()->GetFont(FontFolder::kSans, 0, false, true);
    const RefHolder<FontFace> built = font->GetFace(0.0f, 8.0f, 700, 0, true, false, false, true, false);
    // Some kerning cached by use is written too.
    built->GetKernedAdvance('o', 'T');
    const std::unique_ptr<DataDocument> document = font->ExportFace(built);
    ASSERT_NE(document, nullptr);
    folder_->WriteFile("Fonts/Sans8.fnt", SaveBytes(*document));

    const RefHolder<Font> file = GetFontManager()->GetFont("Fonts/Sans8.fnt", Font::kEngineFontFile, false, true);
    // A file holds one finished face, and nothing is built from it on request: even the very style
    // that was exported gives no face here. GetFileFace is the way to it.
    EXPECT_FALSE(file->GetFace(0.0f, 8.0f, 700, 0, true, false, false, true, false));
    const RefHolder<FontFace> read = file->GetFileFace();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->IsReady());
    ExpectSameGlyphs(*read, *built);
    EXPECT_EQ(read->GetCharsMap(), built->GetCharsMap());
    // The pair used before the export makes this map non-empty, so equality here means that
    // entries were really carried over.
    EXPECT_EQ(read->GetKerningMap(), built->GetKerningMap());
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would never end.
    for (int c = 0; c < 256; ++c)
    {
        const auto character = static_cast<std::uint8_t>(c);
        ASSERT_EQ(read->GetAsciiRecord(character), built->GetAsciiRecord(character));
    }
    EXPECT_EQ(read->GetWeight(), 700);
    EXPECT_TRUE(read->IsBold());
    EXPECT_TRUE(read->HasKerning());
    EXPECT_EQ(read->GetLineHeight(), built->GetLineHeight());
    EXPECT_EQ(read->GetAscent(), built->GetAscent());
    EXPECT_EQ(read->GetDescent(), built->GetDescent());
    EXPECT_EQ(read->GetUnderlineOffset(), built->GetUnderlineOffset());
    EXPECT_EQ(read->GetGlyphOverhang(), built->GetGlyphOverhang());
    EXPECT_FLOAT_EQ(read->GetGlyphItalics(), built->GetGlyphItalics());
    ASSERT_TRUE(read->GetPage(0));
    EXPECT_EQ(read->GetPage(0)->GetWidth(), built->GetPage(0)->GetWidth());
    EXPECT_EQ(Coverage(read, 0), Coverage(built, 0));
    EXPECT_FLOAT_EQ(read->GetKernedAdvance('o', 'T').advance, built->GetKernedAdvance('o', 'T').advance);

    // The file's pages come back after a device loss by reading the file again.
    file->ReleaseFaceTextures();
    EXPECT_FALSE(read->GetPage(0));
    // Only the texels are given up. The records stay, so text can still be measured while the
    // device is gone.
    EXPECT_EQ(read->GetGlyphs().size(), built->GetGlyphs().size());
    // This needs the file to be still in the folder, as the face keeps no copy of its texels to
    // restore from.
    file->RestoreFaceTextures();
    ASSERT_TRUE(read->GetPage(0));
    EXPECT_EQ(Coverage(read, 0), Coverage(built, 0));
    EXPECT_EQ(file->GetCharmapCount(), 0);
}

TEST_F(FontFileTest, AFontFileWithoutKerningOnLeavesTheKerningMapOutAndAFileFontDiesWithItsLastHolder)
{
    const RefHolder<Font> font = GetFontManager()->GetFont(FontFolder::kSans, 0, false, true);
    folder_->WriteFile("Fonts/Small.fnt", SaveBytes(*font->GetFace(0.0f, 5.0f, 400, 1, false, false, false, true,
                                                                   false)->Export()));
    RefHolder<Font> file = GetFontManager()->GetFont("Fonts/Small.fnt", Font::kEngineFontFile, false, false);
    RefHolder<FontFace> face = file->GetFileFace();
    // The last argument of GetFont turned kerning off, and that choice holds for the face read
    // from the file too.
    EXPECT_FALSE(face->HasKerning());
    EXPECT_TRUE(face->GetKerningMap().empty());
    // The face outliving its font keeps its records.
    file.Release();
    // The face from the file does not keep its font alive, unlike a face made on request.
    // Releasing the one holder ends the font, and the sans font is what remains in the count.
    EXPECT_EQ(GetFontManager()->GetFontCount(), 1u);
    EXPECT_GT(face->GetAdvance('A').advance, 0.0f);
}

TEST_F(FontFileTest, TheCoveragePagesAlsoRoundTripInTheWhiteRgbaForm)
{
    RefHolder<DAL_Texture2D> page;
    device_->CreateTexture2D(&page, 64, 32, 1, FontAtlasPage::kFallbackFormat, false, false, false, false, 0, 0);
    ASSERT_TRUE(page);
    std::vector<std::uint8_t> coverage(64 * 32);
    // The pattern steps by 7 and wraps at 256, so index 37 gives 259 - 256 = 3. Neighbouring
    // texels and neighbouring rows differ, which makes a shifted column or a wrong row length
    // visible.
    for (std::size_t index = 0; index < coverage.size(); ++index)
        coverage[index] = static_cast<std::uint8_t>(index * 7);
    ASSERT_TRUE(FontAtlasPage::Upload(*page, coverage.data(), 64, 32, 64, nullptr));
    std::vector<std::uint32_t> texels(64 * 32);
    // The page has four bytes per texel, so a row takes 64 * 4 = 256 bytes here, against 64 for
    // the coverage bytes uploaded above.
    ASSERT_TRUE(device_->ReadTextureData(texels.data(), RefHolder<DAL_Texture>(page), 0, 0, 64 * 4));
    // Coverage goes into the top byte, which is alpha, and the colour stays white: texel 1 has
    // coverage 7 and reads 0x07FFFFFF.
    EXPECT_EQ(texels[1], (7u << 24) | 0xFFFFFFu);
    std::vector<std::uint8_t> readBack;
    ASSERT_TRUE(FontAtlasPage::ReadCoverage(*device_, page, readBack));
    EXPECT_EQ(readBack, coverage);
}

// Looks only at direct children, compares case and all, and returns the first match or null. The
// cases below use the result without a test, so they name elements that the export contains.
DataElement* ChildNamed(DataNode* parent, const char* name)
{
    for (DataNode* child = parent->GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (std::strcmp(child->GetName().CStr(), name) == 0)
            return child->AsElement();
    }
    return nullptr;
}

// The element that carries the face's attributes lies two levels below the document, inside its
// first child.
DataElement* RootOf(DataDocument& document)
{
    return document.GetFirstChild()->GetFirstChild()->AsElement();
}

// Changes an attribute that is already there; it does not add one, so the name must exist in the
// exported face.
void SetU32(DataElement* element, const char* name, std::uint32_t value)
{
    element->FindAttribute(name)->SetU32(value);
}

// The length is given in bytes, four for each word. The vector is a temporary in the cases below,
// gone before the document is saved, so the element may not depend on it afterwards.
void SetBlock(DataElement* element, const std::vector<std::uint32_t>& words)
{
    element->SetData(words.data(), static_cast<std::uint32_t>(words.size() * 4), true);
}

TEST_F(FontFileTest, TheReaderSkipsEntriesThatBreakTheFileAndRefusesAbsurdSizes)
{
    const RefHolder<Font> font = GetFontManager()->GetFont(FontFolder::kMono, 0, false, true);
    const std::string original = SaveBytes(*ExportMono(font));
    // The number of records is taken from the untouched bytes, so that a value of count in the
    // cases is exactly the first number past the last record.
    const auto count = static_cast<std::uint32_t>(
        RefHolder<FontFace>::Adopt(new FontFace(nullptr, *LoadBytes(original)))->GetGlyphs().size());
    // Some cases cut the count to 10 or use records 1 and 2 as good ones; this makes sure that
    // these lie inside the real range.
    ASSERT_GT(count, 100u);

    // One kind of damage: mangle changes the loaded tree, and expect checks the face read from it
    // afterwards. Some of the functions refer to count by reference and must not outlive this
    // test.
    struct Case
    {
        const char* name;
        std::function<void(DataElement* root)> mangle;
        std::function<void(FontFace& face)> expect;
    };
    const std::vector<Case> cases = {
        {"more glyphs than counted",
         [&](DataElement* root) { SetU32(root, "GlyphsCount", 10); },
         [](FontFace& face) { EXPECT_EQ(face.GetGlyphs().size(), 10u); }},
        {"absurd glyph count",
         [](DataElement* root) { SetU32(root, "GlyphsCount", 0x40000000); },
         [](FontFace& face) {
             // A count of over a billion is refused as a whole: no records, and a face that says
             // it is not ready.
             EXPECT_FALSE(face.IsReady());
             EXPECT_TRUE(face.GetGlyphs().empty());
         }},
        {"long ascii table with records past the count",
         [&](DataElement* root) {
             // 4096 words stand where 256 codes are looked up, and each names a record past the
             // end. The reader may neither run over its table nor keep such a number.
             SetBlock(ChildNamed(root, "TolvASCII"), std::vector<std::uint32_t>(4096, count + 5));
         },
         [](FontFace& face) { EXPECT_EQ(face.GetAsciiRecord('A'), kNoGlyphRecord); }},
        {"short texture block",
         [](DataElement* root) { ChildNamed(ChildNamed(root, "Textures"), "Texture")->SetDataLength(16); },
         [](FontFace& face) { EXPECT_FALSE(face.GetPage(0)); }},
        {"huge texture",
         [](DataElement* root) {
             SetU32(ChildNamed(ChildNamed(root, "Textures"), "Texture"), "TextureSX", 0x10000000);
         },
         [](FontFace& face) { EXPECT_FALSE(face.GetPage(0)); }},
        {"maps past the records",
         [&](DataElement* root) {
             auto* chars = new BinaryDataElement("CharsMap");
             root->AppendChild(chars);
             // Pairs of code and record. 65 points just past the last record and is dropped, 66 is
             // good, and 67 has lost its record, so one entry remains.
             SetBlock(chars, {65, count, 66, 1, 67});
             auto* kerning = new BinaryDataElement("KerningMap");
             root->AppendChild(kerning);
             // Pairs of key and advance. The first key has a bad record in its upper half, the
             // second in its lower half, and only the third, records 1 and 2, is kept.
             SetBlock(kerning, {(count << 16) | 1, 9, (1u << 16) | count, 9, (1u << 16) | 2, 9});
         },
         [](FontFace& face) {
             EXPECT_EQ(face.GetCharsMap().size(), 1u);
             EXPECT_EQ(face.GetKerningMap().size(), 1u);
         }},
        {"page index past the pages",
         [](DataElement* root) {
             DataElement* glyph = ChildNamed(ChildNamed(root, "Glyphs"), "Glyph");
             glyph->FindAttribute("TIndex")->SetU32(40);
         },
         [](FontFace& face) {
             // The bad page number is replaced while reading, so that later lookups need not fear
             // an index past the page slots.
             EXPECT_EQ(face.GetGlyphs()[0].TIndex, kGlyphNoPage);
             EXPECT_TRUE(face.GetGlyph(0).page == face.GetPage(0));
         }},
        {"a face that is not scalable matches any size",
         [](DataElement* root) { root->FindAttribute("IsScaleable")->SetBool(false); },
         [](FontFace& face) {
             // Width and height are ignored for such a face, and weight 0 counts as the 400 it was
             // exported with. The style still has to agree, which is why 700 does not match.
             EXPECT_TRUE(face.Matches(3.0f, 99.0f, 0, 1, false, false, false, true));
             EXPECT_FALSE(face.Matches(3.0f, 99.0f, 700, 1, false, false, false, true));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the untouched bytes, so that damage does not add up from one case
        // to the next.
        const std::unique_ptr<DataDocument> document = LoadBytes(original);
        c.mangle(RootOf(*document));
        const RefHolder<FontFace> face =
            RefHolder<FontFace>::Adopt(new FontFace(nullptr, *LoadBytes(SaveBytes(*document))));
        c.expect(*face);
        // The results are not checked: measuring walks the tables, and a bad index that slipped
        // through would be used here. The length -1 takes the text up to its end.
        face->MeasureKerned("The quick brown fox", -1, false);
        // Both bytes are above 127 and would be negative as signed characters, which must not
        // happen when they index the table.
        face->MeasureText("\xff\x80", -1);
    }
}
} // namespace
