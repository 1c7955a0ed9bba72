/*
 * Checks how a particle's model is found by file name and how its animation time and flags reach
 * the scene object behind it. Both tests point the global resource manager at a temporary folder,
 * and at the end destroy the global model and animation managers so that nothing they loaded
 * carries over.
 */
#include "particles/SceneParticleModel.h"

#include "particles/ParticleEffectSystem.h"

#include "dal/DAL_TextureHandle.h"
#include "scene/AnimationManager.h"
#include "scene/ModelInstance.h"
#include "scene/ModelManager.h"
#include "scene/ModelObject.h"
#include "vfs/ResourceManager.h"

#include "TempFolder.h"
#include "tools/AnimationSamples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

TEST(SceneParticleModelTest, ModelParticlesShowModelObjectsOfTheirFileOrTheDefaultModel)
{
    TempFolder folder;
    GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    std::filesystem::create_directories(folder.PathOf("ships"));
    // The content is no valid model, yet the resource must still carry this file's name: the
    // default stands in for a missing file, not for an unreadable one.
    folder.Write("ships/hull.mod", std::string("not a model document"));
    ParticleEffectSystem system([](const String&) { return RefHolder<DAL_TextureHandle>(); });

    // Keeps whatever the loads print to stderr out of the test output.
    testing::internal::CaptureStderr();
    struct Case
    {
        const char* reference;
        const char* shown;
    };
    // The first reference loses its "Models/" prefix and its capitals; the second names a file
    // that does not exist.
    const Case cases[] = {{"Models/Ships/Hull.mod", "ships/hull.mod"},
                          {"ships/lost.mod", ParticleResourceCaches::kDefaultModelName}};
    for (const Case& entry : cases)
    {
        SCOPED_TRACE(entry.reference);
        std::unique_ptr<ParticleModel> model = system.GetCaches().LoadModel(String(entry.reference));
        auto* scene = dynamic_cast<SceneParticleModel*>(model.get());
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(model->HasModelResource());
        EXPECT_STREQ(scene->GetModel().resource->GetName().CStr(), entry.shown);
        EXPECT_FALSE(model->HasAnimation());

        // Cleared first, so the flags checked below can only come from the two calls that follow.
        scene->GetModel().flags = 0;
        model->SetAnimationTime(3.0f);
        model->SetActive();
        EXPECT_EQ(model->AnimationTime(), 3.0f);
        EXPECT_EQ(scene->GetModel().flags, ModelSceneObject::kFlagPoseDirty | SceneObject::kFlagVisible);
    }
    testing::internal::GetCapturedStderr();
    DestroyModelManager();
    DestroyAnimationManager();
}

// A model instance's new first-layer animation waits to be set to the
// particle's time, even the time it has; other layers do not.
TEST(SceneParticleModelTest, AModelInstancesNewAnimationWaitsForItsTime)
{
    TempFolder folder;
    GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
    folder.Write("walk.ani", AnimationSamples::SaveDocument(AnimationSamples::MakeArm(AnimationSamples::Precision::Full),
                                                            AnimationSamples::Form::Binary));
    {
        // The reference is taken before the move, which leaves the pointer empty. The inner block
        // ends the lives of the model and the animation before the managers are destroyed.
        auto made = std::make_unique<ModelInstance>();
        ModelInstance& instance = *made;
        const SceneParticleModel model(std::move(made));
        EXPECT_FALSE(model.HasPendingReset());
        const RefHolder<Animation> walk = GetAnimationManager()->GetAnimation("walk.ani", false);
        ASSERT_TRUE(walk);
        // Layer 1 goes first, while layer 0 is still empty, to show that it alone leaves nothing
        // pending.
        instance.SetAnimation(1, walk);
        EXPECT_FALSE(model.HasPendingReset());
        instance.SetAnimation(0, walk);
        EXPECT_TRUE(model.HasPendingReset());
        EXPECT_TRUE(model.HasAnimation());

        // With the flags cleared, a dirty pose afterwards proves that setting an unchanged time
        // still has the pose worked out anew.
        instance.flags = 0;
        const_cast<SceneParticleModel&>(model).SetAnimationTime(instance.layerTime[0]);
        EXPECT_FALSE(model.HasPendingReset());
        EXPECT_EQ(instance.flags & ModelSceneObject::kFlagPoseDirty, ModelSceneObject::kFlagPoseDirty);
        // The same animation again is no change.
        instance.SetAnimation(0, walk);
        EXPECT_FALSE(model.HasPendingReset());
    }
    DestroyModelManager();
    DestroyAnimationManager();
}
