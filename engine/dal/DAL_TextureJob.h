#pragma once

#include "dal/DAL_ShedulerJob.h"

#include <cstdint>

// What the back ends' texture kinds share as jobs of the loader thread: a
// file texture loads there (argument 1 a load, 2 a reload) or at once when
// waited for with the load still queued, and a named texture's last Release
// hands it to its device's cache, stamped with the device's last present,
// instead of deleting it.
template <typename Interface>
class DAL_TextureJob : public Interface, public DAL_ShedulerJob
{
public:
    bool WaitReady() override
    {
        if (this->IsReady())
            return true;
        RaisePriority();
        WaitUntilDone();
        return this->IsReady();
    }

    std::int32_t Release() override
    {
        const std::int32_t left = this->DecrementRef();
        if (left != 0)
            return left;
        if (IsNamed())
        {
            releaseTime_ = LastPresentTime();
            HandToCache();
        }
        else
            delete this;
        return 0;
    }

    void Execute(std::uint32_t argument) override
    {
        if (argument == 1 || argument == 2)
            LoadNow();
    }

    // Reads the named file into the texture, or makes its white stand-in;
    // ready afterwards in every case.
    virtual void LoadNow() = 0;
    // Loaded by name, and so kept by the device's cache.
    virtual bool IsNamed() const = 0;
    // The device's last present when the last reference went.
    std::uint32_t GetReleaseTime() const { return releaseTime_; }

protected:
    virtual std::uint32_t LastPresentTime() const = 0;
    // Called with the count at 0 for a named texture.
    virtual void HandToCache() = 0;

private:
    std::uint32_t releaseTime_ = 0;
};
