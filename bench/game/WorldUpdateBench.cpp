/*
 * Times one frame of a staged battle and, for comparison, a plain loop of segment against sphere
 * tests. ModelStage starts the renderer, ReadCombatRecords fills the parameter database, and
 * CombatScene builds the ships and steps the world until its projectile pools are nearly all in
 * flight. Both benchmarks share that one scene, built on first use. The first steps it further;
 * the second takes only its projectile and object counts and fills its own arrays with random
 * shapes. The flat loop's size therefore depends on the frames run before it.
 */
#include "SilentWorld.h"

#include "game/world/Bullet.h"
#include "game/world/EffectPool.h"
#include "game/world/EffectPools.h"
#include "game/world/GameEntity.h"
#include "game/world/Missile.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/PartyRelations.h"
#include "game/world/Ship.h"
#include "game/world/ShipRegistry.h"
#include "game/world/WorldObjects.h"

#include "core/BinaryDataCodec.h"
#include "core/DataWriter.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/RuntimeRandom.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "render/EffectManager.h"
#include "render/MaterialManager.h"
#include "render/Renderer.h"
#include "scene/AnimationManager.h"
#include "scene/ModelManager.h"
#include "scene/SceneRegistry.h"
#include "tools/ModelSamples.h"
#include "vfs/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kFighters = 40;
constexpr float kFrame = 1.0f / 60.0f;
// Long enough for every turret to have fired its pools full.
constexpr int kMaxWarmUpFrames = 60 * 20;
// These IDs link the records to each other: a ship names its engines and cannons, and a cannon
// names the missile it fires.
constexpr std::int32_t kFighterRecord = 1;
constexpr std::int32_t kBystanderRecord = 2;
constexpr std::int32_t kGun = 10;
constexpr std::int32_t kLauncher = 11;
constexpr std::int32_t kShot = 20;
constexpr std::int32_t kHomingMissile = 21;
constexpr std::int32_t kEngines = 30;
constexpr std::int32_t kBlue = 2;
constexpr std::int32_t kRed = 3;
const Vector4 kFarAway = {0.0f, 0.0f, -5000.0f, 0.0f};
// Ships and shots show the same small generated model.
constexpr const char* kModel = "Combat.mod";

// Writes a flat list of records into one document. Starting an element ends the one before it, so
// callers never end elements themselves, and the setters return the writer for chaining. The
// stream has to outlive this object, which passes its address to the DataWriter.
class RecordWriter
{
public:
    explicit RecordWriter(MemoryStream& stream) : writer_(&stream, std::make_unique<BinaryDataCodec>())
    {
        writer_.BeginDocument("PARA", 1, "bench", "", 1, 1, 1);
    }

    RecordWriter& Element(const char* name)
    {
        // The first element has no predecessor to end.
        if (open_)
            writer_.EndElement();
        writer_.BeginElement(name);
        writer_.PushDepth();
        open_ = true;
        return *this;
    }
    RecordWriter& Int(const char* name, std::int32_t value)
    {
        writer_.WriteI32(name, value);
        return *this;
    }
    RecordWriter& Float(const char* name, float value)
    {
        writer_.WriteFloat(name, value);
        return *this;
    }
    RecordWriter& Text(const char* name, const char* value)
    {
        writer_.WriteString(name, value);
        return *this;
    }
    // Has to be the last call: it ends the element that is still open and then closes the
    // document.
    void Close()
    {
        if (open_)
            writer_.EndElement();
        writer_.Close(false);
    }

private:
    DataWriter writer_;
    bool open_ = false;
};

