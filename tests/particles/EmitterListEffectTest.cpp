/*
 * Tests effects built from a list document: which elements become emitters, when a playing
 * instance gets its state for each emitter, and what adding and removing emitters does to both.
 * Documents are written with a data writer, loaded by name through the visual effect manager and
 * played as instances, which pass their calls on to the emitters. The two fixtures start the
 * particle effects in SetUp, then stop them and destroy the manager in TearDown. The last test
 * runs a real smoke emitter through a renderer and checks the batch it queues.
 */
#include "support/LayerRenderer.h"
#include "support/ParticleRuntimeFixture.h"
#include "TempFolder.h"

#include "particles/EmitterListEffect.h"
#include "particles/ParticleEffectSystem.h"
#include "particles/SmokeEmitter.h"

#include "core/DataWriter.h"
#include "core/VectorMath.h"
#include "dal/DAL_TextureHandle.h"
#include "render/ParticleBatch.h"
#include "render/ParticleRenderer.h"
#include "scene/VisualEffectManager.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/ResourceManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
const Matrix4 kListIdentity = IdentityMatrix();

struct ListedElement
{
    const char* name;
    // Null and an empty string are separate cases: null leaves the attribute out of the document,
    // an empty string writes it without text. Neither may match a class.
    const char* className; // null: no class attribute
};

// Two smoke emitters among elements that must make nothing.
const std::vector<ListedElement> kListedElements = {
    {"EMITER", "Smoke"}, {"Emiter", "Smoke"}, {"EMITER", "smoke"}, {"EMITER", nullptr},
    {"EMITER", ""},      {"EMITER", "Spark"}, {"EMITER", "Smoke"},
};

// An emitter whose calls the tests count.
class CountingEmitter final : public ListEmitter
{
public:
    // The distance is both the Intersect answer and the left edge of the bounds, so a combined
    // result shows which emitter it came from.
    explicit CountingEmitter(float distance) : distance_(distance) {}
    void Notify(void*) override { ++notified; }
    std::unique_ptr<ListEmitterInstance> CreateInstance() override
    {
        // Counted because the effect decides when a state is made; a count of 1 after several
        // passes shows that the state is kept.
        ++created;
        return std::make_unique<ListEmitterInstance>();
    }
    void Update(ListEmitterInstance&, const Matrix4&, const Matrix4&, float, float) override {}
    void DrawModels(ListEmitterInstance&, const Matrix4&, const Matrix4&, float, float) override {}
    void Draw2D(ListEmitterInstance&, const Matrix4&, const Matrix4&, Layer2D*, float, float, float, float) override
    {
        ++drawn2D;
    }
    void Draw(ListEmitterInstance&, const Matrix4&, const Matrix4&) override {}
    float Intersect(ListEmitterInstance&, const Vector4&, const Vector4&, const Matrix4&) override { return distance_; }
    void GetBounds(ListEmitterInstance&, const Matrix4&, Vector4& boxMin, Vector4& boxMax) override
    {
        // The box ignores the matrix, so any shift in the result would come from the caller.
        // Distance 2 gives x from 2 to 3.
        boxMin = {distance_, 0.0f, 0.0f, 0.0f};
        boxMax = {distance_ + 1.0f, 1.0f, 1.0f, 1.0f};
    }

    std::int32_t notified = 0;
    std::int32_t created = 0;
    std::int32_t drawn2D = 0;

private:
    float distance_;
};

class EmitterListEffectTest : public ParticleStateTest
{
protected:
    void SetUp() override
    {
        ParticleStateTest::SetUp();
        // The root folder has to point at the temporary folder before a test writes or loads a
        // document by its bare name.
        GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
        // The texture callback hands back an empty holder, so no texture file is needed.
        StartParticleEffects(*GetVisualEffectManager(), [](const String&) { return RefHolder<DAL_TextureHandle>(); });
    }
    void TearDown() override
    {
        // Effects are stopped while the manager they were started with still exists.
        StopParticleEffects();
        DestroyVisualEffectManager();
        GetResourceManager().SetRootFolder(String());
    }

    static void WriteList(const char* name, std::int32_t format, const std::vector<ListedElement>& elements)
    {
        const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(name), format);
        // ASSERT macros return from this helper only: a failed write marks the test as failed, but
        // the calling test carries on.
        ASSERT_NE(writer, nullptr);
        ASSERT_NE(writer->BeginDocument("EFCT", 1, "test", "test", 1, 1, 1), 0);
        for (const ListedElement& element : elements)
        {
            writer->BeginElement(element.name);
            writer->PushDepth();
            if (element.className != nullptr)
                writer->WriteString("ClassName", element.className);
            writer->EndElement();
        }
        ASSERT_NE(writer->Close(true), 0);
    }

    static RefHolder<VisualEffect> Effect(const char* name)
    {
        return GetVisualEffectManager()->GetEffect(name, false, false, false);
    }

    static EmitterListEffectInstance* Play(VisualEffect& effect)
    {
        // The cast is unchecked and holds only for an EmitterListEffect, which the first test
        // confirms with dynamic_cast. The caller owns the instance and has to delete it.
        return static_cast<EmitterListEffectInstance*>(effect.CreateInstance(nullptr, 0));
    }

    TempFolder folder_;
};

