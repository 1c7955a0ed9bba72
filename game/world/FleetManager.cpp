#include "game/world/FleetManager.h"

#include "game/world/Fleet.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>

FleetManager& FleetManager::Instance()
{
    static FleetManager manager;
    return manager;
}

FleetManager::FleetManager() = default;

FleetManager::~FleetManager() = default;

Fleet* FleetManager::FindFleet(std::int32_t id) const
{
    const auto found = std::find_if(fleets_.begin(), fleets_.end(),
                                    [id](const std::unique_ptr<Fleet>& fleet) { return fleet->GetId() == id; });
    return found != fleets_.end() ? found->get() : nullptr;
}

Fleet& FleetManager::AddFleet(std::unique_ptr<Fleet> fleet)
{
    fleets_.push_back(std::move(fleet));
    return *fleets_.back();
}

Fleet& FleetManager::ReadFleet(ElementAttributes& attributes, bool fromSave)
{
    auto fleet = std::make_unique<Fleet>(attributes.GetInt("ID"));
    // Read before joining, so a fleet never resolves itself as its target.
    fleet->Read(attributes, fromSave);
    return AddFleet(std::move(fleet));
}

void FleetManager::WriteFleets(DataWriter& writer) const
{
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
        fleet->Write(writer);
}

void FleetManager::Clear()
{
    fleets_.clear();
    homeBreached_ = false;
}

void FleetManager::EnterWorldNear(const Vector4& playerMapPosition, WorldObjects& world)
{
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
    {
        const Vector4& position = fleet->GetPosition();
        const float dx = position.x - playerMapPosition.x;
        const float dy = position.y - playerMapPosition.y;
        const float dz = position.z - playerMapPosition.z;
        if (std::sqrt(dx * dx + dy * dy + dz * dz) >= kEnterWorldDistance)
            continue;
        fleet->LoadShips(false);
        fleet->EnterWorld(world);
    }
}

bool FleetManager::GetSavedState(SavedGameState& state) const
{
    if (!savedState_ || !savedState_(state))
        return false;
    return state.bytes != nullptr && state.length > 0;
}

void FleetManager::ReleaseSpawnModels()
{
    spawnModels_.clear();
    spawnModelsRequested_ = false;
}

void FleetManager::PreloadShipType(std::int32_t shipRecordId)
{
    if (shipRecordId == preloadedShipType_)
        return;
    preloadedShipType_ = shipRecordId;
    const ShipParams* params = ParameterDatabase::Instance().FindShip(shipRecordId);
    if (params == nullptr)
        return;
    for (const char* model : {params->object.mesh, params->interior, params->nameplate, params->ropes})
    {
        if (model != nullptr)
            MeshCache::ShipTypes().Add(model, 0);
    }
}
