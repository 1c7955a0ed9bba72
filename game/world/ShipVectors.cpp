/*
 * Keeps ranges of ship IDs by vector ID and turns them into lists of ship pointers on demand. Add
 * and Read only store a range, so its list stays empty until Rebuild fills it. The pointers are
 * not owned: Forget must be told of a ship before it is deleted.
 */
#include "game/world/ShipVectors.h"

#include "core/DataWriter.h"
#include "core/ElementAttributes.h"

#include <algorithm>

void ShipVectors::Add(std::int32_t vectorId, std::int32_t firstShipId, std::int32_t lastShipId)
{
    // emplace would keep an existing entry, so the old one goes first.
    vectors_.erase(vectorId);
    vectors_.emplace(vectorId, Vector{firstShipId, lastShipId, {}});
}

void ShipVectors::Rebuild(std::vector<std::int32_t> shipIds, const std::function<Ship*(std::int32_t)>& find)
{
    // Sorted for the binary searches below, and freed of duplicates so that no ID is looked up
    // twice for a vector.
    std::sort(shipIds.begin(), shipIds.end());
    shipIds.erase(std::unique(shipIds.begin(), shipIds.end()), shipIds.end());
    // Walking the world's IDs, not every number of the range: a range read
    // from a save may span the whole of int.
    for (auto& [vectorId, vector] : vectors_)
    {
        vector.ships.clear();
        const auto first = std::lower_bound(shipIds.begin(), shipIds.end(), vector.firstShipId);
        const auto end = std::upper_bound(shipIds.begin(), shipIds.end(), vector.lastShipId);
        // With IDs 3, 5 and 9, a range of 4 to 9 visits 5 and 9. For a reversed range first may
        // lie past end; testing with < rather than != then visits nothing.
        for (auto id = first; id < end; ++id)
        {
            if (Ship* ship = find(*id))
                vector.ships.push_back(ship);
        }
    }
}

void ShipVectors::Clear()
{
    vectors_.clear();
}

void ShipVectors::Forget(const Ship& gone)
{
    for (auto& [vectorId, vector] : vectors_)
        std::erase(vector.ships, &gone);
}

const ShipVectors::Vector* ShipVectors::Find(std::int32_t vectorId) const
{
    const auto found = vectors_.find(vectorId);
    return found != vectors_.end() ? &found->second : nullptr;
}

void ShipVectors::Write(DataWriter& writer) const
{
    writer.BeginElement("SHIPVECTORS");
    writer.PushDepth();
    for (const auto& [vectorId, vector] : vectors_)
    {
        writer.BeginElement("SHIPVECTOR");
        writer.PushDepth();
        writer.WriteI32("vid", vectorId);
        writer.WriteI32("fsid", vector.firstShipId);
        writer.WriteI32("lsid", vector.lastShipId);
        writer.EndElement();
    }
    writer.EndElement();
}

void ShipVectors::Read(ElementAttributes& attributes)
{
    const std::int32_t vectorId = attributes.GetInt("vid");
    const std::int32_t firstShipId = attributes.GetInt("fsid");
    const std::int32_t lastShipId = attributes.GetInt("lsid");
    Add(vectorId, firstShipId, lastShipId);
}
