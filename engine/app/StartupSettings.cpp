/*
 * Translates the raw settings map into start values for the device, the renderer, the 2D canvas
 * and the sound system. ForRenderer builds on ForCanvas, and the static helpers of the class
 * replace values out of range with defaults.
 */
#include "app/StartupSettings.h"

#include "app/ApplicationFlags.h"
#include "dal/DAL_Types.h"

namespace
{
    constexpr std::int32_t kOpenGlSetting = 1;
    constexpr std::int32_t kDirect3D11Setting = 2;
}

std::optional<std::uint32_t> StartupSettings::DeviceKind()
{
    std::optional<std::int32_t> setting;
    // Asked before the index operation, which would insert a 0: DeviceKindFor answers an absent
    // setting with OpenGL but a stored 0 with nothing.
    if (settings_.count(ApplicationSetting::kDeviceKind) != 0)
        setting = settings_[ApplicationSetting::kDeviceKind];
    else
        settings_[ApplicationSetting::kDeviceKind] = 0;
    return DeviceKindFor(setting);
}

// Only programs choose the device kind (no settings file holds it), so a
// program asking for Direct3D 11 gets OpenGL without a word to its user.
std::optional<std::uint32_t> StartupSettings::DeviceKindFor(std::optional<std::int32_t> setting)
{
    if (!setting || *setting == kOpenGlSetting || *setting == kDirect3D11Setting)
        return DAL_DEVICE_GLSL;
    return std::nullopt;
}

RendererStart StartupSettings::ForRenderer()
{
    RendererStart start = ForCanvas();
    start.scenePath = ScenePath(settings_[ApplicationSetting::kScenePath]);
    start.hdrKind = HdrKind(settings_[ApplicationSetting::kHdrKind]);
    start.stereoMode = StereoMode(settings_[ApplicationSetting::kStereoMode]);
    // Settings 1 to 4 become 0 to 3: 2 gives 1, while an absent setting reads as 0 and gives 3.
    start.quality = Quality(settings_[ApplicationSetting::kQuality]);
    return start;
}

RendererStart StartupSettings::ForCanvas()
{
    // Fields not set below keep the defaults of RendererStart.
    RendererStart start;
    start.width = settings_[ApplicationSetting::kWidth];
    start.height = settings_[ApplicationSetting::kHeight];
    return start;
}

SoundStart StartupSettings::ForSound()
{
    SoundStart start;
    start.backEnd = SoundBackEnd(settings_[ApplicationSetting::kSoundBackEnd]);
    start.sampleRate = SampleRate(settings_[ApplicationSetting::kSampleRate]);
    start.startParameter = settings_[ApplicationSetting::kSoundParameter];
    return start;
}
