#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A folder of its own under the system's temporary folder, removed with
// everything in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const;
    std::string Write(const std::string& name, const std::string& text) const;
    std::string ReadText(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
};
