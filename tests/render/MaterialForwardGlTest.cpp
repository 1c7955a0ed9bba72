/*
 * Draws two lit quads through the material manager's forward pass on a GL device, reads the back
 * buffer and compares single pixels with a lighting formula worked out on the CPU. The fixture
 * starts the renderer, and its helpers build the inputs in turn: a texture on disk, a binding that
 * uses it, quads, and the render items that point at them. DrawForward then queues the items,
 * sorts, draws and returns the picture. The sky's parameters are set before that draw, as the
 * expected colours come from the same values.
 */
#include "TempFolder.h"
#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/Camera.h"
#include "render/MaterialBinding.h"
#include "render/MaterialDesc.h"
#include "render/MaterialManager.h"
#include "render/RenderItem.h"
#include "render/Renderer.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/MeshBuffer.h"
#include "scene/PackedDirection.h"
#include "support/GoldenImage.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>

namespace
{
// Shared by the window, the viewport and the read-back, which have to agree. At 32, clip x from -1
// to 0 covers columns 0 to 15 and 0 to 1 covers columns 16 to 31.
constexpr std::int32_t kMaterialGlEdge = 32;

// The program's renderer started on headless GL over a resource root that
// holds only the textures the test writes: the material effects come from
// the built-in table. The camera's matrices are the identity, so meshes are
// given in clip space.
class MaterialForwardGlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The override priority makes this win over an SDL_VIDEODRIVER variable in the
        // environment, so the test needs no real display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::filesystem::create_directories(folder_.PathOf("Textures/mat"));
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        DAL_Device::SetRequestedType(DAL_DEVICE_GLSL);
        renderer_ = GetRenderer();
        renderer_->bootImageSleep = [](std::chrono::milliseconds) {};
        // A failed start is fatal because the lines below use the renderer's camera. GoogleTest
        // then skips the test body but still runs TearDown.
        ASSERT_TRUE(renderer_->Init(kMaterialGlEdge, kMaterialGlEdge, false, 0, 0, &window_, Renderer::kPathForward, 1,
                                    0, 0, false, 2, false, 1));
        Camera& camera = *renderer_->camera;
        camera.position = {0.0f, 0.0f, 5.0f, 1.0f};
        // The inverses are set along with the matrices themselves; the identity is its own
        // inverse, so the six stay consistent.
        for (Matrix4* matrix : {&camera.viewMatrix, &camera.projectionMatrix, &camera.viewProjectionMatrix,
                                &camera.inverseViewMatrix, &camera.inverseProjectionMatrix,
                                &camera.inverseViewProjectionMatrix})
            *matrix = IdentityMatrix();
        camera.dirty = false;
    }

    // The quads were made on the renderer's device, so the references held here are dropped before
    // the renderer is deleted.
    void TearDown() override
    {
        meshes_.clear();
        DeleteRenderer();
        MaterialManager::Destroy();
        SDL_ResetHints();
    }

    // A texture file of one colour under "Textures/".
    void WriteTexture(const char* name, const std::uint8_t (&rgba)[4])
    {
        // Four equal texels of four bytes fill the 2 x 2 picture. With one colour throughout,
        // neither filtering nor the texture coordinates can change what is sampled.
        GoldenImage::Picture picture{2, 2, {}};
        for (int texel = 0; texel < 4; ++texel)
            picture.rgba.insert(picture.rgba.end(), rgba, rgba + 4);
        // The assertion leaves only this helper: a failed write marks the test as failed, but the
        // calling test runs on.
        ASSERT_TRUE(GoldenImage::WritePng(folder_.PathOf((std::string("Textures/") + name).c_str()), picture));
    }

    // A "Diffuse" material of the texture with no specular highlight, so
    // that the sun and the ambient light alone shade it.
    RefHolder<MaterialBinding> DiffuseMaterial(const char* texture)
    {
        MaterialDesc desc("Diffuse.efo", 1, 0.0f);
        desc.SetTextureName(0, texture);
        MaterialTweak noHighlight;
        const float black[4] = {};
        noHighlight.SetValue("IN_SpecularColor", MaterialTweakType::kFloat4, black);
        desc.GetTweaks().push_back(noHighlight);
        // Taken last, once the texture name and the tweak are part of the description.
        desc.ComputeHash();
        return MaterialManager::Instance().GetBinding(desc, desc, true);
    }

    // A quad from x0 to x1 over the whole height at depth 0.5 with one
    // normal, wound both ways so that culling keeps one of each pair.
    MeshBuffer* Quad(float x0, float x1, const Vector4& normal)
    {
        const float corners[6][2] = {{x0, -1}, {x1, -1}, {x1, 1}, {x0, -1}, {x1, 1}, {x0, 1}};
        const std::uint32_t direction =
            StoreDirection(PackNormal(normal.x, normal.y, normal.z), GetDirectionStorage());
        auto mesh = RefHolder<MeshBuffer>::Adopt(new MeshBuffer(*renderer_->device, 12, 0, FVF_NORMAL | FVF_TEXCOORD0,
                                                                1, 0, RefHolder<DAL_VertexDeclaration>(), 0));
        auto* bytes = static_cast<std::uint8_t*>(mesh->LockVertices(true));
        for (int vertex = 0; vertex < 12; ++vertex)
        {
            // The second six vertices walk the corners backwards, 6 taking corner 5 and 11 taking
            // corner 0, which reverses the winding of both triangles.
            const float* corner = corners[vertex < 6 ? vertex : 11 - vertex];
            const float record[3] = {corner[0], corner[1], 0.5f};
            const float uv[2] = {(corner[0] + 1) / 2, (corner[1] + 1) / 2};
            std::uint8_t* at = bytes + static_cast<std::ptrdiff_t>(vertex) * mesh->GetStride();
            std::memcpy(at, record, sizeof record);
            // The three position floats fill bytes 0 to 11 and the packed normal bytes 12 to 15,
            // so the texture coordinates start at 16. These offsets have to match the layout the
            // vertex format flags ask for.
            std::memcpy(at + 12, &direction, sizeof direction);
            std::memcpy(at + 16, uv, sizeof uv);
        }
        mesh->UnlockVertices(12);
        // This reference keeps the returned raw pointer valid until TearDown clears the list.
        meshes_.push_back(mesh);
        return mesh.Get();
    }

    RenderItem& LitItem(const MeshBuffer* mesh)
    {
        RenderItem& item = items_.emplace_back();
        item.flags = RenderItem::kMainView | RenderItem::kDefaultLight;
        item.geometry = mesh;
        item.layer = 4;
        item.world = IdentityMatrix();
        return item;
    }

    // The solid forward pass of one frame over the items, into the back
    // buffer cleared to black; RGBA bytes, top row first.
    std::vector<std::uint8_t> DrawForward(MaterialBinding& binding, const std::vector<RenderItem*>& items)
    {
        MaterialManager& manager = MaterialManager::Instance();
        // Starting a frame empties what the last one queued, so the items are queued after it.
        manager.BeginFrame();
        for (RenderItem* item : items)
            binding.QueueItem(item);
        manager.SortItems();
        const RefHolder<DAL_Commandbuffer>& context = renderer_->context;
        EXPECT_TRUE(context->Acquire());
        context->BeginBackbuffer(0, true, true, false, 1.0f, 0, DAL_Colour{});
        context->SetViewport(DAL_Rect{0, kMaterialGlEdge, 0, kMaterialGlEdge}, 0.0f, 1.0f);
        EXPECT_TRUE(manager.RenderForward(context, RenderItem::kMainView, true, false, false));
        context->EndFramebuffer();
        manager.EndFrame();
        constexpr std::size_t kRowBytes = std::size_t{kMaterialGlEdge} * 4;
        std::vector<std::uint8_t> bottomUp(kRowBytes * kMaterialGlEdge);
        EXPECT_TRUE(
            renderer_->device->ReadBackbuffer(bottomUp.data(), kMaterialGlEdge, kMaterialGlEdge, kRowBytes));
        context->Unacquire();
        std::vector<std::uint8_t> topDown(bottomUp.size());
        // The read-back starts with the bottom row, so row 0 of the result is copied from row 31.
        for (std::size_t row = 0; row < kMaterialGlEdge; ++row)
            std::memcpy(&topDown[row * kRowBytes], &bottomUp[(kMaterialGlEdge - 1 - row) * kRowBytes], kRowBytes);
        return topDown;
    }

    TempFolder folder_;
    // Init receives this window's address; TearDown deletes the renderer before the members are
    // destroyed, so the window outlives it.
    DAL_HeadlessWindow window_{kMaterialGlEdge, kMaterialGlEdge};
    Renderer* renderer_ = nullptr;
    std::vector<RefHolder<MeshBuffer>> meshes_;
    // Growing a deque at its end leaves references to its elements valid, so a test can hold
    // several items at once.
    std::deque<RenderItem> items_;
};

