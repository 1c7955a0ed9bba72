#pragma once

#include "core/ValueType.h"

#include <cstdint>

class Stream;

// Writes typed values to a stream it does not own. Each write returns the
// count the stream reported for its last write.
class ValueWriter
{
public:
    explicit ValueWriter(Stream* stream = nullptr) : stream_(stream) {}
    virtual ~ValueWriter() = default;
    ValueWriter(const ValueWriter&) = delete;
    ValueWriter& operator=(const ValueWriter&) = delete;

    virtual std::uint32_t WriteCHR(std::int8_t value) = 0;
    virtual std::uint32_t WriteBYT(std::uint8_t value) = 0;
    virtual std::uint32_t WriteI16(std::int16_t value) = 0;
    virtual std::uint32_t WriteU16(std::uint16_t value) = 0;
    virtual std::uint32_t WriteHF1(std::uint16_t pattern) = 0;
    virtual std::uint32_t WriteHF2(std::uint32_t patterns) = 0;
    virtual std::uint32_t WriteHF4(std::uint64_t patterns) = 0;
    virtual std::uint32_t WriteFLT(float value) = 0;
    virtual std::uint32_t WriteI32(std::int32_t value) = 0;
    virtual std::uint32_t WriteU32(std::uint32_t value) = 0;
    virtual std::uint32_t WriteBOL(bool value) = 0;
    // A null text is written as an empty one.
    virtual std::uint32_t WriteENM(const char* text) = 0;
    virtual std::uint32_t WriteSTR(const char* text) = 0;
    virtual std::uint32_t WriteI64(std::int64_t value) = 0;
    virtual std::uint32_t WriteU64(std::uint64_t value) = 0;
    virtual std::uint32_t WriteVEC(Vec4Value value) = 0;
    // Sixteen floats.
    virtual std::uint32_t WriteMAT(const float* values) = 0;
    virtual std::uint32_t WriteGID(GuidValue value) = 0;

    // Writes count values from a packed array: one byte per BOL, a text
    // pointer per ENM and STR, the type's size for the rest. The byte types
    // go to the stream as they are, in one write.
    void WriteArray(ValueType type, const void* values, std::uint32_t count);

    Stream* GetStream() const { return stream_; }

protected:
    Stream* stream_;

private:
    void WriteElement(ValueType type, const std::uint8_t* element);
};
