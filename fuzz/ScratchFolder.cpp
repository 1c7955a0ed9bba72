/*
 * Gives each fuzz reader a folder of its own below one temporary parent. The functions all go
 * through Of() to a single Scratch object, which makes the parent on first use and a reader's
 * folder when it is first named. A folder that cannot be made is kept as an empty string, which
 * Write, SystemPath and UseAsRoot turn into false or an empty path.
 */
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace
{
// The parent of every reader's folder; removed with them at exit.
class Scratch
{
public:
    Scratch()
    {
        std::error_code ignored;
        std::string pattern = (std::filesystem::temp_directory_path(ignored) / "tolv-fuzz-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern is a real path only after it
        // succeeds; otherwise path_ stays empty and no reader gets a folder.
        if (mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~Scratch()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    const std::string& Folder(const char* reader)
    {
        // emplace leaves an existing entry alone, so creation is tried once per reader and a
        // failure is remembered as empty. Map nodes do not move, so the returned reference
        // outlives later insertions.
        auto [slot, added] = folders_.emplace(reader, std::string());
        if (added && !path_.empty())
        {
            const std::string folder = path_ + "/" + reader;
            std::error_code failed;
            if (std::filesystem::create_directory(folder, failed))
                slot->second = folder + "/";
        }
        return slot->second;
    }

private:
    std::string path_;
    std::map<std::string, std::string> folders_;
};

Scratch& TheScratch()
{
    static Scratch scratch;
    return scratch;
}
} // namespace

const std::string& ScratchFolder::Of(const char* reader)
{
    return TheScratch().Folder(reader);
}

bool ScratchFolder::Write(const char* reader, const char* name, const void* data, std::size_t size)
{
    const std::string& folder = Of(reader);
    if (folder.empty())
        return false;
    std::FILE* file = std::fopen((folder + name).c_str(), "wb");
    if (!file)
        return false;
    // An empty input skips fwrite, so data may be null then. fclose runs whatever fwrite did, and
    // its own failure to flush counts too.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

std::string ScratchFolder::Contents(const char* reader, const char* name)
{
    std::ifstream file(Of(reader) + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

String ScratchFolder::SystemPath(const char* reader, const char* name)
{
    const std::string& folder = Of(reader);
    return folder.empty() ? String() : String(("system://" + folder + name).c_str());
}

String ScratchFolder::WriteFile(const char* reader, const char* name, const void* data, std::size_t size)
{
    return Write(reader, name, data, size) ? SystemPath(reader, name) : String();
}

bool ScratchFolder::UseAsRoot(ResourceManager& manager, const char* reader)
{
    const std::string& folder = Of(reader);
    return !folder.empty() && manager.SetRootFolder(String(folder.c_str()));
}
