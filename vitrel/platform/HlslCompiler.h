#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace d3d9 {

// Shader model 2 and 3 HLSL through the glslang HLSL front end in its
// Direct3D 9 compatible mode (sampler2D, tex2D and the old semantics).
class HlslCompiler {
 public:
  // One uniform the shader reads, as the front end reflects it.
  struct Uniform {
    std::string name;
    int glType;
    uint32_t elements;
  };
  struct Result {
    bool ok = false;
    // The front end's errors and warnings, as it words them.
    std::string messages;
    // SPIR-V words of the shader.
    std::vector<uint32_t> code;
    std::vector<Uniform> uniforms;
    // Whether the code takes screen-space derivatives.
    bool derivatives = false;
  };

  // A text nested deeper than NestingLimit allows is refused before the
  // front end sees it.
  static Result Compile(const std::string& text, const char* entryPoint, bool pixelShader);
};

}  // namespace d3d9
