#pragma once

#include "core/CriticalSection.h"
#include "dal/DAL_Device.h"

#include <atomic>
#include <cstdint>

// What both device kinds keep alike: the window, the back buffer's size and
// mode, the vendor, the frame's draw statistics, the lock over the device's
// objects and the stamp of the last present or cache access.
class DAL_DeviceCommon : public DAL_Device
{
public:
    std::uint32_t GetVendorId() const final { return vendor_; }
    std::uint64_t GetPrimitiveCount() const final { return primitiveCount_.load(std::memory_order_relaxed); }
    std::uint32_t GetDrawCallCount() const final { return drawCallCount_.load(std::memory_order_relaxed); }
    std::uint32_t ResetCounters() final;
    std::int32_t GetWidth() const final { return width_; }
    std::int32_t GetHeight() const final { return height_; }
    std::uint32_t GetLastPresentTime() const final { return stamp_.load(std::memory_order_acquire); }
    // A 2D texture without flags and with one sample.
    Out<DAL_Texture2D> CreateTexture2DPlain(Out<DAL_Texture2D> out, std::uint32_t width, std::uint32_t height,
                                            std::uint32_t mipCount, DAL_FormatWord format,
                                            std::uint32_t reserved) final;

    bool IsFullscreen() const { return fullscreen_; }
    DAL_Window* GetWindow() const { return window_; }
    // A draw's statistics, added by the command buffer's owner.
    void CountDraw(std::uint64_t primitives)
    {
        primitiveCount_.fetch_add(primitives, std::memory_order_relaxed);
        drawCallCount_.fetch_add(1, std::memory_order_relaxed);
    }
    void LockObjects() { lock_.Enter(); }
    void UnlockObjects() { lock_.Leave(); }

protected:
    struct PresentTimes
    {
        std::uint32_t now;
        // Milliseconds since the previous present.
        std::uint32_t elapsed;
    };

    DAL_DeviceCommon(DAL_Window* window, std::int32_t width, std::int32_t height, bool fullscreen);
    ~DAL_DeviceCommon() override;

    // Stamps the clock's now as the last present or cache access.
    std::uint32_t StampNow();
    // Stamps a present, and purges the released textures when the periodic
    // purge is due.
    PresentTimes StampPresent();

    DAL_Window* window_;
    std::int32_t width_;
    std::int32_t height_;
    bool fullscreen_;
    std::uint32_t vendor_ = DAL_VENDOR_UNKNOWN;
    // Created by the back end first thing: its destructor empties the
    // object lists under it even when the device did not open.
    CriticalSection lock_;

private:
    std::atomic<std::uint64_t> primitiveCount_{0};
    std::atomic<std::uint32_t> drawCallCount_{0};
    std::atomic<std::uint32_t> stamp_{0};
    std::uint32_t previousPresent_ = 0;
};
