/*
 * Tests playing particle effects through the visual-effect interface, from a .prt file in a
 * temporary folder to an instance that steps, draws, restarts and ends. The fixture starts a
 * ParticleEffectSystem on the visual-effect manager; effects come from the manager by file name
 * and create the instances. Time comes from the system's shared clock, so a test sets that clock
 * before each update, and an instance works out its own steps from it. The later tests go through
 * VisualEffectObject instead, and also cover random numbers and the ageing of cached definitions.
 */
#include "support/ParticleRuntimeFixture.h"
#include "TempFolder.h"

#include "particles/EmitterState.h"
#include "particles/Particle.h"
#include "particles/ParticleColour.h"
#include "particles/ParticleEffect.h"
#include "particles/ParticleEffectInstance.h"
#include "particles/ParticleEffectSystem.h"
#include "tools/ParticleFileWriter.h"
#include "tools/ParticleSamples.h"

#include "core/VectorMath.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/ParticleRenderer.h"
#include "render/Renderer.h"
#include "dal/DAL_TextureHandle.h"
#include "scene/VisualEffectManager.h"
#include "scene/VisualEffectObject.h"
#include "vfs/ResourceManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const Matrix4 kInstanceIdentity = IdentityMatrix();

// An object of the scene that only stands somewhere.
class StandingOwner final : public SceneObject
{
public:
    std::int32_t Update() override { return 0; }
    std::int32_t UpdateTransform() override { return 0; }
    std::int32_t Render() override { return 0; }
    // Returns the field as it stands and ignores the second argument, so a test places the owner
    // by setting worldMatrix alone. An attachment does not move it.
    Matrix4& ComputeWorldMatrix(Matrix4& out, std::int32_t) override { return out = worldMatrix; }
    std::int32_t GetType() const override { return kModelObject; }
    float Intersect(const Vector4&, const Vector4&, bool) override { return -1.0f; }
};

// An effect that runs for a few steps and then ends.
std::vector<std::uint8_t> ShortEffectFile(const Vector4& boxMin, const Vector4& boxMax)
{
    EffectParts parts = PointEmitterParts();
    parts.emitter.lifeFrames = 4;
    std::vector<std::uint8_t> bytes = WriteEffectFile(parts, {parts.entry});
    // The definition's box closes the file.
    const float box[8] = {boxMin.x, boxMin.y, boxMin.z, boxMin.w, boxMax.x, boxMax.y, boxMax.z, boxMax.w};
    // Overwrites the last 32 bytes, eight floats with the minimum corner first, in the byte order
    // of the machine running the test. If anything were ever written after the box in the file,
    // this would damage that instead.
    std::memcpy(bytes.data() + bytes.size() - sizeof(box), box, sizeof(box));
    return bytes;
}

// Gives each test a fresh system and manager and three files: a sample burst, a short effect with
// a box around the origin, and a short one whose box is the single point (5, 5, 5).
class ParticleEffectInstanceTest : public ParticleStateTest
{
protected:
    void SetUp() override
    {
        ParticleStateTest::SetUp();
        // Lets the tests name their files without a path. It has to be set before an effect is
        // requested.
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        // The texture loader hands back an empty holder, so no effect here needs a texture file.
        system_ = &StartParticleEffects(*GetVisualEffectManager(),
                                        [](const String&) { return RefHolder<DAL_TextureHandle>(); });
        folder_.Write("burst.prt", ParticleFileWriter::Write(*ParticleSamples::MakeSparkBurst(), 5));
        folder_.Write("short.prt", ShortEffectFile({-1.0f, -2.0f, -3.0f, 1.0f}, {1.0f, 2.0f, 3.0f, 1.0f}));
        folder_.Write("flat.prt", ShortEffectFile({5.0f, 5.0f, 5.0f, 1.0f}, {5.0f, 5.0f, 5.0f, 1.0f}));
    }

    void TearDown() override
    {
        // The system was started on the manager, so it is stopped while the manager still exists.
        StopParticleEffects();
        DestroyVisualEffectManager();
        GetResourceManager().SetRootFolder(String());
    }

    static RefHolder<VisualEffect> Effect(const char* name, bool screenSpace = false)
    {
        return GetVisualEffectManager()->GetEffect(name, screenSpace, false, false);
    }

    // The caller owns the instance. The cast relies on the effect being a particle effect, which
    // holds for the .prt names used here. Tests declare the effect before its instance, so the
    // instance is destroyed first.
    static std::unique_ptr<ParticleEffectInstance> Play(VisualEffect& effect, SceneObject* owner = nullptr)
    {
        return std::unique_ptr<ParticleEffectInstance>(
            static_cast<ParticleEffectInstance*>(effect.CreateInstance(owner, 0)));
    }

