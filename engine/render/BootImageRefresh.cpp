/*
 * Holds a reference to an image and the rows it covers, and works out when it should be shown
 * again.
 */
#include "render/BootImageRefresh.h"

#include "dal/DAL_Texture.h"

void BootImageRefresh::Keep(const RefHolder<DAL_Texture>& image, float top, float bottom)
{
    image_ = image;
    top_ = top;
    bottom_ = bottom;
}

void BootImageRefresh::Release()
{
    image_.Release();
}

bool BootImageRefresh::IsDue(Clock::time_point now) const
{
    return IsKept() && now - lastShown_ >= kInterval;
}
