/*
 * Loads a prepared font face from a binary document and writes one back in the same layout.
 * ReadDocument takes the metrics from the root's attributes, then glyph records, character tables,
 * atlas pages and kerning pairs from named child elements, and finally publishes the face through
 * ready_. Export waits for readiness and walks the same members the other way. Glyph and Texture
 * elements are matched by position, since the tables refer to glyphs by index and a glyph refers
 * to its page by TIndex. ReloadFileTextures repeats just the page step for a face whose records
 * are already in place.
 */
#include "ui/FontFace.h"

#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/DataDocument.h"
#include "core/ElementAttributes.h"
#include "dal/DAL_Device.h"
#include "ui/Font.h"
#include "ui/FontAtlasPage.h"
#include "ui/FontManager.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <cstring>

namespace
{
// Record indices live in 16 bits of a kerning key, and FreeType counts
// glyphs in 16 bits: a file claiming more is not a font file.
constexpr std::uint32_t kMaxFileGlyphs = 0x10000;
// Pages are made at most 1024 texels wide and high; a little room is left
// for files of other writers, not more.
constexpr std::uint32_t kMaxFilePageEdge = 4096;
constexpr std::uint32_t kAsciiBlockSize = 256 * 4;
constexpr std::uint64_t kExportCertificate = 0x00000000FFFFFFFFull;

// Looks at direct children only and returns the first match in document order, or null. The type
// test comes first so that AsElement is called on elements only.
const DataElement* FirstElementNamed(const DataElement& parent, const char* name)
{
    for (DataNode* child = parent.GetFirstChild(); child != nullptr; child = child->GetNextSibling())
    {
        if (child->GetType() == DataNodeType::kElement && std::strcmp(child->GetName().CStr(), name) == 0)
            return child->AsElement();
    }
    return nullptr;
}

// Copies bytes so that the block need not be aligned for 32-bit reads; index 3 takes bytes 12 to
// 15. Bounds are not checked here, so index must be below BlockWordCount.
std::uint32_t ReadBlockWord(const DataElement& element, std::uint32_t index)
{
    std::uint32_t word = 0;
    std::memcpy(&word, static_cast<const std::uint8_t*>(element.GetData()) + static_cast<std::size_t>(index) * 4, 4);
    return word;
}

// A missing block counts as zero words, and a partial word at the end is dropped: 10 bytes give 2
// words.
std::uint32_t BlockWordCount(const DataElement& element)
{
    return element.GetData() != nullptr ? element.GetDataLength() / 4 : 0;
}

DataElement* AppendBlockElement(DataElement& parent, const char* name, const void* data, std::uint32_t length,
                                ValueType type)
{
    auto* element = new BinaryDataElement(name, data, length, true, type);
    parent.AppendChild(element);
    return element;
}
} // namespace

