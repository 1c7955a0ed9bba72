/*
 * Drives whole frames of the renderer over a small scene and checks what the scene objects and the
 * effect system see of them. A frame is a Tick followed by an Update. The objects count their own
 * calls, the recording effects append theirs to a shared log, and the runtime hooks count frames,
 * purges and resets and keep the camera of each batch. The tests cover visibility, locking, batch
 * order, restart, cache purges and the debug recorder.
 */
#include "render/Renderer.h"

#include "core/CriticalSection.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/DebugDraw.h"
#include "render/Sky.h"
#include "render/SkyParameters.h"
#include "scene/EffectCameraAngles.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "support/FakeSceneObject.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
    using Log = std::vector<std::string>;

    // The renderer on the Direct3D 11 stand-in, with effect objects of the
    // recording kind.
    class RendererSceneTest : public ::testing::Test
    {
    protected:
        // The recording effects and their hooks go in before the renderer starts, so that
        // everything made from then on reports to them.
        RendererSceneTest()
        {
            UseRecordingEffects()->SetRuntimeHooks(&hooks_);
            DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
            GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
        }
        // The renderer goes first because its shutdown deletes the scene objects, which hold
        // effects. The effect manager follows, and only then must no recording effect be left
        // alive.
        ~RendererSceneTest() override
        {
            DeleteRenderer();
            DestroyVisualEffectManager();
            EXPECT_EQ(RecordingEffect::alive.load(), 0);
        }

        bool Start()
        {
            return GetRenderer()->Init(320, 200, false, 0, 0, &window_, Renderer::kPathForward, 1, 0, 0, false, 2,
                                       false, 1);
        }

        static void Frame(double seconds)
        {
            GetRenderer()->Tick(seconds);
            GetRenderer()->Update();
        }

        // An effect object in front of the camera, shown, on a layer.
        static VisualEffectObject* MakeEffect(std::int32_t layer, bool screenSpace = false)
        {
            auto* object = new VisualEffectObject("Particles/Debris.prt", false, screenSpace);
            object->flags |= SceneObject::kFlagVisible;
            object->localMatrix.rows[3] = {0.0f, 0.0f, 10.0f, 1.0f};
            object->renderLayer = layer;
            return object;
        }

        static FakeSceneObject* MakeShown(const char* name, std::int32_t kind, std::int32_t layer)
        {
            auto* object = new FakeSceneObject(name, kind);
            object->flags |= SceneObject::kFlagVisible;
            object->renderLayer = layer;
            return object;
        }

        RecordingRuntimeHooks hooks_;
        DAL_HeadlessWindow window_{320, 200};
    };

    // Notes the length of the effect log at the moment an object renders. The numbers then place
    // each render among the effect calls without the two logs having to be merged.
    std::int32_t NoteRender(SceneObject*, void* log)
    {
        static_cast<Log*>(log)->push_back(std::to_string(static_cast<int>(RecordingEffect::log.size())));
        return 0;
    }
}

TEST_F(RendererSceneTest, AFrameWalksTheVisibleObjectsUnderTheSceneLock)
{
    ASSERT_TRUE(Start());
    FakeSceneObject* model = MakeShown("model", SceneObject::kModelObject, 2);
    FakeSceneObject* backdrop = MakeShown("backdrop", SceneObject::kModelInstance, -1);
    auto* hidden = new FakeSceneObject("hidden");
    FakeSceneObject* child = MakeShown("child", SceneObject::kLight, 2);
    // The child is visible itself, but hangs on a hidden parent. It must be skipped all the same,
    // so it gets neither an update nor a render.
    child->SetAttachment(hidden, -1, -1);
    bool lockedOut = false;
    model->updateCallback = [](SceneObject*, void* result) {
        // The attempt is made from a second thread, since the updating thread might simply enter a
        // lock it already holds.
        std::thread other([result] {
            CriticalSection& lock = GetSceneLock();
            *static_cast<bool*>(result) = !lock.TryEnter();
            // Should the attempt succeed, the lock is given back, so that the test fails on its
            // result and does not block the frame.
            if (!*static_cast<bool*>(result))
                lock.Leave();
        });
        // Joining inside the callback makes sure the attempt happens during the update and that
        // the result is written before the test reads it.
        other.join();
        return 0;
    };
    model->updateUserData = &lockedOut;

    Frame(1.0);
    EXPECT_TRUE(lockedOut);
    for (FakeSceneObject* shown : {model, backdrop})
    {
        EXPECT_EQ(shown->updates, 1);
        EXPECT_EQ(shown->transforms, 1);
        EXPECT_EQ(shown->renders, 1);
    }
    EXPECT_EQ(hidden->updates + child->updates + child->renders, 0);
    const Renderer& renderer = *GetRenderer();
    // The model and the child are both on layer 2, yet the count is 1, as the child is not walked.
    // The backdrop on layer -1 counts as a background model.
    EXPECT_EQ(renderer.layerCounts[2], 1);
    EXPECT_EQ(renderer.backgroundModelCount, 1);
    EXPECT_EQ(renderer.backgroundEffectCount, 0);
    EXPECT_EQ(hooks_.frames, 1);
    EXPECT_EQ(hooks_.clock, 1000);

    // With the scene disabled the model keeps its single update, while the effect runtime still
    // advances to its second frame.
    GetRenderer()->sceneEnabled = false;
    Frame(2.0);
    EXPECT_EQ(model->updates, 1);
    EXPECT_EQ(hooks_.frames, 2);
}

