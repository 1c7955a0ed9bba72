/*
 * Implements the bookkeeping both back ends share: resetting the draw counters, and stamping
 * presents and cache accesses with the millisecond clock. Each present also gives the periodic
 * purge its chance to run.
 */
#include "dal/DAL_DeviceCommon.h"

#include "dal/DAL_PeriodicPurge.h"
#include "dal/QueryMilliseconds.h"

DAL_DeviceCommon::DAL_DeviceCommon(DAL_Window* window, std::int32_t width, std::int32_t height, bool fullscreen)
    : window_(window), width_(width), height_(height), fullscreen_(fullscreen)
{
}

DAL_DeviceCommon::~DAL_DeviceCommon() = default;

std::uint32_t DAL_DeviceCommon::ResetCounters()
{
    primitiveCount_.store(0, std::memory_order_relaxed);
    drawCallCount_.store(0, std::memory_order_relaxed);
    return 0;
}

DAL_Device::Out<DAL_Texture2D> DAL_DeviceCommon::CreateTexture2DPlain(Out<DAL_Texture2D> out, std::uint32_t width,
                                                                      std::uint32_t height, std::uint32_t mipCount,
                                                                      DAL_FormatWord format, std::uint32_t)
{
    return CreateTexture2D(out, width, height, mipCount, format, false, false, false, false, 0, 0);
}

std::uint32_t DAL_DeviceCommon::StampNow()
{
    // Cut to 32 bits, so the stamp wraps to 0 after about 49.7 days.
    const auto now = static_cast<std::uint32_t>(QueryMilliseconds());
    stamp_.store(now, std::memory_order_release);
    return now;
}

DAL_DeviceCommon::PresentTimes DAL_DeviceCommon::StampPresent()
{
    const std::uint32_t now = StampNow();
    // Unsigned subtraction stays right across that wrap: from 0xFFFFFFF0 to 0x10 gives 32. On the
    // first present the previous stamp is 0, so elapsed equals now.
    const std::uint32_t elapsed = now - previousPresent_;
    previousPresent_ = now;
    if (DAL_TakePeriodicPurge(now))
        PurgeUnused(kDAL_PeriodicPurgeInterval);
    return {now, elapsed};
}
