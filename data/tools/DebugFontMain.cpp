// debug-font <font file> <output png>: draws the built-in debug font, a
// 512 x 512 8-bit grey picture of 16 x 16 cells of 32 pixels holding codes
// 0..255 row by row, the grey value being the glyph's coverage. Codes 32..126
// are ASCII, 160..255 Latin-1 and 128..159 the Windows-1252 additions. The
// debug text renderer draws a printable code from the left 19 columns of its
// cell and from row 2 down (the top rows are inset), so every glyph is placed
// inside that box; a glyph that would leave it is moved back in, and what
// still does not fit is cut. Run by hand with DejaVu Sans Mono; the engine
// embeds the committed picture (data/fonts/DebugFont.png).
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kCell = 32;
constexpr int kCells = 16;
constexpr int kEdge = kCell * kCells;
// The drawn part of a printable cell: its width entry and the rows below
// the top inset.
constexpr int kBoxWidth = 19;
constexpr int kBoxTop = 2;
constexpr int kPixelSize = 24;
// Baseline row inside the cell: room above for capitals with accents, below
// for descenders.
constexpr int kBaseline = 25;

// Windows-1252 at 0x80..0x9F; 0 where the code page leaves a hole.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::uint32_t CharacterOf(int code)
{
    if (code >= 33 && code <= 126)
        return static_cast<std::uint32_t>(code);
    if (code >= 0x80 && code < 0xA0)
        return kCp1252High[code - 0x80];
    if (code > 0xA0 && code <= 0xFF)
        return static_cast<std::uint32_t>(code);
    return 0;
}

// Copies the rendered glyph into its cell, shifted so it stays in the box.
void PlaceGlyph(const FT_GlyphSlot slot, int code, std::vector<std::uint8_t>& picture)
{
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width);
    const int rows = static_cast<int>(bitmap.rows);
    const int advance = static_cast<int>(slot->advance.x >> 6);
    int left = (kBoxWidth - advance) / 2 + slot->bitmap_left;
    int top = kBaseline - slot->bitmap_top;
    left = std::clamp(left, 0, std::max(0, kBoxWidth - width));
    top = std::clamp(top, kBoxTop, std::max(kBoxTop, kCell - rows));
    const int cellX = (code % kCells) * kCell;
    const int cellY = (code / kCells) * kCell;
    for (int y = 0; y < rows && top + y < kCell; ++y)
        for (int x = 0; x < width && left + x < kBoxWidth; ++x)
            picture[static_cast<std::size_t>(cellY + top + y) * kEdge + cellX + left + x] =
                bitmap.buffer[y * bitmap.pitch + x];
}

bool WritePng(const char* path, const std::vector<std::uint8_t>& picture)
{
    std::FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    bool written = false;
    if (info != nullptr && setjmp(png_jmpbuf(png)) == 0)
    {
        png_init_io(png, file);
        png_set_compression_level(png, 9);
        png_set_IHDR(png, info, kEdge, kEdge, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < kEdge; ++y)
            png_write_row(png, &picture[static_cast<std::size_t>(y) * kEdge]);
        png_write_end(png, nullptr);
        written = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && written;
}
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: debug-font <font file> <output png>\n");
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, kPixelSize) != 0)
    {
        std::fprintf(stderr, "debug-font: cannot open %s\n", argv[1]);
        return 1;
    }
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(kEdge) * kEdge, 0);
    for (int code = 0; code < 256; ++code)
    {
        const std::uint32_t character = CharacterOf(code);
        const FT_UInt index = character != 0 ? FT_Get_Char_Index(face, character) : 0;
        if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        PlaceGlyph(face->glyph, code, picture);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!WritePng(argv[2], picture))
    {
        std::fprintf(stderr, "debug-font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
