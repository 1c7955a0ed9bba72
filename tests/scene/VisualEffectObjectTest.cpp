/*
 * Checks VisualEffectObject by comparing the calls its effect and instance receive with an
 * expected list of strings. The fixture swaps in a recording effect kind, and tests read its
 * static log through TakeLog, which also empties it. An object shares its effect by name, makes
 * its instance once that effect has loaded, and then hands over settings made earlier. Render
 * advances the instance and draws it unless it is culled; DrawLate and Draw2D depend on a Render
 * that drew in the same frame. Static counts of living effects and instances show leaks at the end
 * of a test.
 */
#include "scene/VisualEffectObject.h"

#include "render/Camera.h"
#include "render/Renderer.h"
#include "scene/SceneRegistry.h"
#include "scene/VisualEffectManager.h"
#include "support/FakeSceneObject.h"
#include "support/RecordingEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using Log = std::vector<std::string>;

    // Effect objects with the recording kind, seen by a camera at the
    // origin looking along +z.
    class VisualEffectObjectTest : public ::testing::Test
    {
    protected:
        VisualEffectObjectTest()
        {
            UseRecordingEffects();
            GetRenderer()->camera = &camera_;
        }
        // Teardown order matters: the scene objects go first, then the manager, so that a count
        // above zero afterwards means something was leaked. Objects local to a test body are
        // already gone by now. The camera is a member of this fixture, so the renderer's pointer
        // to it is cleared before the renderer is deleted.
        ~VisualEffectObjectTest() override
        {
            DeleteAllSceneObjects();
            GetRenderer()->camera = nullptr;
            DeleteRenderer();
            DestroyVisualEffectManager();
            EXPECT_EQ(RecordingEffect::alive.load(), 0);
            EXPECT_EQ(RecordingEffect::instancesAlive.load(), 0);
        }

        // A shown object at z, already past one Update.
        static VisualEffectObject* MakeShown(float z, bool screenSpace = false)
        {
            // Nothing in the tests deletes this object; DeleteAllSceneObjects in the fixture's
            // destructor does.
            auto* object = new VisualEffectObject("Particles/Debris.prt", false, screenSpace);
            object->flags |= SceneObject::kFlagVisible;
            object->localMatrix.rows[3] = {0.0f, 0.0f, z, 1.0f};
            // Update comes before UpdateTransform because the world matrix is not filled in until
            // Update has found the effect loaded. Neither call adds to the log here, so a test's
            // first entries come from what it does itself.
            object->Update();
            object->UpdateTransform();
            return object;
        }

        static Log TakeLog()
        {
            Log taken;
            // The swap leaves the shared log empty, so the next call returns only what was
            // recorded since this one.
            taken.swap(RecordingEffect::log);
            return taken;
        }

        Camera camera_;
    };
}

// Both objects name the same file, so they hold the same effect pointer even though only one is
// screen-space; that choice shows up as one extra flag on the object.
TEST_F(VisualEffectObjectTest, StartsWithTheSharedEffectAndNoInstance)
{
    VisualEffectObject first("Particles/Debris.prt", false, false);
    VisualEffectObject second("Particles/Debris.prt", false, true);
    EXPECT_EQ(first.GetType(), SceneObject::kVisualEffectObject);
    EXPECT_EQ(first.effect.Get(), second.effect.Get());
    EXPECT_EQ(first.instance, nullptr);
    EXPECT_EQ(first.flags, 0xE01Eu);
    EXPECT_EQ(second.flags, 0xE01Eu | VisualEffectObject::kFlagScreenSpace);
    EXPECT_FLOAT_EQ(first.instanceParam2, 1.0f);
    EXPECT_FLOAT_EQ(first.tint[3], 1.0f);
    EXPECT_FALSE(first.IsFinished());
}

