#include "game/world/ParameterBounds.h"

#include "game/world/ParameterRecords.h"

#include "core/DataReader.h"
#include "core/ElementAttributes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
// A count a file gives of entities the game makes, and its bound.
struct BoundedParameterCount
{
    const char* element;
    const char* attribute;
    std::int32_t limit;
};

constexpr BoundedParameterCount kBoundedParameterCounts[] = {
    {"FX_CACHE", "cacheAmount", FxCacheParams::kMaxCacheAmount},
    {"SHIP", "shipsOnBoard", ShipParams::kMaxShipsOnBoard},
    {"SHIP", "squadronSize", ShipParams::kMaxShipsOnBoard},
};

bool HasBoundedCount(const char* element)
{
    return std::any_of(
        std::begin(kBoundedParameterCounts), std::end(kBoundedParameterCounts),
        [element](const BoundedParameterCount& count) { return std::strcmp(count.element, element) == 0; });
}

// Why a document is refused for its FX_CACHE records' total, or empty.
std::string FindCachedEffectsPastTheirBound(std::int64_t total)
{
    if (total <= FxCacheParams::kMaxCachedEffects)
        return {};
    return "FX_CACHE records ask for " + std::to_string(total) + " cached effects in all, more than " +
           std::to_string(FxCacheParams::kMaxCachedEffects);
}
} // namespace

std::string ParameterBounds::FindCountPastItsBound(DataReader& reader, std::int64_t cachedEffectsBefore)
{
    std::int64_t cachedEffects = cachedEffectsBefore;
    if (!reader.IsOpen() || !reader.Next())
        return {};
    for (;;)
    {
        // A copy: reading the attributes moves the reader's name on.
        const std::string element =
            reader.GetNodeType() == DataPullNode::kElement ? reader.GetName()->GetName().CStr() : "";
        const bool bounded = HasBoundedCount(element.c_str());
        if (bounded)
        {
            // Reading the attributes leaves the reader on the node after them.
            ElementAttributes attributes(&reader);
            attributes.Load();
            for (const BoundedParameterCount& count : kBoundedParameterCounts)
            {
                const std::int32_t value = attributes.GetInt(count.attribute);
                if (element == count.element && value > count.limit)
                    return element + " " + std::to_string(attributes.GetInt("ID")) + " gives " + count.attribute + " " +
                           std::to_string(value) + ", more than " + std::to_string(count.limit);
            }
            // A negative amount makes none.
            if (element == "FX_CACHE")
                cachedEffects += std::max(attributes.GetInt("cacheAmount"), 0);
        }
        if (bounded && reader.GetNodeType() == DataPullNode::kElement)
            continue;
        if (!reader.Next())
            return FindCachedEffectsPastTheirBound(cachedEffects);
    }
}