// Both early returns come before any member is written, so a document without a root element or
// with too many glyphs leaves the face, ready_ included, as it was. kerningAllowed can only turn
// kerning off, not add pairs the file lacks.
void FontFace::ReadDocument(const DataDocument& document, bool kerningAllowed)
{
    const DataNode* header = document.GetFirstChildOfType(DataNodeType::kHeader);
    const DataNode* rootNode = header != nullptr ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
    if (rootNode == nullptr)
        return;
    const DataElement& root = *const_cast<DataNode*>(rootNode)->AsElement();
    ElementAttributes attributes(&root);
    const std::uint32_t glyphCount = attributes.GetUInt("GlyphsCount");
    if (glyphCount > kMaxFileGlyphs)
        return;
    width_ = attributes.GetFloat("Width");
    height_ = attributes.GetFloat("Height");
    weight_ = static_cast<std::int32_t>(attributes.GetUInt("Weight"));
    charset_ = static_cast<std::int32_t>(attributes.GetUInt("Charset"));
    bold_ = attributes.GetBool("Bold");
    underscored_ = attributes.GetBool("Underscored");
    italic_ = attributes.GetBool("Italic");
    antialiased_ = attributes.GetBool("Antialiased");
    haveKerning_ = attributes.GetBool("HaveKerning");
    isScaleable_ = attributes.GetBool("IsScaleable");
    fcAscent_ = attributes.GetInt("FcAscent");
    fcDescent_ = attributes.GetInt("FcDescent");
    fcHeight_ = attributes.GetInt("FcHeight");
    fcUnderlineOffset_ = attributes.GetInt("FcUnderlineOffset");
    fcUnderlineHeight_ = attributes.GetInt("FcUnderlineHeight");
    fcGlyphOverhang_ = attributes.GetInt("FcGlyphOverhang");
    fcGlyphItalics_ = attributes.GetFloat("FcGlyphItalics");

    // Sized from GlyphsCount rather than from the Glyph elements found: surplus elements are
    // ignored and missing ones leave default records, so an index below glyphCount is valid in
    // glyphs_ either way.
    glyphs_.assign(glyphCount, Glyph{});
    if (const DataElement* glyphs = FirstElementNamed(root, "Glyphs"))
    {
        std::uint32_t index = 0;
        for (DataNode* child = glyphs->GetFirstChild(); child != nullptr && index < glyphCount;
             child = child->GetNextSibling())
        {
            if (child->GetType() == DataNodeType::kElement && std::strcmp(child->GetName().CStr(), "Glyph") == 0)
                ReadGlyph(*child->AsElement(), glyphs_[index++]);
        }
    }
    if (const DataElement* ascii = FirstElementNamed(root, "TolvASCII"))
    {
        const std::uint32_t words = std::min<std::uint32_t>(BlockWordCount(*ascii), kAsciiBlockSize / 4);
        for (std::uint32_t index = 0; index < words; ++index)
        {
            const auto record = static_cast<std::int32_t>(ReadBlockWord(*ascii, index));
            // With 100 glyphs, record 99 is kept, while 100 or a negative value becomes
            // kNoGlyphRecord.
            const bool known = record >= 0 && static_cast<std::uint32_t>(record) < glyphCount;
            tolvAscii_[index] = known ? record : kNoGlyphRecord;
        }
    }
    if (const DataElement* textures = FirstElementNamed(root, "Textures"))
        ReadTextures(*textures);
    if (const DataElement* chars = FirstElementNamed(root, "CharsMap"))
    {
        // Words come in pairs of character code and record index. Testing index + 1 drops an
        // unpaired last word: 5 words give 2 pairs.
        for (std::uint32_t index = 0; index + 1 < BlockWordCount(*chars); index += 2)
        {
            const std::uint32_t record = ReadBlockWord(*chars, index + 1);
            if (record < glyphCount)
                charsMap_.emplace(ReadBlockWord(*chars, index), record);
        }
    }
    const DataElement* kerning = FirstElementNamed(root, "KerningMap");
    if (kerning != nullptr && kerningAllowed)
    {
        for (std::uint32_t index = 0; index + 1 < BlockWordCount(*kerning); index += 2)
        {
            const std::uint32_t key = ReadBlockWord(*kerning, index);
            // The key packs two record indices, so 0x00050007 pairs records 5 and 7; both halves
            // must name existing records.
            if ((key >> 16) < glyphCount && (key & 0xFFFF) < glyphCount)
                kerningMap_.emplace(key, static_cast<std::uint16_t>(ReadBlockWord(*kerning, index + 1)));
        }
    }
    else
    {
        // Overrides the HaveKerning attribute when the pairs are absent or not allowed, so the
        // flag does not promise kerning without a map.
        haveKerning_ = false;
    }
    // Has to stay last: the release store makes the writes above visible to a thread that sees
    // true through an acquire load.
    ready_.store(true, std::memory_order_release);
}

