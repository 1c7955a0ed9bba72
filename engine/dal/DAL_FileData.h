#pragma once

#include "core/String.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class Stream;

// The whole content of a file opened for reading through the resource
// manager: the stream's own memory when it has an image in memory, else a
// heap copy. The stream's memory stays the stream's; the copy is freed here.
class DAL_FileData
{
public:
    DAL_FileData();
    ~DAL_FileData();
    DAL_FileData(const DAL_FileData&) = delete;
    DAL_FileData& operator=(const DAL_FileData&) = delete;

    // Opened with DAL_OpenFile for reading. False, with nothing held, when it does
    // not open or cannot be read whole.
    bool Load(const String& path);
    // The content of an open stream, from its current start; the stream
    // stays the caller's.
    bool Take(Stream& stream);

    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    void Clear();

    std::unique_ptr<Stream> stream_;
    std::uint8_t* copy_ = nullptr;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};
