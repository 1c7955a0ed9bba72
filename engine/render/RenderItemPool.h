#pragma once

#include "render/RenderItem.h"

#include <cstdint>
#include <memory>

// The frame's render items: a flat array handed out record by record and
// taken back whole when the next frame starts. A frame that used every
// record makes the next one 512 records larger. Main thread only.
class RenderItemPool
{
public:
    static constexpr std::uint32_t kInitialCapacity = 8192;
    static constexpr std::uint32_t kGrowth = 512;

    // An empty pool of the initial capacity.
    void Init();
    // Starts a frame: grows the pool when the last frame used all of it
    // (the records are made anew, not carried over).
    void Reset();
    // The next record, reset; null when the frame has used the pool up.
    RenderItem* Alloc();
    // Frees every record.
    void Free();

    RenderItem* GetItems() const { return items_.get(); }
    std::uint32_t GetCount() const { return count_; }
    std::uint32_t GetCapacity() const { return capacity_; }

private:
    void Allocate(std::uint32_t capacity);

    std::unique_ptr<RenderItem[]> items_;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
};