// Page numbers from kPageCount up become kGlyphNoPage, kGlyphNotRendered among them, so a loaded
// glyph has either an index below kPageCount or the no-page mark.
void FontFace::ReadGlyph(const DataElement& element, Glyph& glyph) const
{
    ElementAttributes attributes(&element);
    glyph.RCL = static_cast<std::int16_t>(attributes.GetInt("RCL"));
    glyph.RCT = static_cast<std::int16_t>(attributes.GetInt("RCT"));
    glyph.RCR = static_cast<std::int16_t>(attributes.GetInt("RCR"));
    glyph.RCB = static_cast<std::int16_t>(attributes.GetInt("RCB"));
    glyph.UVL = attributes.GetFloat("UVL");
    glyph.UVT = attributes.GetFloat("UVT");
    glyph.UVR = attributes.GetFloat("UVR");
    glyph.UVB = attributes.GetFloat("UVB");
    glyph.YOffset = static_cast<std::int16_t>(attributes.GetInt("YOffset"));
    glyph.XAdvance = static_cast<std::int16_t>(attributes.GetInt("XAdvance"));
    glyph.TIndex = attributes.GetUInt("TIndex");
    glyph.GIndex = static_cast<std::uint16_t>(attributes.GetUInt("GIndex"));
    glyph.BIndex = static_cast<std::uint16_t>(attributes.GetUInt("BIndex"));
    // A page the file cannot have, or a glyph only FreeType could render,
    // draws nothing.
    if (glyph.TIndex >= kPageCount)
        glyph.TIndex = kGlyphNoPage;
}

void FontFace::WriteGlyph(const Glyph& glyph, DataElement& parent) const
{
    auto* element = new BinaryDataElement("Glyph");
    element->AddI16("RCL", glyph.RCL);
    element->AddI16("RCT", glyph.RCT);
    element->AddI16("RCR", glyph.RCR);
    element->AddI16("RCB", glyph.RCB);
    element->AddFloat("UVL", glyph.UVL);
    element->AddFloat("UVT", glyph.UVT);
    element->AddFloat("UVR", glyph.UVR);
    element->AddFloat("UVB", glyph.UVB);
    element->AddI16("YOffset", glyph.YOffset);
    element->AddI16("XAdvance", glyph.XAdvance);
    element->AddU32("TIndex", glyph.TIndex);
    element->AddU16("GIndex", glyph.GIndex);
    element->AddU16("BIndex", glyph.BIndex);
    parent.AppendChild(element);
}

void FontFace::ReadTextures(const DataElement& textures)
{
    DAL_Device* device = GetFontManager()->GetRenderDevice();
    std::uint32_t page = 0;
    for (DataNode* child = textures.GetFirstChild(); child != nullptr && page < kPageCount;
         child = child->GetNextSibling())
    {
        if (child->GetType() != DataNodeType::kElement || std::strcmp(child->GetName().CStr(), "Texture") != 0)
            continue;
        const DataElement& texture = *child->AsElement();
        // Counted before the checks so that a rejected texture still uses up its slot: if the
        // second of three has zero width, the third still lands in pages_[2], where its glyphs'
        // TIndex points.
        const std::uint32_t index = page++;
        ElementAttributes attributes(&texture);
        const std::uint32_t width = attributes.GetUInt("TextureSX");
        const std::uint32_t height = attributes.GetUInt("TextureSY");
        // The edge limits are tested before the product, which is therefore at most 4096 * 4096 =
        // 16777216 and cannot overflow 32 bits. One byte per texel is expected.
        if (device == nullptr || width == 0 || height == 0 || width > kMaxFilePageEdge || height > kMaxFilePageEdge ||
            texture.GetData() == nullptr || texture.GetDataLength() < width * height)
            continue;
        RefHolder<DAL_Texture2D> made = FontAtlasPage::Create(*device, width, height);
        if (made && FontAtlasPage::Upload(*made, static_cast<const std::uint8_t*>(texture.GetData()), width, height,
                                          width, nullptr))
            pages_[index] = made;
    }
}

void FontFace::WriteTextures(DataElement& textures) const
{
    DAL_Device* device = GetFontManager()->GetRenderDevice();
    for (const RefHolder<DAL_Texture2D>& page : pages_)
    {
        if (!page)
            continue;
        std::vector<std::uint8_t> coverage;
        // A page that cannot be read back is written as zeros of its full size, so the block still
        // passes the length check in ReadTextures; a 256 by 128 page takes 32768 bytes.
        if (device == nullptr || !FontAtlasPage::ReadCoverage(*device, page, coverage))
            coverage.assign(static_cast<std::size_t>(page->GetWidth()) * page->GetHeight(), 0);
        DataElement* texture = AppendBlockElement(textures, "Texture", coverage.data(),
                                                  static_cast<std::uint32_t>(coverage.size()), ValueType::BYT);
        texture->AddU32("TextureSX", page->GetWidth());
        texture->AddU32("TextureSY", page->GetHeight());
    }
}

