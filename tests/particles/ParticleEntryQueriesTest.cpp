/*
 * Checks how an effect's entries are found by name, how a child name resolves to an entry index
 * without letting child lists run in a circle, and which entries count as enabled. The query tests
 * write a list of entries and read it back through WriteAndRead, then put their questions to the
 * resulting data. The fixture tests go further and step a runtime built on such data, where the
 * growth of its emitter list shows which children an emission has started.
 */
#include "support/ParticleRuntimeFixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace
{
// Both emitter indices are 0, so entries built here share the first emitter and differ only in
// name and child list, plus whatever flags a test sets afterwards.
EmitterEntry::Fields NamedEntry(const char* name, bool childrenOnly, std::initializer_list<const char*> children)
{
    EmitterEntry::Fields entry;
    entry.name = String(name);
    entry.emitterIndex = 0;
    entry.modelEmitterIndex = 0;
    entry.childrenOnly = childrenOnly;
    for (const char* child : children)
        entry.childNames.emplace_back(child);
    return entry;
}

std::unique_ptr<ParticleEffectData> ReadEntries(const std::vector<EmitterEntry::Fields>& entries)
{
    return WriteAndRead(PointEmitterParts(), entries);
}
} // namespace

// "Fire" matches both entry 1 and entry 2, and the lower index is the answer. A name without a
// match gives -1, not 0, because 0 is a valid entry.
TEST(ParticleEntryQueriesTest, FindEntryIgnoresCaseAndAnswersTheFirstMatch)
{
    const auto data = ReadEntries({NamedEntry("Smoke", false, {}), NamedEntry("FIRE", false, {}),
                                   NamedEntry("fire", false, {})});
    EXPECT_EQ(data->FindEntry(String("smoke")), 0);
    EXPECT_EQ(data->FindEntry(String("Fire")), 1);
    EXPECT_EQ(data->FindEntry(String("spark")), -1);
}

// The entries are numbered in list order: root 0, branch 1, leaf 2, back 3, other 4. An entry is
// refused as its own child, and so is branch under root, since branch leads to back and back names
// root again.
TEST(ParticleEntryQueriesTest, FindChildEntryRefusesNamesThatWouldCloseALoop)
{
    // root -> branch -> leaf, and back -> root.
    const auto data = ReadEntries({NamedEntry("root", true, {"branch"}), NamedEntry("branch", true, {"leaf", "back"}),
                                   NamedEntry("leaf", false, {}), NamedEntry("back", true, {"ROOT"}),
                                   NamedEntry("other", false, {})});
    struct Case
    {
        std::int32_t parent;
        const char* name;
        std::int32_t expected;
    };
    for (const Case& c : std::vector<Case>{{0, "root", -1},
                                           {0, "branch", -1},
                                           {2, "leaf", -1},
                                           {2, "other", 4},
                                           {4, "leaf", 2},
                                           {4, "missing", -1},
                                           {4, "back", -1}})
    {
        SCOPED_TRACE(std::string(c.name) + " under " + std::to_string(c.parent));
        EXPECT_EQ(data->FindChildEntry(c.parent, String(c.name)), c.expected);
    }
    // Index 7 is past the five entries; the answer is a plain false.
    EXPECT_FALSE(data->IsLinked(0, 7));
}

// The walk has to end even when the loop does not contain the parent. Under plain, ping leads to
// pong and back to ping without ever meeting plain, yet it is refused.
TEST(ParticleEntryQueriesTest, ChildListsLoopingAmongThemselvesCountAsLinked)
{
    // ping and pong name each other; neither leads to plain.
    const auto data = ReadEntries({NamedEntry("plain", false, {}), NamedEntry("ping", true, {"pong"}),
                                   NamedEntry("pong", true, {"ping"}), NamedEntry("tail", true, {"plain"})});
    EXPECT_EQ(data->FindChildEntry(0, String("ping")), -1);
    EXPECT_TRUE(data->IsLinked(0, 2));
    EXPECT_EQ(data->FindChildEntry(3, String("plain")), 0);
    // The walk starts at the second index: tail leads only to plain and stops there. Starting at
    // ping would run into its loop with pong and give true.
    EXPECT_FALSE(data->IsLinked(1, 3));
}

