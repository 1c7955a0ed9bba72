#pragma once

#include "particles/ParticleCurve.h"
#include "particles/ParticleCurveSpline.h"

#include "core/String.h"

#include <cstdint>
#include <vector>

class ParticleEffectData;

// Writes particle effect files (".prt"): whole definitions through Write,
// or item by item for files that need to be laid out by hand.
class ParticleFileWriter
{
public:
    static constexpr bool kReading = false;

    explicit ParticleFileWriter(std::uint16_t minorVersion) : minorVersion_(minorVersion) {}

    // The file of the definition for the minor version; leadingBytes fills
    // the version's first two bytes, which readers ignore.
    static std::vector<std::uint8_t> Write(const ParticleEffectData& data, std::uint16_t minorVersion,
                                           std::uint16_t leadingBytes = 0);

    // The version item: the leading bytes, then the minor version big-endian.
    void Version(std::uint16_t leadingBytes = 0);
    void Int32(std::int32_t value);
    void Float(float value);
    void Byte(std::uint8_t value);
    void Bool(bool value) { Int32(value ? 1 : 0); }
    // Length, then the bytes, NULs included.
    void Text(const String& text);
    void Text(const char* bytes, std::uint32_t length);
    void TextList(const std::vector<String>& list);
    void Curve(const ParticleCurve& curve);
    void Spline(const ParticleCurveSpline& spline);

    std::uint16_t MinorVersion() const { return minorVersion_; }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::uint16_t minorVersion_;
    std::vector<std::uint8_t> bytes_;
};
