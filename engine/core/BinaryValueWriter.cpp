/*
 * Encodes each value as big-endian bytes in a small local array and sends it through WriteAligned,
 * which pads the stream first. Results leave out the padding, and a missing stream gives 0.
 * Alignment and layout have to match the reads in BinaryValueReader type by type, because no type
 * marks are written. Padding depends on the stream position, so a value must also be read at a
 * position with the same remainder as when it was written.
 */
#include "core/BinaryValueWriter.h"

#include "core/ByteOrder.h"
#include "core/Stream.h"

#include <bit>
#include <cstring>
#include <type_traits>

std::uint32_t BinaryValueWriter::WriteAligned(std::uint32_t alignment, const std::uint8_t* bytes, std::size_t count)
{
    if (stream_ == nullptr)
        return 0;
    Align(alignment, 0);
    return stream_->Write(bytes, static_cast<std::uint32_t>(count));
}

// Turns the value into an unsigned integer of the same width without changing its bits, so that
// one store routine serves signed, unsigned and float values.
template <typename T>
std::uint32_t BinaryValueWriter::WriteNumber(T value)
{
    using Bits = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::int32_t, T>>;
    std::uint8_t bytes[sizeof(T)];
    ByteOrder::StoreBigEndian(std::bit_cast<Bits>(value), bytes);
    return WriteAligned(sizeof(T), bytes, sizeof(T));
}

std::uint32_t BinaryValueWriter::WriteCHR(std::int8_t value) { return WriteNumber(value); }
std::uint32_t BinaryValueWriter::WriteBYT(std::uint8_t value) { return WriteNumber(value); }
std::uint32_t BinaryValueWriter::WriteI16(std::int16_t value) { return WriteNumber(value); }
std::uint32_t BinaryValueWriter::WriteU16(std::uint16_t value) { return WriteNumber(value); }
std::uint32_t BinaryValueWriter::WriteHF1(std::uint16_t pattern) { return WriteNumber(pattern); }
std::uint32_t BinaryValueWriter::WriteFLT(float value) { return WriteNumber(value); }
std::uint32_t BinaryValueWriter::WriteI32(std::int32_t value) { return WriteNumber(value); }
std::uint32_t BinaryValueWriter::WriteU32(std::uint32_t value) { return WriteNumber(value); }
// A bool takes four bytes and is aligned to 4, matching the 32-bit number that ReadBOL loads.
std::uint32_t BinaryValueWriter::WriteBOL(bool value) { return WriteNumber<std::uint32_t>(value ? 1 : 0); }
std::uint32_t BinaryValueWriter::WriteENM(const char* text) { return WriteText(text); }
std::uint32_t BinaryValueWriter::WriteSTR(const char* text) { return WriteText(text); }
std::uint32_t BinaryValueWriter::WriteI64(std::int64_t value) { return WriteNumber(value); }
std::uint32_t BinaryValueWriter::WriteU64(std::uint64_t value) { return WriteNumber(value); }

// Half-float words go out pattern by pattern, the lowest first.
std::uint32_t BinaryValueWriter::WriteHF2(std::uint32_t patterns)
{
    // For 0x11223344 the stream gets 33 44 11 22: the low pattern comes first, yet each pattern is
    // big-endian in itself.
    std::uint8_t bytes[4];
    ByteOrder::StoreBigEndian(static_cast<std::uint16_t>(patterns), bytes);
    ByteOrder::StoreBigEndian(static_cast<std::uint16_t>(patterns >> 16), bytes + 2);
    return WriteAligned(2, bytes, sizeof(bytes));
}

std::uint32_t BinaryValueWriter::WriteHF4(std::uint64_t patterns)
{
    std::uint8_t bytes[8];
    // The shift brings pattern i into the low 16 bits and the cast drops what lies above, so i = 3
    // takes bits 48 to 63.
    for (int i = 0; i < 4; ++i)
        ByteOrder::StoreBigEndian(static_cast<std::uint16_t>(patterns >> (16 * i)), bytes + 2 * i);
    return WriteAligned(2, bytes, sizeof(bytes));
}

std::uint32_t BinaryValueWriter::WriteVEC(Vec4Value value)
{
    const float components[4] = {value.x, value.y, value.z, value.w};
    std::uint8_t bytes[16];
    for (int i = 0; i < 4; ++i)
        ByteOrder::StoreBigEndian(std::bit_cast<std::uint32_t>(components[i]), bytes + 4 * i);
    // The vector is aligned once as a block; its four floats follow each other without padding.
    return WriteAligned(16, bytes, sizeof(bytes));
}

std::uint32_t BinaryValueWriter::WriteMAT(const float* values)
{
    // Tested before WriteAligned, so a null matrix adds nothing to the stream, not even padding.
    if (values == nullptr)
        return 0;
    std::uint8_t bytes[64];
    for (int i = 0; i < 16; ++i)
        ByteOrder::StoreBigEndian(std::bit_cast<std::uint32_t>(values[i]), bytes + 4 * i);
    return WriteAligned(16, bytes, sizeof(bytes));
}

// Each half is a little-endian 64-bit number stored big-endian, which
// reverses its eight bytes.
std::uint32_t BinaryValueWriter::WriteGID(GuidValue value)
{
    // The value is a by-value copy, so swapping in place leaves the caller's bytes as they were.
    ByteOrder::SwapUnits(value.bytes, 2, 8);
    return WriteAligned(8, value.bytes, sizeof(value.bytes));
}

// Writes the length without the NUL, then the text with it: "abc" becomes 00 00 00 03 61 62 63 00.
// Null is written like an empty text. The result leaves out the four length bytes, so it is 4
// here.
std::uint32_t BinaryValueWriter::WriteText(const char* text)
{
    const std::size_t length = text != nullptr ? std::strlen(text) : 0;
    // A zero also covers a missing stream, so the direct writes below can rely on stream_.
    if (WriteNumber(static_cast<std::uint32_t>(length)) == 0)
        return 0;
    if (text == nullptr)
        return stream_->Write("", 1);
    return stream_->Write(text, static_cast<std::uint32_t>(length + 1));
}

void BinaryValueWriter::Align(std::uint32_t n, std::uint8_t fill)
{
    if (stream_ == nullptr || n <= 1)
        return;
    // Padding leaves in pieces of up to 16 bytes, so n may be larger than this array: at position
    // 70 with n = 64, 58 bytes are missing and go out as 16, 16, 16 and 10.
    std::uint8_t padding[16];
    std::memset(padding, fill, sizeof(padding));
    std::uint64_t missing = (n - stream_->Tell() % n) % n;
    while (missing > 0)
    {
        const auto chunk = static_cast<std::uint32_t>(missing < sizeof(padding) ? missing : sizeof(padding));
        if (stream_->Write(padding, chunk) != chunk)
            return;
        missing -= chunk;
    }
}