// A plain power of 2.2, not the piecewise sRGB curve: a stored 200 / 255 becomes about 0.586.
double Linear(double stored)
{
    return std::pow(stored, 2.2);
}

::testing::AssertionResult PixelIs(const std::vector<std::uint8_t>& rgba, int x, int y,
                                   const std::vector<double>& expected)
{
    // Four bytes a pixel, rows from the top: pixel (8, 16) starts at (16 x 32 + 8) x 4 = 2080.
    const std::size_t at = (static_cast<std::size_t>(y) * kMaterialGlEdge + static_cast<std::size_t>(x)) * 4;
    for (std::size_t channel = 0; channel < 4; ++channel)
    {
        const double want = expected[channel] * 255.0;
        // Rounding to a whole byte alone can cost 0.5, so this leaves one further step of slack.
        if (std::abs(rgba[at + channel] - want) > 1.5)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") channel " << channel << " is "
                                                 << int{rgba[at + channel]} << ", expected " << want;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(MaterialForwardGlTest, TwoItemsLitByTheSkysSunShadeTheirTextureByTheirAngleToIt)
{
    const std::uint8_t texel[4] = {200, 100, 50, 255};
    WriteTexture("mat/diffuse.png", texel);
    SkyParameters parameters;
    // The direction is the way the light travels, so a normal along +z faces the sun with N.L = 1.
    parameters.sunDirection = {0.0f, 0.0f, -1.0f, 0.0f};
    parameters.sunColor = {0.6f, 0.5f, 0.4f, 0.0f};
    parameters.ambientColor = {0.2f, 0.3f, 0.1f, 0.0f};
    renderer_->GetSky()->SetParameters(parameters);

    const RefHolder<MaterialBinding> binding = DiffuseMaterial("mat/diffuse.png");
    ASSERT_TRUE(binding->GetTexture(0));
    ASSERT_TRUE(binding->GetTexture(0)->WaitReady());
    // The left item faces the sun, the right one turns 0.8 of its face
    // towards it.
    RenderItem& facing = LitItem(Quad(-1.0f, 0.0f, {0.0f, 0.0f, 1.0f, 0.0f}));
    RenderItem& turned = LitItem(Quad(0.0f, 1.0f, {0.6f, 0.0f, 0.8f, 0.0f}));
    const std::vector<std::uint8_t> rgba = DrawForward(*binding, {&facing, &turned});

    // (sun x N.L + ambient) x texture, every colour in linear space.
    std::vector<double> left(4, 1.0);
    // The loop below fills three channels only, so alpha stays at 1 and is expected as 255.
    std::vector<double> right(4, 1.0);
    const float sun[3] = {parameters.sunColor.x, parameters.sunColor.y, parameters.sunColor.z};
    const float ambient[3] = {parameters.ambientColor.x, parameters.ambientColor.y, parameters.ambientColor.z};
    for (std::size_t channel = 0; channel < 3; ++channel)
    {
        // For red the texture is about 0.586, the sun 0.325 and the ambient light 0.029, which
        // gives about 53 of 255 on the left and 43 on the right.
        const double texture = Linear(texel[channel] / 255.0);
        left[channel] = (Linear(sun[channel]) + Linear(ambient[channel])) * texture;
        right[channel] = (0.8 * Linear(sun[channel]) + Linear(ambient[channel])) * texture;
    }
    EXPECT_TRUE(PixelIs(rgba, 8, 16, left));
    EXPECT_TRUE(PixelIs(rgba, 24, 16, right));
    // The first two points lie mid-quad; these lie near opposite corners of the picture, to show
    // that each quad is shaded evenly.
    EXPECT_TRUE(PixelIs(rgba, 3, 29, left));
    EXPECT_TRUE(PixelIs(rgba, 28, 2, right));
}
} // namespace
