/*
 * Makes a uniquely named folder in the constructor and deletes it with its contents in the
 * destructor. The methods between them resolve names through PathOf, so they work inside that
 * folder. When mkdtemp fails, path_ stays empty and the destructor removes nothing.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "tolv-vfs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path only after the
    // call.
    if (mkdtemp(pattern.data()))
        path_ = pattern;
}

TempFolder::~TempFolder()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!path_.empty())
        std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    std::ofstream out(PathOf(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream closes on return, before the caller can open the path.
    return PathOf(name);
}

std::string TempFolder::Write(const std::string& name, const std::string& text) const
{
    return Write(name, std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string TempFolder::ReadText(const std::string& name) const
{
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempFolder::Exists(const std::string& name) const
{
    return std::filesystem::exists(PathOf(name));
}
