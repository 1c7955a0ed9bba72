#pragma once

#include "GlHeaders.h"

#include <cstdint>

namespace d3d9 {
class Direct3DDevice9;
}

namespace vitrel {

// GL filtering and wrap modes of one texture, as sampler states.
struct SamplerParameters {
  GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR;
  GLenum magFilter = GL_LINEAR;
  GLenum wrapS = GL_REPEAT;
  GLenum wrapT = GL_REPEAT;
  GLenum wrapR = GL_REPEAT;
};

// Sets the address, min, mip and mag filter states of a stage. Unknown
// values are logged and leave their states; an unknown mag filter ends
// the setting there. Without usable mipmaps the mip filter is none.
void ApplySamplerParameters(d3d9::Direct3DDevice9* device, uint32_t stage,
                            const SamplerParameters& parameters, bool mipmapsUsable);

}  // namespace vitrel