TEST_F(EmitterListEffectTest, OnlyExactSmokeElementsMakeEmittersInEitherForm)
{
    // The same seven elements go out in both forms. Only the first and the last match letter for
    // letter; the others differ in the case of a name or have an absent, empty or different class.
    // So 2 emitters are expected.
    WriteList("trail.tml", PT_TML, kListedElements);
    WriteList("trail.lst", PT_BML, kListedElements);
    // The extension picks the form: XML text under another name is not read.
    WriteList("text.lst", PT_TML, kListedElements);
    const struct
    {
        const char* name;
        std::int32_t emitters;
    } cases[] = {{"trail.tml", 2}, {"Trail.TML", 2}, {"trail.lst", 2}, {"text.lst", 0}, {"missing.tml", 0}};
    // Trail.TML finds trail.tml, so case does not count in the file name, though it does inside
    // the document. A document that is absent or not read still gives a loaded effect, just with
    // no emitters.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RefHolder<VisualEffect> effect = Effect(c.name);
        ASSERT_TRUE(effect);
        EXPECT_TRUE(effect->IsLoaded());
        ASSERT_NE(dynamic_cast<EmitterListEffect*>(effect.Get()), nullptr);
        EXPECT_EQ(effect->GetEmitterCount(), c.emitters);
        for (std::int32_t i = 0; i < c.emitters; ++i)
            EXPECT_NE(dynamic_cast<SmokeEmitter*>(effect->GetEmitter(i)), nullptr);
        // One past the last index answers null; for the empty lists that is index 0.
        EXPECT_EQ(effect->GetEmitter(c.emitters), nullptr);
    }
}

