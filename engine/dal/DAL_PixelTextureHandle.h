#pragma once

#include "core/String.h"
#include "dal/DAL_ObjectList.h"
#include "dal/DAL_ShedulerJob.h"
#include "dal/DAL_TextureHandle.h"

#include <atomic>
#include <cstdint>

class Stream;

// RGBA texels in main memory, on no GPU: from raw pixels, from a stream's
// content (decoder chosen by its first bytes) or from a named file (decoder
// chosen by extension), at once or as a loader job. Every device kind makes
// these; each is in its device's list until it goes.
class DAL_PixelTextureHandle : public DAL_TextureHandle, public DAL_ShedulerJob
{
public:
    // Key of handles that have no file.
    static constexpr std::uint64_t kMemoryKey = ~std::uint64_t{0};

    // A copy of width x height source texels, or zeroed texels without a
    // source; no texels when the size does not fit the heap.
    DAL_PixelTextureHandle(DAL_ObjectList<DAL_PixelTextureHandle>& list, std::uint32_t width, std::uint32_t height,
                           const void* pixels);
    // Not ready until LoadNow has run.
    DAL_PixelTextureHandle(DAL_ObjectList<DAL_PixelTextureHandle>& list, const char* name);

    static void Destroy(DAL_PixelTextureHandle* handle) { DeleteObject(handle); }

    const char* GetName() const override { return name_.CStr(); }
    std::uint64_t GetNameHash() const override { return key_; }
    std::uint64_t GetKey() const { return key_; }
    bool IsReady() const override { return ready_.load(std::memory_order_acquire); }
    bool WaitReady() override;
    void Execute(std::uint32_t argument) override;

    // Reads and decodes the named file; ready afterwards, with or without
    // texels.
    void LoadNow();
    void LoadAsync() { Schedule(1); }
    // Decodes the stream's whole content; the stream and its memory stay the
    // caller's.
    void LoadFromStream(Stream& stream);

protected:
    ~DAL_PixelTextureHandle() override;

private:
    // False, keeping what it had, when the bytes give no picture.
    bool Decode(const std::uint8_t* data, std::size_t size, bool byExtension);

    DAL_ObjectList<DAL_PixelTextureHandle>& list_;
    String name_;
    std::uint64_t key_;
    std::atomic<bool> ready_{false};
};
