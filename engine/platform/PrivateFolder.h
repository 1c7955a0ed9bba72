#pragma once

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A folder that only this user may enter, for files that are going to be
// run. It is made with mode 0700 when missing; an existing one is taken
// only when it is a real folder (not a link) that this user owns and nobody
// else may enter. Files inside are reached through the open folder and
// never through a link.
class PrivateFolder
{
public:
    // Opens the folder, making it and its missing parents (mode 0700).
    bool Open(const std::string& path);
    bool IsOpen() const { return folder_.IsOpen(); }
    // The folder's path ending with '/'; empty while closed.
    const std::string& GetPath() const { return path_; }

    // A name without separators that is not "." or "..".
    static bool IsPlainName(std::string_view name);

    // Removes any file of that name and creates a new one for writing that
    // nobody else may read; not open on failure.
    FileDescriptor CreateFile(const std::string& name) const;
    // An existing regular file opened for reading.
    FileDescriptor OpenFile(const std::string& name) const;
    // The size of an existing regular file.
    std::optional<std::uint64_t> FileSize(const std::string& name) const;
    // Lets only this user read, write and run the file.
    bool MakeExecutable(const std::string& name) const;
    bool RemoveFile(const std::string& name) const;

private:
    FileDescriptor folder_;
    std::string path_;
};
