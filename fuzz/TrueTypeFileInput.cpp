#include "FuzzReaders.h"

#include "core/RefHolder.h"
#include "ui/FontLibrary.h"
#include "ui/TrueTypeTables.h"

#include "ui/FreeTypeApi.h"

namespace
{
// The checks a font file passes before the game keeps it: its table
// directory, then FreeType's opening of it, with a glyph of each of a few
// characters loaded as a face's build would. Returns the glyphs loaded.
std::uint32_t ReadTrueTypeFile(const std::uint8_t* data, std::size_t size)
{
    if (!TrueTypeTables::FindFault(data, size).empty())
        return 0;
    static const RefHolder<FontLibrary> library = RefHolder<FontLibrary>::Adopt(FontLibrary::Create());
    if (!library)
        return 0;
    FT_Face face = library->OpenFace(data, static_cast<long>(size));
    if (face == nullptr)
        return 0;
    std::uint32_t loaded = 0;
    if (FT_Set_Char_Size(face, 0, 10 * 64, 120, 120) == 0)
    {
        for (const FT_ULong character : {FT_ULong{'A'}, FT_ULong{0xFC}, FT_ULong{0x263A}})
            loaded += FT_Load_Glyph(face, FT_Get_Char_Index(face, character), FT_LOAD_RENDER) == 0 ? 1 : 0;
    }
    library->CloseFace(face);
    return loaded;
}

const FuzzReaderRegistration trueTypeFileRegistration("TrueTypeFile", ReadTrueTypeFile);
} // namespace
