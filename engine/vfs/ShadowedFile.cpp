/*
 * Chooses between a pack's copy of a file and the game's own by running the caller's check over
 * the whole bytes, and words the lines that name refused copies. Read tries the copy of the pack
 * that holds the path, then the file beneath the packs; where no pack holds it, the one file there
 * is gets the same check. Readers that open streams themselves do their own checking and come here
 * just to report.
 */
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
    // The check may leave the stream anywhere, so the rewind comes after it. A failed rewind
    // replaces whatever reason the check gave.
    if (!bytes->Seek(0))
        return "it cannot be read";
    return fault;
}

// With ownRead set, withoutIt is dropped, because the game still has something to read. Kind
// "Table", path "a.txt", pack "p" and why "bad size" then give "Table [a.txt] of pack [p] refused:
// bad size; the game's own file is read in its place".
std::string CopyRefusalLine(const String& path, const String& pack, const char* kind, const std::string& why,
                            bool ownRead, const std::string& withoutIt)
{
    return std::string(kind) + " [" + path.CStr() + "] of pack [" + pack.CStr() + "] refused: " + why + "; " +
           (ownRead
                ? "the game's own file is read in its place"
                : "the game has no file of its own for it" + (withoutIt.empty() ? std::string() : "; " + withoutIt));
}

std::string OwnRefusalLine(const String& path, const char* kind, const std::string& why, const std::string& withoutIt)
{
    return ShadowedFile::RefusalLine(kind, path.CStr(), why) + (withoutIt.empty() ? std::string() : "; " + withoutIt);
}
} // namespace

std::string ShadowedFile::RefusalLine(const char* kind, const char* name, const std::string& why)
{
    return std::string(kind) + " [" + name + "] refused: " + why;
}

bool ShadowedFile::ReportRefusedCopy(ResourceManager& files, const String& path, const String& pack, const char* kind,
                                     const std::string& why, const std::string& withoutIt)
{
    const bool own = files.FileExistsBeneathPacks(Path::Normalized(path));
    files.ReportUnreadFile({path, pack, CopyRefusalLine(path, pack, kind, why, own, withoutIt)});
    return own;
}

void ShadowedFile::ReportRefusedOwn(ResourceManager& files, const String& path, const char* kind,
                                    const std::string& why, const std::string& withoutIt)
{
    files.ReportUnreadFile({path, String(), OwnRefusalLine(path, kind, why, withoutIt)});
}

std::unique_ptr<MemoryStream> ShadowedFile::Read(ResourceManager& files, const String& path, const char* kind,
                                                 const FindFault& findFault, const std::string& withoutIt)
{
    const String normalized = Path::Normalized(path);
    const String manifest = files.FindPackManifestOf(normalized);
    if (!manifest.IsEmpty())
    {
        std::unique_ptr<MemoryStream> packed = files.ReadWholeFileNow(normalized);
        const std::string fault = FindShadowedCopyFault(packed, findFault);
        if (fault.empty())
            return packed;
        // Read before the report, since the line must say whether the game's own file could take
        // over. That file has not been checked yet: if it fails too, a second line follows, and
        // that one carries withoutIt.
        std::unique_ptr<MemoryStream> own = files.ReadWholeFileBeneathPacks(normalized);
        files.ReportUnreadFile(
            {path, manifest, CopyRefusalLine(path, manifest, kind, fault, own != nullptr, withoutIt)});
        if (!own)
            return nullptr;
        const std::string ownFault = FindShadowedCopyFault(own, findFault);
        if (ownFault.empty())
            return own;
        ReportRefusedOwn(files, path, kind, ownFault, withoutIt);
        return nullptr;
    }
    // A file that does not exist gives null without a report; one that exists but cannot be read
    // is reported below.
    if (!files.FileExists(normalized, false))
        return nullptr;
    std::unique_ptr<MemoryStream> bytes = files.ReadWholeFileNow(normalized);
    const std::string fault = FindShadowedCopyFault(bytes, findFault);
    if (fault.empty())
        return bytes;
    ReportRefusedOwn(files, path, kind, fault, withoutIt);
    return nullptr;
}
