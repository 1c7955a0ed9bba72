/*
 * Times clearing the colour, depth and stencil of a 1280x720 Direct3DDevice9 and compares it with
 * memset over buffers of the same dimensions. ClearTarget registers a window, creates the device
 * for it and takes everything down again in reverse order. Each run of the device benchmark builds
 * its own target before timing starts. Both benchmarks report bytes per second, so their
 * throughput can be compared.
 */
#include "platform/Direct3D9.h"
#include "platform/Direct3DDevice9.h"
#include "platform/Direct3DSurface9.h"
#include "platform/NativeWindowRegistry.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    constexpr uint32_t kWidth = 1280;
    constexpr uint32_t kHeight = 720;
    constexpr d3d9::NativeWindow kWindow = 0xC1EA;

    // A stand-in device drawing into a 1280x720 window: 32-bit colour,
    // 24-bit depth with 8-bit stencil.
    class ClearTarget
    {
    public:
        ClearTarget()
        {
            // The window is registered before the device is created for it. Only this call states
            // the size; the parameters below set no width or height.
            d3d9::NativeWindowRegistry::Register(kWindow, kWidth, kHeight);
            direct3D_ = d3d9::Direct3DCreate9(d3d9::D3D_SDK_VERSION);
            d3d9::D3DPRESENT_PARAMETERS parameters;
            parameters.BackBufferFormat = d3d9::D3DFMT_X8R8G8B8;
            parameters.Windowed = true;
            parameters.EnableAutoDepthStencil = true;
            parameters.AutoDepthStencilFormat = d3d9::D3DFMT_D24S8;
            // If either creation step yields nothing, device_ stays null, and the benchmark checks
            // for that.
            if (direct3D_ != nullptr)
                direct3D_->CreateDevice(0, d3d9::D3DDEVTYPE_HAL, kWindow, d3d9::D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                        &parameters, &device_);
        }
        ~ClearTarget()
        {
            // The device goes before the object that created it, and the window they used goes
            // last.
            if (device_ != nullptr)
                device_->Release();
            if (direct3D_ != nullptr)
                direct3D_->Release();
            d3d9::NativeWindowRegistry::Unregister(kWindow);
        }
        // The class owns raw references; a copy would release them a second time in its
        // destructor.
        ClearTarget(const ClearTarget&) = delete;
        ClearTarget& operator=(const ClearTarget&) = delete;

        d3d9::Direct3DDevice9* Device() const { return device_; }

        // The bytes the colour and depth surfaces hold together.
        size_t SurfaceBytes() const
        {
            // Needs a device and both surfaces to be present. Each getter hands out a counted
            // reference, so both are released, but only after their sizes have been read.
            d3d9::Direct3DSurface9* colour = nullptr;
            d3d9::Direct3DSurface9* depth = nullptr;
            device_->GetRenderTarget(0, &colour);
            device_->GetDepthStencilSurface(&depth);
            const size_t bytes = colour->Contents().size() + depth->Contents().size();
            colour->Release();
            depth->Release();
            return bytes;
        }

    private:
        d3d9::Direct3D9* direct3D_ = nullptr;
        d3d9::Direct3DDevice9* device_ = nullptr;
    };

    // What a frame of an ES 2.0 program starts with: colour, depth and
    // stencil cleared at once, to values whose bytes differ.
    void ClearColourAndDepth(benchmark::State& state)
    {
        ClearTarget target;
        if (target.Device() == nullptr)
        {
            state.SkipWithError("no stand-in device");
            return;
        }
        const uint32_t flags = d3d9::D3DCLEAR_TARGET | d3d9::D3DCLEAR_ZBUFFER | d3d9::D3DCLEAR_STENCIL;
        for (auto _ : state)
        {
            // No rectangles means the whole surface is cleared. The result is kept alive so that
            // the call cannot be optimised away.
            benchmark::DoNotOptimize(target.Device()->Clear(0, nullptr, flags, 0xFF203040u, 1.0f, 0));
            benchmark::ClobberMemory();
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * target.SurfaceBytes()));
    }

    // The ceiling: writing the same bytes with one value.
    void Memset(benchmark::State& state)
    {
        // Four bytes per pixel give 3,686,400 bytes per buffer and 7,372,800 per pass.
        std::vector<uint8_t> colour(size_t(kWidth) * kHeight * 4);
        std::vector<uint8_t> depth(size_t(kWidth) * kHeight * 4);
        for (auto _ : state)
        {
            std::memset(colour.data(), 0x40, colour.size());
            std::memset(depth.data(), 0xFF, depth.size());
            benchmark::ClobberMemory();
        }
        // Both buffers count, just as SurfaceBytes adds colour and depth for the device.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * (colour.size() + depth.size())));
    }
} // namespace

// No unit is set, so times are shown in the library's default, nanoseconds.
BENCHMARK(ClearColourAndDepth)->Name("Clear1280x720ColourDepth@Direct3DDevice9");
BENCHMARK(Memset)->Name("Clear1280x720ColourDepth@memset");
