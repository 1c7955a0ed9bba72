#pragma once

#include "core/RefHolder.h"
#include "dal/DAL_ObjectList.h"
#include "dal/DAL_PixelTextureHandle.h"

#include <cstddef>
#include <cstdint>

class CriticalSection;
class Stream;

// A device's texture handles: made from pixels or a stream, or shared by
// file name, under the device lock; decoding runs outside it.
class DAL_TextureHandles
{
public:
    using Out = RefHolder<DAL_TextureHandle>*;

    explicit DAL_TextureHandles(CriticalSection& lock) : lock_(lock), list_(lock) {}

    Out Create(Out out, std::uint32_t width, std::uint32_t height, const void* pixels);
    // Null for a null stream; the stream stays the caller's.
    Out CreateFromStream(Out out, Stream* stream);
    // The live handle of the name (in any letter case), else a new one that
    // loads now or as a loader job. An empty name names no file: null, where
    // its key would have matched the memory handles'.
    Out Get(Out out, const char* name, bool async);

    std::size_t Count() const { return list_.Count(); }
    // For the device's teardown: gone whatever references remain.
    void DestroyAll() { list_.DestroyAll(DAL_PixelTextureHandle::Destroy); }

private:
    CriticalSection& lock_;
    DAL_ObjectList<DAL_PixelTextureHandle> list_;
};
