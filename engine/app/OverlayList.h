#pragma once

#include "app/Overlay.h"

#include <cstdint>
#include <memory>
#include <vector>

// The process-wide list of overlays, in the order of adding. It owns them.
// Main thread only.
class OverlayList
{
public:
    OverlayList() = default;
    OverlayList(const OverlayList&) = delete;
    OverlayList& operator=(const OverlayList&) = delete;

    // Made on first use.
    static OverlayList& Instance();
    // Null while none exists; never makes one.
    static OverlayList* Existing();
    static void DeleteInstance();

    // Takes the overlay; false, leaving it with the caller, when it is
    // listed already or null.
    bool Add(Overlay* overlay);
    // The first overlay whose id is id; null for 0.
    Overlay* Find(std::int32_t id) const;
    std::int32_t GetCount() const { return static_cast<std::int32_t>(overlays_.size()); }
    // Every overlay's Update, in list order.
    void Update(float seconds);

private:
    std::vector<std::unique_ptr<Overlay>> overlays_;
};