// A started renderer on the Direct3D 11 stand-in whose model manager builds
// the generated model from a resource root of the benchmark's own.
class ModelStage
{
public:
    // The process ID in the folder name keeps two runs at the same time from sharing files or
    // removing each other's folder. The model file and the resource root are in place before the
    // renderer starts.
    ModelStage()
        : folder_(std::filesystem::temp_directory_path() / ("tolv-world-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(folder_);
        const std::vector<std::uint8_t> model =
            ModelSamples::SaveModel(ModelSamples::MakeLodModel(), MeshSamples::Form::Binary);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(folder_ / kModel, std::ios::binary)
            .write(reinterpret_cast<const char*>(model.data()), static_cast<std::streamsize>(model.size()));
        GetResourceManager().SetRootFolder(String((folder_.string() + "/").c_str()));
        // Override priority wins over an SDL_VIDEODRIVER set in the environment, so the run needs
        // no display.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        // An empty function replaces the boot image's sleep, so a wait requested through it takes
        // no time.
        GetRenderer()->bootImageSleep = [](std::chrono::milliseconds) {};
        // The renderer is given the address of window_, so the window has to live until
        // DeleteRenderer.
        started_ = GetRenderer()->Init(64, 64, false, 0, 0, &window_, Renderer::kPathForward, 1, 0, 0, false, 2,
                                       false, 1);
        if (started_)
            GetRenderer()->Tick(1.0);
    }

    // Members are destroyed after this body, so window_ still exists while the renderer is taken
    // down. The folder goes last, after the managers that may have loaded from it.
    ~ModelStage()
    {
        DeleteRenderer();
        DestroyModelManager();
        DestroyAnimationManager();
        MaterialManager::Destroy();
        EffectManager::Instance().DestroyAll();
        // Resets every SDL hint, not just the video driver set in the constructor.
        SDL_ResetHints();
        std::filesystem::remove_all(folder_);
    }

    // A copy would take down the shared renderer and remove the folder a second time.
    ModelStage(const ModelStage&) = delete;
    ModelStage& operator=(const ModelStage&) = delete;

    bool IsStarted() const { return started_; }

private:
    std::filesystem::path folder_;
    DAL_HeadlessWindow window_{64, 64};
    bool started_ = false;
};

// Fighters with a gun and a homing missile launcher that never run dry,
// engines that turn them about, and a bystander record for the player's
// ship.
void ReadCombatRecords()
{
    // The records are written to memory in the binary form and then read by the database from
    // those bytes, so no parameter file is needed.
    MemoryStream stream;
    stream.Open(nullptr, 0, OpenMode::kWrite);
    RecordWriter records(stream);
    records.Element("MISSILE").Int("ID", kShot).Int("tactic", Missile::kModeUnguided).Float("speed", 300.0f);
    records.Float("time", 3.0f).Float("dam", 5.0f).Float("scale", 0.2f).Text("mesh", kModel);
    records.Element("MISSILE").Int("ID", kHomingMissile).Int("tactic", Missile::kModeHoming).Float("speed", 120.0f);
    records.Float("time", 4.0f).Float("dam", 10.0f).Float("scale", 0.3f).Float("rotate_speed", 2.0f);
    records.Text("mesh", kModel);
    // Each row gives a cannon's ID, the missile it fires and its fire delay. A further cannon also
    // needs a cannonID entry in the fighter's SHIP record below.
    const std::tuple<std::int32_t, std::int32_t, float> cannons[] = {{kGun, kShot, 0.05f},
                                                                      {kLauncher, kHomingMissile, 0.25f}};
    for (const auto& [id, missile, delay] : cannons)
    {
        // 1 << 30 is 1073741824, the largest power of two that a signed 32-bit value holds.
        records.Element("CANNON").Int("ID", id).Int("MID", missile).Int("shots", 1).Int("maxshots", 1 << 30);
        records.Int("barrelscount", 1).Int("firstbarrel", 1).Float("firedelay", delay);
        records.Float("angle_accuracy", 45.0f).Float("scale", 1.0f).Int("HP", 100);
    }
    records.Element("ENGINES").Int("ID", kEngines).Float("maxSpeed", 40.0f).Float("maxPower", 100.0f);
    records.Float("rotateSpeed", 1.5f).Float("dampTime", 0.5f);
    // The world targets only ships with a name.
    records.Element("SHIP").Int("ID", kFighterRecord).Text("name", "translateFighter").Float("HP", 1000.0f);
    records.Float("scale", 1.0f).Text("mesh", kModel);
    records.Float("collision_radius", 8.0f).Int("enginesID", kEngines).Int("cannonID1", kGun);
    records.Int("cannonID2", kLauncher);
    // This record has no name, so by the rule above the world does not target the player's ship.
    // It names no engines or cannons either.
    records.Element("SHIP").Int("ID", kBystanderRecord).Float("HP", 1000.0f).Float("scale", 1.0f);
    records.Text("mesh", kModel).Float("collision_radius", 8.0f);
    // The records are closed before the bytes are taken, or the last SHIP element would be missing
    // its end.
    records.Close();
    ParameterDatabase::Instance().ReadBytes(static_cast<const std::uint8_t*>(stream.GetData()), stream.Size(), false,
                                            false);
}

// Forty immune fighters of two hostile parties attacking each other about
// the origin, the player's ship far away, and the projectile pools fired
// full.
class CombatScene
{
public:
    // The order matters: stage_ has already started the renderer, the records are read before
    // Build looks them up, and the warm-up runs once the ships are in the world.
    CombatScene()
    {
        // Seeding the shared generator here starts the random draws of the scene's set-up and
        // warm-up from the same point in every run.
        GetRuntimeRandom().Seed(RuntimeRandom::kDefaultSeed);
        ReadCombatRecords();
        world_.Reset();
        // Only the projectiles: the debris about the camera is particle
        // effects, which this program does not load.
        world_.GetProjectilePools().Create();
        // Bullet receives these pointers through static calls, not per shot, so the destructor has
        // to clear them before sounds_ goes away.
        Bullet::SetWorld(&world_);
        Bullet::SetSoundPlayer(&sounds_);
        world_.SetSoundPlayer(&sounds_);
        PartyRelations::Instance().SetRelation(kBlue, kRed, PartyRelations::kHostile);
        Ship& player = Build(kBystanderRecord, 1, 0, kFarAway, 0.0f);
        player.SetPlayerShip(true);
        world_.StartMission(player);
        for (int index = 0; index < kFighters; ++index)
        {
            const bool blue = index % 2 == 0;
            // Integer division puts a blue and a red fighter in the same row. Index 7 is red in
            // row 3, at x = (3 - 10) * 20 = -140, y = (7 % 5) * 10 = 20 and z = 150; index 6 is
            // the blue one, at z = -150.
            const auto row = static_cast<float>(index / 2);
            const Vector4 position = {(row - 10.0f) * 20.0f, static_cast<float>(index % 5) * 10.0f,
                                      blue ? -150.0f : 150.0f, 0.0f};
            Ship& fighter = Build(kFighterRecord, 100 + index, blue ? kBlue : kRed, position, blue ? 0.0f : 180.0f);
            fighter.SetImmune(true);
            fighter.SetTactic(1);
            world_.AddToWorld(&fighter, false);
        }
        world_.RebuildLists();
        world_.ShowAll();
        // Stops at the first frame that finds the pools full, or after 1200 frames, which is 20
        // seconds of game time. In the second case filled_ stays false and WorldUpdateOurs reports
        // an error instead of a time.
        for (int frame = 0; frame < kMaxWarmUpFrames && !filled_; ++frame)
        {
            Update();
            filled_ = PoolsFull();
        }
    }

