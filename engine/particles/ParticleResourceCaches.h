#pragma once

#include "particles/ParticleMasks.h"

#include "core/RefHolder.h"
#include "core/String.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>

class CriticalSection;
class DAL_TextureHandle;
class Event;
class ParticleEffectData;
class ParticleModel;

// The particle definitions, hit masks and texture masks shared by every
// effect, keyed by HashIdPath of their name, under the effect lock. An
// entry nobody uses is freed after kIdleTicksToFree ageing ticks or by a
// purge.
class ParticleResourceCaches
{
public:
    // The loaded image at a path, or empty; waits until it has loaded.
    using ImageLoader = std::function<RefHolder<DAL_TextureHandle>(const String& path)>;
    // Fills a new definition from its file; ParticleEffectData::LoadFile
    // unless another is given.
    using DefinitionReader = std::function<bool(ParticleEffectData& data, const String& path)>;

    // Makes the scene model a model particle shows, with its animation
    // when one is named; null when it cannot.
    using ModelMaker = std::function<std::unique_ptr<ParticleModel>(const String& modelName, const String& animation)>;

    static constexpr std::int32_t kIdleTicksToFree = 256;
    // What a model particle shows when its model file is missing.
    static constexpr const char* kDefaultModelName = "Special/DefaultMesh.mod";

    ParticleResourceCaches(CriticalSection& lock, ImageLoader images, DefinitionReader reader = {});
    // Frees every entry, held or not.
    ~ParticleResourceCaches();
    ParticleResourceCaches(const ParticleResourceCaches&) = delete;
    ParticleResourceCaches& operator=(const ParticleResourceCaches&) = delete;

    // The shared definition of a ".prt" path with one more user, or null
    // when the file could not be read by this request. A request that
    // arrives while another thread reads the same path waits for that read
    // and then shares its result, even an empty definition from a file
    // that could not be read; such an entry stays until it ages out.
    ParticleEffectData* GetEffectData(const String& path);
    void ReleaseEffectData(ParticleEffectData& data);
    // One more user of a definition this cache handed out.
    void AddEffectDataUse(ParticleEffectData& data);
    // Masks of "Textures/" + name; null when the image cannot be loaded,
    // and then nothing is cached. A request without colours also takes the
    // mask built for the same image with colours.
    HitMask* GetHitMask(const String& name);
    TextureMask* GetTextureMask(const String& name, bool transparent, bool colours);
    void ReleaseHitMask(HitMask& mask);
    void ReleaseTextureMask(TextureMask& mask);

    // The models of model particles come from maker; none without one.
    void SetModelMaker(ModelMaker maker) { modelMaker_ = std::move(maker); }
    // The model of a particle definition's reference ("path?animation"):
    // the default model when the file is missing, and no animation when
    // the animation file is.
    std::unique_ptr<ParticleModel> LoadModel(const String& reference) const;

    // Each unused entry counts the ticks once per call and is freed on
    // reaching kIdleTicksToFree; definitions first, so the masks they let
    // go of can age in the same call.
    void Age(std::int32_t ticks);
    // Frees every unused entry at once.
    void Purge();

    // The screen factors of screen-space definitions, both 1 at first: a
    // definition read afterwards is scaled by them, and a change rescales
    // the cached ones by new / old under the lock. Factors that are not
    // positive finite numbers are refused (false).
    bool SetScreenScale(float horizontal, float vertical);
    float GetHorizontalScreenScale() const;
    float GetVerticalScreenScale() const;

    std::size_t GetEffectDataCount() const;
    std::size_t GetHitMaskCount() const;
    std::size_t GetTextureMaskCount() const;
    CriticalSection& GetLock() const { return lock_; }

private:
    struct DefinitionEntry
    {
        std::unique_ptr<ParticleEffectData> data;
        // Set once the first requester's read has ended.
        std::shared_ptr<Event> read;
    };

    void AgeAll(std::int32_t ticks, bool purge);
    RefHolder<DAL_TextureHandle> LoadMaskImage(const String& name) const;

    CriticalSection& lock_;
    ImageLoader images_;
    DefinitionReader reader_;
    ModelMaker modelMaker_;
    float screenScale_[2] = {1.0f, 1.0f};
    std::map<std::uint64_t, DefinitionEntry> definitions_;
    std::map<std::uint64_t, std::unique_ptr<HitMask>> hitMasks_;
    std::map<std::uint64_t, std::unique_ptr<TextureMask>> textureMasks_;
};
