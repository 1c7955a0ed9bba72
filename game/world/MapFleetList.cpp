/*
 * Tallies the ships of the selected fleet by type. Select empties the list, loads the fleet and
 * passes each ship's record id to Count, which finds or makes the entry for it. Clear frees
 * entries without shrinking the vector, so used entries stand at the front and free ones, marked
 * kFreeEntry, may follow; the readers rely on that order.
 */
#include "game/world/MapFleetList.h"

#include "game/world/Fleet.h"
#include "game/world/ParameterDatabase.h"
#include "game/world/ParameterRecords.h"
#include "game/world/Ship.h"

#include <algorithm>

MapFleetList& MapFleetList::Instance()
{
    static MapFleetList list;
    return list;
}

void MapFleetList::Select(Fleet* fleet)
{
    Clear();
    selected_ = fleet;
    hasEntries_ = false;
    if (fleet == nullptr)
        return;
    fleet->LoadShips(true);
    previousId_ = kFreeEntry;
    // Loaded ships are counted only while alive. Without them the placements stand in, and every
    // one of those is counted.
    if (fleet->AreShipsLoaded())
    {
        for (const Ship* ship : fleet->GetShips())
        {
            if (ship->IsAlive())
                Count(ship->GetParams().object.id);
        }
    }
    else
    {
        for (const ShipPlacement& placement : fleet->GetPlacements())
            Count(placement.paramId);
    }
    // Entries freed by Clear stay in the vector, so a non-empty vector alone proves nothing; the
    // first entry must be in use.
    hasEntries_ = !entries_.empty() && entries_.front().shipRecordId != kFreeEntry;
}

void MapFleetList::Count(std::int32_t shipRecordId)
{
    const ShipParams* record = ParameterDatabase::Instance().FindShip(shipRecordId);
    if (record == nullptr || !record->name.hasName)
        return;
    // Ships of one type mostly follow each other.
    if (shipRecordId == previousId_)
    {
        // The remembered index skips the search. Ids 7, 7, 9, 7 give 7 a count of 3 and 9 a count
        // of 1: the second 7 comes this way, the last is found by searching.
        ++entries_[previousIndex_].count;
        return;
    }
    auto entry = std::find_if(entries_.begin(), entries_.end(),
                              [shipRecordId](const Entry& e) { return e.shipRecordId == shipRecordId; });
    if (entry == entries_.end())
    {
        // Taking the first free entry before growing the vector keeps the used ones together at
        // the front.
        entry = std::find_if(entries_.begin(), entries_.end(),
                             [](const Entry& e) { return e.shipRecordId == kFreeEntry; });
        if (entry == entries_.end())
            entry = entries_.insert(entries_.end(), Entry{});
        *entry = {shipRecordId, 0};
    }
    ++entry->count;
    previousId_ = shipRecordId;
    previousIndex_ = static_cast<std::size_t>(entry - entries_.begin());
}

void MapFleetList::Clear()
{
    for (Entry& entry : entries_)
        entry = Entry{};
    // Without this, a ship of the previously counted type would raise the count of an entry that
    // has just been freed.
    previousId_ = kFreeEntry;
}

std::size_t MapFleetList::CountUsedEntries() const
{
    // With no free entry the search stops at the end, which gives the full size.
    const auto firstFree = std::find_if(entries_.begin(), entries_.end(),
                                        [](const Entry& e) { return e.shipRecordId == kFreeEntry; });
    return static_cast<std::size_t>(firstFree - entries_.begin());
}

std::int32_t MapFleetList::CountShips() const
{
    std::int32_t ships = 0;
    for (std::size_t index = 0; index < CountUsedEntries(); ++index)
        ships += entries_[index].count;
    return ships;
}

MapFleetList::Entry MapFleetList::FindEntry(std::int32_t shipRecordId) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [shipRecordId](const Entry& e) { return e.shipRecordId == shipRecordId; });
    return found != entries_.end() ? *found : Entry{0, 0};
}

MapFleetList::Entry MapFleetList::GetEntry(std::size_t index) const
{
    // A free entry within the vector comes back as (-1, 0), not (0, 0).
    return index < entries_.size() ? entries_[index] : Entry{0, 0};
}