// Loads the document again by the owner's name and replaces only pages. The glyph records and
// tables stay, so the textures in that document must be in the order those records expect. If
// there is no document or no root, the present pages remain.
void FontFace::ReloadFileTextures()
{
    std::unique_ptr<DataDocument> document = LoadDocument(owner_->GetName(), PT_UNKNOWN);
    const DataNode* header = document ? document->GetFirstChildOfType(DataNodeType::kHeader) : nullptr;
    DataNode* root = header != nullptr ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
    if (root == nullptr)
        return;
    if (const DataElement* textures = FirstElementNamed(*root->AsElement(), "Textures"))
        ReadTextures(*textures);
}

// Returns null for an on-demand face, so callers have to check. WaitReady comes first because
// ReadDocument fills the members read below, charset_ among them, before it sets ready_.
std::unique_ptr<DataDocument> FontFace::Export()
{
    WaitReady();
    if (charset_ == kOnDemandSet)
        return nullptr;
    auto document = std::make_unique<BinaryDataDocument>();
    auto* header = new BinaryDataDocumentNode("FONT", kExportCertificate, "TTFFont", "", 1, 1, 42);
    document->AppendChild(header);
    auto* root = new BinaryDataElement("Root");
    header->AppendChild(root);
    root->AddFloat("Width", width_);
    root->AddFloat("Height", height_);
    root->AddU32("Weight", static_cast<std::uint32_t>(weight_));
    root->AddU32("Charset", static_cast<std::uint32_t>(charset_));
    root->AddBool("Bold", bold_);
    root->AddBool("Underscored", underscored_);
    root->AddBool("Italic", italic_);
    root->AddBool("Antialiased", antialiased_);
    root->AddBool("HaveKerning", haveKerning_);
    root->AddBool("IsScaleable", isScaleable_);
    root->AddI32("FcAscent", fcAscent_);
    root->AddI32("FcDescent", fcDescent_);
    root->AddI32("FcHeight", fcHeight_);
    root->AddI32("FcUnderlineOffset", fcUnderlineOffset_);
    root->AddI32("FcUnderlineHeight", fcUnderlineHeight_);
    root->AddI32("FcGlyphOverhang", fcGlyphOverhang_);
    root->AddFloat("FcGlyphItalics", fcGlyphItalics_);
    // Must equal the number of Glyph elements written below, since ReadDocument sizes glyphs_ and
    // checks record indices by it.
    root->AddU32("GlyphsCount", static_cast<std::uint32_t>(glyphs_.size()));

    auto* glyphs = new BinaryDataElement("Glyphs");
    root->AppendChild(glyphs);
    for (const Glyph& glyph : glyphs_)
        WriteGlyph(glyph, *glyphs);
    AppendBlockElement(*root, "TolvASCII", tolvAscii_.data(), kAsciiBlockSize, ValueType::U32);
    auto* textures = new BinaryDataElement("Textures");
    root->AppendChild(textures);
    WriteTextures(*textures);
    if (!charsMap_.empty())
    {
        // Flattened to code, record, code, record: a single pair of 65 and 3 becomes two words, 8
        // bytes.
        std::vector<std::uint32_t> entries;
        for (const auto& [code, record] : charsMap_)
            entries.insert(entries.end(), {code, record});
        AppendBlockElement(*root, "CharsMap", entries.data(), static_cast<std::uint32_t>(entries.size() * 4),
                           ValueType::U32);
    }
    // Without pairs the element is left out, and ReadDocument then clears haveKerning_ whatever
    // the attribute says.
    if (!kerningMap_.empty())
    {
        std::vector<std::uint32_t> entries;
        for (const auto& [key, advance] : kerningMap_)
            entries.insert(entries.end(), {key, advance});
        AppendBlockElement(*root, "KerningMap", entries.data(), static_cast<std::uint32_t>(entries.size() * 4),
                           ValueType::U32);
    }
    return document;
}
