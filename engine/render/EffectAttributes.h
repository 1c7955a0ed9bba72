#pragma once

#include <cstdint>

class XmlNode;

// Attribute reads of effect documents. Integers read as "%d" does (decimal
// only, so "0x10" reads 0), reals as "%lf" does, both in the C locale; a
// missing attribute, or one where no number starts, leaves the value as it
// was.
struct EffectAttributes
{
    // Null when the element has no such attribute.
    static const char* Text(const XmlNode& element, const char* name);
    static bool ReadInt(const XmlNode& element, const char* name, std::int32_t& value);
    static bool ReadReal(const XmlNode& element, const char* name, float& value);
    // "%f, %f, %f, %f": the values read before the first that does not
    // read are stored; the count read is returned.
    static std::uint32_t ReadRealList(const XmlNode& element, const char* name, float* values, std::uint32_t count);
};
