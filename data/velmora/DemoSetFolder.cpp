/*
 * Turns the set's relative names into paths below the root and writes or copies files there.
 * PathOf is the common way in: it makes the parent folder first, so the writing methods can open
 * their file at once. Failures come back as false and not as exceptions from the file operations.
 */
#include "DemoSetFolder.h"

#include <fstream>
#include <system_error>
#include <utility>

DemoSetFolder::DemoSetFolder(std::filesystem::path root, std::filesystem::path fontFolder)
    : root(std::move(root)), fontFolder(std::move(fontFolder))
{
}

std::filesystem::path DemoSetFolder::PathOf(std::string_view relative) const
{
    // An absolute name would replace the root here, so callers must pass relative ones.
    std::filesystem::path path = root / std::filesystem::path(relative);
    std::error_code error;
    // The error is dropped on purpose of the flow: without the folder, opening the file fails and
    // the write reports it.
    std::filesystem::create_directories(path.parent_path(), error);
    return path;
}

std::string DemoSetFolder::EnginePathOf(std::string_view relative) const
{
    // The path is absolute only if the root was given as an absolute path.
    return "system://" + PathOf(relative).string();
}

bool DemoSetFolder::WriteBytes(std::string_view relative, const void* data, std::size_t size) const
{
    // Binary mode keeps line ends as given, and an older file is replaced. If opening fails, the
    // write does nothing and the result is false.
    std::ofstream out(PathOf(relative), std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool DemoSetFolder::WriteText(std::string_view relative, std::string_view text) const
{
    return WriteBytes(relative, text.data(), text.size());
}

bool DemoSetFolder::CopyFont(std::string_view fontFileName, std::string_view relative) const
{
    std::error_code error;
    // Overwriting lets the set be written again into the same folder.
    std::filesystem::copy_file(fontFolder / std::filesystem::path(fontFileName), PathOf(relative),
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}