TEST_F(VisualEffectObjectTest, AnAsynchronousObjectWaitsForItsEffect)
{
    RecordingEffect::holdLoads = true;
    int updates = 0;
    VisualEffectObject object("Particles/Debris.prt", true, false);
    // The callback returns the raised count, so Update's result tells whether it ran: 0 while the
    // effect is loading, 1 on the first run after that.
    object.updateCallback = [](SceneObject*, void* count) { return ++*static_cast<int*>(count); };
    object.updateUserData = &updates;
    object.localMatrix.rows[3] = {0.0f, 0.0f, 10.0f, 1.0f};

    // While the load is held, the three steps leave no trace: no callback, no instance, no log
    // entry, and a world z of 0 although the local z is 10.
    EXPECT_EQ(object.Update(), 0);
    object.UpdateTransform();
    object.Render();
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(object.instance, nullptr);
    EXPECT_FLOAT_EQ(object.worldMatrix.rows[3].z, 0.0f);
    EXPECT_TRUE(TakeLog().empty());

    // The cast holds because the fixture installed the recording kind before the object was made.
    static_cast<RecordingEffect*>(object.effect.Get())->FinishLoad();
    EXPECT_EQ(object.Update(), 1);
    object.UpdateTransform();
    object.Render();
    EXPECT_NE(object.instance, nullptr);
    EXPECT_FLOAT_EQ(object.worldMatrix.rows[3].z, 10.0f);
    // One pass is enough after the load: Update makes the instance, UpdateTransform carries z 10
    // over, and Render logs both entries.
    EXPECT_EQ(TakeLog(), (Log{"Update 0 1", "Draw"}));
    EXPECT_TRUE(object.drawnThisFrame);
}

// With the load held there is no instance to call, so the object has to remember each setting and
// apply it when Update makes one. Settings equal to a new instance's state are not sent: a scale
// of 1 by 1 logs nothing, nor does a pause undone by Play.
TEST_F(VisualEffectObjectTest, SettingsMadeBeforeTheInstanceReachIt)
{
    struct Case
    {
        const char* what;
        void (*set)(VisualEffectObject&);
        Log applied;
    };
    const Case cases[] = {
        {"scale", [](VisualEffectObject& o) { o.SetScale(2.0f, 2.0f, false); }, {"SetScale 2 2 0"}},
        {"unit scale", [](VisualEffectObject& o) { o.SetScale(1.0f, 1.0f, true); }, {}},
        {"pause", [](VisualEffectObject& o) { o.Pause(); }, {"Pause"}},
        {"paused and played", [](VisualEffectObject& o) { o.Pause(); o.Play(); }, {}},
        {"emitting stopped", [](VisualEffectObject& o) { o.StopEmitting(); }, {"StopEmitting"}},
        {"all three",
         [](VisualEffectObject& o) {
             // Called in the reverse of the expected order, which shows that the hand-over has its
             // own fixed order: scale, pause, then stopped emitting. The scale's last argument
             // arrives as 0 although true is passed.
             o.StopEmitting();
             o.Pause();
             o.SetScale(3.0f, 1.0f, true);
         },
         {"SetScale 3 1 0", "Pause", "StopEmitting"}},
    };
    RecordingEffect::holdLoads = true;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        VisualEffectObject object("Particles/Debris.prt", true, false);
        c.set(object);
        EXPECT_TRUE(TakeLog().empty());
        static_cast<RecordingEffect*>(object.effect.Get())->FinishLoad();
        object.Update();
        EXPECT_EQ(TakeLog(), c.applied);
    }
}

