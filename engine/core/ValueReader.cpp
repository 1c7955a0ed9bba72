/*
 * Reads arrays of one value type into caller memory. ReadArray checks the arguments, skips the
 * stream ahead to the type's alignment and picks a path by type: BOL, GID and texts go element by
 * element through the virtual readers, the others as one block that is then byte-swapped. Bad
 * arguments just return false, while stream failures also mark the reader failed.
 */
#include "core/ValueReader.h"

#include "core/ByteOrder.h"
#include "core/Stream.h"

#include <cstring>
#include <limits>

// The swap unit is the component, not the whole value: an HF4 is reversed as separate 2-byte
// halves, a VEC as 4-byte floats. A result of 1 means no swap.
std::size_t ReversedUnitOf(ValueType type)
{
    switch (type)
    {
    case ValueType::I16:
    case ValueType::U16:
    case ValueType::HF1:
    case ValueType::HF2:
    case ValueType::HF4:
        return 2;
    case ValueType::FLT:
    case ValueType::I32:
    case ValueType::U32:
    case ValueType::VEC:
    case ValueType::MAT:
        return 4;
    case ValueType::I64:
    case ValueType::U64:
        return 8;
    default:
        return 1;
    }
}

bool ValueReader::ReadArray(ValueType type, void* values, std::uint32_t count, std::size_t capacityBytes)
{
    if (values == nullptr || count == 0 || static_cast<std::uint32_t>(type) >= kValueTypeCount)
        return false;
    const std::size_t bytes = ArrayElementWidth(type, sizeof(TextReadBuffer)) * count;
    if (bytes > capacityBytes)
        return false;
    if (failed_ || stream_ == nullptr)
    {
        MarkFailed();
        return false;
    }

    const std::uint32_t alignment = ValueTypeAlignment(type);
    // At position 5 with alignment 4 this gives 3; at position 8 the outer remainder turns 4 into
    // 0.
    const std::uint64_t padding = (alignment - stream_->Tell() % alignment) % alignment;
    if (padding != 0 && !stream_->SeekRelative(static_cast<std::int64_t>(padding)))
    {
        MarkFailed();
        return false;
    }

    auto* out = static_cast<std::uint8_t*>(values);
    switch (type)
    {
    case ValueType::BOL:
        // Each BOL fills one byte of the output. A failure ends the loop, leaving later elements
        // untouched.
        for (std::uint32_t i = 0; i < count && !failed_; ++i)
            out[i] = ReadBOL() ? 1 : 0;
        return !failed_;
    case ValueType::GID:
        for (std::uint32_t i = 0; i < count && !failed_; ++i)
        {
            GuidValue value;
            ReadGID(value);
            std::memcpy(out + i * sizeof(GuidValue), &value, sizeof(GuidValue));
        }
        return !failed_;
    case ValueType::ENM:
    case ValueType::STR:
        return ReadTextArray(type, static_cast<TextReadBuffer*>(values), count);
    default:
        return ReadRawArray(type, values, bytes);
    }
}

bool ValueReader::ReadRawArray(ValueType type, void* values, std::size_t bytes)
{
    if (bytes > std::numeric_limits<std::uint32_t>::max() ||
        stream_->Read(values, static_cast<std::uint32_t>(bytes)) != bytes)
    {
        MarkFailed();
        return false;
    }
    // The swap happens in place after the full read; eight bytes of I32 are two units of 4.
    const std::size_t unit = ReversedUnitOf(type);
    if (unit > 1)
        ByteOrder::SwapUnits(values, bytes / unit, unit);
    return true;
}

bool ValueReader::ReadTextArray(ValueType type, TextReadBuffer* buffers, std::uint32_t count)
{
    const bool isEnum = type == ValueType::ENM;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The first call, with a null buffer, only asks for the size needed; the second consumes
        // the text. A text too large for its buffer is therefore refused before it is read.
        std::uint32_t length = 0;
        if (!(isEnum ? ReadENM(nullptr, length) : ReadSTR(nullptr, length)))
            return false;
        if (buffers[i].data == nullptr || length > buffers[i].capacity)
        {
            MarkFailed();
            return false;
        }
        if (!(isEnum ? ReadENM(buffers[i].data, length) : ReadSTR(buffers[i].data, length)))
            return false;
    }
    return true;
}
