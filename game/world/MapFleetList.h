#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class Fleet;
class Text2D;

// The ship types of the fleet picked on the strategic map and how many of
// each it has, for the map's side panel. Only named ship types are listed.
// Main thread only.
class MapFleetList
{
public:
    struct Entry
    {
        std::int32_t shipRecordId = kFreeEntry;
        std::int32_t count = 0;
    };

    static constexpr std::int32_t kFreeEntry = -1;

    static MapFleetList& Instance();

    // The fleet's ship types (its placements are loaded first); null
    // forgets the selection.
    void Select(Fleet* fleet);
    // Every entry free again; the selection stays.
    void Clear();
    // The interface font the list is written in, not owned; null while the
    // interface has none.
    void SetFont(Text2D* font) { font_ = font; }
    Text2D* GetFont() const { return font_; }

    Fleet* GetSelectedFleet() const { return selected_; }
    bool HasEntries() const { return hasEntries_; }
    const std::vector<Entry>& GetEntries() const { return entries_; }
    // The entries before the first free one.
    std::size_t CountUsedEntries() const;
    std::int32_t CountShips() const;
    // An empty entry (0, 0) when the type is not listed.
    Entry FindEntry(std::int32_t shipRecordId) const;
    // An empty entry (0, 0) past the end.
    Entry GetEntry(std::size_t index) const;

private:
    void Count(std::int32_t shipRecordId);

    bool hasEntries_ = false;
    Text2D* font_ = nullptr;
    Fleet* selected_ = nullptr;
    std::vector<Entry> entries_;
    std::int32_t previousId_ = kFreeEntry;
    std::size_t previousIndex_ = 0;
};
