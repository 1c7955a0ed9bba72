#pragma once

#include "particles/ParticleCurve.h"
#include "particles/ParticleCurveSpline.h"
#include "particles/ParticleStreamReader.h"

#include <cstdint>
#include <vector>

// Reads the items of ParticleRecordLayout from a stream reader.
class ParticleFieldReader
{
public:
    static constexpr bool kReading = true;

    explicit ParticleFieldReader(ParticleStreamReader& reader) : reader_(reader) {}

    std::uint16_t MinorVersion() const { return reader_.GetMinorVersion(); }
    void Int32(std::int32_t& value) { value = reader_.ReadInt32(); }
    void Float(float& value) { value = reader_.ReadFloat(); }
    void Bool(bool& value) { value = reader_.ReadBool(); }
    void Text(String& text) { reader_.ReadString(text); }
    void TextList(std::vector<String>& list) { reader_.ReadStringList(list); }
    void Curve(ParticleCurve& curve);
    // The keys are read past and dropped; the name is kept.
    void Spline(ParticleCurveSpline& spline);

private:
    ParticleStreamReader& reader_;
};
