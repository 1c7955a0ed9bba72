#pragma once

#include "core/ValueWriter.h"

#include <cstdint>

// The text form: each value as its text, optionally prefixed by its tag
// ("I32: -5") and optionally followed by a line feed. Numbers are written as
// in the "C" locale whatever the process locale is.
class TextValueWriter : public ValueWriter
{
public:
    TextValueWriter() = default;
    TextValueWriter(Stream* stream, bool tagged, bool newline)
        : ValueWriter(stream), tagged_(tagged), newline_(newline)
    {
    }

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

    // Writes "\n".
    std::uint32_t WriteNewline();

private:
    std::uint32_t WriteNumber(ValueType type, const void* value);
    std::uint32_t WriteText(ValueType type, const char* text);
    std::uint32_t WriteBytes(const char* bytes, std::size_t length);
    std::uint32_t EndValue(std::uint32_t written);

    bool tagged_ = false;
    bool newline_ = false;
};
