#pragma once

#include "platform/D3D11Descriptions.h"

#include <cstdint>
#include <string>

struct SDL_Window;

// Our own declarations of what the DXGI stand-in takes and answers, with
// DXGI's numbering.
namespace dxgi
{
constexpr std::uint32_t kUsageRenderTargetOutput = 0x20;
constexpr std::uint32_t kSwapEffectDiscard = 0;
constexpr std::uint32_t kSwapChainAllowModeSwitch = 2;
constexpr std::uint32_t kMaxSwapChainBuffers = 16;
constexpr std::uint32_t kMaxSyncInterval = 4;

struct Rational
{
    std::uint32_t numerator = 0;
    std::uint32_t denominator = 0;
};

struct ModeDesc
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Rational refreshRate;
    std::uint32_t format = 0;
    std::uint32_t scanlineOrdering = 0;
    std::uint32_t scaling = 0;
};

// The window is an SDL window, or null for a swap chain nothing shows.
struct SwapChainDesc
{
    ModeDesc bufferDesc;
    d3d11::SampleDesc sampleDesc{1, 0};
    std::uint32_t bufferUsage = 0;
    std::uint32_t bufferCount = 0;
    SDL_Window* outputWindow = nullptr;
    bool windowed = true;
    std::uint32_t swapEffect = kSwapEffectDiscard;
    std::uint32_t flags = 0;
};

// The desktop rectangle's right and bottom are exclusive.
struct OutputDesc
{
    std::string deviceName;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool attachedToDesktop = false;
};
} // namespace dxgi
