#include "CodecReads.h"
#include "FuzzReaders.h"

#include "core/MemoryStream.h"
#include "core/TextValueReader.h"

#include <cstring>
#include <vector>

namespace
{
// The two-call text read: the length the peek gives must take the line.
void ReadText(TextValueReader& reader, bool tagged, bool asEnum)
{
    std::uint32_t length = 0;
    if (!(asEnum ? reader.ReadENM(nullptr, length) : reader.ReadSTR(nullptr, length)))
        return;
    if (length == 0)
        FuzzFailure("a peeked text has no room for its NUL");
    std::vector<char> text(length, '#');
    if (!(asEnum ? reader.ReadENM(text.data(), length) : reader.ReadSTR(text.data(), length)))
        FuzzFailure("a text did not fit the length its peek gave");
    const std::size_t copied = std::strlen(text.data());
    if (tagged ? copied >= length : copied != length - 1)
        FuzzFailure("a text's length differs from its peek");
}

void ReadOne(TextValueReader& reader, ValueType type, bool tagged)
{
    switch (type)
    {
    case ValueType::CHR: reader.ReadCHR(); break;
    case ValueType::BYT: reader.ReadBYT(); break;
    case ValueType::I16: reader.ReadI16(); break;
    case ValueType::U16: reader.ReadU16(); break;
    case ValueType::HF1: reader.ReadHF1(); break;
    case ValueType::HF2:
    {
        std::uint16_t halves[2];
        reader.ReadHF2(halves);
        break;
    }
    case ValueType::HF4:
    {
        std::uint16_t halves[4];
        reader.ReadHF4(halves);
        break;
    }
    case ValueType::FLT: reader.ReadFLT(); break;
    case ValueType::I32: reader.ReadI32(); break;
    case ValueType::U32: reader.ReadU32(); break;
    case ValueType::BOL: reader.ReadBOL(); break;
    case ValueType::ENM: ReadText(reader, tagged, true); break;
    case ValueType::STR: ReadText(reader, tagged, false); break;
    case ValueType::I64: reader.ReadI64(); break;
    case ValueType::U64: reader.ReadU64(); break;
    case ValueType::VEC:
    {
        Vec4Value value;
        reader.ReadVEC(value);
        break;
    }
    case ValueType::MAT:
    {
        float values[16];
        reader.ReadMAT(values);
        break;
    }
    case ValueType::GID:
    {
        GuidValue value;
        reader.ReadGID(value);
        break;
    }
    case ValueType::Unknown:
    {
        // Stands for the array read of two texts into small buffers.
        char first[8];
        char second[8];
        TextReadBuffer buffers[2] = {{first, sizeof(first)}, {second, sizeof(second)}};
        reader.ReadArray(ValueType::STR, buffers, 2, sizeof(buffers));
        break;
    }
    }
}

// The first byte chooses the tagged form (bit 0) and the line limit (the
// other bits; 0 keeps the default), the second the first read; the rest is
// read line by line as values of every type in turn, and as an array of
// texts, until the reader fails. Returns the number of reads.
std::uint32_t ReadTextValues(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const bool tagged = (data[0] & 1) != 0;
    MemoryStream stream;
    if (!OpenBytes(stream, data + 2, size - 2))
        return 0;
    TextValueReader reader(&stream);
    reader.SetTagged(tagged);
    if (data[0] >> 1 != 0)
        reader.SetLineLimit(data[0] >> 1);
    std::uint32_t values = 0;
    for (std::uint32_t type = data[1]; !reader.HasFailed(); ++type, ++values)
        ReadOne(reader, static_cast<ValueType>(type % kValueTypeCount), tagged);
    return values;
}

const FuzzReaderRegistration textValueReaderRegistration("TextValueReader", ReadTextValues);
} // namespace
