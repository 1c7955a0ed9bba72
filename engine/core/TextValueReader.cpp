/*
 * Reads typed values from a stream of text lines, one line per value. The numeric, vector, matrix
 * and GUID reads go through ReadValue, which takes a line and hands it to ParseValue; ENM and STR
 * go through ReadText. Both get their bytes from ahead_, which ReadBlock fills from the stream and
 * aheadPosition_ walks through, so the stream's own position usually runs ahead of the reader's. A
 * read that finds no line marks the reader failed, and later value reads then consume nothing.
 */
#include "core/TextValueReader.h"

#include "core/Stream.h"
#include "core/ValueText.h"

#include <algorithm>
#include <cstring>
#include <limits>

std::int8_t TextValueReader::ReadCHR() { return ReadNumber<std::int8_t>(ValueType::CHR); }
std::uint8_t TextValueReader::ReadBYT() { return ReadNumber<std::uint8_t>(ValueType::BYT); }
std::int16_t TextValueReader::ReadI16() { return ReadNumber<std::int16_t>(ValueType::I16); }
std::uint16_t TextValueReader::ReadU16() { return ReadNumber<std::uint16_t>(ValueType::U16); }
std::uint16_t TextValueReader::ReadHF1() { return ReadNumber<std::uint16_t>(ValueType::HF1); }
float TextValueReader::ReadFLT() { return ReadNumber<float>(ValueType::FLT); }
std::int32_t TextValueReader::ReadI32() { return ReadNumber<std::int32_t>(ValueType::I32); }
std::uint32_t TextValueReader::ReadU32() { return ReadNumber<std::uint32_t>(ValueType::U32); }
bool TextValueReader::ReadBOL() { return ReadNumber<std::uint32_t>(ValueType::BOL) != 0; }
std::int64_t TextValueReader::ReadI64() { return ReadNumber<std::int64_t>(ValueType::I64); }
std::uint64_t TextValueReader::ReadU64() { return ReadNumber<std::uint64_t>(ValueType::U64); }
bool TextValueReader::ReadENM(char* buffer, std::uint32_t& length) { return ReadText(buffer, length); }
bool TextValueReader::ReadSTR(char* buffer, std::uint32_t& length) { return ReadText(buffer, length); }

void TextValueReader::ReadHF2(std::uint16_t (&patterns)[2])
{
    const auto word = ReadNumber<std::uint32_t>(ValueType::HF2);
    // The low half comes first: 0x12345678 gives 0x5678, then 0x1234.
    patterns[0] = static_cast<std::uint16_t>(word);
    patterns[1] = static_cast<std::uint16_t>(word >> 16);
}

void TextValueReader::ReadHF4(std::uint16_t (&patterns)[4])
{
    const auto word = ReadNumber<std::uint64_t>(ValueType::HF4);
    for (int i = 0; i < 4; ++i)
        patterns[i] = static_cast<std::uint16_t>(word >> (16 * i));
}

void TextValueReader::ReadVEC(Vec4Value& value) { ReadValue(ValueType::VEC, &value); }
void TextValueReader::ReadMAT(float (&values)[16]) { ReadValue(ValueType::MAT, values); }
void TextValueReader::ReadGID(GuidValue& value) { ReadValue(ValueType::GID, &value); }

// T must be as large as ValueTypeSize(type), because ReadValue clears that many bytes through the
// pointer on failure. This is why ReadBOL reads 32 bits and compares with zero.
template <typename T>
T TextValueReader::ReadNumber(ValueType type)
{
    T value{};
    ReadValue(type, &value);
    return value;
}

void TextValueReader::ReadValue(ValueType type, void* result)
{
    std::string line;
    // A reader that has already failed stops here before touching the stream, and the result is
    // zeroed so that callers see a defined value.
    if (HasFailed() || !ReadLine(line))
    {
        MarkFailed();
        std::memset(result, 0, ValueTypeSize(type));
        return;
    }
    // An empty line still hands over its NUL, so the value gets its starting
    // form (identity for a matrix) as for any text that does not scan.
    constexpr std::size_t kMaxLength = std::numeric_limits<std::int32_t>::max();
    const auto length = static_cast<std::int32_t>(line.empty() ? 1 : std::min(line.size(), kMaxLength));
    ParseValue(line.c_str(), length, result, type, tagged_);
}

