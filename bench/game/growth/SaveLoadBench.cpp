/*
 * Measures how the time to load a saved game grows with the number of ships, fleets or other
 * entries in it. Each benchmark builds its save once, before the timed loop, then reads it again
 * and again through GrowthStage, emptying the world between reads with the timer paused. Ships
 * alone go through a real save of a world; the other kinds are written directly as documents. The
 * size is reported as a counter beside the time.
 */
#include "GrowthStage.h"
#include "GrowthTable.h"
#include "ParameterFileWriter.h"

#include "game/app/Game.h"
#include "game/app/GameStateDocument.h"
#include "game/world/Fleet.h"
#include "game/world/ShipRegistry.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "vfs/DataFormat.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr std::int64_t kFewShips = 200;
constexpr std::int64_t kFewEntries = 1000;

// One element of the kind for every index.
using EntryMaker = std::function<ParameterElement(std::int32_t index)>;

// Lays ships out in rows of 100, 50 units apart, with parties 1 to 3 in turn. Index 250 gives ID
// 251, party 2, x 2500 and z 100. IDs start at 1.
ParameterElement ShipPlacement(std::int32_t index)
{
    return {"SHIP",
            {{"tierID", 0},
             {"paramID", GrowthStage::kShipRecord},
             {"ID", index + 1},
             {"party", 1 + index % 3},
             {"pos", Vec4Value{static_cast<float>(index % 100) * 50.0f, 0.0f, static_cast<float>(index / 100) * 50.0f,
                               1.0f}}}};
}

// A save of the ships as the game writes it: the placements are read as a
// mission file, and the world they make is saved.
std::vector<std::uint8_t> SaveOfShips(GrowthStage& stage, std::int64_t count)
{
    std::vector<ParameterElement> placements;
    for (std::int32_t index = 0; index < count; ++index)
        placements.push_back(ShipPlacement(index));
    stage.Read(WriteParameterDocument(placements, false), false);
    Game game;
    const std::unique_ptr<MemoryStream> saved = GameStateDocument(game, &stage.Surroundings(), nullptr)
                                                    .WriteToStream(PT_BML);
    // The world must be empty again before the timed loads, or the first would read its ships on
    // top of these.
    GameStateDocument::ClearState();
    const auto* bytes = static_cast<const std::uint8_t*>(saved->GetData());
    // The bytes are copied out because the stream that holds them ends with this function.
    return {bytes, bytes + saved->Size()};
}

std::vector<std::uint8_t> SaveOfEntries(std::int64_t count, const EntryMaker& entry)
{
    std::vector<ParameterElement> elements;
    for (std::int32_t index = 0; index < count; ++index)
        elements.push_back(entry(index));
    return WriteParameterDocument(elements, false);
}

void LoadSave(benchmark::State& state, GrowthStage& stage, const std::vector<std::uint8_t>& save)
{
    for (auto _ : state)
    {
        stage.Read(save, true);
        // Clearing is left out of the time but cannot be skipped: each read has to start from an
        // empty world for the iterations to be alike.
        state.PauseTiming();
        GameStateDocument::ClearState();
        state.ResumeTiming();
    }
    state.counters[GrowthTable::kSizeCounter] = static_cast<double>(state.range(0));
}

void LoadShips(benchmark::State& state)
{
    GrowthStage stage;
    const std::vector<std::uint8_t> save = SaveOfShips(stage, state.range(0));
    LoadSave(state, stage, save);
}

void LoadEntries(benchmark::State& state, const EntryMaker& entry)
{
    GrowthStage stage;
    LoadSave(state, stage, SaveOfEntries(state.range(0), entry));
}

// Each fleet heads for the one read before it, as a mission's chain of
// attackers does.
ParameterElement ChasingFleet(std::int32_t index)
{
    // Index 3 makes fleet 4 heading for fleet 3. The first fleet targets 0, an ID no fleet in the
    // document has, so the chain ends there.
    return {"FLEET",
            {{"ID", index + 1},
             {"targetFleet", index},
             {"party", 2},
             {"tierID", 2},
             {"pos", Vec4Value{static_cast<float>(index), 0.0f, 0.0f, 1.0f}},
             {"HP", 100.0f}}};
}

ParameterElement WatchedShip(std::int32_t index)
{
    return {"SHIP_TO_WATH", {{"shiptowatchID", index + 1}}};
}

