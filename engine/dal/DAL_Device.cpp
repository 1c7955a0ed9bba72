/*
 * Builds the render device of the requested kind and keeps the process-wide state around it:
 * requested kind, current kind and a count of live devices, all atomics. A caller stores the
 * requested kind first; Create then copies it to the current kind and constructs the matching back
 * end. The default filled-buffer path is here too: a callback writes a temporary block, which then
 * goes through the ordinary buffer creation.
 */
#include "dal/DAL_Device.h"

#include "dal/Device_DX11/DAL_DX11_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"

#include <atomic>
#include <memory>

namespace
{
std::atomic<std::uint32_t> requestedKind{DAL_DEVICE_DX11};
std::atomic<std::uint32_t> currentKind{DAL_DEVICE_DX11};
std::atomic<std::int32_t> liveDevices{0};

// The fill's bytes in a block of their own, for a device that copies them.
std::unique_ptr<std::uint8_t[]> FilledBlock(std::uint32_t size, const DAL_Device::BufferFill& fill)
{
    // The block starts uninitialised, so fill has to write all size bytes; bytes it skips would
    // reach the buffer with indeterminate values.
    auto block = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    if (!fill(block.get()))
        block.reset();
    return block;
}
}

DAL_Device::DAL_Device()
{
    // Runs before the back end's constructor body, so a device already counts as alive while it
    // opens, and still does while its back end's destructor runs.
    liveDevices.fetch_add(1, std::memory_order_acq_rel);
}

DAL_Device::~DAL_Device()
{
    liveDevices.fetch_sub(1, std::memory_order_acq_rel);
}

DAL_Device::Out<DAL_VertexBuffer> DAL_Device::CreateFilledVertexBuffer(Out<DAL_VertexBuffer> out, std::uint32_t size,
                                                                       const BufferFill& fill)
{
    const std::unique_ptr<std::uint8_t[]> block = FilledBlock(size, fill);
    if (!block)
    {
        out->Release();
        return out;
    }
    // Neither dynamic nor staging, with no copies and no flags. The block is freed on return, so
    // CreateVertexBuffer must be done with the bytes by then.
    return CreateVertexBuffer(out, size, false, false, 0, 0, block.get());
}

DAL_Device::Out<DAL_IndexBuffer> DAL_Device::CreateFilledIndexBuffer(Out<DAL_IndexBuffer> out, std::uint32_t size,
                                                                     DAL_FormatWord format, const BufferFill& fill)
{
    const std::unique_ptr<std::uint8_t[]> block = FilledBlock(size, fill);
    if (!block)
    {
        out->Release();
        return out;
    }
    return CreateIndexBuffer(out, size, format, false, false, 0, block.get());
}

void DAL_Device::SetRequestedType(std::uint32_t kind)
{
    requestedKind.store(kind, std::memory_order_release);
}

std::uint32_t DAL_Device::GetDeviceType()
{
    return currentKind.load(std::memory_order_acquire);
}

void DAL_Device::SelectType(std::uint32_t kind)
{
    currentKind.store(kind, std::memory_order_release);
}

const char* DAL_Device::GetShaderFileExtension()
{
    return GetDeviceType() == DAL_DEVICE_GLSL ? ".GLSL" : ".dx11";
}

bool DAL_Device::IsAnyDeviceAlive()
{
    return liveDevices.load(std::memory_order_acquire) > 0;
}

DAL_Device* DAL_Device::Create(std::int32_t width, std::int32_t height, bool fullscreen, DAL_Window* window,
                               std::int64_t displayId, bool singleThreaded, std::uint32_t stereoMode, bool keepSize,
                               std::uint32_t windowFlags)
{
    const std::uint32_t kind = requestedKind.load(std::memory_order_acquire);
    // Stored before the constructor runs, so code called from there already sees the new kind. It
    // is not put back if opening fails.
    currentKind.store(kind, std::memory_order_release);
    if (kind == DAL_DEVICE_GLSL)
    {
        auto* device = new DAL_GLSL_Device(width, height, fullscreen, window, displayId, singleThreaded, stereoMode,
                                           keepSize, windowFlags);
        // The constructor yields an object even when the context could not be made, so success is
        // tested afterwards and a failed device is deleted.
        if (!device->HasMainContext())
        {
            device->Destroy();
            return nullptr;
        }
        return device;
    }
    // Any kind other than DAL_DEVICE_GLSL ends up here.
    auto* device = new DAL_DX11_Device(width, height, fullscreen, window, displayId, singleThreaded, stereoMode,
                                       keepSize, windowFlags);
    if (!device->HasContext() || !device->HasSwapChain())
    {
        device->Destroy();
        return nullptr;
    }
    return device;
}
