#pragma once

#include "support/ParticleStateTest.h"

#include "particles/EmitterState.h"
#include "particles/ParticleEffectData.h"
#include "particles/ParticleEffectRuntime.h"
#include "particles/ParticleSceneObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// A scene object with a world matrix, a parent, and bones found by
// locator name.
class FakeSceneObject final : public ParticleSceneObject
{
public:
    std::int32_t type = kModelObject;
    Matrix4 local;
    Matrix4 world;
    const ParticleSceneObject* parent = nullptr;
    std::int32_t parentBone = -1;
    bool skeletonLoaded = true;
    std::map<std::string, std::int32_t> locators;
    std::map<std::int32_t, Matrix4> bones;

    FakeSceneObject();
    std::int32_t GetType() const override { return type; }
    const Matrix4& GetLocalMatrix() const override { return local; }
    const Matrix4& GetWorldMatrix() const override { return world; }
    const ParticleSceneObject* GetParent() const override { return parent; }
    std::int32_t GetParentBone() const override { return parentBone; }
    std::int32_t FindLocator(const String& name) const override;
    bool IsBoneValid(std::int32_t index) const override;
    void GetBoneWorldMatrix(Matrix4& out, std::int32_t index) const override;
};

Matrix4 TranslationMatrix(float x, float y, float z);

// One emitter, one particle definition and one entry pairing them, read
// back from the file the writer makes of them.
struct EffectParts
{
    ParticleEmitterData::Fields emitter;
    ModelEmitterData::Fields particle;
    EmitterEntry::Fields entry;
};
EffectParts PointEmitterParts();
// The ".prt" file of the parts' emitter and particle definition under the
// given entries.
std::vector<std::uint8_t> WriteEffectFile(const EffectParts& parts, const std::vector<EmitterEntry::Fields>& entries);
std::unique_ptr<ParticleEffectData> WriteAndRead(const EffectParts& parts);
// The parts' emitter and particle definition under the given entries.
std::unique_ptr<ParticleEffectData> WriteAndRead(const EffectParts& parts,
                                                 const std::vector<EmitterEntry::Fields>& entries);

// A runtime over a written definition, with its first emitter state set
// up; the state is deleted with the runtime.
class ParticleRuntimeTest : public ParticleStateTest
{
protected:
    void TearDown() override;
    // The runtime's own generator starts from randomState.
    EmitterState& Start(const EffectParts& parts, std::int32_t randomState = 0);

    std::unique_ptr<ParticleEffectData> data_;
    ParticleEffectRuntime* runtime_ = nullptr;
};
