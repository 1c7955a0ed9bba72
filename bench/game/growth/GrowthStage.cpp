/*
 * Sets up the shared world the growth benchmarks run in and takes it down again. The constructor
 * loads one ship record and lends the stage's surroundings to FleetManager; Read and StartMission
 * then fill the world, and the destructor takes back what was lent.
 */
#include "GrowthStage.h"

#include "ParameterFileWriter.h"

#include "game/app/GameStateDocument.h"
#include "game/world/FleetManager.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/WorldObjects.h"

#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "vfs/DataFormat.h"
#include "vfs/ResourceManager.h"

GrowthStage::GrowthStage() : surroundings_{WorldObjects::Instance(), sounds_, effects_, explosions_}
{
    GetResourceManager().SetRootFolder(String(folder_.PathOf("").c_str()));
    const std::vector<std::uint8_t> records = WriteParameterDocument(
        {{"SHIP", {{"ID", kShipRecord}, {"HP", 100.0f}, {"scale", 1.0f}, {"collision_radius", 5.0f}}}}, false);
    ParameterDatabase::Instance().ReadBytes(records.data(), records.size(), false, false);
    FleetManager::Instance().SetShipSurroundings(&surroundings_);
}

GrowthStage::~GrowthStage()
{
    // FleetManager is not owned by the stage, so its source and surroundings are reset before the
    // members they refer to go. The database goes after the ship built from its record.
    GameStateDocument::ClearState();
    playerShip_.reset();
    FleetManager::Instance().SetSavedStateSource({});
    FleetManager::Instance().SetShipSurroundings(nullptr);
    explosions_.HideAll();
    effects_.Clear();
    ParameterDatabase::Destroy();
}

void GrowthStage::Read(const std::vector<std::uint8_t>& bytes, bool fullState)
{
    MemoryStream stream;
    if (stream.Open(bytes.data(), bytes.size(), OpenMode::kRead))
        GameStateDocument(game_, &surroundings_, nullptr).ReadStream(stream, PT_BML, fullState);
}

void GrowthStage::KeepAsSavedState(const std::vector<std::uint8_t>& bytes)
{
    // The bytes are captured by reference, not copied: the caller's vector must outlive every use
    // of the source.
    FleetManager::Instance().SetSavedStateSource([&bytes](SavedGameState& state) {
        state.bytes = bytes.data();
        state.length = static_cast<std::uint32_t>(bytes.size());
        state.format = PT_BML;
        return true;
    });
}

void GrowthStage::StartMission()
{
    // The ship is made on the first call and reused by later ones. FindShip's result is
    // dereferenced directly, which relies on the record loaded in the constructor.
    if (!playerShip_)
    {
        playerShip_ = std::make_unique<Ship>(surroundings_, Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0,
                                             *ParameterDatabase::Instance().FindShip(kShipRecord), 1, 0.0f, 0.0f,
                                             nullptr);
    }
    WorldObjects::Instance().StartMission(*playerShip_, false, {0.0f, 0.0f, 0.0f, 1.0f});
}
