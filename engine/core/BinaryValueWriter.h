#pragma once

#include "core/ValueWriter.h"

#include <cstddef>
#include <cstdint>

// The binary form: big-endian values, each preceded by zero bytes up to the
// next multiple of its alignment, counted from the stream's own position.
// Texts are a 32-bit length, the bytes and a NUL, unpadded.
class BinaryValueWriter : public ValueWriter
{
public:
    using ValueWriter::ValueWriter;

    std::uint32_t WriteCHR(std::int8_t value) override;
    std::uint32_t WriteBYT(std::uint8_t value) override;
    std::uint32_t WriteI16(std::int16_t value) override;
    std::uint32_t WriteU16(std::uint16_t value) override;
    std::uint32_t WriteHF1(std::uint16_t pattern) override;
    std::uint32_t WriteHF2(std::uint32_t patterns) override;
    std::uint32_t WriteHF4(std::uint64_t patterns) override;
    std::uint32_t WriteFLT(float value) override;
    std::uint32_t WriteI32(std::int32_t value) override;
    std::uint32_t WriteU32(std::uint32_t value) override;
    std::uint32_t WriteBOL(bool value) override;
    std::uint32_t WriteENM(const char* text) override;
    std::uint32_t WriteSTR(const char* text) override;
    std::uint32_t WriteI64(std::int64_t value) override;
    std::uint32_t WriteU64(std::uint64_t value) override;
    std::uint32_t WriteVEC(Vec4Value value) override;
    std::uint32_t WriteMAT(const float* values) override;
    std::uint32_t WriteGID(GuidValue value) override;

    // Writes the fill byte until the position is a multiple of n.
    void Align(std::uint32_t n, std::uint8_t fill);

private:
    std::uint32_t WriteAligned(std::uint32_t alignment, const std::uint8_t* bytes, std::size_t count);
    template <typename T>
    std::uint32_t WriteNumber(T value);
    std::uint32_t WriteText(const char* text);
};
