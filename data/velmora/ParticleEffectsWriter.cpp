#include "ParticleEffectsWriter.h"

#include "RgbaPicture.h"

#include "tools/ParticleFileWriter.h"

#include "particles/ParticleEffectData.h"
#include "particles/ParticleEmitterData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Curve pairs of an emitter and of a particle definition, in the
    // places the particle runtime reads them.
    constexpr std::size_t kEmissionPair = 6;
    constexpr std::size_t kSpeedPair = 7;
    constexpr std::size_t kParticleSizePair = 8;
    constexpr std::size_t kLifePair = 9;
    constexpr std::size_t kYawMinimumPair = 18;
    constexpr std::size_t kYawMaximumPair = 19;
    constexpr std::size_t kPitchMinimumPair = 20;
    constexpr std::size_t kPitchMaximumPair = 21;
    constexpr std::size_t kLookSizeXPair = 3;
    constexpr std::size_t kLookSizeYPair = 4;
    constexpr std::size_t kLookRedPair = 6;
    constexpr std::size_t kLookGreenPair = 7;
    constexpr std::size_t kLookBluePair = 8;
    constexpr std::size_t kLookAlphaPair = 9;
    constexpr std::size_t kLookSpinPair = 10;
    constexpr float kWholeTurn = 256.0f;
    constexpr float kQuarterTurn = 64.0f;
    constexpr std::int32_t kBillboard = 1;
    constexpr std::int32_t kWorldSpace = 1;
    constexpr float kFramesPerSecond = 30.0f;

    constexpr const char* kGlow = "Textures/Particles/glow.dds";
    constexpr const char* kFire = "Textures/Particles/fire.dds";
    constexpr const char* kSmoke = "Textures/Particles/smoke.dds";
    constexpr const char* kSpark = "Textures/Particles/spark.dds";
    constexpr const char* kRing = "Textures/Particles/ring.dds";
    constexpr const char* kChip = "Textures/Particles/chip.dds";

    // A constant emission is a burst at the start of each run of the
    // emitter; a stream emits its share at every step of the run, so a
    // looping stream never stops; a trail is a stream whose particles stay
    // where they were let go.
    enum class Play
    {
        Once,
        Stream,
        Trail,
    };

    // How a chip of debris moves: let go on a ball of this radius about
    // the emitter, it drifts outward and turns about itself, each chip at
    // its own pace, up to this many whole turns over its life.
    struct Tumble
    {
        float radius;
        float turns;
    };
    constexpr Tumble kStill = {0.0f, 0.0f};

    struct EffectRecipe
    {
        const char* path;
        const char* sprite;
        Play play;
        // Particles a second of a stream, else the burst each run starts
        // with; and how long a run lasts.
        float rate;
        float emitSeconds;
        float speed;
        float particleSeconds;
        // Sprite size at birth and at death.
        float startSize;
        float endSize;
        Tumble tumble = kStill;
    };

    // Short bursts for hits and explosions, steady streams for exhausts,
    // trails, glows and markers. Debris chips are small, fade in and out and
    // tumble, a few about each point of a debris field.
    constexpr EffectRecipe kRecipes[] = {
        {"Particles/impact.prt", kGlow, Play::Once, 60.0f, 0.1f, 1.0f, 0.25f, 1.2f, 0.2f},
        {"Particles/impact_sparks.prt", kSpark, Play::Once, 120.0f, 0.1f, 8.0f, 0.4f, 0.3f, 0.1f},
        {"Particles/explosion_missile.prt", kFire, Play::Once, 80.0f, 0.2f, 3.0f, 0.8f, 2.0f, 4.0f},
        {"Particles/explosion_ship.prt", kFire, Play::Once, 120.0f, 0.3f, 5.0f, 1.2f, 3.0f, 7.0f},
        {"Particles/explosion_ship_debris.prt", kChip, Play::Once, 60.0f, 0.2f, 10.0f, 2.0f, 0.6f, 0.4f},
        {"Particles/explosion_large.prt", kFire, Play::Once, 160.0f, 0.8f, 15.0f, 2.5f, 15.0f, 40.0f},
        {"Particles/muzzle.prt", kGlow, Play::Once, 90.0f, 0.05f, 2.0f, 0.1f, 0.8f, 0.3f},
        {"Particles/exhaust.prt", kFire, Play::Stream, 40.0f, 1.0f, 4.0f, 0.3f, 0.8f, 0.2f},
        {"Particles/exhaust_boost.prt", kFire, Play::Stream, 80.0f, 1.0f, 8.0f, 0.4f, 1.2f, 0.3f},
        {"Particles/missile_trail.prt", kSmoke, Play::Trail, 30.0f, 1.0f, 0.5f, 1.0f, 0.3f, 1.2f},
        {"Particles/flare.prt", kGlow, Play::Stream, 30.0f, 1.0f, 0.5f, 0.5f, 1.5f, 0.5f},
        {"Particles/Debris.prt", kChip, Play::Stream, 2.0f, 1.0f, 0.3f, 3.0f, 0.1f, 0.1f, {1.5f, 1.0f}},
        {"Particles/beacon.prt", kRing, Play::Stream, 2.0f, 1.0f, 0.0f, 1.0f, 2.0f, 6.0f},
        {"Particles/hiperjumpLoop.prt", kRing, Play::Stream, 20.0f, 1.0f, 0.0f, 0.5f, 8.0f, 2.0f},
        {"Particles/hiperjumpEnd.prt", kRing, Play::Once, 60.0f, 0.2f, 0.0f, 0.6f, 2.0f, 20.0f},
        {"Particles/steer_puff.prt", kSmoke, Play::Once, 30.0f, 0.1f, 3.0f, 0.3f, 0.2f, 0.6f},
        {"Particles/engine_fire.prt", kFire, Play::Stream, 30.0f, 1.0f, 2.0f, 0.6f, 1.5f, 3.0f},
        {"Particles/sun_glow.prt", kGlow, Play::Stream, 2.0f, 1.0f, 0.0f, 2.0f, 6.0f, 6.0f},
        {"Particles/MoonDebris.prt", kChip, Play::Stream, 10.0f, 1.0f, 1.0f, 6.0f, 1.0f, 1.0f, {8.0f, 2.0f}},
        {"Particles/transmission.prt", kGlow, Play::Stream, 4.0f, 1.0f, 0.0f, 1.0f, 1.0f, 1.0f},
    };

    std::int32_t Frames(float seconds)
    {
        const auto frames = static_cast<std::int32_t>(seconds * kFramesPerSecond + 0.5f);
        return frames > 0 ? frames : 1;
    }

    ParticleCurve Emission(const EffectRecipe& recipe)
    {
        if (recipe.play == Play::Once)
            return ParticleCurve::Constant(recipe.rate);
        const auto steps = static_cast<std::size_t>(Frames(recipe.emitSeconds));
        return ParticleCurve::Table(std::vector<float>(steps, recipe.rate / kFramesPerSecond));
    }

    // A pair's curves: the base, and the random spread a particle may get
    // above it (none unless given).
    template <std::size_t Pairs>
    void SetPair(ParticleCurveSet<Pairs>& set, std::size_t pair, ParticleCurve base, const char* name,
                 ParticleCurve spread = ParticleCurve::Constant(0.0f))
    {
        set.curves[2 * pair] = std::move(base);
        set.curves[2 * pair + 1] = std::move(spread);
        set.splines[2 * pair].name = String(name);
        set.splines[2 * pair].keys.resize(2);
        set.splines[2 * pair].keys[1].values[0] = 1.0f;
    }

    // "Particles/Debris.prt" -> "Debris".
    std::string EffectName(const std::string& path)
    {
        const std::string name = path.substr(path.rfind('/') + 1);
        return name.substr(0, name.rfind('.'));
    }

    std::unique_ptr<ParticleEffectData> Build(const EffectRecipe& recipe)
    {
        auto effect = std::make_unique<ParticleEffectData>();
        effect->name = String(EffectName(recipe.path).c_str());

        auto emitter = RefHolder<ParticleEmitterData>::Adopt(new ParticleEmitterData());
        emitter->name = String("source");
        emitter->lifeSeconds = recipe.emitSeconds;
        emitter->lifeFrames = Frames(recipe.emitSeconds);
        SetPair(emitter->curves, kEmissionPair, Emission(recipe), "emission");
        SetPair(emitter->curves, kSpeedPair, ParticleCurve::Constant(recipe.speed), "speed");
        SetPair(emitter->curves, kParticleSizePair, ParticleCurve::Constant(1.0f), "size");
        // A factor of exactly 1 gives every particle the definition's life.
        SetPair(emitter->curves, kLifePair, ParticleCurve::Constant(1.0f), "life");
        if (recipe.tumble.radius > 0.0f)
        {
            // Any way round: every yaw, and pitches up and down alike.
            emitter->radius = recipe.tumble.radius;
            emitter->spawnFlags = kRadiusOnly;
            SetPair(emitter->curves, kYawMinimumPair, ParticleCurve::Constant(0.0f), "yaw from");
            SetPair(emitter->curves, kYawMaximumPair, ParticleCurve::Constant(kWholeTurn), "yaw to");
            SetPair(emitter->curves, kPitchMinimumPair, ParticleCurve::Constant(-kQuarterTurn), "pitch from");
            SetPair(emitter->curves, kPitchMaximumPair, ParticleCurve::Constant(kQuarterTurn), "pitch to");
        }
        effect->emitters.push_back(emitter);

        auto sprite = RefHolder<ModelEmitterData>::Adopt(new ModelEmitterData());
        sprite->name = String("sprite");
        sprite->lifeSeconds = recipe.particleSeconds;
        sprite->lifeFrames = Frames(recipe.particleSeconds);
        sprite->particleType = kBillboard;
        // A stream lets its particles go where its owner is at each step,
        // and they stay there as the owner moves on; the others' particles
        // move with their owner.
        if (recipe.play == Play::Trail)
            sprite->space = kWorldSpace;
        sprite->spriteWidth = 1.0f;
        sprite->spriteHeight = 1.0f;
        // The whole texture on every sprite: one cell, stepped by one
        // across and down.
        sprite->sheetStepV = 1.0f;
        sprite->textureNames = {String(recipe.sprite)};
        sprite->alphaBlend = true;
        sprite->unlit = true;
        // The sprite's texture gives its colour; its size and alpha change
        // over its life.
        const ParticleCurve size = ParticleCurve::Table({recipe.startSize, recipe.endSize});
        SetPair(sprite->curves, kLookSizeXPair, size, "size x");
        SetPair(sprite->curves, kLookSizeYPair, size, "size y");
        SetPair(sprite->curves, kLookRedPair, ParticleCurve::Constant(1.0f), "red");
        SetPair(sprite->curves, kLookGreenPair, ParticleCurve::Constant(1.0f), "green");
        SetPair(sprite->curves, kLookBluePair, ParticleCurve::Constant(1.0f), "blue");
        if (recipe.tumble.radius > 0.0f)
        {
            // Outward at the recipe's speed; each chip turns by a random
            // share of its turns, one way or the other.
            sprite->speedFactor = 1.0f;
            const float turns = recipe.tumble.turns * kWholeTurn;
            SetPair(sprite->curves, kLookSpinPair, ParticleCurve::Table({0.0f, -turns}), "spin",
                    ParticleCurve::Table({0.0f, 2.0f * turns}));
            SetPair(sprite->curves, kLookAlphaPair, ParticleCurve::Table({0.0f, 1.0f, 1.0f, 0.0f}), "alpha");
        }
        else
        {
            SetPair(sprite->curves, kLookAlphaPair, ParticleCurve::Table({1.0f, 0.8f, 0.0f}), "alpha");
        }
        effect->modelEmitters.push_back(sprite);

        auto entry = RefHolder<EmitterEntry>::Adopt(new EmitterEntry());
        entry->name = String("main");
        entry->emitterIndex = 0;
        entry->modelEmitterIndex = 0;
        entry->loopMode = recipe.play == Play::Once ? 0 : 2;
        effect->entries.push_back(entry);

        const float reach =
            recipe.tumble.radius + recipe.speed * recipe.particleSeconds + recipe.startSize + recipe.endSize;
        effect->boundsMin = {-reach, -reach, -reach, 0.0f};
        effect->boundsMax = {reach, reach, reach, 0.0f};
        return effect;
    }

    bool WriteSprites(const DemoSetFolder& folder)
    {
        RgbaPicture glow(64, 64, {255, 255, 255, 0});
        glow.SoftDisc(32.0f, 32.0f, 32.0f, {255, 240, 210, 255});
        RgbaPicture fire(64, 64, {255, 160, 40, 0});
        fire.SoftDisc(32.0f, 32.0f, 32.0f, {255, 150, 40, 255});
        fire.SoftDisc(32.0f, 32.0f, 14.0f, {255, 240, 160, 255});
        RgbaPicture smoke(64, 64, {120, 120, 120, 0});
        smoke.SoftDisc(32.0f, 32.0f, 32.0f, {140, 140, 140, 160});
        RgbaPicture spark(64, 64, {255, 220, 120, 0});
        spark.SoftDisc(32.0f, 32.0f, 10.0f, {255, 255, 220, 255});
        RgbaPicture ring(64, 64, {120, 220, 255, 0});
        ring.Ring(32.0f, 32.0f, 24.0f, 30.0f, {120, 220, 255, 255});
        // A jagged grey shard with one sunlit edge in a faint haze of dust.
        RgbaPicture chip(64, 64, {120, 112, 104, 0});
        chip.SoftDisc(32.0f, 32.0f, 22.0f, {120, 112, 104, 70});
        chip.FillRect(22, 27, 22, 10, {118, 110, 100, 255});
        chip.FillRect(27, 23, 12, 4, {118, 110, 100, 255});
        chip.FillRect(31, 37, 9, 4, {118, 110, 100, 255});
        chip.FillRect(27, 23, 12, 2, {200, 192, 178, 255});
        chip.FillRect(22, 27, 5, 2, {200, 192, 178, 255});
        chip.Grain(7, 12);
        return glow.Save(folder, kGlow) && fire.Save(folder, kFire) && smoke.Save(folder, kSmoke) &&
               spark.Save(folder, kSpark) && ring.Save(folder, kRing) && chip.Save(folder, kChip);
    }
}

bool ParticleEffectsWriter::Write(const DemoSetFolder& folder)
{
    if (!WriteSprites(folder))
        return false;
    for (const EffectRecipe& recipe : kRecipes)
    {
        const std::vector<std::uint8_t> bytes = ParticleFileWriter::Write(*Build(recipe), kMinorVersion);
        if (bytes.empty() || !folder.WriteBytes(recipe.path, bytes.data(), bytes.size()))
            return false;
    }
    return true;
}
