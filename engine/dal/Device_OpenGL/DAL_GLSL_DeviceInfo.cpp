/*
 * Classifies a GL device from the texts its driver reports. The vendor is told by the start of its
 * name; the extension string is cut into words, each matched against the known names, and the
 * matching bits are or-ed together.
 */
#include "dal/Device_OpenGL/DAL_GLSL_DeviceInfo.h"

#include "dal/DAL_Types.h"

#include <cstring>
#include <string_view>

std::uint32_t DAL_GLSL_VendorFromString(const char* vendor)
{
    if (vendor == nullptr)
        return DAL_VENDOR_UNKNOWN;
    // A case-sensitive prefix test, so "NVIDIA Corporation" matches through its first six
    // characters.
    if (std::strncmp(vendor, "NVIDIA", 6) == 0)
        return DAL_VENDOR_NVIDIA;
    if (std::strncmp(vendor, "ATI", 3) == 0)
        return DAL_VENDOR_AMD;
    if (std::strncmp(vendor, "Intel", 5) == 0)
        return DAL_VENDOR_INTEL;
    return DAL_VENDOR_UNKNOWN;
}

std::uint64_t DAL_GLSL_FeatureOfExtension(const char* name, std::uint32_t length)
{
    const std::string_view word(name, length);
    if (word == "GL_ARB_sync")
        return kDAL_GLSL_FeatureSync;
    if (word == "GL_ARB_vertex_type_2_10_10_10_rev")
        return kDAL_GLSL_FeaturePackedVertex;
    if (word == "GL_ARB_draw_buffers_blend")
        return kDAL_GLSL_FeatureBlendPerTarget;
    if (word == "GL_ARB_depth_buffer_float")
        return kDAL_GLSL_FeatureFloatDepth;
    return 0;
}

std::uint64_t DAL_GLSL_FeaturesOfExtensionString(const char* text)
{
    if (text == nullptr)
        return 0;
    std::uint64_t features = 0;
    const char* wordStart = text;
    for (const char* at = text;; ++at)
    {
        const bool atEnd = *at == '\0' || *at == ' ';
        // "GL_ARB_syncGL_ARB_draw_buffers_blend" is cut before the second "GL_" and gives 2 | 8 =
        // 10.
        const bool glueBefore = at != wordStart && std::strncmp(at, "GL_", 3) == 0;
        if (atEnd || glueBefore)
        {
            features |= DAL_GLSL_FeatureOfExtension(wordStart, static_cast<std::uint32_t>(at - wordStart));
            if (*at == '\0')
                break;
            // A blank is skipped but a glued "GL_" belongs to the next word.
            wordStart = atEnd ? at + 1 : at;
        }
    }
    return features;
}