    // Undoes what the constructor changed in shared objects: the world, the ship registry, the
    // party relations and the parameter database. stage_ is the first member and so is destroyed
    // last, which keeps the renderer's stage in place while the scene objects are deleted.
    ~CombatScene()
    {
        world_.HideAll();
        world_.Reset();
        world_.DestroyPools();
        ShipRegistry::Instance().Clear();
        DeleteAllSceneObjects();
        Bullet::SetWorld(nullptr);
        Bullet::SetSoundPlayer(nullptr);
        world_.SetSoundPlayer(nullptr);
        // Assigning a fresh object drops the hostility set between blue and red.
        PartyRelations::Instance() = PartyRelations();
        explosions_.HideAll();
        ParameterDatabase::Destroy();
    }

    CombatScene(const CombatScene&) = delete;
    CombatScene& operator=(const CombatScene&) = delete;

    // The step is fixed at a sixtieth of a second, so each iteration simulates the same span of
    // time however long it takes to compute.
    void Update() { world_.Update(kFrame, kFarAway, {0.0f, 0.0f, 1.0f, 0.0f}); }

    bool IsStaged() const { return stage_.IsStarted(); }
    // Whether the warm-up fired the pools full.
    bool WasFilled() const { return filled_; }

    // Shots end and are fired anew every frame, so a few entries are always
    // free: nine in ten in flight count as full.
    bool PoolsFull() const
    {
        const ProjectilePools& pools = world_.GetProjectilePools();
        // Whole numbers avoid a fraction: with 200 entries, 180 in flight give 1800 >= 1800 and
        // count as full, while 179 give 1790 and do not. Pools without entries would also count as
        // full, since 0 >= 0.
        return CountInFlight() * 10 >= (pools.GetBulletCount() + pools.GetMissileCount()) * 9;
    }

