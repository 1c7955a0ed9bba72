#include "ModPack.h"

#include "vfs/DataFormat.h"
#include "vfs/Pack.h"
#include "vfs/ResourceManager.h"

#include "core/HashId.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
    // The pack provider reads entries by 32-bit offsets and sizes.
    constexpr std::uint64_t kArchiveLimit = std::numeric_limits<std::uint32_t>::max();

    struct PackedFile
    {
        std::filesystem::path path;
        std::string alias;
    };

    std::string Lowered(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
        return text;
    }

    bool ListFiles(const std::filesystem::path& folder, std::vector<PackedFile>& files, std::string& error)
    {
        std::error_code failure;
        for (std::filesystem::recursive_directory_iterator it(folder, failure), end; !failure && it != end;
             it.increment(failure))
        {
            if (it->is_regular_file())
                files.push_back({it->path(), Lowered(std::filesystem::relative(it->path(), folder).generic_string())});
        }
        if (failure)
        {
            error = "the folder " + folder.string() + " cannot be read: " + failure.message();
            return false;
        }
        if (files.empty())
        {
            error = "the folder " + folder.string() + " holds no file";
            return false;
        }
        // The same archive for the same folder, whatever order the disk lists.
        std::sort(files.begin(), files.end(),
                  [](const PackedFile& left, const PackedFile& right) { return left.alias < right.alias; });
        return true;
    }

    bool ReadBytes(const std::filesystem::path& path, std::vector<char>& bytes)
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return !in.bad();
    }

    // What the game asks the entry's bytes for: a data document in either
    // form, text or other bytes.
    std::int32_t FormatOf(const std::vector<char>& bytes)
    {
        return bytes.empty() ? PT_TEXT : ResourceManager::DetectDataFormat(bytes.data(), bytes.size());
    }

    String EnginePath(const std::filesystem::path& path)
    {
        return String(("system://" + std::filesystem::absolute(path).generic_string()).c_str());
    }
}

bool ModPack::Write(const std::filesystem::path& folder, const std::filesystem::path& manifest, std::uint32_t priority,
                    std::string& error)
{
    if (manifest.extension() != ".mod")
    {
        error = "the manifest's name must end in \".mod\"";
        return false;
    }
    const std::filesystem::path archive = std::filesystem::path(manifest).replace_extension(".tvx");
    const std::string inside = std::filesystem::weakly_canonical(folder).generic_string() + "/";
    if (std::filesystem::weakly_canonical(archive).generic_string().starts_with(inside))
    {
        error = "the pack must be written outside the folder it packs";
        return false;
    }
    std::vector<PackedFile> files;
    if (!ListFiles(folder, files, error))
        return false;

    std::ofstream out(archive, std::ios::binary | std::ios::trunc);
    Pack pack;
    pack.priority = priority;
    std::uint64_t offset = 0;
    std::vector<char> bytes;
    for (const PackedFile& file : files)
    {
        if (!ReadBytes(file.path, bytes))
        {
            error = "the file " + file.path.string() + " cannot be read";
            return false;
        }
        if (bytes.size() > kArchiveLimit - offset)
        {
            error = "the files hold more than an archive serves (4 GiB)";
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        auto* entry = new PackEntry;
        if (entry == nullptr)
        {
            error = "out of memory";
            return false;
        }
        entry->SetAlias(String(file.alias.c_str()));
        entry->source = String(archive.filename().string().c_str());
        entry->offset = offset;
        entry->size = bytes.size();
        entry->originalSize = bytes.size();
        entry->md5 = HashIdBuffer(bytes.data(), bytes.size());
        entry->type = FormatOf(bytes);
        entry->randomAccess = false;
        pack.AddEntry(entry);
        offset += bytes.size();
    }
    out.close();
    if (!out)
    {
        error = "the archive " + archive.string() + " cannot be written";
        return false;
    }
    ResourceManager manager;
    // Lets a tool that reads the manifest check the archive against it.
    pack.md5 = manager.ComputeFileId(EnginePath(archive));
    pack.physicalSize = offset;
    if (!manager.WritePackManifest(EnginePath(manifest), &pack))
    {
        error = "the manifest " + manifest.string() + " cannot be written";
        return false;
    }
    return true;
}