    // The clock is set first because Update is not given the time: its last two arguments are a
    // zero and the playing speed.
    void UpdateAt(ParticleEffectInstance& instance, std::uint32_t now, float speed = 1.0f)
    {
        system_->SetClock(now);
        instance.Update(kInstanceIdentity, kInstanceIdentity, 0.0f, speed);
    }

    // Advances now in the caller, so that a test can go on from the time reached. The limit of 100
    // updates keeps an effect that never ends from hanging the test. The final ASSERT leaves only
    // this helper; the calling test runs on.
    void PlayToTheEnd(ParticleEffectInstance& instance, std::uint32_t& now)
    {
        for (int update = 0; update < 100 && !instance.IsFinished(); ++update)
            UpdateAt(instance, now += 100);
        ASSERT_TRUE(instance.IsFinished());
    }

    TempFolder folder_;
    ParticleEffectSystem* system_ = nullptr;
};

TEST_F(ParticleEffectInstanceTest, StepsFollowTheSharedClock)
{
    const RefHolder<VisualEffect> effect = Effect("burst.prt");
    const auto instance = Play(*effect);
    // The cases share one instance, so steps and lastStepTime are running totals and the order of
    // the rows matters.
    struct Case
    {
        const char* label;
        std::uint32_t now;
        bool playing;
        float speed;
        std::int32_t steps;
        std::uint32_t lastStepTime;
    };
    // Only whole steps are taken, and the rest of the time stays for later: at 1100, 100 ms hold
    // three steps of 33 ms, so the last step time is 1000 + 99 = 1099. At 2100 the 1001 ms would
    // hold 30 steps, but 16 are taken and the last step time jumps to the present, dropping the
    // backlog. Pausing moves the time on by 99 ms without stepping. Speed 2 fits two steps of 16
    // ms into 33 ms, and speed 0 just follows the clock. The very first update steps once even
    // when paused.
    for (const Case& c : std::vector<Case>{{"first, paused", 1000, false, 1.0f, 1, 1000},
                                           {"100 ms at 33 ms a step", 1100, true, 1.0f, 4, 1099},
                                           {"a second, capped", 2100, true, 1.0f, 20, 2100},
                                           {"paused, time consumed", 2200, false, 1.0f, 20, 2199},
                                           {"playing again", 2233, true, 1.0f, 21, 2232},
                                           {"speed 2, 16 ms a step", 2265, true, 2.0f, 23, 2264},
                                           {"speed 0", 3000, true, 0.0f, 23, 3000}})
    {
        SCOPED_TRACE(c.label);
        if (c.playing)
            effect->Play(instance.get());
        else
            effect->Pause(instance.get());
        UpdateAt(*instance, c.now, c.speed);
        EXPECT_EQ(instance->GetStepCount(), c.steps);
        EXPECT_EQ(instance->GetLastStepTime(), c.lastStepTime);
        EXPECT_FALSE(instance->IsFinished());
    }
}

TEST_F(ParticleEffectInstanceTest, FinishedLoopingInstanceRestartsWhenDrawn)
{
    // No call turns looping on before the first restart, so a new instance loops by default.
    const RefHolder<VisualEffect> effect = Effect("short.prt");
    const auto instance = Play(*effect);
    std::uint32_t now = 1000;
    PlayToTheEnd(*instance, now);

    // The model pass never restarts.
    effect->Draw(instance.get(), kInstanceIdentity, kInstanceIdentity, 0.0f, 1.0f);
    EXPECT_TRUE(instance->IsFinished());
    effect->DrawLate(instance.get(), kInstanceIdentity, kInstanceIdentity);
    EXPECT_FALSE(instance->IsFinished());
    EXPECT_EQ(instance->GetStepCount(), 0);
    // Restarted: the next update takes one step at once.
    UpdateAt(*instance, now + 1);
    // Only 1 ms has passed on the clock, far less than a 33 ms step, so this step comes from the
    // restart and not from elapsed time.
    EXPECT_EQ(instance->GetStepCount(), 1);

    // With looping off the same late draw leaves the instance finished, which shows that the
    // restart depends on this setting.
    effect->SetLooping(instance.get(), false);
    PlayToTheEnd(*instance, now);
    effect->DrawLate(instance.get(), kInstanceIdentity, kInstanceIdentity);
    EXPECT_TRUE(effect->IsFinished(instance.get()));
}

