/*
 * Serialises a particle effect into a growing byte vector. Write fixes the order of the file:
 * version, name, globals, three counted record lists and the bounds, while ParticleRecordLayout
 * decides the fields of the globals and of each record and calls back into the item methods. Apart
 * from the big-endian version, numbers pass through Int32 and end up little-endian.
 */
#include "tools/ParticleFileWriter.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleRecordLayout.h"

#include "core/ByteOrder.h"

#include <cstring>

namespace
{
template <typename Record, typename WriteFields>
void WriteRecords(ParticleFileWriter& writer, const std::vector<RefHolder<Record>>& list, WriteFields writeFields)
{
    writer.Int32(static_cast<std::int32_t>(list.size()));
    for (const RefHolder<Record>& record : list)
    {
        // The layout function gets a copy of the fields, so it never works on the effect's own
        // record.
        typename Record::Fields fields = *record;
        writeFields(writer, fields);
    }
}
} // namespace

std::vector<std::uint8_t> ParticleFileWriter::Write(const ParticleEffectData& data, std::uint16_t minorVersion,
                                                    std::uint16_t leadingBytes)
{
    ParticleFileWriter writer(minorVersion);
    writer.Version(leadingBytes);
    writer.Text(data.name);
    ParticleEffectGlobals globals = data.globals;
    ParticleRecordLayout::Globals(writer, globals);
    WriteRecords(writer, data.emitters, ParticleRecordLayout::Emitter<ParticleFileWriter>);
    WriteRecords(writer, data.modelEmitters, ParticleRecordLayout::ModelEmitter<ParticleFileWriter>);
    WriteRecords(writer, data.entries, ParticleRecordLayout::Entry<ParticleFileWriter>);
    // The bounds close the file with two corners of four floats, 32 bytes in all.
    for (const Vector4& corner : {data.boundsMin, data.boundsMax})
    {
        writer.Float(corner.x);
        writer.Float(corner.y);
        writer.Float(corner.z);
        writer.Float(corner.w);
    }
    return writer.bytes_;
}

void ParticleFileWriter::Version(std::uint16_t leadingBytes)
{
    std::uint8_t bytes[4];
    ByteOrder::StoreBigEndian(leadingBytes, bytes);
    // Minor version 5 with leading bytes 0xFFFF gives FF FF 00 05.
    ByteOrder::StoreBigEndian(minorVersion_, bytes + 2);
    bytes_.insert(bytes_.end(), bytes, bytes + 4);
}

void ParticleFileWriter::Int32(std::int32_t value)
{
    std::uint8_t bytes[4];
    ByteOrder::StoreLittleEndian(static_cast<std::uint32_t>(value), bytes);
    bytes_.insert(bytes_.end(), bytes, bytes + 4);
}

void ParticleFileWriter::Float(float value)
{
    std::uint32_t bits;
    // Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and is stored as
    // 00 00 80 3F.
    std::memcpy(&bits, &value, sizeof bits);
    Int32(static_cast<std::int32_t>(bits));
}

void ParticleFileWriter::Byte(std::uint8_t value)
{
    bytes_.push_back(value);
}

void ParticleFileWriter::Text(const String& text)
{
    Text(text.CStr(), text.Length());
}

void ParticleFileWriter::Text(const char* bytes, std::uint32_t length)
{
    // An empty text is just a zero length, with no terminator after it.
    Int32(static_cast<std::int32_t>(length));
    bytes_.insert(bytes_.end(), bytes, bytes + length);
}

void ParticleFileWriter::TextList(const std::vector<String>& list)
{
    Int32(static_cast<std::int32_t>(list.size()));
    // The second value is not read; the count once more, as a capacity.
    Int32(static_cast<std::int32_t>(list.size()));
    for (const String& text : list)
        Text(text);
}

void ParticleFileWriter::Curve(const ParticleCurve& curve)
{
    Int32(static_cast<std::int32_t>(curve.samples.size()));
    // The count is written twice, as in TextList. Three samples make 4 + 4 + 12 + 1 + 4 = 25
    // bytes.
    Int32(static_cast<std::int32_t>(curve.samples.size()));
    for (float sample : curve.samples)
        Float(sample);
    // One byte here, unlike Bool, which takes four.
    Byte(curve.isConstant);
    Float(curve.constantValue);
}

void ParticleFileWriter::Spline(const ParticleCurveSpline& spline)
{
    Int32(static_cast<std::int32_t>(spline.keys.size()));
    Int32(static_cast<std::int32_t>(spline.keys.size()));
    for (const ParticleSplineKey& key : spline.keys)
    {
        for (float value : key.values)
            Float(value);
    }
    Text(spline.name);
}
