#pragma once

#include "core/Vector4.h"

#include <cstdint>

// 0xAARRGGBB to (red, green, blue, alpha), each byte x 1/255.
Vector4 ParticleColorFromARGB(std::uint32_t argb);

// The colour multiplier of everything the drawing code emits; set from the
// owner's colour, limited to 0..1.
const Vector4& GetParticleTint();
void SetParticleTint(const Vector4& colour);