TEST_F(ParticleEffectInstanceTest, ALateDrawQueuesTheLiveParticlesOnTheStartedRenderer)
{
    // White additive sprites, twelve at once.
    EffectParts parts = PointEmitterParts();
    parts.emitter.curves.curves[12] = ParticleCurve::Constant(12.0f);
    // The index into fixedPairs is half the curve's index: curve 12 belongs to pair 6.
    parts.emitter.curves.fixedPairs[6] = true;
    parts.particle.spriteWidth = 1.0f;
    parts.particle.spriteHeight = 1.0f;
    folder_.Write("burst12.prt", WriteEffectFile(parts, {parts.entry}));
    const RefHolder<VisualEffect> effect = Effect("burst12.prt");
    const auto instance = Play(*effect);
    UpdateAt(*instance, 1000);
    UpdateAt(*instance, 1100);
    // Without live particles the triangle counts below would be zero for the wrong reason.
    ASSERT_TRUE(instance->GetRuntime().HasParticles());
    // Nothing to draw into yet.
    effect->DrawLate(instance.get(), kInstanceIdentity, kInstanceIdentity);

    // The hint has to be in place before the window is made. Override priority makes it win over
    // an SDL_VIDEODRIVER set in the environment.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
    DAL_HeadlessWindow window(64, 64);
    Renderer& renderer = *GetRenderer();
    // Replaced before Init so that start-up does not really wait.
    renderer.bootImageSleep = [](std::chrono::milliseconds) {};
    ASSERT_TRUE(renderer.Init(64, 64, false, 0, 0, &window, Renderer::kPathForward, 1, 0, 0, false, 2, false, 1));
    ASSERT_TRUE(renderer.particleRenderer && renderer.particleRenderer->IsReady());
    effect->Draw(instance.get(), kInstanceIdentity, kInstanceIdentity, 0.0f, 1.0f);
    EXPECT_EQ(renderer.particleRenderer->GetMainTriangles(), 0) << "the model pass queues no quads";
    effect->DrawLate(instance.get(), kInstanceIdentity, kInstanceIdentity);
    EXPECT_GT(renderer.particleRenderer->GetMainTriangles(), 0);
    // The renderer was given a pointer to the local window, so it goes before the window leaves
    // scope. Resetting the hints keeps the dummy driver out of later tests.
    DeleteRenderer();
    SDL_ResetHints();
}

