#pragma once

#include <cstddef>
#include <cstdint>

// Little-endian reads from untrusted file bytes: every read is checked
// against the size, and offsets never wrap.
class DAL_ByteView
{
public:
    DAL_ByteView(const std::uint8_t* data, std::size_t size) : data_(data), size_(data == nullptr ? 0 : size) {}

    std::size_t Size() const { return size_; }
    bool Has(std::size_t offset, std::size_t length) const { return offset <= size_ && length <= size_ - offset; }
    // Null unless length bytes from offset lie inside.
    const std::uint8_t* At(std::size_t offset, std::size_t length) const
    {
        return Has(offset, length) ? data_ + offset : nullptr;
    }
    // 0 when out of range.
    std::uint8_t U8(std::size_t offset) const { return Has(offset, std::size_t{1}) ? data_[offset] : 0; }
    std::uint16_t U16(std::size_t offset) const
    {
        if (!Has(offset, std::size_t{2}))
            return 0;
        return static_cast<std::uint16_t>(data_[offset] | (data_[offset + 1] << 8));
    }
    std::uint32_t U32(std::size_t offset) const
    {
        if (!Has(offset, std::size_t{4}))
            return 0;
        return std::uint32_t{data_[offset]} | (std::uint32_t{data_[offset + 1]} << 8) |
               (std::uint32_t{data_[offset + 2]} << 16) | (std::uint32_t{data_[offset + 3]} << 24);
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};
