#include "core/VectorMath.h"
#include "render/EmbeddedEffect.h"
#include "render/MaterialBinding.h"
#include "render/MaterialEffect.h"
#include "ui/Layer2D.h"
#include "ui/Layer2DStack.h"
#include "render/Renderer.h"
#include "scene/MeshPart.h"
#include "scene/ModelObject.h"
#include "scene/ModelResource.h"

#include "support/DemoScene.h"
#include "support/ModelGlScene.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// The renderer's services to materials and maintenance, shown on the cube
// of the demo scene drawn on headless GL.
class RendererServicesGlTest : public ModelGlScene
{
protected:
    struct Pixel
    {
        std::uint8_t red, green, blue;
    };

    static Pixel At(const GoldenImage::Picture& picture, std::uint32_t x, std::uint32_t y)
    {
        const std::uint8_t* rgba = &picture.rgba[(std::size_t{y} * picture.width + x) * 4];
        return {rgba[0], rgba[1], rgba[2]};
    }

    static std::size_t CountLit(const GoldenImage::Picture& picture)
    {
        std::size_t lit = 0;
        for (std::size_t at = 0; at < picture.rgba.size(); at += 4)
            lit += picture.rgba[at] + picture.rgba[at + 1] + picture.rgba[at + 2] > 24 ? 1 : 0;
        return lit;
    }

    // DrawFrame draws within a begun frame; reloads wait for its end.
    GoldenImage::Picture DrawWholeFrame(const std::vector<SceneObject*>& objects)
    {
        GoldenImage::Picture picture = DrawFrame(objects);
        renderer_->Update();
        return picture;
    }

    void WriteText(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(std::filesystem::path(folder_.PathOf(name)).parent_path());
        std::ofstream(folder_.PathOf(name), std::ios::binary) << text;
    }

    // The built-in unlit textured material as a file of its own, its slot
    // 0 request replaced (none: the request left out).
    static std::string EmissiveEffect(const std::string& slot0Request)
    {
        const EmbeddedEffect* builtIn = EmbeddedEffect::Find("Emissive.efo.glsl");
        std::vector<char> unpacked;
        if (builtIn == nullptr || !builtIn->Unpack(unpacked))
            return {};
        std::string text(unpacked.data());
        const std::size_t request = text.find("<Parameter Name=\"IN_TSlot0_Request\"");
        const std::size_t end = request != std::string::npos ? text.find("/>", request) : request;
        if (end == std::string::npos)
            return {};
        return text.replace(request, end + 2 - request, slot0Request);
    }

    // The request parameter as the effect files store it, one small value
    // in its four little-endian bytes.
    static std::string Request(std::int32_t request)
    {
        const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::string raw = {digits[request >> 2], digits[(request & 3) << 4], 'A', 'A', 'A', 'A', '=', '='};
        return "<Parameter Name=\"IN_TSlot0_Request\" TypeName=\"int\" DALType=\"6\" DALData=\"4\" RAWValue=\"" +
               raw + "\"/>";
    }

    // A shown cube drawn with the effect file's material.
    ModelObject* ShowCubeWith(const char* effectFile)
    {
        ModelSamples::Model model = ModelSamples::MakeTexturedCube();
        model.parts[0].effect = std::string(effectFile) + ".shd";
        model.parts[0].texture = "cube.png";
        const std::vector<std::uint8_t> document = ModelSamples::SaveModel(model, MeshSamples::Form::Binary);
        const std::string name = std::string("Models/") + effectFile + ".mod";
        WriteText(name, std::string(document.begin(), document.end()));
        auto* cube = new ModelObject(name.c_str(), false, false);
        cube->flags |= SceneObject::kFlagVisible;
        cube->localMatrix = RotationMatrixFromRollPitchYaw({0.4f, 0.6f, 0.0f, 0.0f});
        cube->localMatrix.rows[3] = {0.0f, 0.0f, 4.0f, 1.0f};
        return cube;
    }
};
} // namespace

