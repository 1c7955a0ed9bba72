#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Commandbuffer.h"
#include "dal/DAL_Texture2D.h"
#include "dal/DAL_Types.h"

#include <cstdint>
#include <functional>

class PlanarShadows;
class Renderer;
class ShadowMaps;

// The calls both scene paths make the same way: the frame's reflection
// flag, the sky, the particle passes and the sun's flares, drawn with the
// renderer's current camera into the begun framebuffer.
class ScenePathSteps
{
public:
    ScenePathSteps(Renderer& renderer, const RefHolder<DAL_Commandbuffer>& commandBuffer)
        : renderer_(renderer), commandBuffer_(commandBuffer)
    {
    }

    // The side of the square reflection targets at a quality level.
    static std::uint32_t ReflectionSize(std::int32_t quality);
    // Takes the command buffer unless the calling thread owns it already
    // (ownedAlready), then the frame's first steps: the reflection flag, the
    // sky's cube map, each reflection plane while reflections are active,
    // and the planar-shadow casters. False when the buffer cannot be taken.
    bool StartFrame(bool& ownedAlready, const std::function<void(std::uint32_t)>& renderReflection,
                    PlanarShadows* planarShadows) const;
    // Resets the pipeline state and gives back a buffer StartFrame took.
    void EndFrame(bool ownedAlready) const;
    // Sets the renderer's reflections-active flag: true when any reflection
    // plane holds a render item this frame.
    bool FlagReflections() const;
    void DrawSky(bool highQuality) const;
    // The effects of the normal or background layer through the particle
    // renderer; linearDepth softens particles against the scene.
    void DrawParticles(bool normal, bool background, const RefHolder<DAL_Texture2D>& linearDepth,
                       const ShadowMaps* shadowMaps) const;
    // The sun's flares when the sky asks for them.
    void DrawFlares() const;
    DAL_Colour ClearColour() const;
    bool SkyBoxVisible() const;
    bool HasBackgroundLayer() const;

private:
    Renderer& renderer_;
    const RefHolder<DAL_Commandbuffer>& commandBuffer_;
};
