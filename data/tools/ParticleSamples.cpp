/*
 * Builds two particle effects in code and turns them into sample files, both well-formed and
 * damaged. The Make functions for effects fill the emitter, model emitter and entry lists, with
 * SetPair supplying the curves; MakeSampleFiles passes the results through ParticleFileWriter once
 * per layout version. MakeDamagedFiles either cuts a good file short or lays out a few items by
 * hand and stops.
 */
#include "tools/ParticleSamples.h"

#include "tools/ParticleFileWriter.h"

#include "particles/ParticleRecordLayout.h"

#include <algorithm>

namespace
{
// Pair k of the set gets the base and the range curve.
template <std::size_t Pairs>
void SetPair(ParticleCurveSet<Pairs>& set, std::size_t pair, ParticleCurve base, ParticleCurve range,
             const char* name)
{
    // Base and range sit side by side: pair 7 uses curves 14 and 15. Only the base slot gets a
    // named spline, with two keys whose second has 1 as its first value.
    set.curves[2 * pair] = std::move(base);
    set.curves[2 * pair + 1] = std::move(range);
    set.splines[2 * pair].name = String(name);
    set.splines[2 * pair].keys.resize(2);
    set.splines[2 * pair].keys[1].values[0] = 1.0f;
}

// The first two index an emitter's curve set, the last two a model emitter's. The sets are
// numbered separately, so an index has no meaning without its set.
constexpr std::size_t kEmissionPair = 6;
constexpr std::size_t kSpeedPair = 7;
constexpr std::size_t kSizePair = 8;
constexpr std::size_t kAlphaPair = 9;

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t keep)
{
    // The minimum keeps resize from padding the file with zeros when keep exceeds its size. The
    // parameter is a copy, so the caller's bytes stay whole.
    bytes.resize(std::min(bytes.size(), keep));
    return bytes;
}
} // namespace