// Index 3 lies just past the three entries and counts as not enabled.
TEST(ParticleEntryQueriesTest, OnlyEntriesNeitherMaskNorDisabledAreEnabled)
{
    EmitterEntry::Fields mask = NamedEntry("mask", false, {});
    mask.isHitMask = true;
    EmitterEntry::Fields off = NamedEntry("off", false, {});
    off.disabled = true;
    const auto data = ReadEntries({NamedEntry("on", false, {}), mask, off});
    EXPECT_TRUE(data->IsEntryEnabled(0));
    EXPECT_FALSE(data->IsEntryEnabled(1));
    EXPECT_FALSE(data->IsEntryEnabled(2));
    EXPECT_FALSE(data->IsEntryEnabled(3));
}

// Runs an effect whose entry 0 does nothing but start children. The runtime holds a plain pointer
// to the data, so TearDown deletes it while data_ is still alive. Call Play once per test: a
// second call would replace both without deleting the first runtime.
class ParticleChildEmitterTest : public ParticleStateTest
{
protected:
    void TearDown() override { delete runtime_; }

    // A parent entry emitting one child start a step for three steps.
    ParticleEffectRuntime& Play(std::initializer_list<const char*> childNames,
                                const std::vector<EmitterEntry::Fields>& more)
    {
        EffectParts parts = PointEmitterParts();
        // Curve 12 is the first of pair 6; marking that pair as fixed lets the test fill in this
        // one curve only.
        parts.emitter.curves.curves[12] = ParticleCurve::Table(std::vector<float>(4, 1.0f));
        parts.emitter.curves.fixedPairs[6] = true;
        parts.emitter.lifeFrames = 3;
        // The parent comes first, so the entries in more are numbered from 1, which the expected
        // indices below rely on.
        std::vector<EmitterEntry::Fields> entries = {NamedEntry("parent", true, childNames)};
        entries.insert(entries.end(), more.begin(), more.end());
        data_ = WriteAndRead(parts, entries);
        runtime_ = new ParticleEffectRuntime;
        runtime_->Init(nullptr, data_.get());
        return *runtime_;
    }

    std::unique_ptr<ParticleEffectData> data_;
    ParticleEffectRuntime* runtime_ = nullptr;
};

TEST_F(ParticleChildEmitterTest, EachEmissionStartsTheResolvableChildren)
{
    EmitterEntry::Fields hidden = NamedEntry("hidden", false, {});
    hidden.disabled = true;
    ParticleEffectRuntime& runtime =
        Play({"child", "missing", "PARENT", "hidden"}, {NamedEntry("child", false, {}), hidden});
    // Init has started the parent and child. The disabled entry gets no emitter of its own.
    ASSERT_EQ(runtime.emitters.size(), 2u);
    ASSERT_TRUE(runtime.Step(1));
    ASSERT_EQ(runtime.emitters.size(), 4u);
    std::vector<std::int32_t> started;
    for (std::size_t i = 2; i < runtime.emitters.size(); ++i)
    {
        started.push_back(runtime.emitters[i]->entryIndex);
        EXPECT_NE(runtime.emitters[i]->flags & EmitterState::kStartedExplicitly, 0);
    }
    // Of the four names, "missing" has no entry and "PARENT" is the parent itself, so neither
    // starts. Entry 2 does start: disabled keeps an entry from starting with the effect, not from
    // being started as a child.
    EXPECT_EQ(started, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(runtime.emitters[0]->liveCount, 0);
    ASSERT_TRUE(runtime.Step(1));
    EXPECT_EQ(runtime.emitters.size(), 6u);
}

// A disabled child would still start, as the test above shows, so here it is emitter index 9 that
// prevents it.
TEST_F(ParticleChildEmitterTest, ChildEntryPointingOutsideItsListsIsNotStarted)
{
    EmitterEntry::Fields broken = NamedEntry("broken", false, {});
    broken.disabled = true;
    broken.emitterIndex = 9;
    ParticleEffectRuntime& runtime = Play({"broken"}, {broken});
    ASSERT_EQ(runtime.emitters.size(), 1u);
    runtime.Step(1);
    EXPECT_EQ(runtime.emitters.size(), 1u);
}
