#pragma once

#include "DirectShow/GraphResult.h"

#include <cstdint>
#include <vector>

namespace DirectShow
{
// One buffer of media data with its presentation times, measured from the
// start of the file.
class MediaSample
{
public:
    MediaSample() = default;
    MediaSample(std::vector<std::uint8_t> data, ReferenceTime start, ReferenceTime end)
        : data_(std::move(data)), start_(start), end_(end)
    {
    }

    // E_POINTER without an out pointer; a sample without bytes gives null.
    Result GetPointer(std::uint8_t** data)
    {
        if (data == nullptr)
            return E_POINTER;
        *data = data_.empty() ? nullptr : data_.data();
        return S_OK;
    }
    std::uint32_t GetActualDataLength() const { return static_cast<std::uint32_t>(data_.size()); }
    ReferenceTime GetStart() const { return start_; }
    ReferenceTime GetEnd() const { return end_; }

private:
    std::vector<std::uint8_t> data_;
    ReferenceTime start_ = 0;
    ReferenceTime end_ = 0;
};
} // namespace DirectShow