TEST_F(VisualEffectObjectTest, ScreenSpaceObjectsDrawOnlyThroughDraw2D)
{
    // Behind the camera, where a 3D effect is culled.
    VisualEffectObject* object = MakeShown(-100.0f, true);
    // Draw2D before any Render this frame logs nothing, even though the object is ready and
    // visible.
    object->Draw2D(nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_TRUE(TakeLog().empty());

    // Render logs its two entries in spite of z -100, DrawLate adds none for a screen-space
    // object, and Draw2D then adds its own.
    object->Render();
    object->DrawLate();
    object->Draw2D(nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(TakeLog(), (Log{"Update 0 1", "Draw", "Draw2D"}));

    // A new frame forgets the earlier Render, so Draw2D is silent again until the next one.
    object->BeginFrame();
    object->Draw2D(nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(VisualEffectObjectTest, CulledEffectsAreUpdatedButNotDrawn)
{
    VisualEffectObject* behind = MakeShown(-100.0f);
    // The instance still gets its update, so the effect keeps running out of view. As Render did
    // not draw, drawnThisFrame stays false and the two later calls log nothing.
    behind->Render();
    behind->DrawLate();
    behind->Draw2D(nullptr, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(TakeLog(), (Log{"Update 0 1"}));
    EXPECT_FALSE(behind->drawnThisFrame);

    // The position is unchanged, so the flag alone accounts for the draw.
    behind->flags |= VisualEffectObject::kFlagNoCulling;
    behind->Render();
    behind->DrawLate();
    EXPECT_EQ(TakeLog(), (Log{"Update 0 1", "Draw", "DrawLate"}));
}

TEST_F(VisualEffectObjectTest, APendingAttachmentUpTheChainKeepsItUndrawn)
{
    FakeSceneObject target("target");
    FakeSceneObject carrier("carrier");
    VisualEffectObject* object = MakeShown(10.0f);
    ASSERT_TRUE(object->SetAttachment(&carrier, -1, -1));
    // The target must be loading before the carrier attaches, so that the lookup of "Hand" answers
    // kSkeletonLoading and the attachment stays pending. The effect object's own link to the
    // carrier is already settled; the wait is one step further up, and it holds back the
    // instance's update as well as the draw.
    target.loading = true;
    carrier.AttachToBone(&target, "Hand", nullptr);
    object->Render();
    EXPECT_TRUE(TakeLog().empty());

    target.loading = false;
    // "Hand" is not in the target's table, so the lookup now answers kNameMissing. A settled
    // answer is enough to end the wait, even when the bone does not exist.
    carrier.ResolveAttachment();
    object->Render();
    EXPECT_EQ(TakeLog(), (Log{"Update 0 1", "Draw"}));
}

TEST_F(VisualEffectObjectTest, SetLoopingMakesTheInstanceFirst)
{
    VisualEffectObject object("Particles/Debris.prt", false, false);
    object.Pause();
    // Looping is not remembered like the pause; it needs an instance at once. The saved pause is
    // applied while that instance is made, hence "Pause" comes first in the log. The ready flag is
    // left for Update to set.
    object.SetLooping(true);
    EXPECT_NE(object.instance, nullptr);
    EXPECT_EQ(object.flags & VisualEffectObject::kFlagReady, 0u);
    EXPECT_EQ(TakeLog(), (Log{"Pause", "SetLooping 1"}));
    // Update keeps that instance.
    VisualEffectInstance* made = object.instance;
    object.Update();
    EXPECT_EQ(object.instance, made);
}

TEST_F(VisualEffectObjectTest, ReloadingReplacesTheInstance)
{
    VisualEffectObject* object = MakeShown(10.0f);
    object->SetScale(2.0f, 2.0f, false);
    // Drops what SetScale itself logged, so the entry expected after the reload can only come from
    // the new instance being given the saved scale.
    TakeLog();
    // Without a release first, the old instance must not be left behind.
    object->ReloadEffect();
    EXPECT_EQ(RecordingEffect::instancesAlive.load(), 1);
    EXPECT_EQ(TakeLog(), (Log{"SetScale 2 2 0"}));

    // Reloading through the manager must also leave one effect and one instance, with the object
    // ready again without another Update from the test.
    GetVisualEffectManager()->ReloadAll();
    EXPECT_EQ(RecordingEffect::instancesAlive.load(), 1);
    EXPECT_EQ(RecordingEffect::alive.load(), 1);
    EXPECT_NE(object->instance, nullptr);
    EXPECT_NE(object->flags & VisualEffectObject::kFlagReady, 0u);

    // The object held the last reference, so the effect is destroyed here while the manager still
    // exists.
    object->ReleaseEffect();
    EXPECT_FALSE(object->effect);
    EXPECT_EQ(object->instance, nullptr);
    EXPECT_EQ(RecordingEffect::alive.load(), 0);
    // Released objects do nothing.
    object->Pause();
    EXPECT_FALSE(object->IsFinished());
    EXPECT_FLOAT_EQ(object->Intersect({}, {}, true), -1.0f);
}

TEST_F(VisualEffectObjectTest, WithoutAnEffectKindTheObjectDoesNothing)
{
    GetVisualEffectManager()->SetEffectMakers(nullptr, nullptr);
    // Keeps anything the constructor prints about the missing kind out of the test output; the
    // text is not checked.
    testing::internal::CaptureStderr();
    VisualEffectObject object("Effects/Engine.xml", false, false);
    testing::internal::GetCapturedStderr();
    // Made visible so that a hidden object cannot be the reason nothing happens.
    object.flags |= SceneObject::kFlagVisible;
    EXPECT_EQ(object.Update(), 0);
    EXPECT_EQ(object.Render(), 0);
    object.SetLooping(true);
    EXPECT_FALSE(object.IsFinished());
    EXPECT_EQ(object.instance, nullptr);
}