namespace ParticleSamples
{
std::unique_ptr<ParticleEffectData> MakeSparkBurst()
{
    auto effect = std::make_unique<ParticleEffectData>();
    effect->name = String("SparkBurst");
    effect->globals.maxEmitters = 4.0f;

    auto emitter = RefHolder<ParticleEmitterData>::Adopt(new ParticleEmitterData());
    emitter->name = String("burst");
    emitter->lifeSeconds = 10.5f;
    // Frames are the seconds at 30 per second, rounded down: 10.5 * 30 = 315 here, and 0.25 * 30 =
    // 7.5 gives 7 for the spark below. Change both values together.
    emitter->lifeFrames = 315;
    emitter->kind = 3;
    emitter->placesLight = true;
    emitter->lightFlags = 16;
    emitter->lightInnerFactor = 2.0f;
    emitter->lightOuterFactor = 1.0f;
    emitter->lightConeAngle = 45.0f;
    emitter->lightBrightness = 200.0f;
    emitter->lightScale = 100.0f;
    emitter->spawnFlags = 3;
    SetPair(emitter->curves, kEmissionPair, ParticleCurve::Constant(40.0f),
            ParticleCurve::Constant(10.0f), "emission");
    SetPair(emitter->curves, kSpeedPair, ParticleCurve::Table({4.0f, 3.5f, 3.0f}),
            ParticleCurve::Constant(1.0f), "speed");
    emitter->curves.fixedPairs[kSpeedPair] = true;
    effect->emitters.push_back(emitter);

    auto spark = RefHolder<ModelEmitterData>::Adopt(new ModelEmitterData());
    spark->name = String("spark");
    spark->lifeSeconds = 0.25f;
    spark->lifeFrames = 7;
    spark->particleType = 1;
    spark->spriteWidth = 0.5f;
    spark->spriteHeight = 0.5f;
    spark->textureNames = {String("Textures/spark.dds")};
    spark->sheetColumns = 4;
    spark->sheetRows = 2;
    // The 4 by 2 sheet has 8 cells, so counting from 0 the last is 7.
    spark->lastFrame = 7;
    spark->animFps = 30.0f;
    spark->gravity = -9.8f;
    SetPair(spark->curves, kSizePair, ParticleCurve::Table({1.0f, 0.5f, 0.0f}),
            ParticleCurve::Constant(0.0f), "size");
    SetPair(spark->curves, kAlphaPair, ParticleCurve::Table({1.0f, 1.0f, 0.25f, 0.0f}),
            ParticleCurve::Constant(0.0f), "alpha");
    effect->modelEmitters.push_back(spark);

    auto main = RefHolder<EmitterEntry>::Adopt(new EmitterEntry());
    main->name = String("main");
    // Positions in the effect's emitter and model emitter lists, each of which holds one record
    // here.
    main->emitterIndex = 0;
    main->modelEmitterIndex = 0;
    main->loopMode = 1;
    main->runCount = 3;
    main->loopGapSeconds = 0.05f;
    effect->entries.push_back(main);

    auto starter = RefHolder<EmitterEntry>::Adopt(new EmitterEntry());
    starter->name = String("start");
    starter->emitterIndex = 0;
    starter->childrenOnly = true;
    // Refers to the entry above by its name, so the two strings must stay equal.
    starter->childNames = {String("main")};
    effect->entries.push_back(starter);

    effect->boundsMin = {-2.0f, -2.0f, 0.0f, 0.0f};
    effect->boundsMax = {2.0f, 2.0f, 4.0f, 0.0f};
    return effect;
}

std::unique_ptr<ParticleEffectData> MakeScreenFlash()
{
    auto effect = std::make_unique<ParticleEffectData>();
    effect->name = String("ScreenFlash");
    effect->globals.globalFlag = true;
    effect->globals.screenSpace = true;
    effect->globals.hitWidth = 200;
    effect->globals.hitHeight = 120;

    auto emitter = RefHolder<ParticleEmitterData>::Adopt(new ParticleEmitterData());
    emitter->name = String("flash");
    emitter->lifeSeconds = 0.05f;
    emitter->lifeFrames = 1;
    emitter->kind = 2;
    emitter->flatValues[0] = 640.0f;
    emitter->flatValues[1] = 360.0f;
    emitter->locatorNames = {String("CENTER"), String("TOP")};
    emitter->lightText = String("flash light");
    SetPair(emitter->curves, kEmissionPair, ParticleCurve::Constant(12.0f),
            ParticleCurve::Constant(0.0f), "emission");
    effect->emitters.push_back(emitter);

    auto trail = RefHolder<ModelEmitterData>::Adopt(new ModelEmitterData());
    trail->name = String("trail");
    trail->lifeSeconds = 2.0f;
    trail->lifeFrames = 60;
    trail->particleType = 5;
    trail->trailMode = 1;
    trail->sheetStepU = -1.0f;
    trail->ribbonWidth = 8.0f;
    trail->textureNames = {String("Textures/trail.dds"), String("Textures/trail2.dds")};
    trail->layer = 2;
    // Pair 6 is a colour channel in this set, although the same number is the emission pair of an
    // emitter.
    SetPair(trail->curves, 6, ParticleCurve::Table({1.0f, 0.5f}), ParticleCurve::Table({0.0f, 0.5f}), "red");
    effect->modelEmitters.push_back(trail);

    auto entry = RefHolder<EmitterEntry>::Adopt(new EmitterEntry());
    entry->name = String("Flash");
    entry->emitterIndex = 0;
    entry->modelEmitterIndex = 0;
    entry->loopMode = 2;
    effect->entries.push_back(entry);
    return effect;
}

std::vector<SampleFile> MakeSampleFiles()
{
    std::vector<SampleFile> files;
    // Two effects in three versions give six files, such as "spark-burst-v2.prt"; the one after
    // the loop makes seven.
    for (std::uint16_t version : {2, 4, 5})
    {
        const std::string suffix = "-v" + std::to_string(version) + ".prt";
        files.push_back({"spark-burst" + suffix, ParticleFileWriter::Write(*MakeSparkBurst(), version)});
        files.push_back({"screen-flash" + suffix, ParticleFileWriter::Write(*MakeScreenFlash(), version)});
    }
    // Differs from the version 5 spark burst in its first two bytes alone, so a reader should get
    // the same effect from both.
    files.push_back({"spark-burst-ffff0005.prt", ParticleFileWriter::Write(*MakeSparkBurst(), 5, 0xFFFF)});
    return files;
}

std::vector<SampleFile> MakeDamagedFiles()
{
    std::vector<SampleFile> files;
    const std::vector<std::uint8_t> whole = ParticleFileWriter::Write(*MakeSparkBurst(), 5);
    files.push_back({"cut-in-half.prt", Cut(whole, whole.size() / 2)});
    // The bounds come last, so dropping one byte leaves everything readable except the final
    // float.
    files.push_back({"cut-in-bounds.prt", Cut(whole, whole.size() - 1)});

    ParticleFileWriter huge(5);
    huge.Version();
    huge.Text(String("Huge"));
    ParticleEffectGlobals globals;
    ParticleRecordLayout::Globals(huge, globals);
    // Stands where the emitter count belongs and promises 2147483647 records, yet the file ends
    // right after it.
    huge.Int32(0x7FFFFFFF);
    files.push_back({"huge-count.prt", huge.Bytes()});

    ParticleFileWriter negative(5);
    negative.Version();
    // Takes the place of the name's length, directly after the version, so this file is only 8
    // bytes long.
    negative.Int32(-5);
    files.push_back({"negative-length.prt", negative.Bytes()});
    return files;
}
} // namespace ParticleSamples
