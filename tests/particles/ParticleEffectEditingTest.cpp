/*
 * Checks the calls that change a particle effect already running: starting more emitters, laying a
 * ring, trimming, stepping frames and moving to another definition. Play writes a list of entries
 * to file bytes, reads them back as a definition and starts a runtime on it; a test then makes its
 * change and compares the emitters left. Each Play replaces both definition and runtime, so a
 * reference from an earlier Play must not be used again. Binding by name also needs the resource
 * manager and the effect system, which a second fixture sets up.
 */
#include "support/ParticleRuntimeFixture.h"
#include "TempFolder.h"

#include "particles/Particle.h"
#include "particles/ParticleEffectSystem.h"
#include "tools/ParticleFileWriter.h"

#include "dal/DAL_TextureHandle.h"
#include "scene/VisualEffectManager.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <vector>

namespace
{
constexpr float kEditingPi = std::numbers::pi_v<float>;

EmitterEntry::Fields EditedEntry(const char* name, std::int32_t loopMode = 0, bool disabled = false)
{
    EmitterEntry::Fields entry = PointEmitterParts().entry;
    entry.name = String(name);
    entry.loopMode = loopMode;
    entry.runCount = loopMode == 2 ? 0x7FFF : 0;
    entry.disabled = disabled;
    return entry;
}

// Given the emitter count taken before a call, this lists only what the call appended. It relies
// on new emitters going to the back of the list.
std::vector<std::int16_t> EntryIndicesFrom(const ParticleEffectRuntime& runtime, std::size_t first)
{
    std::vector<std::int16_t> indices;
    for (std::size_t i = first; i < runtime.emitters.size(); ++i)
        indices.push_back(runtime.emitters[i]->entryIndex);
    return indices;
}
} // namespace

class ParticleEffectEditingTest : public ParticleStateTest
{
protected:
    ParticleEffectEditingTest()
    {
        // Emitters placed at the point they are started at.
        parts_.emitter.attachKind = 1;
    }

    // Init itself already starts emitters for the entries that are not disabled, so tests that add
    // more take the count afterwards and look past it.
    ParticleEffectRuntime& Play(const std::vector<EmitterEntry::Fields>& entries)
    {
        // The old runtime still holds a use of the old definition, so it has to go before data_ is
        // replaced and that definition deleted.
        runtime_.reset();
        data_ = WriteAndRead(parts_, entries);
        runtime_.reset(new ParticleEffectRuntime);
        runtime_->Init(nullptr, data_.get());
        return *runtime_;
    }

    EffectParts parts_ = PointEmitterParts();
    std::unique_ptr<ParticleEffectData> data_;
    // Declared after the data it holds a use of, so deleted before it.
    std::unique_ptr<ParticleEffectRuntime> runtime_;
};

TEST_F(ParticleEffectEditingTest, AddedEmittersMatchTheNameOrCarryNoneAndStartAtThePoint)
{
    const String upperAlpha("ALPHA");
    const String nobody("nobody");
    const String empty;
    struct Case
    {
        const char* label;
        bool withUnnamed;
        // Null selects AddAllEmitters, whereas a pointer to an empty name goes through
        // AddNamedEmitters and must pick the same entries.
        const String* name;
        // Indices of the entries expected to start. Entry 2 loops for ever and entry 3 is
        // disabled, so neither is in any row; ALPHA picks 0 despite its case, and 4 comes along
        // because it has no name.
        std::vector<std::int16_t> added;
    };
    // Entries: alpha, Beta, alpha for ever, alpha disabled, then maybe one
    // without a name.
    for (const Case& c : std::vector<Case>{{"named, any case", true, &upperAlpha, {0, 4}},
                                           {"name nobody carries", false, &nobody, {}},
                                           {"unnamed entries take any name", true, &nobody, {4}},
                                           {"empty name", true, &empty, {0, 1, 4}},
                                           {"all", true, nullptr, {0, 1, 4}}})
    {
        SCOPED_TRACE(c.label);
        std::vector<EmitterEntry::Fields> entries = {EditedEntry("alpha"), EditedEntry("Beta"),
                                                     EditedEntry("alpha", 2), EditedEntry("alpha", 0, true)};
        if (c.withUnnamed)
            entries.push_back(EditedEntry(""));
        ParticleEffectRuntime& runtime = Play(entries);
        const std::size_t before = runtime.emitters.size();
        ASSERT_EQ(before, c.withUnnamed ? 4u : 3u);
        const Vector4 point = {3.0f, 4.0f, 5.0f, 1.0f};
        if (c.name != nullptr)
            runtime.AddNamedEmitters(point, *c.name);
        else
            runtime.AddAllEmitters(point);
        EXPECT_EQ(EntryIndicesFrom(runtime, before), c.added);
        for (std::size_t i = before; i < runtime.emitters.size(); ++i)
        {
            const EmitterState& state = *runtime.emitters[i];
            EXPECT_NE(state.flags & EmitterState::kStartedExplicitly, 0);
            EXPECT_EQ(state.worldPosition[0], 3.0f);
            EXPECT_EQ(state.worldPosition[1], 4.0f);
            EXPECT_EQ(state.worldPosition[2], 5.0f);
        }
    }
}

