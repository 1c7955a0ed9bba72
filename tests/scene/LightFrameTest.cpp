#include "scene/Light.h"

#include "render/DebugDraw.h"
#include "render/LightSet.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/VolumeRenderer.h"
#include "support/LightScene.h"

#include <vector>

namespace
{
// Frames of the started renderer with lights shown in the scene (which the
// renderer's shutdown deletes) and draw records of the test's own.
class LightFrameTest : public LightScene
{
protected:
    static Light* ShowLight(std::int32_t type, const Vector4& position, float range)
    {
        auto* light = new Light({}, {1, 1, 1, 1}, {}, type, 15, 35, 1, range, false, 1.0f);
        light->localMatrix.rows[3] = position;
        light->flags |= SceneObject::kFlagVisible;
        return light;
    }

    // A record around centre, one unit each way, seen by the camera.
    static RenderItem* Record(const Vector4& centre, std::uint32_t flags = 0, std::uint32_t lightMask = ~0u)
    {
        RenderItem* item = AllocRenderItem();
        item->boundsMin = {centre.x - 1, centre.y - 1, centre.z - 1, 1};
        item->boundsMax = {centre.x + 1, centre.y + 1, centre.z + 1, 1};
        item->flags = flags;
        item->viewMask = RenderItem::kAllViews;
        item->lightMask = lightMask;
        return item;
    }
};

std::int32_t NoteFrameLights(SceneObject*, void* seen)
{
    *static_cast<std::size_t*>(seen) = GetRenderer()->lights.size();
    return 0;
}
} // namespace

TEST_F(LightFrameTest, ShownLightsLightTheRecordsTheyReachAndEmptyTheListAfterTheFrame)
{
    Light* omni = ShowLight(Light::kOmni, {0, 0, -20, 1}, 10);
    Light* spot = ShowLight(Light::kSpot, {0, 0, -30, 1}, 20);
    Light* hidden = ShowLight(Light::kOmni, {0, 0, -20, 1}, 10);
    hidden->flags &= ~SceneObject::kFlagVisible;
    omni->lightMask = 0x1;
    omni->debugColor = 0xFFFFFFFFu;
    std::size_t listed = 0;
    spot->renderCallback = &NoteFrameLights;
    spot->renderUserData = &listed;

    renderer_->Tick(1.0);
    RenderItem* near = Record({0, 0, -24});
    RenderItem* masked = Record({0, 0, -24}, 0, 0x2);
    RenderItem* kept = Record({0, 0, -24}, RenderItem::kNoLightAssignment);
    RenderItem* unlit = Record({30, 0, -24});
    renderer_->Update();

    EXPECT_EQ(listed, 2u);
    EXPECT_TRUE(renderer_->lights.empty());
    // The omni light is 3 away from the box of range 10, the spot 5 away
    // from it along its axis (+z) with range 20: both reach it.
    const LightSet& set = renderer_->lightSets.Get(near->lightSet);
    EXPECT_EQ(set.lights[0], spot);
    EXPECT_FLOAT_EQ(set.keys[0], 25.0f / 400.0f);
    EXPECT_EQ(set.lights[1], omni);
    EXPECT_FLOAT_EQ(set.keys[1], 9.0f / 100.0f);
    EXPECT_EQ(set.lights[2], nullptr);
    const LightSet& maskedSet = renderer_->lightSets.Get(masked->lightSet);
    EXPECT_EQ(maskedSet.lights[0], spot);
    EXPECT_EQ(maskedSet.lights[1], nullptr);
    EXPECT_EQ(kept->lightSet, 0);
    EXPECT_EQ(unlit->lightSet, 0);
    EXPECT_EQ(renderer_->lightSets.Get(0).lights[0], nullptr);

    // The spot light's shaft and the omni light's outline stay for the
    // frame's drawing.
    EXPECT_EQ(renderer_->GetVolumeRenderer()->GetVertices().size(), Light::kShaftVertices);
    EXPECT_EQ(renderer_->debugDraw->GetVertices(DebugDraw::kLines3D, 0).size(), 2u * (3 + 6 * 32));
}