TEST_F(ParticleEffectInstanceTest, ScreenSpaceInstancesDrawOnlyIn2DAndHaveNoBox)
{
    const RefHolder<VisualEffect> effect = Effect("short.prt", true);
    const auto flat = Play(*effect);
    std::uint32_t now = 1000;
    PlayToTheEnd(*flat, now);
    // Starts from ones, so that the zeros below show GetBounds wrote the box and did not merely
    // leave it alone.
    Vector4 boxMin = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector4 boxMax = boxMin;
    effect->GetBounds(flat.get(), kInstanceIdentity, boxMin, boxMax);
    EXPECT_EQ(boxMin.x, 0.0f);
    EXPECT_EQ(boxMax.w, 0.0f);
    // The instance is finished and still looping, so a draw that accepts it would restart it. The
    // restart therefore serves as the sign of which draw call takes a screen-space instance.
    effect->DrawLate(flat.get(), kInstanceIdentity, kInstanceIdentity);
    EXPECT_TRUE(flat->IsFinished());
    effect->Draw2D(flat.get(), kInstanceIdentity, kInstanceIdentity, nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_FALSE(flat->IsFinished());
}

TEST_F(ParticleEffectInstanceTest, BoundsCoverTheOwnerAndTheDefinitionBox)
{
    StandingOwner owner;
    owner.worldMatrix = TranslationMatrix(10.0f, 20.0f, 30.0f);
    const RefHolder<VisualEffect> boxed = Effect("short.prt");
    const auto instance = Play(*boxed, &owner);
    UpdateAt(*instance, 1000);
    Vector4 boxMin;
    Vector4 boxMax;
    boxed->GetBounds(instance.get(), kInstanceIdentity, boxMin, boxMax);
    // The box (-1, -2, -3) to (1, 2, 3) is moved by the owner's place: 10 - 1 = 9, 30 - 3 = 27 and
    // 20 + 2 = 22.
    EXPECT_EQ(boxMin.x, 9.0f);
    EXPECT_EQ(boxMin.z, 27.0f);
    EXPECT_EQ(boxMax.y, 22.0f);

    // A box of no size adds nothing for an owner that hangs on nothing...
    const RefHolder<VisualEffect> flat = Effect("flat.prt");
    const auto point = Play(*flat, &owner);
    UpdateAt(*point, 1000);
    flat->GetBounds(point.get(), kInstanceIdentity, boxMin, boxMax);
    // The owner's own position alone gives 10 to 10. Had the point box been placed, the maximum
    // would be 10 + 5 = 15.
    EXPECT_EQ(boxMin.x, 10.0f);
    EXPECT_EQ(boxMax.x, 10.0f);
    // ...but is placed for one that hangs on another object.
    StandingOwner parent;
    owner.SetAttachment(&parent, SceneObject::kOwnFrame, SceneObject::kOwnFrame);
    UpdateAt(*point, 1100);
    flat->GetBounds(point.get(), kInstanceIdentity, boxMin, boxMax);
    // Now the bounds join the owner's position at 10 with the placed point at 15.
    EXPECT_EQ(boxMin.x, 10.0f);
    EXPECT_EQ(boxMax.x, 15.0f);
    // The parent was declared after the owner and is destroyed before it, so the owner is detached
    // while both exist.
    owner.SetAttachment(nullptr, SceneObject::kOwnFrame, SceneObject::kOwnFrame);
}

TEST_F(ParticleEffectInstanceTest, RaysMeetTheDefinitionBoxButTheEffectIsNeverHit)
{
    const RefHolder<VisualEffect> effect = Effect("short.prt");
    const auto instance = Play(*effect);
    const Matrix4 world = TranslationMatrix(0.0f, 0.0f, 100.0f);
    struct Case
    {
        Vector4 origin;
        Vector4 direction;
        float expected;
    };
    // The box reaches from z 97 to 103. The first ray runs into it, the second points away, the
    // third passes at x = 5 outside the half width of 1, and the fourth starts inside. The result
    // is 1 for a meeting and 0 for none, not a distance.
    for (const Case& c : std::vector<Case>{{{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 1.0f},
                                           {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 0.0f}, 0.0f},
                                           {{5.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, 0.0f},
                                           {{0.0f, 0.0f, 100.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.0f}, 1.0f}})
        EXPECT_EQ(instance->Intersect(c.origin, c.direction, world), c.expected);
    // This is the first ray again, which the instance reports as a meeting. The effect still
    // answers -1, the no-hit value, so picking passes through particles.
    EXPECT_EQ(effect->Intersect(instance.get(), world, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}), -1.0f);
}

TEST_F(ParticleEffectInstanceTest, EffectWithoutAFilePlaysNothing)
{
    // Catches what the load prints about the missing file and drops it, to keep the test output
    // readable.
    testing::internal::CaptureStderr();
    const RefHolder<VisualEffect> effect = Effect("missing.prt");
    testing::internal::GetCapturedStderr();
    // A missing file still counts as loaded. The effect simply has no data and no emitters, and
    // its instance ends at the first update instead of failing.
    ASSERT_TRUE(effect->IsLoaded());
    EXPECT_EQ(static_cast<ParticleEffect*>(effect.Get())->GetData(), nullptr);
    EXPECT_EQ(effect->GetEmitterCount(), 0);
    const auto instance = Play(*effect);
    UpdateAt(*instance, 1000);
    EXPECT_TRUE(instance->IsFinished());
}

TEST_F(ParticleEffectInstanceTest, OwnerColourTintsTheDrawing)
{
    testing::internal::CaptureStderr();
    VisualEffectObject owner("", false, false);
    testing::internal::GetCapturedStderr();
    owner.tint[0] = 2.0f;
    owner.tint[1] = 0.5f;
    const RefHolder<VisualEffect> effect = Effect("short.prt");
    const auto instance = Play(*effect, &owner);
    effect->Draw(instance.get(), kInstanceIdentity, kInstanceIdentity, 0.0f, 1.0f);
    // The red of 2 is limited to 1, while the green of 0.5 passes unchanged.
    EXPECT_EQ(GetParticleTint().x, 1.0f);
    EXPECT_EQ(GetParticleTint().y, 0.5f);
    const auto alone = Play(*effect);
    effect->DrawLate(alone.get(), kInstanceIdentity, kInstanceIdentity);
    // The tint is shared by the drawing of all instances. One without an owner has to set it back
    // to 1, or it would keep the 0.5 of the instance drawn before.
    EXPECT_EQ(GetParticleTint().y, 1.0f);
}
} // namespace