TEST_F(ParticleEffectEditingTest, AddingWithinTheLimitStopsAtMaxEmittersOrFour)
{
    struct Case
    {
        float maxEmitters;
        std::size_t entries;
        // The emitters started by Init count towards the limit. With 5 and two entries the count
        // goes 2, 4, 6: at 4 it is still below 5, so both entries start once more, and at 6
        // nothing does. Limits of 0 and -3 fall back to 4.
        std::size_t expected;
    };
    // Each call starts one emitter per entry while the count is below the
    // limit, so two entries can pass an odd limit.
    for (const Case& c : std::vector<Case>{{0.0f, 1, 4}, {-3.0f, 1, 4}, {2.0f, 1, 2}, {7.0f, 1, 7}, {5.0f, 2, 6}})
    {
        SCOPED_TRACE(testing::Message() << c.maxEmitters << " with " << c.entries << " entries");
        ParticleEffectRuntime& runtime = Play(std::vector<EmitterEntry::Fields>(c.entries, EditedEntry("spark")));
        // Set after Init, on the definition the runtime holds, so this passes only if the limit is
        // looked up at the call.
        data_->globals.maxEmitters = c.maxEmitters;
        for (int call = 0; call < 10; ++call)
            runtime.AddEmittersWithinLimit({0.0f, 0.0f, 0.0f, 1.0f}, nullptr);
        EXPECT_EQ(runtime.emitters.size(), c.expected);
    }
}

TEST_F(ParticleEffectEditingTest, ARingStartsTheFirstPlayableEntryOnlyWhenThereIsOne)
{
    ParticleEffectRuntime unbound;
    unbound.StartEmitterRing(0, 0, 10, 0.0f, kEditingPi);
    EXPECT_TRUE(unbound.emitters.empty());

    ParticleEffectRuntime& idle = Play({EditedEntry("off", 0, true)});
    idle.StartEmitterRing(0, 0, 10, 0.0f, kEditingPi);
    EXPECT_TRUE(idle.emitters.empty());

    // The disabled entry comes first so that the ring has to pass over index 0, pick 1 and stop
    // there without starting 2.
    ParticleEffectRuntime& runtime = Play({EditedEntry("off", 0, true), EditedEntry("first"), EditedEntry("second")});
    ASSERT_EQ(runtime.emitters.size(), 2u);
    runtime.StartEmitterRing(100, 50, 10, 0.0f, kEditingPi);
    ASSERT_EQ(runtime.emitters.size(), 3u);
    const EmitterState& ring = *runtime.emitters.back();
    EXPECT_EQ(ring.entryIndex, 1);
    // A half turn of radius 10 takes 10 x 0.1 x pi x 2 = 6.28 steps: 7 particles.
    EXPECT_EQ(ring.liveCount, 7);
    ASSERT_FALSE(ring.particles.Empty());
    // Angle 0 points along the second axis: x stays at 100 and y is 50 + 10 = 60. Half a turn on,
    // the last particle is at 50 - 10 = 40, with a small tolerance for rounding.
    EXPECT_FLOAT_EQ(ring.particles.Front().position[0], 100.0f);
    EXPECT_FLOAT_EQ(ring.particles.Front().position[1], 60.0f);
    EXPECT_NEAR(ring.particles.Back().position[1], 40.0f, 1e-4f);
}

