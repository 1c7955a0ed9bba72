/*
 * Turns each value into text and passes it to the stream. Fixed-size values go by address and type
 * through WriteNumber, which formats them in a local buffer; ENM and STR go through WriteText
 * straight from the caller's memory. Both paths end in EndValue, which adds the optional line
 * feed. Without a stream nothing is written and the result is 0.
 */
#include "core/TextValueWriter.h"

#include "core/Stream.h"
#include "core/ValueText.h"

#include <cstring>
#include <limits>

std::uint32_t TextValueWriter::WriteCHR(std::int8_t value) { return WriteNumber(ValueType::CHR, &value); }
std::uint32_t TextValueWriter::WriteBYT(std::uint8_t value) { return WriteNumber(ValueType::BYT, &value); }
std::uint32_t TextValueWriter::WriteI16(std::int16_t value) { return WriteNumber(ValueType::I16, &value); }
std::uint32_t TextValueWriter::WriteU16(std::uint16_t value) { return WriteNumber(ValueType::U16, &value); }
std::uint32_t TextValueWriter::WriteHF1(std::uint16_t pattern) { return WriteNumber(ValueType::HF1, &pattern); }
std::uint32_t TextValueWriter::WriteHF2(std::uint32_t patterns) { return WriteNumber(ValueType::HF2, &patterns); }
std::uint32_t TextValueWriter::WriteHF4(std::uint64_t patterns) { return WriteNumber(ValueType::HF4, &patterns); }
std::uint32_t TextValueWriter::WriteFLT(float value) { return WriteNumber(ValueType::FLT, &value); }
std::uint32_t TextValueWriter::WriteI32(std::int32_t value) { return WriteNumber(ValueType::I32, &value); }
std::uint32_t TextValueWriter::WriteU32(std::uint32_t value) { return WriteNumber(ValueType::U32, &value); }
std::uint32_t TextValueWriter::WriteENM(const char* text) { return WriteText(ValueType::ENM, text); }
std::uint32_t TextValueWriter::WriteSTR(const char* text) { return WriteText(ValueType::STR, text); }
std::uint32_t TextValueWriter::WriteI64(std::int64_t value) { return WriteNumber(ValueType::I64, &value); }
std::uint32_t TextValueWriter::WriteU64(std::uint64_t value) { return WriteNumber(ValueType::U64, &value); }
std::uint32_t TextValueWriter::WriteVEC(Vec4Value value) { return WriteNumber(ValueType::VEC, &value); }
// The argument is already the address of the floats; taking its address again would format the
// pointer's own bytes.
std::uint32_t TextValueWriter::WriteMAT(const float* values) { return WriteNumber(ValueType::MAT, values); }
std::uint32_t TextValueWriter::WriteGID(GuidValue value) { return WriteNumber(ValueType::GID, &value); }

std::uint32_t TextValueWriter::WriteBOL(bool value)
{
    // WriteNumber passes on an address without a size, so the bool is widened first to the
    // four-byte 0 or 1 that TypedValue also stores for BOL.
    const std::uint32_t word = value ? 1 : 0;
    return WriteNumber(ValueType::BOL, &word);
}

std::uint32_t TextValueWriter::WriteNewline() { return WriteBytes("\n", 1); }

std::uint32_t TextValueWriter::WriteNumber(ValueType type, const void* value)
{
    char text[kValueTextCapacity];
    // A value that cannot be formatted writes nothing, not even the line feed.
    if (stream_ == nullptr || !FormatValue(value, type, text, kValueTextCapacity, tagged_))
        return 0;
    return EndValue(WriteBytes(text, std::strlen(text)));
}

// Texts go out as they are, behind the tag when tagged, so no scratch buffer
// limits their length.
std::uint32_t TextValueWriter::WriteText(ValueType type, const char* text)
{
    if (stream_ == nullptr)
        return 0;
    if (tagged_)
    {
        // Exactly three characters of the type's name go out, so "abc" as a tagged STR becomes
        // "STR: abc".
        WriteBytes(ValueTypeName(type), 3);
        WriteBytes(": ", 2);
    }
    // A null text counts as empty, so its tag and line feed are still written.
    const char* value = text != nullptr ? text : "";
    return EndValue(WriteBytes(value, std::strlen(value)));
}

std::uint32_t TextValueWriter::WriteBytes(const char* bytes, std::size_t length)
{
    // Checked before the cast, which would cut a length of 2^32 + 1 down to 1.
    if (stream_ == nullptr || length > std::numeric_limits<std::uint32_t>::max())
        return 0;
    return stream_->Write(bytes, static_cast<std::uint32_t>(length));
}

std::uint32_t TextValueWriter::EndValue(std::uint32_t written)
{
    return newline_ ? WriteNewline() : written;
}
