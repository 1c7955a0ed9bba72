/*
 * Reads primitive values while tracking a single failure flag that is never reset. Every read goes
 * through ReadBytes, which does nothing once the flag is down, so callers can read a whole record
 * and check IsOk once.
 */
#include "game/logic/LogicStreamReader.h"

#include "core/ByteOrder.h"
#include "core/Stream.h"

#include <bit>
#include <vector>

std::uint64_t LogicStreamReader::Remaining() const
{
    const std::uint64_t size = stream_.Size();
    const std::uint64_t position = stream_.Tell();
    // A position past the end gives 0; the unsigned subtraction would otherwise wrap to a huge
    // number.
    return position < size ? size - position : 0;
}

void LogicStreamReader::ReadBytes(void* data, std::uint32_t length)
{
    if (!ok_ || length == 0)
        return;
    if (length > Remaining() || stream_.Read(data, length) != length)
        ok_ = false;
}

std::uint32_t LogicStreamReader::ReadUInt32()
{
    std::uint8_t bytes[4] = {};
    ReadBytes(bytes, sizeof bytes);
    // A failed read may have filled part of the buffer, so 0 is returned instead of a half-read
    // value.
    return ok_ ? ByteOrder::LoadLittleEndian<std::uint32_t>(bytes) : 0;
}

std::int32_t LogicStreamReader::ReadInt32()
{
    return static_cast<std::int32_t>(ReadUInt32());
}

float LogicStreamReader::ReadFloat()
{
    return std::bit_cast<float>(ReadUInt32());
}

std::uint8_t LogicStreamReader::ReadByte()
{
    std::uint8_t byte = 0;
    ReadBytes(&byte, 1);
    return ok_ ? byte : 0;
}

std::optional<String> LogicStreamReader::ReadText()
{
    const std::int32_t length = ReadInt32();
    if (!ok_ || length <= 0)
        return std::nullopt;
    const auto count = static_cast<std::uint32_t>(length);
    // Checked before the buffer is allocated, so a false length cannot ask for up to 2 GB.
    if (count > Remaining())
    {
        ok_ = false;
        return std::nullopt;
    }
    std::vector<char> bytes(count);
    ReadBytes(bytes.data(), count);
    if (!ok_)
        return std::nullopt;
    return String(bytes.data(), count);
}

std::uint32_t LogicStreamReader::ReadCount(std::uint32_t recordBytes)
{
    const std::int32_t count = ReadInt32();
    if (!ok_ || count <= 0)
        return 0;
    // The product needs 64 bits: 268435456 records of 16 bytes make 2^32, which would wrap to 0 in
    // 32 bits and pass the check.
    if (static_cast<std::uint64_t>(count) * recordBytes > Remaining())
    {
        ok_ = false;
        return 0;
    }
    return static_cast<std::uint32_t>(count);
}
