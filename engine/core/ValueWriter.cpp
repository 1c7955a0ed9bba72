/*
 * Splits a packed array into single values and passes each to the virtual write for its type.
 * WriteArray steps by the element width while WriteElement picks the call, so the derived class
 * decides the stored form. Single-byte types skip that path and reach the stream as one block.
 */
#include "core/ValueWriter.h"

#include "core/Stream.h"

#include <cstring>

namespace
{
    // Packed elements may lie at unaligned addresses, so they are copied out instead of read
    // through a cast pointer.
    template <typename T>
    T LoadElement(const std::uint8_t* element)
    {
        T value;
        std::memcpy(&value, element, sizeof(T));
        return value;
    }
}

void ValueWriter::WriteArray(ValueType type, const void* values, std::uint32_t count)
{
    if (values == nullptr || count == 0 || static_cast<std::uint32_t>(type) >= kValueTypeCount)
        return;
    if (type == ValueType::Unknown || type == ValueType::CHR || type == ValueType::BYT)
    {
        // These types take one byte per element, so count is also the byte count.
        if (stream_ != nullptr)
            stream_->Write(values, count);
        return;
    }
    // The step must match what WriteElement reads: 1 byte for a BOL, a pointer for ENM and STR.
    const std::size_t width = ArrayElementWidth(type, sizeof(const char*));
    const auto* element = static_cast<const std::uint8_t*>(values);
    for (std::uint32_t i = 0; i < count; ++i, element += width)
        WriteElement(type, element);
}

void ValueWriter::WriteElement(ValueType type, const std::uint8_t* element)
{
    switch (type)
    {
    case ValueType::I16: WriteI16(LoadElement<std::int16_t>(element)); break;
    case ValueType::U16: WriteU16(LoadElement<std::uint16_t>(element)); break;
    case ValueType::HF1: WriteHF1(LoadElement<std::uint16_t>(element)); break;
    case ValueType::HF2: WriteHF2(LoadElement<std::uint32_t>(element)); break;
    case ValueType::HF4: WriteHF4(LoadElement<std::uint64_t>(element)); break;
    case ValueType::FLT: WriteFLT(LoadElement<float>(element)); break;
    case ValueType::I32: WriteI32(LoadElement<std::int32_t>(element)); break;
    case ValueType::U32: WriteU32(LoadElement<std::uint32_t>(element)); break;
    // One byte here, unlike the 32-bit word FormatValue reads for a BOL.
    case ValueType::BOL: WriteBOL(element[0] != 0); break;
    case ValueType::ENM: WriteENM(LoadElement<const char*>(element)); break;
    case ValueType::STR: WriteSTR(LoadElement<const char*>(element)); break;
    case ValueType::I64: WriteI64(LoadElement<std::int64_t>(element)); break;
    case ValueType::U64: WriteU64(LoadElement<std::uint64_t>(element)); break;
    case ValueType::VEC: WriteVEC(LoadElement<Vec4Value>(element)); break;
    case ValueType::MAT:
    {
        float matrix[16];
        std::memcpy(matrix, element, sizeof(matrix));
        WriteMAT(matrix);
        break;
    }
    case ValueType::GID: WriteGID(LoadElement<GuidValue>(element)); break;
    default: break;
    }
}
