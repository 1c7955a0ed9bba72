/*
 * Builds the scene object and effect data that the particle runtime tests work on. The parts are
 * copied into a source effect, written to bytes by ParticleFileWriter and read back through
 * ParticleStreamReader, so a test runs on what the reader made of them. Start sets a runtime and
 * one emitter state over that data, and TearDown deletes the runtime.
 */
#include "support/ParticleRuntimeFixture.h"

#include "particles/ParticleStreamReader.h"
#include "tools/ParticleFileWriter.h"

#include "core/VectorMath.h"

FakeSceneObject::FakeSceneObject() : local(IdentityMatrix()), world(IdentityMatrix()) {}

std::int32_t FakeSceneObject::FindLocator(const String& name) const
{
    // Checked before the name, so even a known locator gives kSkeletonNotLoaded until the skeleton
    // is there.
    if (!skeletonLoaded)
        return kSkeletonNotLoaded;
    const auto found = locators.find(name.CStr());
    return found != locators.end() ? found->second : kLocatorMissing;
}

bool FakeSceneObject::IsBoneValid(std::int32_t index) const
{
    return skeletonLoaded && bones.count(index) != 0;
}

void FakeSceneObject::GetBoneWorldMatrix(Matrix4& out, std::int32_t index) const
{
    // An index that is not in bones makes at() throw, so the index must be one IsBoneValid
    // accepts.
    out = bones.at(index);
}

Matrix4 TranslationMatrix(float x, float y, float z)
{
    Matrix4 m = IdentityMatrix();
    // The offset stands in the fourth row, as for row vectors: (1, 2, 3) gives rows[3] = {1, 2, 3,
    // 1}.
    m.rows[3] = {x, y, z, 1.0f};
    return m;
}

EffectParts PointEmitterParts()
{
    EffectParts parts;
    parts.emitter.name = String("emitter");
    parts.emitter.lifeSeconds = 1.0f;
    parts.emitter.lifeFrames = 30;
    parts.emitter.kind = 3;
    parts.emitter.fixedSeed = true;
    parts.emitter.seed = 1234;
    parts.particle.name = String("particle");
    parts.particle.lifeSeconds = 1.0f;
    parts.particle.lifeFrames = 30;
    parts.particle.particleType = 1;
    parts.particle.flags = 0x1F;
    // Life factor 1 takes lifeFrames as they stand.
    parts.emitter.curves.curves[18] = ParticleCurve::Constant(1.0f);
    parts.emitter.curves.fixedPairs[9] = true;
    parts.emitter.curves.curves[14] = ParticleCurve::Constant(2.0f);
    parts.emitter.curves.curves[16] = ParticleCurve::Constant(1.0f);
    parts.entry.name = String("entry");
    // Both indices are 0 because WriteEffectFile puts exactly one emitter and one particle
    // definition in the source.
    parts.entry.emitterIndex = 0;
    parts.entry.modelEmitterIndex = 0;
    return parts;
}

std::unique_ptr<ParticleEffectData> WriteAndRead(const EffectParts& parts)
{
    return WriteAndRead(parts, {parts.entry});
}

std::vector<std::uint8_t> WriteEffectFile(const EffectParts& parts, const std::vector<EmitterEntry::Fields>& entries)
{
    ParticleEffectData source;
    source.name = String("effect");
    source.emitters.push_back(RefHolder<ParticleEmitterData>::Adopt(new ParticleEmitterData(parts.emitter)));
    source.modelEmitters.push_back(RefHolder<ModelEmitterData>::Adopt(new ModelEmitterData(parts.particle)));
    for (const EmitterEntry::Fields& entry : entries)
        source.entries.push_back(RefHolder<EmitterEntry>::Adopt(new EmitterEntry(entry)));
    return ParticleFileWriter::Write(source, 5);
}

std::unique_ptr<ParticleEffectData> WriteAndRead(const EffectParts& parts,
                                                 const std::vector<EmitterEntry::Fields>& entries)
{
    const std::vector<std::uint8_t> bytes = WriteEffectFile(parts, entries);

    auto data = std::make_unique<ParticleEffectData>();
    ParticleStreamReader reader;
    // EXPECT, not ASSERT, as this function returns a value: after a failed read the test is marked
    // failed but still gets a non-null effect.
    EXPECT_TRUE(reader.OpenBytes(bytes.data(), bytes.size(), String("effect.prt")));
    EXPECT_TRUE(data->Read(reader));
    return data;
}

EmitterState& ParticleRuntimeTest::Start(const EffectParts& parts, std::int32_t randomState)
{
    // Call this once per test, since TearDown deletes only the runtime that runtime_ holds. The
    // data is kept in data_ because the runtime is handed just the raw pointer.
    data_ = WriteAndRead(parts);
    runtime_ = new ParticleEffectRuntime;
    runtime_->randomState = randomState;
    runtime_->effectData.Assign(data_.get());
    auto* state = new EmitterState;
    runtime_->emitters.push_back(state);
    runtime_->InitEmitterState(*state, 0, nullptr, 0, 0);
    return *state;
}

void ParticleRuntimeTest::TearDown()
{
    // The runtime goes first, while data_ still lives; data_ is destroyed later with the fixture.
    // Without a Start this deletes null, which does nothing.
    delete runtime_;
    runtime_ = nullptr;
}
