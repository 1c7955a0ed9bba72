#pragma once

#include <cstddef>
#include <cstdint>

// Bits of the application's flags word. Bits not named here are not read.
namespace ApplicationFlag
{
    // When clear, start-up keeps the system awake.
    constexpr std::size_t kAllowSleep = 0;
    constexpr std::size_t kQuietErrors = 1;
    // No main window; the frame then skips the window queues.
    constexpr std::size_t kNoMainWindow = 2;
    constexpr std::size_t kNoMessageLoop = 3;
    constexpr std::size_t kPopupWindows = 4;
    constexpr std::size_t kToolWindows = 5;
    constexpr std::size_t kHiddenWindows = 6;
    // Centred on the monitor; otherwise placed at the window position settings.
    constexpr std::size_t kCentredWindows = 7;
    constexpr std::size_t kDeviceKeepsWindowStyle = 8;
    constexpr std::size_t kPropertyPools = 9;
    constexpr std::size_t kModuleSlot0 = 10;
    // Module slot 1 and the render device.
    constexpr std::size_t kRenderDevice = 11;
    constexpr std::size_t kSound = 13;
    constexpr std::size_t kNetworking = 14;
    constexpr std::size_t kScripts = 15;
    // With kRenderDevice: the renderer starts through the 2D canvas.
    constexpr std::size_t kCanvasRenderer = 16;
    constexpr std::size_t kFullScreen = 17;
    constexpr std::size_t kVSync = 18;
    constexpr std::size_t kShadows = 19;
    constexpr std::size_t kKeepWindowSize = 20;
    constexpr std::size_t kConsoleOverlay = 21;
    constexpr std::size_t kFileStats = 22;

    constexpr std::uint32_t Mask(std::size_t bit) { return std::uint32_t{1} << bit; }
}

// Ids of the application's integer settings.
namespace ApplicationSetting
{
    constexpr std::int32_t kDeviceKind = 1;
    constexpr std::int32_t kScenePath = 2;
    constexpr std::int32_t kStereoMode = 3;
    constexpr std::int32_t kHdrKind = 4;
    constexpr std::int32_t kWidth = 5;
    constexpr std::int32_t kHeight = 6;
    constexpr std::int32_t kQuality = 7;
    constexpr std::int32_t kAdapter = 8;
    constexpr std::int32_t kWindowX = 9;
    constexpr std::int32_t kWindowY = 10;
    constexpr std::int32_t kSoundBackEnd = 11;
    constexpr std::int32_t kSampleRate = 12;
    constexpr std::int32_t kSoundParameter = 13;
}
