#pragma once

#include "core/ValueReader.h"

#include <cstddef>
#include <cstdint>

// Reads the binary form that BinaryValueWriter writes. Padding before a
// value is skipped, not checked.
class BinaryValueReader : public ValueReader
{
public:
    using ValueReader::ValueReader;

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
    // True when any of the four bytes is non-zero.
    bool ReadBOL() override;
    // The first call also refuses lengths that the stream cannot hold; the
    // second refuses a buffer shorter than the first call asked for, and
    // always ends the text with a NUL.
    bool ReadENM(char* buffer, std::uint32_t& length) override;
    bool ReadSTR(char* buffer, std::uint32_t& length) override;
    std::int64_t ReadI64() override;
    std::uint64_t ReadU64() override;
    void ReadVEC(Vec4Value& value) override;
    void ReadMAT(float (&values)[16]) override;
    void ReadGID(GuidValue& value) override;

    // Skips forward to the next multiple of n.
    bool Align(std::uint32_t n);

private:
    bool ReadAligned(std::uint32_t alignment, std::uint8_t* bytes, std::size_t count);
    template <typename T>
    T ReadNumber();
    void ReadHalves(std::uint16_t* patterns, std::size_t count);
    void ReadFloats(float* values, std::size_t count, std::uint32_t alignment);
    bool ReadText(char* buffer, std::uint32_t& length);

    // Text length announced by a first text call and not read yet.
    bool hasPendingText_ = false;
    std::uint32_t pendingTextLength_ = 0;
};
