#pragma once

#include "render/DebugDraw.h"
#include "sound/SoundManager.h"

#include <cstdint>
#include <string>
#include <vector>

// The set of the overlay's recorder that the renderer draws: the last step
// the sound thread finished.
inline std::uint32_t OverlayDrawnSet(const DebugDraw& overlay)
{
    return static_cast<std::uint32_t>(overlay.GetCurrentSet()) ^ 1u;
}

// The texts of the overlay's last finished step, in row order; none while
// the overlay is off.
inline std::vector<DebugTextRecord> OverlayTexts(const SoundManager& manager)
{
    const RefHolder<DebugDraw> overlay = manager.GetOverlay();
    return overlay ? overlay->GetTexts(OverlayDrawnSet(*overlay)) : std::vector<DebugTextRecord>();
}

// One of those texts, by its index from row 4; empty when there is none.
inline std::string OverlayRowText(const SoundManager& manager, std::size_t index)
{
    const std::vector<DebugTextRecord> texts = OverlayTexts(manager);
    return index < texts.size() ? texts[index].text.CStr() : "";
}