TEST_F(ParticleEffectEditingTest, ReinitialisingGivesOneFullRingOrNoEmitters)
{
    struct Case
    {
        const char* label;
        bool playable;
        // A radius of 0 asks for no ring, and then no emitter is kept even though the entries
        // could play.
        std::int32_t radius;
        std::size_t emitters;
        std::int16_t ringParticles;
    };
    for (const Case& c : std::vector<Case>{{"no ring", true, 0, 0, 0},
                                           {"ring of radius 10", true, 10, 2, 13},
                                           {"ring without an emitter", false, 10, 0, 0}})
    {
        SCOPED_TRACE(c.label);
        ParticleEffectRuntime& runtime = Play({EditedEntry("a", 0, !c.playable), EditedEntry("b", 0, !c.playable)});
        runtime.step = 9;
        EXPECT_TRUE(runtime.Reinitialise(nullptr, data_.get(), c.radius));
        EXPECT_EQ(runtime.step, 0);
        ASSERT_EQ(runtime.emitters.size(), c.emitters);
        if (!runtime.emitters.empty())
        {
            // The ring's particles are in the first emitter. A full turn of radius 10 takes 10 x
            // 0.1 x 2 x pi x 2 = 12.57 steps, which rounds up to 13.
            EXPECT_EQ(runtime.emitters.front()->liveCount, c.ringParticles);
        }
    }
    // Without data nothing is built, and nothing is left to ring.
    ParticleEffectRuntime& runtime = Play({EditedEntry("a")});
    EXPECT_TRUE(runtime.Reinitialise(nullptr, nullptr, 10));
    EXPECT_TRUE(runtime.emitters.empty());
    EXPECT_FALSE(runtime.effectData);
}

TEST_F(ParticleEffectEditingTest, TrimmingKeepsOnlyTheEmittersThatLoopForEver)
{
    using Trim = void (*)(ParticleEffectRuntime&);
    struct Case
    {
        const char* label;
        Trim trim;
        // The flag the trim sets or clears, and whether it ends up set.
        std::uint16_t flag;
        bool set;
    };
    // RemoveNonLoopingEmitters returns how many emitters are left, here 1, and not the three it
    // takes out. No flag is expected to change, hence the 0 in its row.
    for (const Case& c : std::vector<Case>{
             {"remove", [](ParticleEffectRuntime& r) { EXPECT_EQ(r.RemoveNonLoopingEmitters(), 1); }, 0, false},
             {"height offset on", [](ParticleEffectRuntime& r) { r.SetHeightOffsetAndTrim(true); },
              ParticleEffectRuntime::kHeightOffset, true},
             {"height offset off", [](ParticleEffectRuntime& r) { r.SetHeightOffsetAndTrim(false); },
              ParticleEffectRuntime::kHeightOffset, false},
             {"option on", [](ParticleEffectRuntime& r) { r.SetOptionAndTrim(true); },
              ParticleEffectRuntime::kTrimOption, true},
             {"option off", [](ParticleEffectRuntime& r) { r.SetOptionAndTrim(false); },
              ParticleEffectRuntime::kTrimOption, false}})
    {
        SCOPED_TRACE(c.label);
        ParticleEffectRuntime& runtime = Play({EditedEntry("once"), EditedEntry("forever", 2)});
        // The list is now entries 0, 1, 0, as the looping one is not added again. With the bare
        // state pushed next, four emitters stand before the trim.
        runtime.AddAllEmitters({0.0f, 0.0f, 0.0f, 1.0f});
        // One read from a snapshot and not bound yet.
        runtime.emitters.push_back(new EmitterState);
        // Starts from the opposite of the expected flag, so that a call that leaves the flags
        // alone is caught.
        runtime.flags = c.set ? 0 : c.flag;
        c.trim(runtime);
        EXPECT_EQ(EntryIndicesFrom(runtime, 0), std::vector<std::int16_t>{1});
        EXPECT_EQ(runtime.flags, c.set ? c.flag : 0);
    }
}

