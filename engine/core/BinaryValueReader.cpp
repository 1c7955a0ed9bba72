/*
 * Decodes big-endian, aligned values from the stream. The fixed-size reads go through ReadAligned,
 * which skips padding, fetches the raw bytes and, on failure, marks the reader failed and hands
 * back zeros, so later reads also yield zeros. Texts take two calls: the first reads and remembers
 * the length, the second fetches the characters, with no fixed-size read in between.
 */
#include "core/BinaryValueReader.h"

#include "core/ByteOrder.h"
#include "core/Stream.h"

#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

bool BinaryValueReader::Align(std::uint32_t n)
{
    if (stream_ == nullptr)
        return false;
    if (n <= 1)
        return true;
    // The outer remainder turns a full step into none: with n = 16, position 20 gives (16 - 4) %
    // 16 = 12, and position 32 gives 16 % 16 = 0.
    const std::uint64_t padding = (n - stream_->Tell() % n) % n;
    return padding == 0 || stream_->SeekRelative(static_cast<std::int64_t>(padding));
}

bool BinaryValueReader::ReadAligned(std::uint32_t alignment, std::uint8_t* bytes, std::size_t count)
{
    // A fixed-size read moves the stream past the start of an announced text, so that text can no
    // longer be fetched. The length read inside ReadText comes through here too, which is why
    // ReadText sets the flag only afterwards.
    hasPendingText_ = false;
    if (HasFailed() || !Align(alignment) ||
        stream_->Read(bytes, static_cast<std::uint32_t>(count)) != count)
    {
        MarkFailed();
        // The typed readers convert these bytes without looking at the result, so a partial read
        // has to become plain zeros first.
        std::memset(bytes, 0, count);
        return false;
    }
    return true;
}

// Loads the bytes as an unsigned integer of the same width and reinterprets its bits, so signed
// values and floats keep their exact pattern. The alignment is the size of the type itself.
template <typename T>
T BinaryValueReader::ReadNumber()
{
    using Bits = std::make_unsigned_t<std::conditional_t<std::is_floating_point_v<T>, std::int32_t, T>>;
    std::uint8_t bytes[sizeof(T)];
    ReadAligned(sizeof(T), bytes, sizeof(T));
    return std::bit_cast<T>(ByteOrder::LoadBigEndian<Bits>(bytes));
}

std::int8_t BinaryValueReader::ReadCHR() { return ReadNumber<std::int8_t>(); }
std::uint8_t BinaryValueReader::ReadBYT() { return ReadNumber<std::uint8_t>(); }
std::int16_t BinaryValueReader::ReadI16() { return ReadNumber<std::int16_t>(); }
std::uint16_t BinaryValueReader::ReadU16() { return ReadNumber<std::uint16_t>(); }
std::uint16_t BinaryValueReader::ReadHF1() { return ReadNumber<std::uint16_t>(); }
float BinaryValueReader::ReadFLT() { return ReadNumber<float>(); }
std::int32_t BinaryValueReader::ReadI32() { return ReadNumber<std::int32_t>(); }
std::uint32_t BinaryValueReader::ReadU32() { return ReadNumber<std::uint32_t>(); }
bool BinaryValueReader::ReadBOL() { return ReadNumber<std::uint32_t>() != 0; }
std::int64_t BinaryValueReader::ReadI64() { return ReadNumber<std::int64_t>(); }
std::uint64_t BinaryValueReader::ReadU64() { return ReadNumber<std::uint64_t>(); }
bool BinaryValueReader::ReadENM(char* buffer, std::uint32_t& length) { return ReadText(buffer, length); }
bool BinaryValueReader::ReadSTR(char* buffer, std::uint32_t& length) { return ReadText(buffer, length); }

void BinaryValueReader::ReadHF2(std::uint16_t (&patterns)[2]) { ReadHalves(patterns, 2); }
void BinaryValueReader::ReadHF4(std::uint16_t (&patterns)[4]) { ReadHalves(patterns, 4); }

void BinaryValueReader::ReadHalves(std::uint16_t* patterns, std::size_t count)
{
    // Room for four patterns, the largest count passed in. The group is aligned like a single
    // half, to 2.
    std::uint8_t bytes[8];
    ReadAligned(2, bytes, 2 * count);
    for (std::size_t i = 0; i < count; ++i)
        patterns[i] = ByteOrder::LoadBigEndian<std::uint16_t>(bytes + 2 * i);
}

void BinaryValueReader::ReadVEC(Vec4Value& value)
{
    float components[4];
    ReadFloats(components, 4, 16);
    value = Vec4Value{components[0], components[1], components[2], components[3]};
}

void BinaryValueReader::ReadMAT(float (&values)[16]) { ReadFloats(values, 16, 16); }

void BinaryValueReader::ReadFloats(float* values, std::size_t count, std::uint32_t alignment)
{
    // Sixteen floats, one matrix, fill this exactly; a larger count would overrun it.
    std::uint8_t bytes[64];
    ReadAligned(alignment, bytes, 4 * count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = std::bit_cast<float>(ByteOrder::LoadBigEndian<std::uint32_t>(bytes + 4 * i));
}

void BinaryValueReader::ReadGID(GuidValue& value)
{
    ReadAligned(8, value.bytes, sizeof(value.bytes));
    // Undoes the swap in WriteGID: each eight-byte half is reversed on its own and the halves keep
    // their order.
    ByteOrder::SwapUnits(value.bytes, 2, 8);
}

// Serves both text calls, told apart by whether buffer is null. For "abc" the first call reads 3
// and sets length to 4; the second needs a buffer of at least 4 and reads 4 bytes.
bool BinaryValueReader::ReadText(char* buffer, std::uint32_t& length)
{
    if (buffer == nullptr)
    {
        const std::uint32_t textLength = ReadNumber<std::uint32_t>();
        if (HasFailed())
            return false;
        // The text and its NUL must still be in the stream; this also keeps
        // a corrupt length from asking the caller for gigabytes.
        const std::uint64_t position = stream_->Tell();
        const std::uint64_t remaining = stream_->Size() > position ? stream_->Size() - position : 0;
        // The largest length is refused because room for the NUL would wrap it to 0 in 32 bits;
        // 1ull keeps this sum in 64 bits.
        if (textLength == std::numeric_limits<std::uint32_t>::max() || textLength + 1ull > remaining)
        {
            MarkFailed();
            return false;
        }
        pendingTextLength_ = textLength;
        hasPendingText_ = true;
        length = textLength + 1;
        return true;
    }

    // A refusal here neither marks the reader failed nor drops the pending text, so a caller whose
    // buffer was too small can call again with a larger one.
    if (length == 0 || !hasPendingText_ || length < pendingTextLength_ + 1 || HasFailed())
        return false;
    hasPendingText_ = false;
    const std::uint32_t count = pendingTextLength_ + 1;
    if (stream_->Read(buffer, count) != count)
    {
        MarkFailed();
        buffer[0] = '\0';
        return false;
    }
    buffer[pendingTextLength_] = '\0';
    return true;
}
