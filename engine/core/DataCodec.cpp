/*
 * Holds the parts of a codec that do not depend on the document's form: dispatch of untyped values
 * to the typed writers, the nesting depth and the attached stream. Parse and Next refuse here, so
 * a codec that reads has to override them.
 */
#include "core/DataCodec.h"

#include "core/Stream.h"

#include <cstring>

namespace
{
    // Copies the bytes out, so the value may lie at any address, whatever alignment T needs.
    template <typename T>
    T LoadValue(const void* value)
    {
        T loaded;
        std::memcpy(&loaded, value, sizeof(T));
        return loaded;
    }
}

int DataCodec::WriteValue(const char* name, const void* value, ValueType type)
{
    if (name == nullptr || value == nullptr)
        return 0;
    const auto* text = static_cast<const char*>(value);
    switch (type)
    {
    case ValueType::CHR: return WriteChr(name, LoadValue<std::int8_t>(value));
    case ValueType::BYT: return WriteByte(name, LoadValue<std::uint8_t>(value));
    case ValueType::I16: return WriteI16(name, LoadValue<std::int16_t>(value));
    case ValueType::U16: return WriteU16(name, LoadValue<std::uint16_t>(value));
    case ValueType::HF1: return WriteHf1(name, LoadValue<std::uint16_t>(value));
    case ValueType::HF2: return WriteHf2(name, LoadValue<std::uint32_t>(value));
    case ValueType::HF4: return WriteHf4(name, LoadValue<std::uint64_t>(value));
    case ValueType::FLT: return WriteFloat(name, LoadValue<float>(value));
    case ValueType::I32: return WriteI32(name, LoadValue<std::int32_t>(value));
    case ValueType::U32: return WriteU32(name, LoadValue<std::uint32_t>(value));
    // Reads four bytes, so the caller must pass a 32-bit value here, not the address of a bool.
    case ValueType::BOL: return WriteBool(name, LoadValue<std::uint32_t>(value) != 0);
    case ValueType::ENM: return WriteEnum(name, text);
    case ValueType::STR: return WriteString(name, text);
    case ValueType::I64: return WriteI64(name, LoadValue<std::int64_t>(value));
    case ValueType::U64: return WriteU64(name, LoadValue<std::uint64_t>(value));
    case ValueType::VEC: return WriteVector(name, LoadValue<Vec4Value>(value));
    case ValueType::MAT:
    {
        // The local copy gives WriteMatrix properly aligned floats even when the source bytes are
        // not.
        float matrix[16];
        std::memcpy(matrix, value, sizeof(matrix));
        return WriteMatrix(name, matrix);
    }
    case ValueType::GID: return WriteGuid(name, LoadValue<GuidValue>(value));
    default: return 0;
    }
}

int DataCodec::PushDepth()
{
    ++depth_;
    return 1;
}

int DataCodec::EndElement()
{
    // An extra EndElement still reports success and leaves the depth at 0.
    if (depth_ != 0)
        --depth_;
    return 1;
}

int DataCodec::Open(Stream* stream)
{
    // An attached stream is never replaced; DestroyStream has to detach it before another can be
    // opened.
    if (stream == nullptr || stream_ != nullptr)
        return 0;
    stream_ = stream;
    return 1;
}

int DataCodec::Parse(DataHandler*)
{
    return 0;
}

int DataCodec::Next()
{
    return 0;
}

bool DataCodec::DestroyStream()
{
    if (stream_ == nullptr)
        return true;
    // The result is kept because the stream is deleted even when closing fails. Clearing the
    // pointer afterwards makes a second call return true and do nothing.
    const bool closed = stream_->Close();
    delete stream_;
    stream_ = nullptr;
    return closed;
}