namespace
{
// Each object's particles come from random numbers of its own, started from
// its effect's name and how many objects of the effect came before it: an
// object shows the same particles whichever effect was set up and drew
// first, as the loading threads decide, and two objects of one effect show
// different ones.
TEST_F(ParticleEffectInstanceTest, AnObjectsParticlesDoNotDependOnWhichEffectWasSetUpFirst)
{
    // The object's Update comes first because the instance is read from the object right after it.
    // Updates 34 ms apart each allow one step of 33 ms, so every object is compared after the same
    // ten steps.
    const auto randomsOf = [this](VisualEffectObject& object) {
        object.Update();
        auto& instance = *static_cast<ParticleEffectInstance*>(object.instance);
        std::uint32_t now = 1000;
        for (int step = 0; step < 10; ++step)
            UpdateAt(instance, now += 34);
        // The emitters' seeds and what they drew at set-up, and the
        // particles' own draws.
        std::vector<std::int32_t> randoms{instance.GetRuntime().instanceRandom};
        for (const EmitterState* state : instance.GetRuntime().emitters)
        {
            randoms.push_back(state->seed);
            randoms.insert(randoms.end(), std::begin(state->emitterRandoms), std::end(state->emitterRandoms));
            for (const Particle& particle : state->particles)
                randoms.insert(randoms.end(), std::begin(particle.randoms), std::end(particle.randoms));
        }
        return randoms;
    };
    std::vector<std::int32_t> first;
    std::vector<std::int32_t> second;
    {
        VisualEffectObject a("burst.prt", false, false);
        VisualEffectObject b("burst.prt", false, false);
        // Both objects exist before either is played, so which one is first is decided by
        // construction and not by the order of these two calls.
        first = randomsOf(a);
        second = randomsOf(b);
    }
    // Checked so that the comparison below cannot pass merely because all objects draw alike.
    EXPECT_NE(first, second);

    // The same scene again, its effect made anew, where another effect was
    // set up and played first and the two objects' load came in the other
    // way round.
    VisualEffectObject a("burst.prt", false, false);
    VisualEffectObject b("burst.prt", false, false);
    VisualEffectObject other("short.prt", false, false);
    // Played only for the numbers it draws and the state it sets up; its result is not needed.
    randomsOf(other);
    // Here b is set up and played before a, yet each gives the numbers that belong to its place in
    // construction order.
    EXPECT_EQ(randomsOf(b), second);
    EXPECT_EQ(randomsOf(a), first);
}

// A ".prt" file played by an effect object through the visual-effect
// manager, then aged out of the particle caches by the manager's frames.
TEST_F(ParticleEffectInstanceTest, EffectObjectPlaysAPrtFileToItsEnd)
{
    {
        VisualEffectObject object("burst.prt", false, false);
        ASSERT_TRUE(object.effect);
        const auto* effect = dynamic_cast<const ParticleEffect*>(object.effect.Get());
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->GetData(), nullptr);
        EXPECT_EQ(effect->GetData()->entries.size(), 2u);
        // A looping instance would restart at its next drawing, and the loop below could miss the
        // end.
        object.SetLooping(false);
        object.Update();
        object.UpdateTransform();

        std::uint32_t now = 1000;
        int frames = 0;
        for (; frames < 200 && !object.IsFinished(); ++frames)
        {
            // A frame of 250 ms holds 7.6 steps of 33 ms, below the limit of 16 an update, so no
            // time is dropped. The 945 steps of three runs need about 125 frames, well inside the
            // limit of 200.
            system_->SetClock(now += 250);
            object.Render();
        }
        EXPECT_TRUE(object.IsFinished());
        const auto* instance = static_cast<const ParticleEffectInstance*>(object.instance);
        // Three runs of 315 steps, at 7 or 8 steps a frame.
        EXPECT_GT(instance->GetStepCount(), 3 * 315);
        EXPECT_LT(frames, 200);
        EXPECT_EQ(system_->GetCaches().GetEffectDataCount(), 1u);
    }

    // Nothing holds the definition now: 32 frames of 8 ticks free it.
    Renderer* renderer = GetRenderer();
    VisualEffectManager* manager = GetVisualEffectManager();
    for (int frame = 1; frame <= 32; ++frame)
    {
        renderer->clock += 1.5;
        manager->Update();
        // The definition has to last through frame 31 and be gone at frame 32, which pins the
        // limit at 32 * 8 = 256 ticks.
        EXPECT_EQ(system_->GetCaches().GetEffectDataCount(), frame < 32 ? 1u : 0u) << frame;
    }
    // The manager's Update passes the renderer's clock on to the system, turning seconds into
    // milliseconds.
    EXPECT_EQ(system_->GetClock(), static_cast<std::uint32_t>(renderer->clock * 1000.0));
    // Dropped so that the clock moved on here does not carry over into other tests.
    DeleteRenderer();
}
} // namespace
