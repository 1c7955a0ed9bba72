#include "vfs/ShadowedFile.h"

#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

namespace
{
// Why the copy is refused, or empty; the stream then stands at its start.
std::string FindShadowedCopyFault(const std::unique_ptr<MemoryStream>& bytes, const ShadowedFile::FindFault& findFault)
{
    if (!bytes || bytes->Size() == 0)
        return ShadowedFile::kUnreadable;
    std::string fault = findFault(*bytes);
    if (!bytes->Seek(0))
        return "it cannot be read";
    return fault;
}
} // namespace

std::string ShadowedFile::RefusalLine(const char* kind, const char* name, const std::string& why)
{
    return std::string(kind) + " [" + name + "] refused: " + why;
}

std::unique_ptr<MemoryStream> ShadowedFile::Read(ResourceManager& files, const String& path, const char* kind,
                                                 const FindFault& findFault, const std::string& withoutIt)
{
    const String normalized = Path::Normalized(path);
    const String manifest = files.FindPackManifestOf(normalized);
    const std::string without = withoutIt.empty() ? std::string() : "; " + withoutIt;
    if (!manifest.IsEmpty())
    {
        std::unique_ptr<MemoryStream> packed = files.ReadWholeFileNow(normalized);
        const std::string fault = FindShadowedCopyFault(packed, findFault);
        if (fault.empty())
            return packed;
        std::unique_ptr<MemoryStream> own = files.ReadWholeFileBeneathPacks(normalized);
        files.ReportUnreadFile({path, manifest,
                                std::string(kind) + " [" + path.CStr() + "] of pack [" + manifest.CStr() +
                                    "] refused: " + fault + "; " +
                                    (own ? "the game's own file is read in its place"
                                         : "the game has no file of its own for it" + without)});
        if (!own)
            return nullptr;
        const std::string ownFault = FindShadowedCopyFault(own, findFault);
        if (ownFault.empty())
            return own;
        files.ReportUnreadFile({path, String(), RefusalLine(kind, path.CStr(), ownFault) + without});
        return nullptr;
    }
    if (!files.FileExists(normalized, false))
        return nullptr;
    std::unique_ptr<MemoryStream> bytes = files.ReadWholeFileNow(normalized);
    const std::string fault = FindShadowedCopyFault(bytes, findFault);
    if (fault.empty())
        return bytes;
    files.ReportUnreadFile({path, String(), RefusalLine(kind, path.CStr(), fault) + without});
    return nullptr;
}