TEST_F(EmitterListEffectTest, StatesAreMadeByUpdatesAndForwardedToOnlyThen)
{
    // No document of this name is written, so the effect starts empty and holds just the three
    // emitters added below. They are passed as bare pointers and not deleted here: the effect
    // takes them over.
    const RefHolder<VisualEffect> effect = Effect("empty.tml");
    auto* near = new CountingEmitter(2.0f);
    auto* far = new CountingEmitter(7.0f);
    auto* miss = new CountingEmitter(-1.0f);
    for (CountingEmitter* emitter : {near, far, miss})
        effect->AddEmitter(emitter);
    // Declared after the effect holder, so it is destroyed first, while the effect is still held.
    const std::unique_ptr<EmitterListEffectInstance> instance(Play(*effect));
    const Matrix4 moved = TranslationMatrix(10.0f, 0.0f, 0.0f);

    // Before any update: no state, the unit box under the matrix, no hit.
    Vector4 boxMin;
    Vector4 boxMax;
    instance->GetBounds(moved, boxMin, boxMax);
    // The unit box runs from -1 to 1 in x; moved by 10 it spans 9 to 11.
    EXPECT_EQ(boxMin.x, 9.0f);
    EXPECT_EQ(boxMax.x, 11.0f);
    EXPECT_EQ(boxMax.y, 1.0f);
    EXPECT_EQ(instance->Intersect({}, {1.0f, 0.0f, 0.0f, 0.0f}, kListIdentity), -1.0f);
    instance->Draw2D(kListIdentity, kListIdentity, nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(near->drawn2D, 0);

    instance->Update(kListIdentity, kListIdentity, 0.0f, 1.0f);
    instance->Draw(kListIdentity, kListIdentity, 0.0f, 1.0f);
    // One state for each of the three emitters after both calls: Draw reuses what Update made.
    EXPECT_EQ(instance->GetStateCount(), 3u);
    EXPECT_EQ(near->created, 1);
    instance->Draw2D(kListIdentity, kListIdentity, nullptr, 0.5f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(far->drawn2D, 1);
    // The emitters answer 2, 7 and -1 and the largest comes back, so a miss does not hide a hit.
    EXPECT_EQ(instance->Intersect({}, {1.0f, 0.0f, 0.0f, 0.0f}, kListIdentity), 7.0f);
    instance->GetBounds(moved, boxMin, boxMax);
    // The union of 2 to 3, 7 to 8 and -1 to 0. The emitters ignore the shift of 10, so -1 to 8
    // shows that the effect adds no shift of its own once states exist.
    EXPECT_EQ(boxMin.x, -1.0f);
    EXPECT_EQ(boxMax.x, 8.0f);

    effect->ForEachEmitter(nullptr);
    EXPECT_EQ(miss->notified, 1);
}

TEST_F(EmitterListEffectTest, AddingTwiceOrRemovingTheUnlistedChangesNothing)
{
    WriteList("pair.tml", PT_TML, {{"EMITER", "Smoke"}, {"EMITER", "Smoke"}});
    const RefHolder<VisualEffect> effect = Effect("pair.tml");
    ListEmitter* first = effect->GetEmitter(0);
    ListEmitter* second = effect->GetEmitter(1);
    const std::unique_ptr<EmitterListEffectInstance> instance(Play(*effect));
    // Gives the instance its two states, so that the removal below has one to drop.
    instance->Update(kListIdentity, kListIdentity, 0.0f, 1.0f);

    effect->AddEmitter(first);
    EXPECT_EQ(effect->GetEmitterCount(), 2);
    // Lives on the stack, so the effect may neither list nor delete it.
    CountingEmitter stranger(1.0f);
    effect->RemoveEmitter(&stranger);
    EXPECT_EQ(effect->GetEmitterCount(), 2);
    EXPECT_EQ(instance->GetStateCount(), 2u);

    // The removed emitter comes back to the caller and leaves every
    // instance; the order of the others stays.
    effect->RemoveEmitter(first);
    // The emitter now belongs to the test. It is deleted at the end of the scope, before the
    // instance, which by then must hold no state for it.
    const std::unique_ptr<ListEmitter> returned(first);
    EXPECT_EQ(effect->GetEmitterCount(), 1);
    EXPECT_EQ(effect->GetEmitter(0), second);
    EXPECT_EQ(instance->FindState(first), nullptr);
    EXPECT_NE(instance->FindState(second), nullptr);
}

// An emitter-list effect played on a renderer on the Direct3D 11 stand-in.
class SmokeTrailDrawingTest : public LayerRenderer
{
protected:
    void SetUp() override
    {
        // The shared particle state is reset before the start and again after the stop, so this
        // test neither picks up settings from an earlier one nor passes any on.
        ResetParticleStateForTests();
        ASSERT_TRUE(Start(DAL_DEVICE_DX11));
        // A fatal failure here skips the test body, which dereferences particleRenderer without a
        // check of its own; TearDown still runs.
        ASSERT_TRUE(renderer_.particleRenderer && renderer_.particleRenderer->IsReady());
        StartParticleEffects(*GetVisualEffectManager(), [](const String&) { return RefHolder<DAL_TextureHandle>(); });
    }
    void TearDown() override
    {
        StopParticleEffects();
        DestroyVisualEffectManager();
        ResetParticleStateForTests();
    }
};

TEST_F(SmokeTrailDrawingTest, TheTrailIsBuiltInTheModelPassAndQueuedInTheParticlePass)
{
    {
        // The inner scope destroys the writer before the manager reads the document.
        const std::unique_ptr<DataWriter> writer = OpenDataWriter(String("smoke.tml"), PT_TML);
        ASSERT_NE(writer, nullptr);
        ASSERT_NE(writer->BeginDocument("EFCT", 1, "test", "test", 1, 1, 1), 0);
        writer->BeginElement("EMITER");
        writer->PushDepth();
        writer->WriteString("ClassName", "Smoke");
        writer->EndElement();
        ASSERT_NE(writer->Close(true), 0);
    }
    const RefHolder<VisualEffect> effect = GetVisualEffectManager()->GetEffect("smoke.tml", false, false, false);
    ASSERT_EQ(effect->GetEmitterCount(), 1);
    const std::unique_ptr<VisualEffectInstance> instance(effect->CreateInstance(nullptr, 0));
    // The second matrix moves to x = 0, 1 and 20 over three updates, which gives the smoke a path
    // to trail along.
    for (const float x : {0.0f, 1.0f, 20.0f})
        instance->Update(kListIdentity, TranslationMatrix(x, 0.0f, 0.0f), 0.0f, 1.0f);
    ParticleRenderer& particles = *renderer_.particleRenderer;
    // Empties the draw list, so the counts below belong to this instance alone.
    particles.Reset();
    // Nothing is queued before the model pass has built the ribbons.
    instance->DrawLate(kListIdentity, kListIdentity);
    EXPECT_TRUE(particles.GetDrawList().empty());
    instance->Draw(kListIdentity, kListIdentity, 0.0f, 1.0f);
    instance->DrawLate(kListIdentity, kListIdentity);
    // Has to be fatal, because the next line reads entry 0.
    ASSERT_EQ(particles.GetDrawList().size(), 1u);
    const ParticleBatch& batch = *particles.GetDrawList()[0];
    EXPECT_EQ(batch.blendClass, ParticleRenderer::BlendClassDepthFaded);
    // The batch carries only the flag bits inside the mask, so the expected value is masked too.
    EXPECT_EQ(batch.flags, SmokeEmitter::kDrawFlags & ParticleRenderer::kBatchFlagMask);
    // Three segments of 24 corners, six quads each, as two triangles a quad.
    EXPECT_EQ(batch.vertexCount, 3u * 6u * 6u);
}
} // namespace
