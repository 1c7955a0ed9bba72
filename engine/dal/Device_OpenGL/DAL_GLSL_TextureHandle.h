#pragma once

#include "core/String.h"
#include "dal/DAL_ShedulerJob.h"
#include "dal/DAL_TextureHandle.h"

#include <atomic>
#include <cstdint>

class DAL_GLSL_Device;
class Stream;

// RGBA texels in main memory, never on GL: from raw pixels, from a stream's
// content (decoder chosen by its first bytes) or from a named file (decoder
// chosen by extension), at once or as a loader job.
class DAL_GLSL_TextureHandle : public DAL_TextureHandle, public DAL_ShedulerJob
{
public:
    // Key of handles that have no file.
    static constexpr std::uint64_t kMemoryKey = ~std::uint64_t{0};

    // A copy of width x height source texels, or zeroed texels without a
    // source; no texels when the size does not fit the heap.
    DAL_GLSL_TextureHandle(DAL_GLSL_Device& device, std::uint32_t width, std::uint32_t height, const void* pixels);
    // Not ready until LoadNow has run.
    DAL_GLSL_TextureHandle(DAL_GLSL_Device& device, const char* name);

    static void Destroy(DAL_GLSL_TextureHandle* handle) { DeleteObject(handle); }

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
    ~DAL_GLSL_TextureHandle() override;

private:
    void Decode(const std::uint8_t* data, std::size_t size, bool byExtension);

    DAL_GLSL_Device& device_;
    String name_;
    std::uint64_t key_;
    std::atomic<bool> ready_{false};
};
