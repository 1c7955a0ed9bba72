#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

class DataWriter;
class ElementAttributes;
class Ship;

// Named ranges of ship IDs that the mission logic shows and hides as one,
// each with the ships the range found when last resolved. Only the ranges
// are saved; the ships are found again after loading. Main thread only.
class ShipVectors
{
public:
    struct Vector
    {
        std::int32_t firstShipId = 0;
        std::int32_t lastShipId = 0;
        std::vector<Ship*> ships;
    };

    // Replaces a vector of the same ID; its ships come with the next
    // Rebuild.
    void Add(std::int32_t vectorId, std::int32_t firstShipId, std::int32_t lastShipId);
    // Each vector takes, in ascending ID, the ship find gives for every ID
    // of its range that one of the world's ships carries. shipIds are those
    // IDs in any order.
    void Rebuild(std::vector<std::int32_t> shipIds, const std::function<Ship*(std::int32_t)>& find);
    void Clear();
    // The ship is about to be deleted: no vector holds it any more.
    void Forget(const Ship& gone);
    // Null when there is no vector of that ID.
    const Vector* Find(std::int32_t vectorId) const;
    std::size_t GetCount() const { return vectors_.size(); }

    // "SHIPVECTORS" holding a "SHIPVECTOR" {vid, fsid, lsid} per vector in
    // ascending vector ID.
    void Write(DataWriter& writer) const;
    // One "SHIPVECTOR" element.
    void Read(ElementAttributes& attributes);

private:
    std::map<std::int32_t, Vector> vectors_;
};
