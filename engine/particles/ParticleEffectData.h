#pragma once

#include "particles/EmitterEntry.h"
#include "particles/ParticleAssets.h"
#include "particles/ModelEmitterData.h"
#include "particles/ParticleEffectGlobals.h"
#include "particles/ParticleEmitterData.h"

#include "core/Matrix4.h"
#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"

#include <cstdint>
#include <vector>

class HitMask;
class ParticleEffectRuntime;
class ParticleResourceCaches;
struct ParticleDrawTarget;
struct ParticleScreenClip;
class ParticleStreamReader;

// The definition read from one ".prt" file, shared by every effect and
// instance that plays it and read-only while they play. Once read it is
// finished with the masks, models and textures its records name, which it
// hands to the instances as their assets.
class ParticleEffectData final : public ParticleAssets
{
public:
    ParticleEffectData();
    // Lets go of the hit mask; the records let go of the rest.
    ~ParticleEffectData() override;
    ParticleEffectData(const ParticleEffectData&) = delete;
    // Copies the global block, the names and the bounds, and every record
    // into records of its own.
    ParticleEffectData& operator=(const ParticleEffectData& other);

    // False when the file cannot be opened or is refused by Read.
    bool LoadFile(const String& path);
    // Parses the whole file. A file cut short, with a count or length its
    // bytes cannot hold, or with a playable entry that points past its
    // lists is refused with one line on stderr naming it, and leaves the
    // definition as a new one is (its file name aside).
    bool Read(ParticleStreamReader& reader);
    // The version, the name and the first four global fields only.
    bool ReadHeader(ParticleStreamReader& reader);

    void GetDefinitionBounds(Vector4& boxMin, Vector4& boxMax) const;
    void SetDefinitionBounds(const Vector4& boxMin, const Vector4& boxMax);
    // (-5, -5, 0) .. (5, 5, 10); the fourth components stay as they are.
    static void InitDefaultBounds(Vector4& boxMin, Vector4& boxMax);

    bool IsScreenSpace() const { return globals.screenSpace; }
    std::int32_t GetHitWidth() const { return globals.hitWidth; }
    std::int32_t GetHitHeight() const { return globals.hitHeight; }

    // Index of the first entry named so, ignoring case; -1 when none is.
    std::int32_t FindEntry(const String& entryName) const;
    // Whether starting entry b under entry a would lead back to a through
    // the child names; false when either is missing. Child lists that loop
    // among themselves without reaching a count as linked.
    bool IsLinked(std::int32_t a, std::int32_t b) const;
    // The entry a running emitter of entry parent may start by name: -1
    // when none carries the name or when starting it would close a loop.
    std::int32_t FindChildEntry(std::int32_t parent, const String& entryName) const;
    // Neither the hit-mask source nor switched off.
    bool IsEntryEnabled(std::int32_t entry) const;

    // Scales the screen-space sizes and positions of every record: the
    // horizontal ones (x, widths, radius, speeds) by horizontal, the
    // vertical ones (y and z, heights) by vertical.
    void Rescale(float horizontal, float vertical);

    // Turns the first hit-mask entry into the effect's hit mask and its
    // screen and mask rectangles, then drops the entry, and its particle
    // definition when no other entry uses it. An entry that points nowhere
    // valid, or at a definition without textures, stays and gives no mask.
    void SetUpHitMask(ParticleResourceCaches& caches);
    // The texture masks of the mask emitters, one model for each model
    // particle, and the textures of the others (the white texture for a
    // sprite without texture names). A model name holding '*' names no
    // model.
    void LoadReferences(ParticleResourceCaches& caches);
    // The start placement of the first model the effect emits: false, with
    // the identity, when no entry emits a model. The text is emptied.
    bool GetFirstModelTransform(String& text, Matrix4& matrix) const;
    // Whether the first particle definition is a trail.
    bool DrawsTrails() const;
    // Draws the runtime's particles flat at (x, y) of the virtual screen,
    // layer by layer from 0 to 8, into the screen triangle queue: only the
    // layers layerMin..layerMax when both are at least 0, cut to clip when
    // there is one, tinted by colour (0xAARRGGBB) and stretched by the
    // scales. True when any particle was drawn.
    bool DrawScreenSpace(const ParticleEffectRuntime& runtime, float x, float y, std::int32_t layerMin,
                         std::int32_t layerMax, std::uint32_t colour, const ParticleScreenClip* clip, float scaleX,
                         float scaleY) const;

    // Queues the quads of the runtime's live particles on the target,
    // each emitter placed in the effect's frame (the owner's, or the
    // runtime's origin and angles); leaves the particle matrix stack as it
    // found it.
    void DrawParticles(const ParticleEffectRuntime& runtime, const ParticleDrawTarget& target) const;
    // Places the models of the runtime's model particles with the same
    // emitter placement, ahead of the model pass.
    void PlaceModelParticles(const ParticleEffectRuntime& runtime) const;
    // Where the runtime's first emitter sits, placed at the runtime's origin
    // and angles as an emitter relative to the effect is: its point with x
    // and y kept inside rect (left, right, top, bottom), and its heading,
    // pitch and roll (256 units). False without emitters.
    bool GetScreenPlacement(const ParticleEffectRuntime& runtime, const std::int32_t (&rect)[4], Vector4& position,
                            std::uint8_t (&angles)[3]) const;

    std::span<ParticleModel* const> ModelsOf(const ModelEmitterData& definition) const override;
    const ParticleMaskPoints* MaskOf(const ParticleEmitterData& emitter) const override;

    // One more holder of the definition. Under the cache's lock when a
    // cache holds it, since its ageing reads the count from another thread.
    void AddUse();
    // One holder fewer; once none is left the cache's ageing starts afresh.
    void ReleaseUse();

    // References handed out by the cache, and its ageing counter.
    std::int32_t useCount = 1;
    std::int32_t idleTicks = 0;
    // The cache that shares the definition; null for one of its own.
    ParticleResourceCaches* owner = nullptr;
    String fileName;
    String name;
    std::vector<RefHolder<ParticleEmitterData>> emitters;
    std::vector<RefHolder<ModelEmitterData>> modelEmitters;
    std::vector<RefHolder<EmitterEntry>> entries;
    Vector4 boundsMin;
    Vector4 boundsMax;
    // Left, right, top, bottom of the screen rectangle the hit mask covers.
    std::int32_t hitRect[4] = {};
    // x0, x1, y0, y1 of the mask image mapped onto hitRect.
    std::int32_t hitMaskRect[4] = {};
    // One use of the cache's mask; null without one.
    HitMask* hitMask = nullptr;
    ParticleEffectGlobals globals;

private:
    bool ReachesThroughChildren(std::int32_t target, std::int32_t from, std::vector<std::uint8_t>& marks) const;
    bool ReadBody(ParticleStreamReader& reader);
    // Back to what the constructor makes, the file name aside.
    void Clear();
};

// Opens the file and reads its version, name and first four global fields;
// false when it cannot be opened or those are cut short.
bool ReadParticleEffectHeader(const String& path, bool& screenSpace, std::int32_t& hitWidth,
                              std::int32_t& hitHeight);
