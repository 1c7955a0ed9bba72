#pragma once

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/EffectManager.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "scene/SceneObject.h"
#include "support/GlobalRendererTeardown.h"
#include "tools/ModelSamples.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

// A started renderer on the Direct3D 11 stand-in (or on the device, back
// buffer and render path a fixture chooses before SetUp), inside a begun frame,
// whose camera sits at the origin looking along +z, with the model manager
// building parts on the renderer's device from generated model documents under a
// temporary resource root. The renderer's shutdown deletes the objects a
// test leaves.
class ModelScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        DAL_Device::SetRequestedType(deviceKind_);
        GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
        window_.Resize(backBufferWidth_, backBufferHeight_, false);
        ASSERT_TRUE(GetRenderer()->Init(backBufferWidth_, backBufferHeight_, false, 0, 0, &window_, renderPath_, 1, 0,
                                        0, false, 2, false, 1));
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        GetRenderer()->Tick(1.0);
    }

    void TearDown() override { StopGlobalRenderer(); }

    void WriteModel(const std::string& name, const ModelSamples::Model& model)
    {
        std::filesystem::create_directories(std::filesystem::path(folder_.PathOf(name)).parent_path());
        folder_.Write(name, ModelSamples::SaveModel(model, MeshSamples::Form::Binary));
    }

    // A shown object of the model at a place, loaded, updated and placed.
    template <typename Kind>
    static Kind* Place(const char* name, const Vector4& position)
    {
        auto* object = new Kind(name, false, false);
        object->flags |= SceneObject::kFlagVisible;
        object->localMatrix.rows[3] = {position.x, position.y, position.z, 1.0f};
        object->Update();
        object->UpdateTransform();
        return object;
    }

    std::uint32_t deviceKind_ = DAL_DEVICE_DX11;
    std::int32_t backBufferWidth_ = 64;
    std::int32_t backBufferHeight_ = 64;
    std::int32_t renderPath_ = Renderer::kPathForward;
    TempFolder folder_;
    DAL_HeadlessWindow window_{64, 64};
};