TEST_F(RendererSceneTest, EffectObjectsDrawInTheirBatchesBackgroundFirst)
{
    ASSERT_TRUE(Start());
    Log order;
    VisualEffectObject* front = MakeEffect(4);
    VisualEffectObject* back = MakeEffect(-1);
    for (VisualEffectObject* object : {front, back})
    {
        object->renderCallback = &NoteRender;
        object->renderUserData = &order;
    }
    Frame(1.0);
    // Each Render notes how many instance calls came before it: the
    // background object's update and draw come first.
    EXPECT_EQ(order, (Log{"2", "4"}));
    // The list keeps the order in which the objects were made, front before back, although the
    // background is drawn first.
    EXPECT_EQ(GetRenderer()->effectObjects, (std::vector<SceneObject*>{front, back}));
    EXPECT_EQ(GetRenderer()->backgroundEffectCount, 1);
    EXPECT_EQ(GetRenderer()->layerCounts[4], 1);
    // The frame's two batches, then the forward path's late draws of the
    // background and of the others.
    ASSERT_EQ(hooks_.cameras.size(), 4u);
    // The entries 1 and 3 hold the width and height of the 320 by 200 window.
    EXPECT_EQ(hooks_.cameras[0].viewport[1], 320);
    EXPECT_EQ(hooks_.cameras[0].viewport[3], 200);
    EXPECT_EQ(GetVisualEffectManager()->GetDrawBatch(), VisualEffectManager::kMainBatch);
}