TEST_F(RendererServicesGlTest, AModelReloadedByNameShowsItsNewMesh)
{
    ModelObject* cube = DemoScene::ShowCube();
    const GoldenImage::Picture before = DrawWholeFrame({cube});
    const Pixel centre = At(before, kFrameWidth / 2, kFrameHeight / 2);
    ASSERT_GT(centre.red + centre.green + centre.blue, 24);

    // The same cube moved three units along its own x axis, off the centre.
    ModelSamples::Model moved = ModelSamples::MakeTexturedCube();
    moved.parts[0].selfMatrix = ModelSamples::Translation(3.0f, 0.0f, 0.0f);
    WriteModel("Models/Cube.mod", moved);

    // Inside a frame the reload waits; the next frame's end lets it run.
    renderer_->Tick(2.0);
    renderer_->ReloadModel("Models/Cube.mod");
    renderer_->Update();
    const GoldenImage::Picture unchanged = DrawWholeFrame({cube});
    EXPECT_EQ(At(unchanged, kFrameWidth / 2, kFrameHeight / 2).red, centre.red);

    renderer_->ReloadModel("Models/Cube.mod");
    const GoldenImage::Picture after = DrawWholeFrame({cube});
    const Pixel emptied = At(after, kFrameWidth / 2, kFrameHeight / 2);
    EXPECT_LE(emptied.red + emptied.green + emptied.blue, 24);
    EXPECT_GT(CountLit(after), CountLit(before) / 4);
}

// The material keeps the effect it was made with; only a rebinding after
// the effect's reload reads the slot request the new file adds, so the
// cube takes its texture's colours instead of sampling nothing.
TEST_F(RendererServicesGlTest, AnEffectReloadedByNameRebindsItsMaterials)
{
    const std::string unbound = EmissiveEffect(std::string());
    ASSERT_FALSE(unbound.empty());
    WriteText("Shaders/Glow.efo.GLSL", unbound);
    ModelObject* cube = ShowCubeWith("Glow");
    const GoldenImage::Picture before = DrawWholeFrame({cube});
    EXPECT_EQ(CountLit(before), 0u);

    WriteText("Shaders/Glow.efo.GLSL", EmissiveEffect(Request(MaterialEffect::kSlotTexture2D)));
    renderer_->ReloadEffect("Glow.efo");
    const RefHolder<MaterialBinding>& material = cube->resource->GetParts()[0]->GetMaterial();
    ASSERT_TRUE(material->GetTexture(0));
    material->GetTexture(0)->WaitReady();
    const GoldenImage::Picture after = DrawWholeFrame({cube});
    EXPECT_GT(CountLit(after), std::size_t{kFrameWidth} * kFrameHeight / 20);
}

// A slot asking for the off-screen layer samples what the layer drew last
// and marks the layer wanted for the frame.
TEST_F(RendererServicesGlTest, ASlotAskingForTheOffscreenLayerSamplesItsTarget)
{
    WriteText("Shaders/Screen.efo.GLSL", EmissiveEffect(Request(MaterialEffect::kSlotOffscreenLayer)));
    ModelObject* cube = ShowCubeWith("Screen");
    Layer2D& layer = *Layer2DStack::Find(*renderer_, Renderer::kMaterialLayerId);
    RefHolder<DAL_Texture2D> white;
    renderer_->GetWhiteTexture(white);
    layer.Resize(16, 16);
    layer.Begin({0.0f, 0.0f, 1.0f, 1.0f}, {}, false, 0.0f, 0.0f);
    layer.DrawTextureRect(white, true, 0xFF0000FFu, {0.0f, 1.0f, 0.0f, 1.0f});
    // The scene's draw asks first; the layer draws its target afterwards.
    RenderFrame();
    EXPECT_TRUE(layer.IsWanted());

    const GoldenImage::Picture picture = DrawWholeFrame({cube});
    EXPECT_TRUE(layer.IsWanted());
    const Pixel centre = At(picture, kFrameWidth / 2, kFrameHeight / 2);
    EXPECT_GT(centre.red, 200);
    EXPECT_LT(centre.green, 40);
    EXPECT_LT(centre.blue, 40);
    renderer_->Tick(2.0);
    EXPECT_FALSE(layer.IsWanted());
    renderer_->Update();
}
