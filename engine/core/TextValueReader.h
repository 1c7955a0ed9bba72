#pragma once

#include "core/ValueReader.h"

#include <cstdint>
#include <string>

// Reads the text form one line per value. A line ends at LF, CR LF, CR CR,
// CR NUL, a NUL byte or the end of the stream; a CR followed by anything else
// also ends the text, but the rest of the following line is consumed with it.
// Numbers are parsed as in the "C" locale; a line that does not scan gives 0.
// Reading past the last line gives 0 and marks the reader failed.
//
// The stream is read ahead in blocks, so while the reader reads, the stream's
// position runs ahead of the lines handed out and the stream is the reader's
// alone; it need not be seekable. A line keeps only its first characters up
// to the line limit; the rest of it is consumed unseen.
class TextValueReader : public ValueReader
{
public:
    static constexpr std::uint32_t kDefaultLineLimit = 64 * 1024;

    using ValueReader::ValueReader;

    // Tagged lines start with a tag word that is skipped.
    void SetTagged(bool tagged) { tagged_ = tagged; }
    void SetLineLimit(std::uint32_t limit);

    std::int8_t ReadCHR() override;
    std::uint8_t ReadBYT() override;
    std::int16_t ReadI16() override;
    std::uint16_t ReadU16() override;
    std::uint16_t ReadHF1() override;
    void ReadHF2(std::uint16_t (&patterns)[2]) override;
    void ReadHF4(std::uint16_t (&patterns)[4]) override;
    float ReadFLT() override;
    std::int32_t ReadI32() override;
    std::uint32_t ReadU32() override;
    bool ReadBOL() override;
    // With a null buffer the next line stays unread and length receives its
    // length + 1. With a buffer the line is consumed, and copied (tagged: what
    // follows its first blank) only when length is at least its length + 1.
    bool ReadENM(char* buffer, std::uint32_t& length) override;
    bool ReadSTR(char* buffer, std::uint32_t& length) override;
    std::int64_t ReadI64() override;
    std::uint64_t ReadU64() override;
    void ReadVEC(Vec4Value& value) override;
    void ReadMAT(float (&values)[16]) override;
    void ReadGID(GuidValue& value) override;

    // Consumes one line; false when there is none.
    bool SkipLine();

private:
    static constexpr std::uint32_t kBlockLength = 4096;

    template <typename T>
    T ReadNumber(ValueType type);
    // Parses the next line into ValueTypeSize(type) bytes; all zero when
    // there is no line.
    void ReadValue(ValueType type, void* result);
    bool ReadText(char* buffer, std::uint32_t& length);
    // False, with nothing consumed, at the end of the stream.
    bool ReadLine(std::string& line);
    // The length of the next line's text, up to the limit, with nothing
    // consumed.
    std::uint32_t PeekTextLength();
    bool NextByte(char& byte);
    // Appends the stream's next block to the bytes read ahead; false when the
    // stream has no more.
    bool ReadBlock();
    bool StreamAtEnd() const;
    bool AtEnd() const;

    bool tagged_ = false;
    std::uint32_t lineLimit_ = kDefaultLineLimit;
    // Bytes read from the stream; those before the position are handed out.
    std::string ahead_;
    std::size_t aheadPosition_ = 0;
};
