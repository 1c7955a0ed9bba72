/*
 * Finds out from a file's alias and bytes whether the game's own readers would refuse it, and why.
 * ChecksKindOf tells the packer which files to keep in memory for the check; FindFault then picks
 * the reader by extension and returns an empty string when it finds no fault. Both compare in
 * lower case and so expect an alias already normalised. A kind added to one of them must be added
 * to the other.
 */
#include "PackedFileCheck.h"

#include "game/interface/TranslationTable.h"
#include "game/world/ParameterBounds.h"
#include "game/world/ParameterDatabase.h"

#include "core/BinaryDataCodec.h"
#include "core/DataReader.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/RefHolder.h"
#include "dal/DAL_ByteView.h"
#include "dal/DAL_DdsHeader.h"
#include "dal/DAL_DdsLayout.h"
#include "dal/DAL_ImageRefusal.h"
#include "ui/FontLibrary.h"
#include "ui/TrueTypeTables.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"

#include <cstdlib>
#include <string_view>

namespace
{
constexpr std::string_view kParameterFilePrefix = "parameters/parameters";
constexpr std::string_view kDdsRefusalPrefix = "DDS file refused: ";

std::string ExtensionOf(const std::string& alias)
{
    const std::size_t dot = alias.rfind('.');
    const std::size_t slash = alias.rfind('/');
    // A dot in a folder's name is no extension: in "maps.v2/readme" the last dot is at 4 and the
    // slash at 7, so the result is empty.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return alias.substr(dot + 1);
}

bool IsDocumentExtension(const std::string& extension)
{
    return extension == "bml" || extension == "tml" || extension == "mod" || extension == "ani" || extension == "phr";
}

std::string FindParameterBoundFault(const std::uint8_t* data, std::size_t size)
{
    MemoryStream stream;
    if (!stream.Open(data, size, OpenMode::kRead))
        return "it cannot be read";
    // The binary codec is enough, since FindFault comes here only for parameter files, whose alias
    // ends in ".bml".
    DataReader reader(&stream, std::make_unique<BinaryDataCodec>());
    return ParameterBounds::FindCountPastItsBound(reader, 0);
}

std::string FindDdsFault(const std::string& alias, const std::uint8_t* data, std::size_t size)
{
    std::string kept;
    // While this scope lives, the reason a DDS reader gives for a refusal is put into kept.
    const DAL_ImageRefusal::FileScope scope{String(alias.c_str()), kept};
    const DAL_ByteView file(data, size);
    DAL_DdsHeader header;
    bool read = header.Parse(file);
    if (read)
    {
        using Kind = DAL_DdsLayout::Kind;
        // The layout is read as the kind the header claims, so the header must have parsed first.
        // Cube is tried before volume, and plain is what remains.
        const Kind kind = DAL_DdsLayout::IsKind(header, Kind::Cube)     ? Kind::Cube
                          : DAL_DdsLayout::IsKind(header, Kind::Volume) ? Kind::Volume
                                                                        : Kind::Plain;
        read = DAL_DdsLayout().Read(file, kind, false);
    }
    if (read)
        return {};
    // A refusal that left no reason gets the general one; otherwise the fixed prefix is cut off,
    // as the packer puts its own words in front.
    if (kept.empty())
        return DAL_ImageRefusal::kUndecoded;
    return kept.starts_with(kDdsRefusalPrefix) ? kept.substr(kDdsRefusalPrefix.size()) : kept;
}

bool IsFontExtension(const std::string& extension)
{
    return extension == "ttf" || extension == "otf" || extension == "ttc";
}

// As the game reads a font: its tables within the file, then FreeType.
std::string FindFontFault(const std::uint8_t* data, std::size_t size)
{
    std::string fault = TrueTypeTables::FindFault(data, size);
    if (!fault.empty())
        return fault;
    const RefHolder<FontLibrary> library = RefHolder<FontLibrary>::Adopt(FontLibrary::Create());
    FT_Face face = library ? library->OpenFace(data, static_cast<long>(size)) : nullptr;
    if (face == nullptr)
        return "FreeType does not read it as a font";
    // The face is closed while library still holds the FreeType library, which is let go on
    // return.
    library->CloseFace(face);
    return {};
}
} // namespace

bool PackedFileCheck::IsParameterFile(const std::string& alias)
{
    if (!alias.starts_with(kParameterFilePrefix) || !alias.ends_with(".bml"))
        return false;
    // What stands between the prefix and ".bml", whose length is the 4:
    // "parameters/parameters12.bml" has 27 characters, so 27 - 21 - 4 leaves the two of "12".
    const std::string digits =
        alias.substr(kParameterFilePrefix.size(), alias.size() - kParameterFilePrefix.size() - 4);
    // Without leading zeros each number has one spelling, so "07" is refused, and two digits at
    // most cannot overflow atoi.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int number = std::atoi(digits.c_str());
    return number >= ParameterDatabase::kFirstFileNumber && number <= ParameterDatabase::kLastFileNumber;
}

bool PackedFileCheck::ChecksKindOf(const std::string& alias)
{
    const std::string extension = ExtensionOf(alias);
    return IsDocumentExtension(extension) || extension == "lan" || extension == "dds" || IsFontExtension(extension);
}

std::string PackedFileCheck::FindFault(const std::string& alias, const std::uint8_t* data, std::size_t size)
{
    const std::string extension = ExtensionOf(alias);
    if (IsDocumentExtension(extension))
    {
        // Only "bml" and "tml" name a form; the other document extensions are passed on as
        // PT_UNKNOWN.
        const std::int32_t form = extension == "bml" ? PT_BML : extension == "tml" ? PT_TML : PT_UNKNOWN;
        std::string fault = DocumentFile::FindFault(data, size, form);
        // Counts are looked at only in a document already found without fault, so a damaged one is
        // reported as damaged.
        if (fault.empty() && IsParameterFile(alias))
            fault = FindParameterBoundFault(data, size);
        return fault;
    }
    if (extension == "lan")
        return TranslationTable::FindLanFault(data, size);
    if (extension == "dds")
        return FindDdsFault(alias, data, size);
    if (IsFontExtension(extension))
        return FindFontFault(data, size);
    return {};
}
