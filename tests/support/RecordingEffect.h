/*
 * Stands in for the visual effects and the particle runtime, and keeps what the scene code asks of
 * them. UseRecordingEffects clears the log and the switches and hands the manager the two maker
 * functions; the effects these make hand out RecordingInstance objects, whose noted calls land in
 * one static log. Log, switches and counters are shared by all effects and outlive a test, so a
 * test calls UseRecordingEffects before it relies on them. RecordingRuntimeHooks keeps its record
 * in its own fields instead.
 */
#pragma once

#include "scene/EffectRuntimeHooks.h"
#include "scene/VisualEffect.h"
#include "scene/VisualEffectManager.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

// A visual-effect kind that writes every call its instances receive to a
// shared log, one line each ("Draw", "SetScale 2 2 0", ...). While
// holdLoads is set, Load leaves the effect unloaded until FinishLoad; while
// finished is set, every instance reports its playback as over. A late
// draw also runs drawLate when set, for tests that queue geometry there.
class RecordingEffect : public VisualEffect
{
public:
    // Nothing locks the log, so calls that add lines must not run on two threads at once.
    static inline std::vector<std::string> log;
    static inline std::function<void()> drawLate;
    static inline bool holdLoads = false;
    static inline bool finished = false;
    // Effects and instances now in existence. UseRecordingEffects leaves both counts alone, so
    // objects left over from earlier work still show in them.
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> instancesAlive{0};

    RecordingEffect(const char* name, std::string effectKind)
        : VisualEffect(name), kind(std::move(effectKind)), fileName(name ? name : "")
    {
        ++alive;
    }

    void Load() override
    {
        // Counts the call even while holdLoads keeps the effect unloaded.
        ++loads;
        if (!holdLoads)
            MarkLoaded();
    }
    // What a load reads, published with the loaded flag.
    void FinishLoad(int data = 0)
    {
        // Stored before the effect is marked loaded; the other way round, a reader could find it
        // loaded with the old payload.
        payload = data;
        MarkLoaded();
    }
    // Defined further down, where RecordingInstance is a complete type.
    VisualEffectInstance* MakeInstance(SceneObject*, std::int32_t) override;
    void ForEachEmitter(void*) override {}
    std::int32_t GetEmitterCount() override { return 0; }
    ListEmitter* GetEmitter(std::int32_t) override { return nullptr; }
    void AddEmitter(ListEmitter*) override {}
    void RemoveEmitter(ListEmitter*) override {}

    static VisualEffect* MakeParticleEffect(const char* name, bool) { return new RecordingEffect(name, "particle"); }
    static VisualEffect* MakeEmitterList(const char* name, bool) { return new RecordingEffect(name, "emitter list"); }

    std::string kind;
    std::string fileName;
    int loads = 0;
    int payload = 0;

protected:
    // Protected, so code outside can neither put an effect on the stack nor delete it through this
    // type.
    ~RecordingEffect() override { --alive; }
};

// Writes one log line for each playback or drawing call. Intersect, GetBounds and IsFinished
// answer without a line, so queries do not disturb the order a test compares.
class RecordingInstance : public VisualEffectInstance
{
public:
    explicit RecordingInstance(VisualEffect* effect) : VisualEffectInstance(effect) { ++RecordingEffect::instancesAlive; }
    ~RecordingInstance() override { --RecordingEffect::instancesAlive; }

    void Update(const Matrix4&, const Matrix4&, float p1, float p2) override
    {
        Note("Update " + Number(p1) + " " + Number(p2));
    }
    void Draw(const Matrix4&, const Matrix4&, float, float) override { Note("Draw"); }
    void Draw2D(const Matrix4&, const Matrix4&, Layer2D*, float, float, float, float) override { Note("Draw2D"); }
    void DrawLate(const Matrix4&, const Matrix4&) override
    {
        // Noted before the callback runs, so lines the callback adds come after it.
        Note("DrawLate");
        // Calling an empty std::function would throw.
        if (RecordingEffect::drawLate)
            RecordingEffect::drawLate();
    }
    float Intersect(const Vector4&, const Vector4&, const Matrix4&) override { return 1.0f; }
    void GetBounds(const Matrix4& world, Vector4& boxMin, Vector4& boxMax) override
    {
        // Row 3 holds the translation. The box reaches one unit each way from it and ignores
        // rotation and scale: at (5, 0, 2) it runs from (4, -1, 1) to (6, 1, 3).
        const Vector4& at = world.rows[3];
        boxMin = {at.x - 1.0f, at.y - 1.0f, at.z - 1.0f, 1.0f};
        boxMax = {at.x + 1.0f, at.y + 1.0f, at.z + 1.0f, 1.0f};
    }
    void Pause() override { Note("Pause"); }
    void Play() override { Note("Play"); }
    void StopEmitting() override { Note("StopEmitting"); }
    void SetScale(float a, float b, bool rescale) override
    {
        Note("SetScale " + Number(a) + " " + Number(b) + " " + (rescale ? "1" : "0"));
    }
    void SetLooping(bool flag) override { Note(flag ? "SetLooping 1" : "SetLooping 0"); }
    void Restart(std::int32_t frame) override { Note("Restart " + std::to_string(frame)); }
    bool IsFinished() override { return RecordingEffect::finished; }

private:
    // Drops the fraction toward zero: 2.7 is logged as "2" and -0.5 as "0", so values that differ
    // only there look alike in the log.
    static std::string Number(float value) { return std::to_string(static_cast<int>(value)); }
    static void Note(std::string line) { RecordingEffect::log.push_back(std::move(line)); }
};

inline VisualEffectInstance* RecordingEffect::MakeInstance(SceneObject*, std::int32_t)
{
    return new RecordingInstance(this);
}

// The particle runtime's side of the hand-over, noted.
class RecordingRuntimeHooks : public EffectRuntimeHooks
{
public:
    void SetClock(std::int64_t milliseconds) override { clock = milliseconds; }
    void AgeCaches(std::int32_t count) override { ticks.push_back(count); }
    void EndFrame() override { ++frames; }
    void PurgeCaches() override { ++purges; }
    void ResetStatistics() override { ++resets; }
    void SetCamera(const EffectCameraSetup& setup) override { cameras.push_back(setup); }

    // Stays -1 until SetClock is first called, which tells "never set" from a clock of 0.
    std::int64_t clock = -1;
    std::vector<std::int32_t> ticks;
    int frames = 0;
    int purges = 0;
    int resets = 0;
    std::vector<EffectCameraSetup> cameras;
};

// A fresh log, loads that finish at once, and the recording kind for both
// kinds of effect the manager makes.
inline VisualEffectManager* UseRecordingEffects()
{
    // These statics keep what the last test left in them, and a leftover drawLate could refer to
    // objects that are gone.
    RecordingEffect::log.clear();
    RecordingEffect::drawLate = nullptr;
    RecordingEffect::holdLoads = false;
    RecordingEffect::finished = false;
    VisualEffectManager* manager = GetVisualEffectManager();
    manager->SetEffectMakers(&RecordingEffect::MakeParticleEffect, &RecordingEffect::MakeEmitterList);
    return manager;
}