    // Walks both pools on every call, so the benchmarks call it outside their timed loops.
    std::size_t CountInFlight() const
    {
        ProjectilePools& pools = world_.GetProjectilePools();
        std::size_t count = 0;
        for (std::size_t index = 0; index < pools.GetBulletCount(); ++index)
            count += pools.GetBullet(index).IsInFlight() ? 1u : 0u;
        for (std::size_t index = 0; index < pools.GetMissileCount(); ++index)
            count += pools.GetMissile(index).IsInFlight() ? 1u : 0u;
        return count;
    }

    std::size_t CountObjects() const { return world_.GetObjects().size(); }

private:
    // The registry takes ownership of the ship and hands back a reference. The record must already
    // be in the database, because the result of FindShip is dereferenced at once.
    Ship& Build(std::int32_t recordId, std::int32_t shipId, std::int32_t party, const Vector4& position,
                float yawDegrees)
    {
        return ShipRegistry::Instance().Add(std::make_unique<Ship>(
            surroundings_, position, shipId, *ParameterDatabase::Instance().FindShip(recordId), party, yawDegrees,
            0.0f, nullptr));
    }

    // Members are constructed in this order: stage_ comes first so the renderer is started before
    // the rest, and surroundings_ comes after the four objects it is built from.
    ModelStage stage_;
    WorldObjects& world_ = WorldObjects::Instance();
    SilentWorld sounds_;
    EffectPools effects_;
    EffectPool explosions_{effects_};
    ShipSurroundings surroundings_{world_, sounds_, effects_, explosions_};
    bool filled_ = false;
};

// The first call builds the scene and pays for the whole warm-up, so the benchmarks make it before
// their timed loops. The scene then lives until the program exits.
CombatScene& Scene()
{
    static CombatScene scene;
    return scene;
}

// A brute-force update's share of hit tests: every projectile in flight
// against every object of the world.
std::size_t SegmentTestsPerUpdate()
{
    return Scene().CountInFlight() * Scene().CountObjects();
}

void WorldUpdateOurs(benchmark::State& state)
{
    CombatScene& scene = Scene();
    if (!scene.IsStaged())
    {
        state.SkipWithError("no stand-in device");
        return;
    }
    // A scene with emptier pools would give a time for a lighter load, so no time is reported.
    if (!scene.WasFilled())
    {
        state.SkipWithError("the fighters did not fire the pools full");
        return;
    }
    for (auto _ : state)
        scene.Update();
    // Counted once after the last frame; it is not an average over the iterations.
    state.counters["projectiles"] = static_cast<double>(scene.CountInFlight());
}

// A start point, a direction and a length. The direction must be a unit vector, because
// SegmentHitsSphere takes the dot product with it directly as a distance along the segment.
struct Segment
{
    float x, y, z;
    float dx, dy, dz;
    float length;
};

struct Sphere
{
    float x, y, z;
    float radius;
};

// Whether the segment passes within the sphere.
bool SegmentHitsSphere(const Segment& segment, const Sphere& sphere)
{
    const float ox = sphere.x - segment.x;
    const float oy = sphere.y - segment.y;
    const float oz = sphere.z - segment.z;
    float along = ox * segment.dx + oy * segment.dy + oz * segment.dz;
    // Clamping keeps the nearest point between the two ends. For a segment from the origin along x
    // with length 5 and a sphere at (7, 3, 0) of radius 4, along falls from 7 to 5, the remaining
    // offset is (2, 3, 0), and 13 <= 16 is a hit.
    along = along < 0.0f ? 0.0f : (along > segment.length ? segment.length : along);
    const float cx = ox - segment.dx * along;
    const float cy = oy - segment.dy * along;
    const float cz = oz - segment.dz * along;
    // Comparing squares saves a square root, and a segment that just touches the sphere counts as
    // a hit.
    return cx * cx + cy * cy + cz * cz <= sphere.radius * sphere.radius;
}

void WorldUpdateFlatLoop(benchmark::State& state)
{
    const std::size_t tests = SegmentTestsPerUpdate();
    const std::size_t sphereCount = Scene().CountObjects();
    // Has to come before the division by sphereCount below.
    if (sphereCount == 0)
    {
        state.SkipWithError("the scene has no objects");
        return;
    }
    // Divides the object count back out of the product, which leaves the number of projectiles in
    // flight.
    const std::size_t segmentCount = tests / sphereCount;
    std::vector<Segment> segments(segmentCount);
    std::vector<Sphere> spheres(sphereCount);
    RuntimeRandom random;
    const auto spread = [&random](float range) {
        // Centres the draw on zero: for draws from 0 to kMax, a range of 400 gives values from
        // -200 to 200.
        return (static_cast<float>(random.Next()) / static_cast<float>(RuntimeRandom::kMax) - 0.5f) * range;
    };
    for (Segment& segment : segments)
    {
        const float dx = spread(2.0f);
        const float dy = spread(2.0f);
        // The added 1.5 keeps dz between 0.5 and 2.5, so the length is never zero and the
        // divisions below are valid.
        const float dz = spread(2.0f) + 1.5f;
        const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The length of 5 matches what a kShot covers in one frame: a speed of 300 times a
        // sixtieth of a second.
        segment = {spread(400.0f), spread(100.0f), spread(400.0f), dx / length, dy / length, dz / length, 5.0f};
    }
    for (Sphere& sphere : spheres)
        sphere = {spread(400.0f), spread(100.0f), spread(400.0f), 8.0f};
    for (auto _ : state)
    {
        std::size_t hits = 0;
        for (const Segment& segment : segments)
        {
            for (const Sphere& sphere : spheres)
                hits += SegmentHitsSphere(segment, sphere) ? 1u : 0u;
        }
        // Without this use of the count the compiler could remove both loops.
        benchmark::DoNotOptimize(hits);
    }
    state.counters["tests"] = static_cast<double>(segmentCount * sphereCount);
}

// The 40 in both names is kFighters written out, so the names have to change along with it.
BENCHMARK(WorldUpdateOurs)->Name("WorldUpdate40@Velmora")->Unit(benchmark::kMicrosecond);
BENCHMARK(WorldUpdateFlatLoop)->Name("WorldUpdate40@FlatLoop")->Unit(benchmark::kMicrosecond);
} // namespace
