#include "game/world/FleetManager.h"

#include "game/world/Fleet.h"
#include "game/world/MeshCache.h"
#include "game/world/ParameterDatabase.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"
#include "scene/ModelObject.h"

#include <algorithm>
#include <cmath>

namespace
{
    float MapDistance(const Vector4& a, const Vector4& b)
    {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        const float dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
}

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

bool FleetManager::RemoveFleet(std::int32_t id)
{
    const auto found = std::find_if(fleets_.begin(), fleets_.end(),
                                    [id](const std::unique_ptr<Fleet>& fleet) { return fleet->GetId() == id; });
    if (found == fleets_.end())
        return false;
    std::unique_ptr<Fleet> removed = std::move(*found);
    fleets_.erase(found);
    for (const std::unique_ptr<Fleet>& fleet : fleets_)
        fleet->ForgetTargetFleet(*removed);
    return true;
}

Fleet* FleetManager::FindNextInRange(const Vector4& point, const Fleet* after, float range) const
{
    const std::size_t count = fleets_.size();
    const auto afterEntry = std::find_if(fleets_.begin(), fleets_.end(),
                                         [after](const std::unique_ptr<Fleet>& fleet) { return fleet.get() == after; });
    const std::size_t start =
        afterEntry != fleets_.end() ? static_cast<std::size_t>(afterEntry - fleets_.begin()) + 1 : 0;
    for (std::size_t step = 0; step < count; ++step)
    {
        Fleet& fleet = *fleets_[(start + step) % count];
        if (fleet.IsActive() && fleet.GetVisibility() > 0.0f && MapDistance(fleet.GetPosition(), point) < range)
            return &fleet;
    }
    return nullptr;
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
        if (MapDistance(fleet->GetPosition(), playerMapPosition) >= kEnterWorldDistance)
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
