#pragma once

#include "core/String.h"

#include <cstdint>

// A file read whole into an engine-heap block with one zero byte after its
// content, so that a text file reads as a terminated string. The block
// goes with the object.
class WholeFile
{
public:
    WholeFile() = default;
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Through the process's resource manager, the path normalised first.
    // False, with nothing held, when the file does not open or is empty.
    bool Load(const String& path);
    void Release();

    const std::uint8_t* Data() const { return data_; }
    const char* Text() const { return reinterpret_cast<const char*>(data_); }
    std::uint64_t Size() const { return size_; }

private:
    std::uint8_t* data_ = nullptr;
    std::uint64_t size_ = 0;
};

namespace Path
{
    bool LoadWholeFile(const String& path, WholeFile& result);
}
