#pragma once

#include "core/ValueType.h"

#include <cstddef>
#include <cstdint>

class Stream;

// One caller buffer of a text array read.
struct TextReadBuffer
{
    char* data;
    std::uint32_t capacity;
};

// Reads typed values from a stream it does not own. A value the stream
// cannot deliver in full reads as 0 and marks the reader failed; a failed
// reader reads nothing more.
// The unit whose bytes the binary form stores in reverse order: 2, 4 or 8
// bytes, or 1 for a type stored as it is.
std::size_t ReversedUnitOf(ValueType type);

class ValueReader
{
public:
    explicit ValueReader(Stream* stream = nullptr) : stream_(stream) {}
    virtual ~ValueReader() = default;
    ValueReader(const ValueReader&) = delete;
    ValueReader& operator=(const ValueReader&) = delete;

    virtual std::int8_t ReadCHR() = 0;
    virtual std::uint8_t ReadBYT() = 0;
    virtual std::int16_t ReadI16() = 0;
    virtual std::uint16_t ReadU16() = 0;
    virtual std::uint16_t ReadHF1() = 0;
    virtual void ReadHF2(std::uint16_t (&patterns)[2]) = 0;
    virtual void ReadHF4(std::uint16_t (&patterns)[4]) = 0;
    virtual float ReadFLT() = 0;
    virtual std::int32_t ReadI32() = 0;
    virtual std::uint32_t ReadU32() = 0;
    virtual bool ReadBOL() = 0;
    // Texts are read in two calls: with a null buffer the length receives the
    // bytes to provide (text and NUL); then the same length and a buffer of
    // that size receive the text. A buffer with length 0 gives false.
    virtual bool ReadENM(char* buffer, std::uint32_t& length) = 0;
    virtual bool ReadSTR(char* buffer, std::uint32_t& length) = 0;
    virtual std::int64_t ReadI64() = 0;
    virtual std::uint64_t ReadU64() = 0;
    virtual void ReadVEC(Vec4Value& value) = 0;
    virtual void ReadMAT(float (&values)[16]) = 0;
    virtual void ReadGID(GuidValue& value) = 0;

    // Reads count values into a packed array of capacityBytes bytes: one byte
    // per BOL, a TextReadBuffer per ENM and STR, the type's size for the rest.
    // False when the array is null, too small or the count is 0, or when the
    // stream cannot deliver every value.
    bool ReadArray(ValueType type, void* values, std::uint32_t count, std::size_t capacityBytes);

    bool HasFailed() const { return failed_; }
    Stream* GetStream() const { return stream_; }

protected:
    void MarkFailed() { failed_ = true; }

    Stream* stream_;

private:
    bool ReadRawArray(ValueType type, void* values, std::size_t bytes);
    bool ReadTextArray(ValueType type, TextReadBuffer* buffers, std::uint32_t count);

    bool failed_ = false;
};