void TextValueReader::SetLineLimit(std::uint32_t limit)
{
    // A text's length and its NUL must fit 32 bits.
    lineLimit_ = std::min(limit, std::numeric_limits<std::uint32_t>::max() - 1);
}

// Meant to be called twice: with a null buffer it reports the room needed, NUL included, and
// consumes nothing; with a buffer it takes the line, length being the buffer's size.
bool TextValueReader::ReadText(char* buffer, std::uint32_t& length)
{
    if (HasFailed() || AtEnd())
    {
        MarkFailed();
        return false;
    }
    if (buffer == nullptr)
    {
        length = PeekTextLength() + 1;
        return true;
    }

    std::string line;
    ReadLine(line);
    // The whole line is measured, tag included, to match the size reported above. By now the line
    // is consumed, so after a false return the next read gets the following line.
    if (length < line.size() + 1)
        return false;
    std::size_t from = 0;
    if (tagged_)
    {
        const std::size_t blank = line.find(' ');
        // The text starts after the first blank: "T abc" copies "abc". A line without a blank
        // gives an empty text.
        from = blank == std::string::npos ? line.size() : blank + 1;
    }
    std::memcpy(buffer, line.data() + from, line.size() - from);
    buffer[line.size() - from] = '\0';
    return true;
}

bool TextValueReader::SkipLine()
{
    std::string line;
    return !HasFailed() && ReadLine(line);
}

bool TextValueReader::StreamAtEnd() const
{
    return stream_ == nullptr || stream_->Tell() >= stream_->Size();
}

bool TextValueReader::AtEnd() const
{
    // Both must be used up, because the stream can be at its end while read-ahead bytes are still
    // waiting.
    return aheadPosition_ == ahead_.size() && StreamAtEnd();
}

bool TextValueReader::ReadBlock()
{
    if (StreamAtEnd())
        return false;
    // Drops only the consumed bytes, since PeekTextLength may call this in the middle of a line.
    // With position 10, size 14 and length 4, the four kept bytes move to the front and its index
    // 0 + 4 is the first new byte.
    ahead_.erase(0, aheadPosition_);
    aheadPosition_ = 0;
    // Streams over memory read all or nothing: never ask past the end.
    const auto blockLength = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(kBlockLength, stream_->Size() - stream_->Tell()));
    const std::size_t kept = ahead_.size();
    ahead_.resize(kept + blockLength);
    const std::uint32_t read = stream_->Read(ahead_.data() + kept, blockLength);
    // Cuts the buffer back to what arrived, so a short read leaves no filler bytes in the text.
    ahead_.resize(kept + read);
    return read != 0;
}

bool TextValueReader::NextByte(char& byte)
{
    if (aheadPosition_ == ahead_.size() && !ReadBlock())
        return false;
    byte = ahead_[aheadPosition_++];
    return true;
}

std::uint32_t TextValueReader::PeekTextLength()
{
    std::uint32_t length = 0;
    // Stops at the same bytes and the same limit as ReadLine, so the length found here matches the
    // line read afterwards.
    while (length < lineLimit_)
    {
        if (aheadPosition_ + length == ahead_.size() && !ReadBlock())
            break;
        const char byte = ahead_[aheadPosition_ + length];
        if (byte == '\n' || byte == '\r' || byte == '\0')
            break;
        ++length;
    }
    return length;
}

bool TextValueReader::ReadLine(std::string& line)
{
    line.clear();
    if (AtEnd())
        return false;
    // After a CR the line's text is over, but a following byte that is not a
    // line end starts a run that is consumed up to the next line end.
    bool inText = true;
    char byte = 0;
    while (NextByte(byte) && byte != '\n' && byte != '\0')
    {
        if (byte == '\r')
        {
            inText = false;
            // CR LF ends the line as a unit. In "ab\rcd\n" the line is "ab" and "cd" is consumed
            // with it.
            if (!NextByte(byte) || byte == '\n' || byte == '\r' || byte == '\0')
                break;
            continue;
        }
        // Bytes past the limit are dropped but still consumed, so the next read starts on a new
        // line.
        if (inText && line.size() < lineLimit_)
            line.push_back(byte);
    }
    return true;
}
