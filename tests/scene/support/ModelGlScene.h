#pragma once

#include "TempFolder.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Camera.h"
#include "render/LightAssignment.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "scene/ModelManager.h"
#include "scene/SceneObject.h"
#include "support/DemoScene.h"
#include "support/GoldenImage.h"
#include "tools/ModelSamples.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

// The renderer on headless GL over a resource root holding the generated
// cube as "Models/Cube.mod" and the texture "cube.png"; the material
// effects come from the built-in table.
class ModelGlScene : public ::testing::Test
{
protected:
    static constexpr std::uint32_t kFrameWidth = DemoScene::kWidth;
    static constexpr std::uint32_t kFrameHeight = DemoScene::kHeight;

    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        ASSERT_TRUE(DemoScene::WriteFiles(folder_.PathOf("")));

        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        renderer_ = GetRenderer();
        renderer_->bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(renderer_->Init(kFrameWidth, kFrameHeight, false, 0, 0, &window_, scenePath_, hdrKind_, 0, 0, false,
                                    2, false, 1));
        renderer_->camera->aspect = static_cast<float>(kFrameWidth) / kFrameHeight;
        renderer_->camera->dirty = true;
    }

    void TearDown() override
    {
        DeleteRenderer();
        DestroyModelManager();
        MaterialManager::Destroy();
        SDL_ResetHints();
    }

    // Writes the model with every part drawn lit through "cube.png".
    void WriteModel(const char* name, ModelSamples::Model model)
    {
        ASSERT_TRUE(DemoScene::WriteLitModel(folder_.PathOf(name), std::move(model)));
    }

    // One frame's scene steps for the objects in order, the lights' sets
    // for the items the camera sees, then the solid forward pass of the
    // queued items into the back buffer cleared to black.
    GoldenImage::Picture DrawFrame(const std::vector<SceneObject*>& objects)
    {
        MaterialManager& manager = MaterialManager::Instance();
        renderer_->Tick(1.0);
        manager.BeginFrame();
        std::size_t lights = 0;
        for (SceneObject* object : objects)
        {
            object->Update();
            object->UpdateTransform();
            object->Render();
            lights += object->GetType() == SceneObject::kLight ? 1 : 0;
        }
        manager.SortItems();
        renderer_->camera->Update();
        renderer_->CullRenderItems(RenderItem::kMainView, renderer_->camera->viewProjectionMatrix);
        EXPECT_EQ(renderer_->lights.size(), lights);
        AssignLightSets(renderer_->lightSets, renderer_->lights, false);
        const RefHolder<DAL_Commandbuffer>& context = renderer_->context;
        EXPECT_TRUE(context->Acquire());
        context->BeginBackbuffer(0, true, true, false, 1.0f, 0, DAL_Colour{});
        context->SetViewport(
            DAL_Rect{0, static_cast<std::int32_t>(kFrameWidth), 0, static_cast<std::int32_t>(kFrameHeight)}, 0.0f,
            1.0f);
        EXPECT_TRUE(manager.RenderForward(context, RenderItem::kMainView, true, false, false));
        context->EndFramebuffer();
        manager.EndFrame();
        renderer_->lights.clear();
        const GoldenImage::Picture picture = ReadBackbuffer();
        context->Unacquire();
        return picture;
    }

    // A whole frame of the renderer at the clock: the scene through the
    // scene path and the HDR stage onto the back buffer.
    GoldenImage::Picture RenderFrame(double clock = 1.0)
    {
        renderer_->Tick(clock);
        renderer_->Update();
        renderer_->Render(nullptr, false, false, nullptr);
        return ReadBackbuffer();
    }

    // The back buffer, top row first.
    GoldenImage::Picture ReadBackbuffer()
    {
        constexpr std::size_t kRowBytes = std::size_t{kFrameWidth} * 4;
        std::vector<std::uint8_t> bottomUp(kRowBytes * kFrameHeight);
        EXPECT_TRUE(renderer_->device->ReadBackbuffer(bottomUp.data(), kFrameWidth, kFrameHeight, kRowBytes));
        GoldenImage::Picture picture{kFrameWidth, kFrameHeight, std::vector<std::uint8_t>(bottomUp.size())};
        for (std::size_t row = 0; row < kFrameHeight; ++row)
            std::memcpy(&picture.rgba[row * kRowBytes], &bottomUp[(kFrameHeight - 1 - row) * kRowBytes], kRowBytes);
        return picture;
    }

    // The scene path and HDR kind the renderer starts with.
    std::int32_t scenePath_ = Renderer::kPathForward;
    std::int32_t hdrKind_ = 1;
    TempFolder folder_;
    DAL_HeadlessWindow window_{kFrameWidth, kFrameHeight};
    Renderer* renderer_ = nullptr;
};
