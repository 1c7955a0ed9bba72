/*
 * Packs a folder into one archive and a manifest that says where each file lies in it. Write has
 * FolderFiles list the files, checks their total size and then lets one FileStreamer copy them in
 * list order, with a digest for each file and a shared one for the archive. Each entry's offset is
 * the sum of the sizes before it. Both outputs are built through ReplacedFile and take their
 * places only at the end, so an earlier failure leaves the old pair alone.
 */
#include "ModPack.h"

#include "FolderFiles.h"
#include "PackedFileCheck.h"
#include "ReplacedFile.h"

#include "vfs/DataFormat.h"
#include "vfs/Pack.h"
#include "vfs/PackManifest.h"
#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

#include "core/DataWriter.h"
#include "core/HashId.h"
#include "core/Md5.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/XmlDataCodec.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    // The pack provider reads entries by 32-bit offsets and sizes.
    constexpr std::uint64_t kArchiveLimit = std::numeric_limits<std::uint32_t>::max();
    // Bounds each read, so a file that is not checked is never held in memory whole.
    constexpr std::size_t kPieceSize = 65536;

    // What the archive's writing keeps of each file.
    struct StreamedFile
    {
        // These defaults are also what an empty file ends up with.
        std::uint64_t md5 = kNoHashId;
        std::int32_t type = PT_TEXT;
    };

    // Copies the file into the archive piece by piece, with its content
    // identifier and data format worked out on the way. A file that is no
    // longer the size it was listed with has changed under the pack.
    class FileStreamer
    {
    public:
        // With check, a file of a kind the game reads is refused as the game
        // would refuse it (see PackedFileCheck).
        FileStreamer(ReplacedFile& archive, Md5& archiveDigest, bool check)
            : archive_(archive), archiveDigest_(archiveDigest), check_(check)
        {
        }

        bool Copy(const FolderFile& file, StreamedFile& streamed, std::string& error);

    private:
        bool CopyOpen(int descriptor, const FolderFile& file, StreamedFile& streamed, std::string& error);

        ReplacedFile& archive_;
        // Shared by all files. As it is fed in the order of the appends, its result covers the
        // archive's bytes from first to last.
        Md5& archiveDigest_;
        const bool check_;
        std::vector<char> piece_ = std::vector<char>(kPieceSize);
        // The bytes of a file to check, as they were copied.
        std::vector<std::uint8_t> whole_;
    };

    bool FileStreamer::Copy(const FolderFile& file, StreamedFile& streamed, std::string& error)
    {
        // Non-blocking, so that a pipe put in the file's place cannot stop the pack.
        const int descriptor = open(file.source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (descriptor < 0)
        {
            error = "the file " + file.name + " cannot be read: " + std::strerror(errno);
            return false;
        }
        // CopyOpen returns from many places; the descriptor is closed here once for all of them.
        const bool copied = CopyOpen(descriptor, file, streamed, error);
        close(descriptor);
        return copied;
    }

    bool FileStreamer::CopyOpen(int descriptor, const FolderFile& file, StreamedFile& streamed, std::string& error)
    {
        struct stat status;
        // Asks the open descriptor rather than the path, so the file examined is the one that is
        // read even if the name now leads elsewhere.
        if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
            static_cast<std::uint64_t>(status.st_size) != file.size)
        {
            error = "the file " + file.name + " changed while it was packed";
            return false;
        }
        Md5 digest;
        std::vector<char> sample;
        const bool checked = check_ && PackedFileCheck::ChecksKindOf(file.alias);
        // One buffer serves file after file, so the previous file's bytes must go before this
        // one's are collected.
        whole_.clear();
        for (std::uint64_t left = file.size; left > 0;)
        {
            // Asks for no more than the listed size leaves, so the archive gets no byte beyond it
            // and later offsets hold. A file of 70000 bytes is read as 65536 and 4464 when each
            // read is filled.
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, piece_.size()));
            const ssize_t got = read(descriptor, piece_.data(), wanted);
            // A signal interrupted the read before any byte came; left is unchanged and the same
            // read is tried again.
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
            {
                error = "the file " + file.name + " cannot be read: " + std::strerror(errno);
                return false;
            }
            // The end came before the listed size was reached, so the file was cut short after
            // fstat.
            if (got == 0)
            {
                error = "the file " + file.name + " changed while it was packed";
                return false;
            }
            const auto length = static_cast<std::size_t>(got);
            digest.Update(piece_.data(), length);
            archiveDigest_.Update(piece_.data(), length);
            // Collects only the first kSampleSize bytes; once they are there, sampled is 0 and
            // nothing is added.
            const std::size_t sampled = std::min(DataFormatDetection::kSampleSize - sample.size(), length);
            sample.insert(sample.end(), piece_.data(), piece_.data() + sampled);
            if (!archive_.Append(piece_.data(), length, error))
                return false;
            if (checked)
                whole_.insert(whole_.end(), piece_.data(), piece_.data() + length);
            left -= length;
        }
        // The check needs the complete file, so it comes after the bytes were appended. A refusal
        // still harms nothing in place, because Write returns before Replace.
        const std::string fault = checked ? PackedFileCheck::FindFault(file.alias, whole_.data(), whole_.size()) : "";
        if (!fault.empty())
        {
            error = file.name + " refused: " + fault +
                    "; the game would not read it, so nothing is packed (--no-check packs it all the same)";
            return false;
        }
        // As the game's content identifier and format detection give them
        // for the whole file.
        streamed.md5 = file.size == 0 ? kNoHashId : digest.FinalId();
        streamed.type = sample.empty() ? PT_TEXT : ResourceManager::DetectDataFormat(sample.data(), sample.size());
        return true;
    }

    // The game takes every file whose extension, after the last '.', reads
    // "mod" in any case.
    bool IsManifestName(const std::filesystem::path& manifest)
    {
        String name(manifest.filename().string().c_str());
        // Normalising lowers the case, so "My.MOD" passes; a name without a dot does not.
        Path::Normalize(name);
        const std::string text = name.CStr();
        const std::size_t dot = text.rfind('.');
        return dot != std::string::npos && text.substr(dot + 1) == "mod";
    }

    // Expects a name that IsManifestName accepted, which has a dot. The cut is at the last one and
    // the case is kept: "My.Pack.MOD" gives "My.Pack.tvx".
    std::filesystem::path ArchiveOf(const std::filesystem::path& manifest)
    {
        const std::string name = manifest.filename().string();
        return manifest.parent_path() / (name.substr(0, name.rfind('.')) + ".tvx");
    }

    bool ManifestBytes(const Pack& pack, const std::filesystem::path& manifest, std::vector<std::uint8_t>& bytes)
    {
        MemoryStream stream;
        if (!stream.Open(nullptr, 0, OpenMode::kWrite))
            return false;
        DataWriter writer(&stream, std::make_unique<XmlDataCodec>());
        const bool written = PackManifest::WriteDocument(writer, String(manifest.filename().string().c_str()), pack);
        // Close stands first so that the writer is closed even when WriteDocument failed; both
        // must succeed.
        if (writer.Close(false) == 0 || !written)
            return false;
        const auto* data = static_cast<const std::uint8_t*>(stream.GetData());
        // Copied out because the stream's memory ends with this function.
        bytes.assign(data, data + stream.Size());
        return true;
    }
}

