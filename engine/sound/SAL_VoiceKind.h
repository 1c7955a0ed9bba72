#pragma once

#include <cstdint>

enum SAL_VoiceKind : std::int32_t
{
    // Not placed in 3D; the only kind that pans.
    SAL_VOICE_PLAIN = 1,
    SAL_VOICE_3D = 2,
    // 3D with a sound cone of its own angles.
    SAL_VOICE_3D_CONE = 3,
    // 3D with a fixed, nearly omnidirectional cone.
    SAL_VOICE_3D_WIDE_CONE = 4,
};
