#pragma once

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Camera.h"
#include "render/Renderer.h"
#include "scene/Light.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

// A started renderer on the Direct3D 11 stand-in (or on GL) whose camera
// sits at the origin looking down -z (its view is the identity) with a 90
// degree view, near 0.1 and far 4096.
class LightScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        DAL_Device::SetRequestedType(DeviceKind());
        GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
        ASSERT_TRUE(GetRenderer()->Init(64, 64, false, 0, 0, &window_, Renderer::kPathForward, Renderer::kHdrNone, 0, 0,
                                        false, 2, false, 1));
        renderer_ = GetRenderer();
        camera_ = renderer_->camera;
        PlaceCamera({0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f});
    }
    void TearDown() override
    {
        DeleteRenderer();
        SDL_ResetHints();
    }

    // The device the renderer starts on.
    virtual std::uint32_t DeviceKind() const { return DAL_DEVICE_DX11; }

    void PlaceCamera(const Vector4& position, const Vector4& direction)
    {
        camera_->position = position;
        camera_->direction = direction;
        camera_->up = {0.0f, 1.0f, 0.0f, 0.0f};
        camera_->dirty = true;
    }

    // A light of range 10 and near 2 at position, its axis along +z unless
    // given: a spot of cone 15..35 degrees, shadowless, white.
    static std::unique_ptr<Light> MakeLight(std::int32_t type, const Vector4& position, float range = 10.0f,
                                            float outerAngle = 35.0f)
    {
        auto light = std::make_unique<Light>(Vector4{}, Vector4{1.0f, 1.0f, 1.0f, 1.0f}, Vector4{}, type, 15.0f,
                                             outerAngle, 2.0f, range, false, 0.0f);
        light->localMatrix.rows[3] = {position.x, position.y, position.z, 1.0f};
        light->UpdateTransform();
        return light;
    }

    DAL_HeadlessWindow window_{64, 64};
    Renderer* renderer_ = nullptr;
    Camera* camera_ = nullptr;
};

inline void ExpectVectorNear(const Vector4& actual, const Vector4& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}