ParameterElement DestroyedShip(std::int32_t index)
{
    return {"DESTROYED_SHIP", {{"destroyedID", index + 1}}};
}

ParameterElement ShipVector(std::int32_t index)
{
    // Each vector spans ten IDs and none overlap: index 3 covers 30 to 39.
    return {"SHIPVECTOR", {{"vid", index}, {"fsid", index * 10}, {"lsid", index * 10 + 9}}};
}

ParameterElement Message(std::int32_t index)
{
    return {"MESSAGE", {{"sg_id", index}, {"sg_timer", 30.0f}}};
}

ParameterElement Planet(std::int32_t index)
{
    return {"SOLARSYSTEM2", {{"ID", index}, {"pos", Vec4Value{static_cast<float>(index), 0.0f, 0.0f, 1.0f}}}};
}

// A save of fleets beside the player, each with twenty saved ships and a
// ship vector over them, and the start of the mission that brings them
// into the world, as continuing a saved game does.
void LoadFleetShipsIntoFlight(benchmark::State& state)
{
    constexpr std::int32_t kShipsPerFleet = 20;
    const std::int64_t ships = state.range(0);
    std::vector<ParameterElement> elements;
    // Whole fleets only: 200 ships make ten. The size should be a multiple of twenty, as ships
    // left over would carry the tierID of a fleet that is not written.
    for (std::int32_t fleet = 1; fleet <= ships / kShipsPerFleet; ++fleet)
    {
        elements.push_back({"FLEET",
                            {{"ID", fleet},
                             {"party", 2},
                             {"pos", Vec4Value{0.0f, 0.0f, 0.0f, 1.0f}},
                             {"HP", 100.0f},
                             {"sg_state", static_cast<std::int32_t>(Fleet::kIdle)},
                             {"sg_shipsLoaded", 1}}});
        // The range has to agree with the ship IDs written below: fleet 2 covers 21 to 40.
        elements.push_back({"SHIPVECTOR",
                            {{"vid", fleet},
                             {"fsid", (fleet - 1) * kShipsPerFleet + 1},
                             {"lsid", fleet * kShipsPerFleet}}});
    }
    // The placement's tierID is replaced by the fleet's ID. Indexes 0 to 19 get 1, and index 20,
    // which is ship 21, gets 2.
    for (std::int32_t index = 0; index < ships; ++index)
        elements.push_back(WithChanges(ShipPlacement(index), {{"tierID", 1 + index / kShipsPerFleet}}));
    GrowthStage stage;
    const std::vector<std::uint8_t> save = WriteParameterDocument(elements, false);
    // The same buffer serves as the document read and as the fleets' saved state, so the IDs in
    // both agree.
    stage.KeepAsSavedState(save);
    for (auto _ : state)
    {
        // Both steps are timed together, since the cost of bringing the saved ships into the world
        // may fall in either. The player's ship is built in the first iteration only.
        stage.Read(save, true);
        stage.StartMission();
        state.PauseTiming();
        GameStateDocument::ClearState();
        state.ResumeTiming();
    }
    state.counters[GrowthTable::kSizeCounter] = static_cast<double>(ships);
}

// The constant exists for its initialiser, which registers the benchmarks as the program's static
// objects are set up. Registering by call lets one loop cover all the entry kinds.
const bool registered = [] {
    benchmark::RegisterBenchmark("SaveLoadShips@GameStateDocument", LoadShips)
        ->Apply(GrowthSizes<kFewShips>)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SaveLoadFleetShipsIntoFlight@Game", LoadFleetShipsIntoFlight)
        ->Apply(GrowthSizes<kFewShips>)
        ->Unit(benchmark::kMillisecond);
    const std::pair<const char*, EntryMaker> entries[] = {
        {"SaveLoadFleets@GameStateDocument", ChasingFleet},
        {"SaveLoadWatchedShips@GameStateDocument", WatchedShip},
        {"SaveLoadDestroyedShips@GameStateDocument", DestroyedShip},
        {"SaveLoadShipVectors@GameStateDocument", ShipVector},
        {"SaveLoadMessages@GameStateDocument", Message},
        {"SaveLoadPlanets@GameStateDocument", Planet},
    };
    for (const auto& [name, entry] : entries)
    {
        benchmark::RegisterBenchmark(name, LoadEntries, entry)
            ->Apply(GrowthSizes<kFewEntries>)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();
} // namespace
