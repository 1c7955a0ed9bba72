#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

// A file written beside its target under a name of its own and put in the
// target's place only once every byte has reached the disk: a write that
// fails leaves the old file as it was and nothing else behind. A target
// that exists and is no regular file (a device, a folder) is refused, so a
// device node is never replaced by a file; a symbolic link to a regular
// file has the file it leads to replaced. Each failure is told in error
// with the target's name and the system's reason.
class ReplacedFile
{
public:
    ReplacedFile() = default;
    // Removes the temporary file unless it took the target's place.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // The whole file in one go.
    static bool Write(const std::filesystem::path& target, const void* data, std::size_t size, std::string& error);

    bool Open(const std::filesystem::path& target, std::string& error);
    bool Append(const void* data, std::size_t size, std::string& error);
    // Puts the bytes on the disk and closes the temporary file.
    bool Finish(std::string& error);
    // After Finish: the temporary file takes the target's place.
    bool Replace(std::string& error);

private:
    bool Fail(const char* step, int code, std::string& error);
    void Discard();

    // The target as the caller named it, for the messages.
    std::filesystem::path shown_;
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int descriptor_ = -1;
};
