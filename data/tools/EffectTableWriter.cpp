/*
 * Compresses effect texts into blobs and generates the C++ source that carries them. Add packs and
 * stores an entry; UnitText then prints the stored entries in the order added, first as byte
 * arrays, then as the function that registers them. Both passes name a blob by its index, so the
 * two must number the entries alike.
 */
#include "EffectTableWriter.h"

#include <zlib.h>

// An empty vector means failure. A success holds at least the 4 length bytes, so even an empty
// text cannot be mistaken for one.
std::vector<std::uint8_t> EffectTableWriter::Pack(const std::string& text)
{
    // This is the worst-case size; compress2 replaces it with the real one, to which the blob is
    // then cut.
    uLongf packedSize = compressBound(static_cast<uLong>(text.size()));
    std::vector<std::uint8_t> blob(4 + packedSize);
    if (compress2(blob.data() + 4, &packedSize, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), Z_BEST_COMPRESSION) != Z_OK)
        return {};
    blob.resize(4 + packedSize);
    const auto length = static_cast<std::uint32_t>(text.size());
    // Lowest byte first: a length of 500 (0x1F4) is stored as f4 01 00 00.
    for (int byte = 0; byte < 4; ++byte)
        blob[byte] = static_cast<std::uint8_t>(length >> (8 * byte));
    return blob;
}

bool EffectTableWriter::Add(const std::string& fileName, const std::string& text)
{
    std::vector<std::uint8_t> blob = Pack(text);
    if (blob.empty())
        return false;
    entries_.push_back({fileName, std::move(blob)});
    return true;
}

std::string EffectTableWriter::UnitText() const
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string unit = "// Made by effect-table from data/effects; edit the sources there.\n"
                       "#include \"render/EmbeddedEffectTable.h\"\n\n"
                       "#include \"render/EmbeddedEffect.h\"\n\n"
                       "namespace\n{\n";
    for (std::size_t index = 0; index < entries_.size(); ++index)
    {
        unit += "// " + entries_[index].name + "\nconst std::uint8_t kEmbeddedEffectBlob" + std::to_string(index) +
                "[] = {";
        const std::vector<std::uint8_t>& blob = entries_[index].blob;
        for (std::size_t at = 0; at < blob.size(); ++at)
        {
            // Starts a new source line every 24 bytes, the first included.
            unit += at % 24 == 0 ? "\n    " : " ";
            unit += "0x";
            unit += kHex[blob[at] >> 4];
            unit += kHex[blob[at] & 15];
            unit += ',';
        }
        unit += "\n};\n";
    }
    // The records are made once and never destroyed: the list stays linked
    // to the end of the process, so no record's name may be freed at exit.
    unit += "\nconst EmbeddedEffect* RegisterEmbeddedEffects()\n{\n    const EmbeddedEffect* last = nullptr;\n";
    for (std::size_t index = 0; index < entries_.size(); ++index)
    {
        const std::string& name = entries_[index].name;
        const std::string blob = "kEmbeddedEffectBlob" + std::to_string(index);
        // The name's length is written as a number without the terminating NUL, and sizeof takes
        // the whole blob with its length prefix.
        unit += "    last = new EmbeddedEffect(\"" + name + "\", " + std::to_string(name.size()) + ", sizeof " + blob +
                ", " + blob + ");\n";
    }
    // Order matters in the generated text: variables of one unit are initialised in the order
    // defined, so the head, whose initialiser creates the records, must come before s_Registered,
    // which asks about them. With no entries the head is null and the count 0.
    unit += "    return last;\n}\n\nconst EmbeddedEffect* const kEmbeddedEffectTableHead = RegisterEmbeddedEffects();\n"
            "} // namespace\n\n"
            "const bool EmbeddedEffectTable::s_Registered = EmbeddedEffect::IsRegistered();\n\n"
            "const EmbeddedEffect* EmbeddedEffectTable::GetHead()\n{\n    return kEmbeddedEffectTableHead;\n}\n\n"
            "std::uint32_t EmbeddedEffectTable::GetCount()\n{\n    return " +
            std::to_string(entries_.size()) + ";\n}\n";
    return unit;
}
