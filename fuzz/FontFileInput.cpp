#include "CodecReads.h"
#include "FuzzReaders.h"

#include "core/BinaryDataDocument.h"
#include "core/XmlDataDocument.h"
#include "core/WString.h"
#include "ui/FontFace.h"

namespace
{
// Reads the bytes as a font file in the chunk form, or else the XML form,
// and uses the face: every 8-bit lookup, a few codes, kerning, measuring and
// the export of what was read. Returns how many characters have a glyph.
std::uint32_t ReadFontFile(const std::uint8_t* data, std::size_t size)
{
    BinaryDataDocument binary;
    XmlDataDocument xml;
    DataDocument* document = &binary;
    if (LoadDocumentBytes(binary, data, size) != 1)
    {
        if (LoadDocumentBytes(xml, data, size) != 1)
            return 0;
        document = &xml;
    }
    const RefHolder<FontFace> face = RefHolder<FontFace>::Adopt(new FontFace(nullptr, *document));
    std::uint32_t found = 0;
    for (std::uint32_t code = 0; code < 256; ++code)
    {
        found += face->GetGlyph(static_cast<std::uint8_t>(code)).quad.right != 0.0f ? 1 : 0;
        face->GetKernedAdvance(static_cast<std::uint8_t>(code), 'A');
    }
    for (std::uint32_t code : {0x263Au, 0x10FFFFu, 0xFFFFFFFFu})
        face->GetGlyphWide(code);
    face->MeasureText("The quick brown fox\njumps", -1);
    face->MeasureMarkup(WString(u"A\uE001icon=\"i\" 0 0 1 1 2\uE001V\nW"), 0, -1, true);
    // Writing tens of thousands of empty records back teaches nothing and
    // would slow every run down.
    if (face->GetGlyphs().size() <= 1024)
        face->Export();
    return found;
}

const FuzzReaderRegistration fontFileRegistration("FontFile", ReadFontFile);
} // namespace
