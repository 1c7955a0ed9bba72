/*
 * Reads a texture file and passes its bytes to the caller's decoder, falling back from a pack's
 * copy to the game's own file. Only a refused copy leads to the fallback and to a report; other
 * outcomes end the search at once. The result is true only when a decoder answered kMade.
 */
#include "dal/DAL_TextureFileRead.h"

#include "dal/DAL_FileData.h"
#include "dal/DAL_ImageRefusal.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include <string>

namespace
{
using TextureOutcome = DAL_TextureFileRead::Outcome;

// Decodes one copy; why holds the first reason a decoder gave, or the
// loader's own, for a refused one.
TextureOutcome DecodeTextureCopy(const String& name, const std::uint8_t* data, std::size_t size,
                                 const DAL_TextureFileRead::Decoder& decode, std::string& why)
{
    DAL_ImageRefusal::FileScope refusal(name, why);
    if (data == nullptr || size == 0)
    {
        refusal.Refused("it is empty or cannot be read");
        return TextureOutcome::kRefused;
    }
    const TextureOutcome outcome = decode(data, size);
    // A decoder may refuse without giving a reason; this supplies a general one, so the report is
    // not left without an explanation.
    if (outcome == TextureOutcome::kRefused)
        refusal.Refused(DAL_ImageRefusal::kUndecoded);
    return outcome;
}
} // namespace

bool DAL_TextureFileRead::Decode(const String& name, const Decoder& decode)
{
    ResourceManager& files = GetResourceManager();
    const String normalized = Path::Normalized(name);
    const String manifest = files.FindPackManifestOf(normalized);
    std::string why;
    if (manifest.IsEmpty())
    {
        DAL_FileData file;
        // Outside a pack, a file that cannot be loaded ends here without a report; only a refused
        // decode is reported.
        if (!file.Load(name))
            return false;
        const TextureOutcome outcome = DecodeTextureCopy(name, file.Data(), file.Size(), decode, why);
        if (outcome != TextureOutcome::kRefused)
            return outcome == TextureOutcome::kMade;
        files.ReportUnreadFile({name, String(), std::string("Texture [") + name.CStr() + "]: " + why});
        return false;
    }
    {
        DAL_FileData file;
        const bool read = file.Load(name);
        // A failed load of the pack's copy is passed on as null and 0, which counts as a refusal,
        // so the game's own file still gets its turn.
        const TextureOutcome outcome =
            DecodeTextureCopy(name, read ? file.Data() : nullptr, read ? file.Size() : 0, decode, why);
        if (outcome != TextureOutcome::kRefused)
            return outcome == TextureOutcome::kMade;
    }
    const std::unique_ptr<MemoryStream> own = files.ReadWholeFileBeneathPacks(normalized);
    // Reported even when the fallback succeeds, and before why is cleared, since the message
    // carries the reason the pack's copy was refused.
    files.ReportUnreadFile(
        {name, manifest,
         std::string("Texture [") + name.CStr() + "] of pack [" + manifest.CStr() + "]: " + why + "; " +
             (own ? "the game's own file is read in its place" : "the game has no file of its own for it")});
    if (!own)
        return false;
    // why keeps the first reason it is given, so the pack's reason must go before the second copy
    // is decoded.
    why.clear();
    const TextureOutcome outcome = DecodeTextureCopy(name, static_cast<const std::uint8_t*>(own->GetData()),
                                                     static_cast<std::size_t>(own->Size()), decode, why);
    if (outcome != TextureOutcome::kRefused)
        return outcome == TextureOutcome::kMade;
    // The empty manifest and the shorter text mark this refusal as that of the game's own file,
    // not of the pack's.
    files.ReportUnreadFile({name, String(), std::string("Texture [") + name.CStr() + "]: " + why});
    return false;
}
