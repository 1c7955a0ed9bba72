#pragma once

#include "core/VectorMath.h"
#include "tools/ModelSamples.h"

#include <cstdint>
#include <string>

class Light;
class ModelObject;
class Renderer;

// The demo scene of the frame pictures and the scene demo: the generated
// textured cube above a flattened copy of it as ground, casting its planar
// shadow onto it, lit by an omni light and by a spot light with its shaft,
// under the sky dome. Its files live under a resource root; its objects
// belong to the renderer once shown.
namespace DemoScene
{
constexpr std::uint32_t kWidth = 256;
constexpr std::uint32_t kHeight = 144;

// Writes the model document with every part drawn lit through "cube.png".
bool WriteLitModel(const std::string& path, ModelSamples::Model model);
// "Textures/cube.png" (2 × 2 texels of four colours) and "Models/Cube.mod"
// under the root folder, which must exist.
bool WriteFiles(const std::string& root);

// The cube turned to show three faces, in front of the camera, its texture
// loaded.
ModelObject* ShowCube();
// A shadowless light at position looking along forward (which an omni
// light ignores), shown in the scene.
Light* ShowLight(std::int32_t type, const Vector4& colour, const Vector4& position, const Vector4& forward,
                 float outerAngle);
// The whole scene, and the camera looking down at it.
void Show(Renderer& renderer);
} // namespace DemoScene