TEST_F(ParticleEffectEditingTest, RebindingKeepsTheEmittersWhoseRecordsTheNewDataHas)
{
    ParticleEffectRuntime& runtime = Play({EditedEntry("a"), EditedEntry("b"), EditedEntry("c"), EditedEntry("d")});
    // Points assets at the current definition, which is the case in which Rebind moves it to the
    // new one; the null set further down stays null.
    runtime.assets = data_.get();
    ASSERT_EQ(runtime.emitters.size(), 4u);
    // 1 spawns children only and needs no particle definition; 2 has none
    // in either definition; 3 loses its entry.
    runtime.emitters[1]->flags |= EmitterState::kChildrenOnly;
    runtime.emitters[1]->particleDefIndex = 9;
    runtime.emitters[2]->particleDefIndex = 9;
    runtime.emitters[0]->frame = 12;
    const FakeSceneObject owner;

    ParticleEffectData smaller;
    // The assignment gives smaller records of its own, so the pointer checks below can tell the
    // two definitions apart even where their contents are equal.
    smaller = *data_;
    smaller.entries.pop_back();
    runtime.Rebind(&owner, &smaller);
    EXPECT_EQ(runtime.owner, &owner);
    EXPECT_EQ(runtime.effectData.Get(), &smaller);
    EXPECT_EQ(runtime.assets, &smaller);
    // A definition starts with one use of its own. The runtime gives back the one it had on data_,
    // leaving 1, and takes one on smaller, making 2.
    EXPECT_EQ(data_->useCount, 1);
    EXPECT_EQ(smaller.useCount, 2);
    ASSERT_EQ(EntryIndicesFrom(runtime, 0), (std::vector<std::int16_t>{0, 1}));
    const EmitterState& kept = *runtime.emitters[0];
    EXPECT_EQ(kept.frame, 12);
    EXPECT_EQ(kept.entry, smaller.entries[0].Get());
    EXPECT_EQ(kept.emitter, smaller.emitters[0].Get());
    EXPECT_EQ(kept.particleDef, smaller.modelEmitters[0].Get());
    EXPECT_EQ(runtime.emitters[1]->entry, smaller.entries[1].Get());
    EXPECT_EQ(runtime.emitters[1]->particleDef, nullptr);

    // Other assets stay; the owner does too when only the data changes.
    runtime.assets = nullptr;
    // Going back to data_ also gives up the use of smaller before that local object goes out of
    // scope.
    runtime.RebindKeepOwner(data_.get());
    EXPECT_EQ(runtime.owner, &owner);
    EXPECT_EQ(runtime.assets, nullptr);
    EXPECT_EQ(smaller.useCount, 1);
    EXPECT_EQ(runtime.emitters.size(), 2u);
    EXPECT_EQ(runtime.emitters[0]->entry, data_->entries[0].Get());

    runtime.Rebind(nullptr, nullptr);
    EXPECT_TRUE(runtime.emitters.empty());
    EXPECT_EQ(data_->useCount, 1);
}

TEST_F(ParticleEffectEditingTest, AdvancingFramesAgesParticlesWithoutMovingThem)
{
    ParticleEffectRuntime& runtime = Play({EditedEntry("a")});
    EmitterState& state = *runtime.emitters.front();
    // Ages at the start, in the middle and at the end of a life of 4: 0 becomes 1, 2 becomes 3,
    // and 4 would become 5 and so wraps to 0.
    for (const std::int16_t age : {0, 2, 4})
    {
        Particle& particle = *state.AddParticle();
        particle.life = 4;
        particle.age = age;
        particle.frameCount = 4;
        particle.position[0] = 7.0f;
    }
    runtime.AdvanceParticleFrames();
    std::vector<std::int16_t> ages;
    std::vector<std::uint16_t> frames;
    for (const Particle& particle : state.particles)
    {
        ages.push_back(particle.age);
        frames.push_back(particle.frame);
        EXPECT_EQ(particle.position[0], 7.0f);
    }
    // Frames spread over the life follow the age; past its life a particle
    // starts again at 0.
    EXPECT_EQ(ages, (std::vector<std::int16_t>{1, 3, 0}));
    EXPECT_EQ(frames, (std::vector<std::uint16_t>{1, 3, 0}));
}

class ParticleEffectRebindByNameTest : public ParticleEffectEditingTest
{
protected:
    void SetUp() override
    {
        ParticleEffectEditingTest::SetUp();
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        // The texture loader hands back an empty holder, so effects can be bound without loading a
        // texture.
        StartParticleEffects(*GetVisualEffectManager(), [](const String&) { return RefHolder<DAL_TextureHandle>(); });
        folder_.Write("other.prt", WriteEffectFile(parts_, {EditedEntry("a"), EditedEntry("b")}));
    }

    void TearDown() override
    {
        // The runtime may still hold a definition shared through the effect system, so it goes
        // before that system stops.
        runtime_.reset();
        StopParticleEffects();
        DestroyVisualEffectManager();
        GetResourceManager().SetRootFolder(String());
    }

    TempFolder folder_;
};

TEST_F(ParticleEffectRebindByNameTest, BindsToTheSharedDefinitionOrDropsEveryEmitter)
{
    ParticleEffectRuntime& runtime = Play({EditedEntry("a"), EditedEntry("b"), EditedEntry("c")});
    runtime.RebindByName(nullptr, String("other.prt"));
    ASSERT_TRUE(runtime.effectData);
    EXPECT_EQ(runtime.effectData->fileName, String("other.prt"));
    // The runtime's is the only use.
    EXPECT_EQ(runtime.effectData.UseCount(), 1);
    EXPECT_EQ(runtime.emitters.size(), 2u);
    EXPECT_EQ(runtime.emitters[1]->entry, runtime.effectData->entries[1].Get());

    // A file that cannot be found leaves the runtime with no definition at all; it does not fall
    // back to the one it had.
    runtime.RebindByName(nullptr, String("missing.prt"));
    EXPECT_FALSE(runtime.effectData);
    EXPECT_TRUE(runtime.emitters.empty());
}
