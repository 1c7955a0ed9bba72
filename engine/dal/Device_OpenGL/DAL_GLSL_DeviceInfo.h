#pragma once

#include <cstdint>

// Feature bits of the GL device.
constexpr std::uint64_t kDAL_GLSL_FeaturePackedVertex = 1;   // GL_ARB_vertex_type_2_10_10_10_rev
constexpr std::uint64_t kDAL_GLSL_FeatureSync = 2;           // GL_ARB_sync
constexpr std::uint64_t kDAL_GLSL_FeatureVertexArrays = 4;   // always on
constexpr std::uint64_t kDAL_GLSL_FeatureBlendPerTarget = 8; // GL_ARB_draw_buffers_blend
constexpr std::uint64_t kDAL_GLSL_FeatureFloatDepth = 16;    // GL_ARB_depth_buffer_float

// Vendor code from the GL_VENDOR text (null gives the unknown vendor).
std::uint32_t DAL_GLSL_VendorFromString(const char* vendor);
// The feature bit an extension name stands for (exact match), else 0.
std::uint64_t DAL_GLSL_FeatureOfExtension(const char* name, std::uint32_t length);
// Feature bits of a single extension string. Words end at blanks and also
// just before a "GL_" that follows without a blank.
std::uint64_t DAL_GLSL_FeaturesOfExtensionString(const char* text);
