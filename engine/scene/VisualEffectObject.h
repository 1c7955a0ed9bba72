#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "scene/SceneObject.h"

#include <cstdint>

class Layer2D;
class VisualEffect;
class VisualEffectInstance;

// The scene object that plays one visual effect by file name: it holds the
// shared effect and one instance of it, placed by the object's matrices and
// attachment. Pause, stopped emission and scale live on the object and are
// given again to every new instance. Screen-space effects skip the 3D path
// and are drawn by the game into a 2D layer.
class VisualEffectObject : public SceneObject
{
public:
    static constexpr std::uint32_t kFlagSetUp = 0x20;
    static constexpr std::uint32_t kFlagReady = 0x40;
    static constexpr std::uint32_t kFlagNoCulling = 0x80;
    static constexpr std::uint32_t kFlagScreenSpace = 0x400;
    static constexpr std::uint32_t kFlagPaused = 0x10000;
    static constexpr std::uint32_t kFlagEmittingStopped = 0x20000;

    // A new effect loads on the loader thread when asynchronous, else before
    // the constructor returns.
    VisualEffectObject(const char* fileName, bool asynchronous, bool screenSpace);
    ~VisualEffectObject() override;

    std::int32_t Update() override;
    std::int32_t UpdateTransform() override;
    std::int32_t Render() override;
    Matrix4& ComputeWorldMatrix(Matrix4& out, std::int32_t boneIndex) override;
    std::int32_t GetType() const override { return kVisualEffectObject; }
    Matrix4& GetBoneWorldMatrix(Matrix4& out, std::int32_t index) override;
    float Intersect(const Vector4& origin, const Vector4& direction, bool updateFirst) override;

    void Stop();
    void Pause();
    void Play();
    void StopEmitting();
    void StartEmitting(bool flag);
    void SetScale(float a, float b, bool rescale);
    void Restart(std::int32_t frame);
    bool IsFinished();
    // Waits for the effect's load when there is no instance yet.
    void SetLooping(bool flag);
    // For the renderer's effect batches, after a Render this frame.
    void DrawLate();
    // For the game's 2D drawing of screen-space effects, after a Render this
    // frame.
    void Draw2D(Layer2D* layer, float x, float y, float scaleX, float scaleY);
    // Called at the start of each frame: what Render drew belongs to the
    // frame before.
    void BeginFrame() { drawnThisFrame = false; }
    // Let go of the effect and its instance, and take them anew by name.
    void ReleaseEffect();
    void ReloadEffect();

    RefHolder<VisualEffect> effect;
    VisualEffectInstance* instance = nullptr;
    float instanceParam1 = 0.0f;
    float instanceParam2 = 1.0f;
    bool drawnThisFrame = false;
    float tint[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    String fileName;
    float scaleA = 1.0f;
    float scaleB = 1.0f;
    // Starts the random numbers of every instance the object plays.
    std::int32_t randomSeed = 0;

private:
    // Makes the instance and gives it the object's scale, pause and
    // stopped emission.
    void SetUpInstance();
    void DeleteInstance();
};
