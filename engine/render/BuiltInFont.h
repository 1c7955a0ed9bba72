#pragma once

#include <cstdint>
#include <vector>

// The font built into the program, for text that must show when no font
// file can be read: a grey picture (data/fonts/DebugFont.png, drawn from
// DejaVu Sans Mono) of 16 x 16 cells of 32 pixels holding the codes 0..255
// row by row, ASCII, the Windows-1252 additions at 128..159 and Latin-1
// above. A printable glyph lies in the left kGlyphWidth columns of its
// cell, from row kGlyphTop down, on the baseline at row kBaseline, drawn
// at kPixelSize pixels to the em with its pen at column kPenColumn; the
// font's own advance is kAdvance (the debug text spaces its glyphs wider,
// a cell's kGlyphWidth apart).
namespace BuiltInFont
{
constexpr std::uint32_t kCells = 16;
constexpr std::uint32_t kCellPixels = 32;
constexpr std::uint32_t kPictureEdge = kCells * kCellPixels;
constexpr std::uint32_t kGlyphWidth = 19;
constexpr std::uint32_t kGlyphTop = 2;
constexpr std::uint32_t kBaseline = 25;
constexpr std::uint32_t kPixelSize = 24;
constexpr std::uint32_t kPenColumn = 2;
constexpr std::uint32_t kAdvance = 14;

// The picture's file bytes.
const std::uint8_t* PictureData();
std::uint32_t PictureSize();
// Its coverage, kPictureEdge x kPictureEdge bytes row by row; decoded once.
const std::vector<std::uint8_t>& Coverage();

// The pixel width of a code's glyph: control codes 16 (1 is 31 and tab
// 152), line breaks and a few unused codes 0, everything else kGlyphWidth.
std::uint16_t GlyphWidth(std::uint32_t code);
// The character (a Unicode code point) a cell holds, or 0 for none.
std::uint32_t CharacterOf(std::uint32_t cell);
} // namespace BuiltInFont
