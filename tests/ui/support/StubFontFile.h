/*
 * Builds the bytes of an engine font file in memory, so that layout can be checked against fixed
 * numbers. Bytes lists the characters, writes one glyph per entry, and then writes a character
 * table and a kerning map that refer to glyphs by their place in that list. Reordering the list
 * therefore changes the numbers in both tables.
 */
#pragma once

#include "core/BinaryDataDocument.h"
#include "core/BinaryDataDocumentNode.h"
#include "core/BinaryDataElement.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// An engine font file of fixed metrics, in pixels: every glyph advances
// kAdvance, its box runs from the pen to kInk wide and kInkHeight high,
// kInkTop below the top of the line; the space has no pixels. Letters, the
// space and 0xE9 have glyphs; "AV" kerns to kKernedAdvance.
namespace StubFontFile
{
constexpr std::int32_t kAscent = 12;
constexpr std::int32_t kDescent = -4;
// Ascent and descent span 12 + 4 = 16 pixels, so a line height of 20 can be told apart from their
// sum.
constexpr std::int32_t kLineHeight = 20;
constexpr std::int16_t kAdvance = 10;
constexpr std::int16_t kKernedAdvance = 14;
constexpr std::int16_t kInk = 8;
constexpr std::int16_t kInkTop = 2;
constexpr std::int16_t kInkHeight = 10;
// Left, right, top and bottom in the atlas, the order in which Bytes reads them.
constexpr float kAtlas[4] = {0.25f, 0.5f, 0.125f, 0.75f};

inline std::string Bytes()
{
    // Characters without a glyph keep 0xFFFFFFFF in the table.
    std::vector<std::uint32_t> ascii(256, 0xFFFFFFFFu);
    // Record numbers follow this order: the space is 0, 0xE9 is 1, A to Z are 2 to 27 and a to z
    // are 28 to 53, 54 glyphs in all.
    std::vector<int> characters = {' ', 0xE9};
    for (int c = 'A'; c <= 'Z'; ++c)
        characters.push_back(c);
    for (int c = 'a'; c <= 'z'; ++c)
        characters.push_back(c);

    BinaryDataDocument document;
    auto* header = new BinaryDataDocumentNode("FONT", 0x00000000FFFFFFFFull, "TTFFont", "", 1, 1, 42);
    document.AppendChild(header);
    auto* root = new BinaryDataElement("Root");
    header->AppendChild(root);
    root->AddFloat("Height", 20.0f);
    root->AddU32("Weight", 400);
    root->AddU32("Charset", 1);
    root->AddBool("HaveKerning", true);
    root->AddBool("IsScaleable", true);
    root->AddI32("FcAscent", kAscent);
    root->AddI32("FcDescent", kDescent);
    root->AddI32("FcHeight", kLineHeight);
    root->AddU32("GlyphsCount", static_cast<std::uint32_t>(characters.size()));
    auto* glyphs = new BinaryDataElement("Glyphs");
    root->AppendChild(glyphs);
    for (std::size_t record = 0; record < characters.size(); ++record)
    {
        const bool ink = characters[record] != ' ';
        auto* glyph = new BinaryDataElement("Glyph");
        glyph->AddI16("RCL", 0);
        glyph->AddI16("RCR", ink ? kInk : 0);
        // With ink the box runs from 12 - 2 = 10 to 10 + 10 = 20; for the space both edges are 10,
        // which leaves it no height.
        glyph->AddI16("RCT", static_cast<std::int16_t>(kAscent - kInkTop));
        glyph->AddI16("RCB", static_cast<std::int16_t>(kAscent - kInkTop + (ink ? kInkHeight : 0)));
        glyph->AddFloat("UVL", ink ? kAtlas[0] : 0.0f);
        glyph->AddFloat("UVR", ink ? kAtlas[1] : 0.0f);
        glyph->AddFloat("UVT", ink ? kAtlas[2] : 0.0f);
        glyph->AddFloat("UVB", ink ? kAtlas[3] : 0.0f);
        glyph->AddI16("XAdvance", kAdvance);
        glyph->AddU32("TIndex", 0);
        glyphs->AppendChild(glyph);
        ascii[static_cast<std::size_t>(characters[record])] = static_cast<std::uint32_t>(record);
    }
    root->AppendChild(new BinaryDataElement("TolvASCII", ascii.data(), 256 * 4, true, ValueType::U32));
    const auto recordOf = [&](int c) { return ascii[static_cast<std::size_t>(c)]; };
    // The left glyph's record is in the upper 16 bits and the right one's in the lower: A is 2 and
    // V is 23, so the key is 0x00020017. The value is the pair's whole advance, 14, not the 4 it
    // adds to kAdvance.
    const std::uint32_t kerning[2] = {recordOf('A') << 16 | recordOf('V'), static_cast<std::uint32_t>(kKernedAdvance)};
    root->AppendChild(new BinaryDataElement("KerningMap", kerning, sizeof(kerning), true, ValueType::U32));

    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    EXPECT_EQ(document.Save(&stream), 1);
    return std::string(static_cast<const char*>(stream.GetData()), stream.Size());
}
} // namespace StubFontFile