TEST_F(RendererSceneTest, AHiddenScreenSpaceEffectKeepsNoDrawFromTheFrameBefore)
{
    ASSERT_TRUE(Start());
    VisualEffectObject* overlay = MakeEffect(4, true);
    Frame(1.0);
    // This first draw shows that the overlay can be drawn after a frame in which it was visible.
    // Without it, the empty log at the end could have another cause.
    overlay->Draw2D(nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(RecordingEffect::log.back(), "Draw2D");

    overlay->flags &= ~SceneObject::kFlagVisible;
    // Cleared before the second frame, so the final check covers both that frame and the Draw2D
    // after it: the hidden object must cause no effect call in either.
    RecordingEffect::log.clear();
    Frame(2.0);
    overlay->Draw2D(nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_TRUE(RecordingEffect::log.empty());
}

TEST_F(RendererSceneTest, ShutdownDeletesTheSceneAndARestartRunsANewOne)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> deletions;
    new FakeSceneObject("model", SceneObject::kModelObject, &deletions);
    MakeEffect(4);
    // Shutdown must also be silent, so anything it writes to the error stream fails the test.
    testing::internal::CaptureStderr();
    GetRenderer()->Shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Only the fake object was given the list to report to. The deletion of the effect object
    // shows in the count of living effects instead.
    EXPECT_EQ(deletions, (std::vector<std::string>{"model"}));
    EXPECT_EQ(RecordingEffect::alive.load(), 0);
    EXPECT_EQ(hooks_.resets, 1);
    {
        const SceneLockGuard guard;
        EXPECT_EQ(GetSceneObjectCount(), 0u);
    }

    // Made between the shutdown and the next start.
    FakeSceneObject* early = MakeShown("early", SceneObject::kModelObject, 0);
    ASSERT_TRUE(Start());
    FakeSceneObject* late = MakeShown("late", SceneObject::kModelObject, 0);
    Frame(1.0);
    // The object made while the renderer was down must survive the start and be walked just like
    // the one made after it.
    EXPECT_EQ(early->updates, 1);
    EXPECT_EQ(late->updates, 1);
}

// The background batch faces the sky dome's sun, the main batch the light
// that shades the scene.
TEST_F(RendererSceneTest, EachEffectBatchTakesItsOwnSun)
{
    ASSERT_TRUE(Start());
    SkyParameters sky = GetRenderer()->GetSky()->GetParameters();
    // The two suns point along different axes, so a batch that took the wrong one would get other
    // angles.
    sky.skySunDirection = {0.0f, 0.0f, 1.0f, 0.0f};
    sky.sunDirection = {1.0f, 0.0f, 0.0f, 0.0f};
    GetRenderer()->GetSky()->SetParameters(sky);
    MakeEffect(-1);
    Frame(1.0);
    ASSERT_GE(hooks_.cameras.size(), 2u);
    const EffectSunAngles sky255 = ComputeEffectSunAngles(sky.skySunDirection);
    const EffectSunAngles main255 = ComputeEffectSunAngles(sky.sunDirection);
    EXPECT_FLOAT_EQ(hooks_.cameras[0].sunElevation, sky255.elevation);
    EXPECT_FLOAT_EQ(hooks_.cameras[0].sunAzimuth, sky255.azimuth);
    EXPECT_FLOAT_EQ(hooks_.cameras[1].sunElevation, main255.elevation);
    EXPECT_FLOAT_EQ(hooks_.cameras[1].sunAzimuth, main255.azimuth);
    // If both directions gave the same elevation, the checks above could not tell the batches
    // apart.
    EXPECT_NE(sky255.elevation, main255.elevation);
}

// Flushing purges the particle caches; reloading the particles gives every
// effect object its effect anew, the unheld data purged in between so the
// files are read again.
TEST_F(RendererSceneTest, FlushAndParticleReloadReachTheEffectSystem)
{
    ASSERT_TRUE(Start());
    VisualEffectObject* object = MakeEffect(4);
    Frame(1.0);
    const VisualEffect* first = object->effect.Get();
    GetRenderer()->FlushCaches();
    EXPECT_EQ(hooks_.purges, 1);

    GetRenderer()->ReloadResources(false, false, false, false, false);
    // With every switch off, a reload neither purges anything nor replaces the effect. Only the
    // last switch, set in the next call, reaches the particles.
    EXPECT_EQ(hooks_.purges, 1);
    EXPECT_EQ(object->effect.Get(), first);
    GetRenderer()->ReloadResources(false, false, false, false, true);
    EXPECT_EQ(hooks_.purges, 2);
    ASSERT_TRUE(object->effect);
    // One load on the object's current effect means it was made anew and loaded once, not loaded
    // again in place.
    EXPECT_EQ(static_cast<RecordingEffect*>(object->effect.Get())->loads, 1);
    EXPECT_NE(object->instance, nullptr);

    // Not within a frame.
    GetRenderer()->Tick(2.0);
    // Tick has opened a frame, so this request is ignored and the purge count stays at 2. The
    // Update that follows completes the frame.
    GetRenderer()->ReloadResources(false, false, false, false, true);
    EXPECT_EQ(hooks_.purges, 2);
    GetRenderer()->Update();
}

// The scene path draws the renderer's recorder into its pass and marks it
// drawn; the frame's present clears both.
TEST_F(RendererSceneTest, TheScenePathMarksTheDebugRecorderDrawn)
{
    ASSERT_TRUE(Start());
    DebugDraw& recorder = *GetRenderer()->debugDraw;
    EXPECT_FALSE(recorder.WasDrawn());
    Frame(1.0);
    EXPECT_TRUE(recorder.WasDrawn());
    GetRenderer()->Render(nullptr, false, false, nullptr);
    EXPECT_FALSE(recorder.WasDrawn());
}
