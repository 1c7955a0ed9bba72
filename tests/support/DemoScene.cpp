/*
 * Generates the demo scene's files and then its objects. WriteFiles puts the texture and the model
 * under a resource root, and it has to come before ShowCube, which names the model by its path
 * below that root. Show uses ShowCube twice, for the cube and for the ground, adds two lights and
 * ends by aiming the camera.
 */
#include "support/DemoScene.h"

#include "dal/DAL_PngImage.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_Texture.h"
#include "render/Camera.h"
#include "render/MaterialBinding.h"
#include "render/Renderer.h"
#include "scene/Light.h"
#include "scene/MeshPart.h"
#include "scene/ModelObject.h"
#include "scene/ModelResource.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // An empty vector counts as a failure, so an encoder that returned nothing isn't reported as a
    // written file. A failed open shows up here too, as it leaves the stream in a failed state.
    return !bytes.empty() && out.good();
}
} // namespace

bool DemoScene::WriteLitModel(const std::string& path, ModelSamples::Model model)
{
    for (ModelSamples::Part& part : model.parts)
    {
        part.effect = "Diffuse.shd";
        part.texture = "cube.png";
    }
    return WriteBytes(path, ModelSamples::SaveModel(model, MeshSamples::Form::Binary));
}

bool DemoScene::WriteFiles(const std::string& root)
{
    // The error code keeps create_directories from throwing. It isn't read, since a missing folder
    // makes the writes below return false.
    std::error_code error;
    std::filesystem::create_directories(root + "/Textures", error);
    std::filesystem::create_directories(root + "/Models", error);
    DAL_Pixels texture;
    if (!texture.Allocate(2, 2, 4))
        return false;
    // 2 x 2 texels of 4 bytes each, 16 in all, with alpha at 255.
    const std::uint8_t texels[] = {230, 60, 40, 255, 40, 200, 60, 255, 50, 80, 220, 255, 240, 220, 60, 255};
    std::copy(std::begin(texels), std::end(texels), texture.Data());
    return WriteBytes(root + "/Textures/cube.png", EncodePNG(texture)) &&
           WriteLitModel(root + "/Models/Cube.mod", ModelSamples::MakeTexturedCube());
}

ModelObject* DemoScene::ShowCube()
{
    auto* cube = new ModelObject("Models/Cube.mod", false, false);
    cube->flags |= SceneObject::kFlagVisible;
    cube->localMatrix = RotationMatrixFromRollPitchYaw({0.4f, 0.6f, 0.0f, 0.0f});
    cube->localMatrix.rows[3] = {0.0f, 0.0f, 4.0f, 1.0f};
    if (cube->resource && !cube->resource->GetParts().empty())
    {
        // The first part's texture is waited for, so a frame drawn right after this call doesn't
        // depend on loading time.
        const RefHolder<MaterialBinding>& material = cube->resource->GetParts()[0]->GetMaterial();
        if (material && material->GetTexture(0))
            material->GetTexture(0)->WaitReady();
    }
    return cube;
}

Light* DemoScene::ShowLight(std::int32_t type, const Vector4& colour, const Vector4& position, const Vector4& forward,
                            float outerAngle)
{
    auto* light = new Light({}, colour, {}, type, 10.0f, outerAngle, 3.0f, 8.0f, false, 0.0f);
    // World up crossed with forward: (0, 0, 1) gives right (1, 0, 0), and forward crossed with
    // right gives up (0, 1, 0). A vertical forward would make the first product zero, so callers
    // must pass one that leans away from the y axis.
    const Vector4 right = Normalize3(Cross3({0.0f, 1.0f, 0.0f, 0.0f}, forward));
    BuildOrientationMatrix(Cross3(forward, right), forward, position, light->localMatrix);
    light->flags |= SceneObject::kFlagVisible;
    return light;
}

void DemoScene::Show(Renderer& renderer)
{
    ModelObject* cube = ShowCube();
    cube->flags |= SceneObject::kFlagGatherLights;
    cube->localMatrix.rows[3] = {0.0f, 0.0f, 6.0f, 1.0f};
    // Flattened onto the ground's top face, away from a light above.
    cube->SetShadowPlane({0.0f, 1.0f, 0.0f, -1.55f});
    cube->SetShadowDirection({-0.3f, 1.0f, -0.2f, 0.0f});
    ModelObject* ground = ShowCube();
    // Drops the turn and the offset set by ShowCube, so the three scales below act along the
    // world's axes.
    ground->localMatrix = IdentityMatrix();
    ground->localMatrix.rows[0].x = 8.0f;
    ground->localMatrix.rows[1].y = 0.05f;
    ground->localMatrix.rows[2].z = 8.0f;
    // For a mesh reaching one unit from its centre, the top face lies at -1.6 + 0.05 = -1.55, the
    // height in the cube's shadow plane. Change the two together.
    ground->localMatrix.rows[3] = {0.0f, -1.6f, 8.0f, 1.0f};
    ShowLight(Light::kOmni, {2.0f, 1.2f, 0.8f, 1.0f}, {-2.0f, 1.5f, 4.0f, 1.0f}, {0, 0, 1, 0}, 35.0f);
    const Vector4 spotAt = {2.5f, 2.0f, 4.0f, 1.0f};
    // Aimed at a point just above the ground under the cube. Both points have w = 1, so their
    // difference has w = 0, as a direction needs.
    Light* spot = ShowLight(Light::kSpot, {0.8f, 1.2f, 2.4f, 1.0f}, spotAt,
                            Normalize3(Vector4Difference({0.0f, -1.5f, 6.0f, 1.0f}, spotAt)), 40.0f);
    spot->SetVolumeIntensity(0.5f);
    renderer.camera->position = {0.0f, 1.0f, 0.0f, 1.0f};
    renderer.camera->direction = Normalize3({0.0f, -0.25f, 1.0f, 0.0f});
    renderer.camera->dirty = true;
}
