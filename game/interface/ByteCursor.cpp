/*
 * Reads values from a byte range by checking the length, loading at the cursor, then letting
 * Advance move the pointer and the remaining count together.
 */
#include "game/interface/ByteCursor.h"

#include "core/ByteOrder.h"

#include <bit>

bool ByteCursor::ReadU32(std::uint32_t& value)
{
    if (left_ < 4)
        return false;
    value = ByteOrder::LoadLittleEndian<std::uint32_t>(at_);
    Advance(4);
    return true;
}

bool ByteCursor::ReadI32(std::int32_t& value)
{
    std::uint32_t bits = 0;
    if (!ReadU32(bits))
        return false;
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool ByteCursor::ReadF64(double& value)
{
    if (left_ < 8)
        return false;
    value = std::bit_cast<double>(ByteOrder::LoadLittleEndian<std::uint64_t>(at_));
    Advance(8);
    return true;
}

bool ByteCursor::Take(std::size_t count, const std::uint8_t*& bytes)
{
    if (count > left_)
        return false;
    bytes = at_;
    Advance(count);
    return true;
}

bool ByteCursor::Skip(std::uint64_t count, std::size_t size)
{
    // Dividing avoids a product that could wrap: with 10 bytes left and size 4, 10 / 4 allows 2
    // values, so 3 fails. Size 0 bypasses the division and moves nothing.
    if (size != 0 && count > left_ / size)
        return false;
    Advance(static_cast<std::size_t>(count) * size);
    return true;
}

void ByteCursor::Advance(std::size_t count)
{
    at_ += count;
    left_ -= count;
}
