#pragma once

#include "dal/DAL_PixelTextureHandle.h"

#include "core/CriticalSection.h"
#include "core/RefHolder.h"
#include "core/String.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// A lock made ready on construction.
struct ReadyCriticalSection
{
    ReadyCriticalSection() { lock.Create(); }
    CriticalSection lock;
};

// In-memory images by path, for the particle mask caches; counts the loads.
class ParticleMaskImages
{
public:
    // Pixels are 0xAABBGGRR words, row by row.
    void Add(const std::string& path, std::uint32_t width, std::uint32_t height,
             const std::vector<std::uint32_t>& pixels);
    RefHolder<DAL_TextureHandle> Load(const String& path);

    std::atomic<int> loads{0};

private:
    ReadyCriticalSection listLock_;
    DAL_ObjectList<DAL_PixelTextureHandle> list_{listLock_.lock};
    std::map<std::string, RefHolder<DAL_TextureHandle>> images_;
};
