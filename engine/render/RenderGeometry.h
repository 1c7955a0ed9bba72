#pragma once

#include <cstdint>

class DAL_Commandbuffer;

// The mesh a draw record draws: the scene's mesh buffers implement it, so
// the material system draws and instances them without knowing the scene.
class RenderGeometry
{
public:
    // The whole mesh as a triangle list, instanced above one instance.
    virtual void Draw(DAL_Commandbuffer& commands, std::uint32_t instanceCount) const = 0;

    // Draw records of equal meshes are instanced only when this is set.
    bool instancing = true;

protected:
    ~RenderGeometry() = default;
};
