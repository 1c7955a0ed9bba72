/*
 * Walks the frame's render items, gathers the lights whose mask shares a bit with the item's, and
 * stores the index of the resulting set in the item. With no lights it returns before touching any
 * item.
 */
#include "render/LightAssignment.h"

#include "render/LightSet.h"
#include "render/RenderItem.h"
#include "render/RenderItems.h"
#include "render/RenderLight.h"

void AssignLightSets(LightSetTable& table, const std::vector<RenderLight*>& lights, bool skipGBufferItems)
{
    // Must come before any other record: in a cleared table the empty set then gets index 0, which
    // FindOrAdd also returns when the table is full.
    table.FindOrAdd(LightSet{});
    if (lights.empty())
        return;
    RenderItem* items = GetRenderItems();
    const std::uint32_t count = GetRenderItemCount();
    for (std::uint32_t index = 0; index < count; ++index)
    {
        RenderItem& item = items[index];
        if ((item.flags & RenderItem::kMainView) == 0 || (item.flags & RenderItem::kNoLightAssignment) != 0 ||
            (skipGBufferItems && (item.flags & RenderItem::kDrawsGBuffer) != 0))
            continue;
        LightSetBuilder builder;
        for (RenderLight* light : lights)
            if ((light->GetLightMask() & item.lightMask) != 0)
                builder.Offer(light->TestBounds(item.boundsMin, item.boundsMax), light);
        item.lightSet = table.FindOrAdd(builder.Finish());
    }
}
