#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Texture2D.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "render/ParticleRenderer.h"
#include "render/ParticleVertex.h"
#include "render/Renderer.h"
#include "scene/SceneObject.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/RecordingEffect.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

// The renderer singleton on the Direct3D 11 stand-in with its own render
// path, and effect objects of the recording kind, whose late draw queues
// particles as a particle effect would.
class ParticleFrame : public ::testing::Test
{
protected:
    ParticleFrame()
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        UseRecordingEffects();
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
    }
    ~ParticleFrame() override
    {
        white_.Release();
        DeleteRenderer();
        DestroyVisualEffectManager();
        RecordingEffect::drawLate = nullptr;
        SDL_ResetHints();
    }

    // Starts the renderer without a sky box, its white texture at hand.
    bool Start(std::int32_t pathKind, std::int32_t hdrKind)
    {
        Renderer& renderer = *GetRenderer();
        if (!renderer.Init(64, 32, false, 0, 0, &window_, pathKind, hdrKind, 0, 0, false, 2, false, 1) ||
            renderer.particleRenderer == nullptr || !renderer.particleRenderer->IsReady())
            return false;
        renderer.GetWhiteTexture(white_);
        renderer.GetSky()->skyBoxVisible = false;
        return true;
    }

    // A visible effect object ten units ahead in the given render layer.
    static VisualEffectObject* AddEffect(std::int32_t renderLayer)
    {
        auto* effect = new VisualEffectObject("Particles/Smoke.prt", false, false);
        effect->flags |= SceneObject::kFlagVisible;
        effect->renderLayer = renderLayer;
        effect->localMatrix.rows[3] = {0.0f, 0.0f, 10.0f, 1.0f};
        return effect;
    }

    void QueueQuads(std::int32_t flags, std::uint32_t quads)
    {
        const std::vector<ParticleVertex> corners(std::size_t{quads} * 4);
        GetRenderer()->particleRenderer->AddQuads(white_, flags, corners.data(), quads * 4);
    }

    static DAL_DX11_CommandLog& Log()
    {
        return static_cast<DAL_DX11_Device&>(*GetRenderer()->device).GetCommandLog();
    }

    DAL_HeadlessWindow window_{64, 32};
    RefHolder<DAL_Texture2D> white_;
};
