/*
 * Checks how GL vendor and extension texts become numbers: a vendor text gives one code, an
 * extension name gives one feature bit. Bits are reached by two routes, a single name with an
 * explicit length or one long string whose bits are ORed together, and both must agree on a name.
 * Matching is case-sensitive, and null or empty text has a defined answer.
 */
#include "dal/DAL_Types.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(DeviceInfoTest, VendorFromTheVendorText)
{
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"NVIDIA Corporation", 0x10}, {"ATI Technologies Inc.", 9}, {"Intel", 0x11},        {"Intel Open Source", 0x11},
        {"Mesa/X.org", 1},           {"AT", 1},                    {"nvidia corporation", 1}, {"", 1},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(DAL_GLSL_VendorFromString(text), code) << text;
    EXPECT_EQ(DAL_GLSL_VendorFromString(nullptr), static_cast<std::uint32_t>(DAL_VENDOR_UNKNOWN));
}

TEST(DeviceInfoTest, ExtensionNamesMatchWhole)
{
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"GL_ARB_sync", 2},
        {"GL_ARB_vertex_type_2_10_10_10_rev", 1},
        {"GL_ARB_draw_buffers_blend", 8},
        {"GL_ARB_depth_buffer_float", 16},
        {"GL_ARB_sync2", 0},
        {"gl_arb_sync", 0},
    };
    for (const auto& [name, bit] : cases)
        EXPECT_EQ(DAL_GLSL_FeatureOfExtension(name, static_cast<std::uint32_t>(std::strlen(name))), bit) << name;
}

TEST(DeviceInfoTest, SingleExtensionStringSplitsAtBlanksAndGluedNames)
{
    // Glued names both count, so the first row gives 2 | 16 = 18. A leading X does not hide
    // GL_ARB_sync, but a trailing _extra makes it another name and gives 0.
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"GL_ARB_syncGL_ARB_depth_buffer_float", 2 | 16},
        {"GL_EXT_foo GL_ARB_draw_buffers_blend  GL_ARB_sync", 8 | 2},
        {"GL_ARB_vertex_type_2_10_10_10_rev", 1},
        {"", 0},
        {"XGL_ARB_sync", 2},
        {"GL_ARB_sync_extra", 0},
    };
    for (const auto& [text, bits] : cases)
        EXPECT_EQ(DAL_GLSL_FeaturesOfExtensionString(text), bits) << text;
    EXPECT_EQ(DAL_GLSL_FeaturesOfExtensionString(nullptr), 0u);
}