bool ModPack::Write(const std::filesystem::path& folder, const std::filesystem::path& manifest, std::uint32_t priority,
                    bool check, std::string& error)
{
    if (!IsManifestName(manifest))
    {
        error = "the manifest's name must end in \".mod\"";
        return false;
    }
    const std::filesystem::path archive = ArchiveOf(manifest);
    std::error_code failure;
    // The archive need not exist yet, hence the weakly canonical form. The slash at the end keeps
    // a sibling out of the match: "/mods/ab.tvx" does not start with "/mods/a/".
    const std::string inside = std::filesystem::weakly_canonical(folder, failure).generic_string() + "/";
    if (!failure && std::filesystem::weakly_canonical(archive, failure).generic_string().starts_with(inside))
    {
        error = "the pack must be written outside the folder it packs";
        return false;
    }
    std::vector<FolderFile> files;
    if (!FolderFiles::List(folder, files, error))
        return false;
    std::uint64_t total = 0;
    for (const FolderFile& file : files)
    {
        // Written as a subtraction so that nothing can wrap: total never exceeds the limit. With
        // 4294967000 bytes counted, 295 are left and a file of 296 is refused.
        if (file.size > kArchiveLimit - total)
        {
            error = "the files hold more than an archive serves (4 GiB)";
            return false;
        }
        total += file.size;
    }
    // Both files are written in full before either takes its place.
    ReplacedFile archiveFile;
    ReplacedFile manifestFile;
    // Opened before any file is copied, so a place that cannot be written is reported before the
    // long work.
    if (!archiveFile.Open(archive, error) || !manifestFile.Open(manifest, error))
        return false;

    Pack pack;
    pack.priority = priority;
    Md5 archiveDigest;
    FileStreamer streamer(archiveFile, archiveDigest, check);
    std::uint64_t offset = 0;
    for (const FolderFile& file : files)
    {
        StreamedFile streamed;
        if (!streamer.Copy(file, streamed, error))
            return false;
        auto* entry = new PackEntry;
        entry->SetAlias(String(file.alias.c_str()));
        // Only the archive's file name is stored, without its folder, since ArchiveOf puts it
        // beside the manifest.
        entry->source = String(archive.filename().string().c_str());
        entry->offset = offset;
        // The bytes are stored as they are, so both sizes are the same.
        entry->size = file.size;
        entry->originalSize = file.size;
        entry->md5 = streamed.md5;
        entry->type = streamed.type;
        entry->randomAccess = false;
        pack.AddEntry(entry);
        // Holds because Copy succeeds only after appending exactly file.size bytes. Sizes 10, 0
        // and 5 give offsets 0, 10 and 10 and end at 15.
        offset += file.size;
    }
    // Lets a tool that reads the manifest check the archive against it.
    pack.md5 = archiveDigest.FinalId();
    pack.physicalSize = offset;
    std::vector<std::uint8_t> manifestBytes;
    if (!ManifestBytes(pack, manifest, manifestBytes))
    {
        error = "the manifest " + manifest.string() + " cannot be made";
        return false;
    }
    // Each step runs only if the one before it succeeded. Neither file is put in place until both
    // are finished, and the manifest follows the archive it describes.
    return manifestFile.Append(manifestBytes.data(), manifestBytes.size(), error) && archiveFile.Finish(error) &&
           manifestFile.Finish(error) && archiveFile.Replace(error) && manifestFile.Replace(error);
}
