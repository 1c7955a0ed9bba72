/*
 * Owns overlays in one list that is created on demand, searched by the label's owner and updated
 * in the order of adding.
 */
#include "app/OverlayList.h"

#include <algorithm>

namespace
{
std::unique_ptr<OverlayList> overlayListInstance;
} // namespace

OverlayList& OverlayList::Instance()
{
    if (!overlayListInstance)
        overlayListInstance = std::make_unique<OverlayList>();
    return *overlayListInstance;
}

OverlayList* OverlayList::Existing()
{
    return overlayListInstance.get();
}

void OverlayList::DeleteInstance()
{
    overlayListInstance.reset();
}

bool OverlayList::Add(Overlay* overlay)
{
    // Refusing a listed pointer keeps ownership single: two unique_ptr entries for one overlay
    // would delete it twice.
    if (overlay == nullptr || std::any_of(overlays_.begin(), overlays_.end(),
                                          [overlay](const auto& listed) { return listed.get() == overlay; }))
        return false;
    overlays_.emplace_back(overlay);
    return true;
}

Overlay* OverlayList::Find(std::int32_t id) const
{
    // Zero is refused before the search, so an overlay whose label has owner 0 cannot be found by
    // id.
    if (id == 0)
        return nullptr;
    for (const auto& overlay : overlays_)
        if (overlay->GetLabel().GetOwner() == id)
            return overlay.get();
    return nullptr;
}

void OverlayList::Update(float seconds)
{
    // By index: an overlay may add another while it updates.
    for (std::size_t index = 0; index < overlays_.size(); ++index)
        overlays_[index]->Update(seconds);
}
