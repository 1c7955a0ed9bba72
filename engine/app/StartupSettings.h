#pragma once

#include <cstdint>
#include <map>
#include <optional>

// What the renderer is started with, taken from the settings map.
struct RendererStart
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t scenePath = 1;
    std::int32_t hdrKind = 1;
    std::uint32_t stereoMode = 0;
    std::int32_t quality = 3;
};

// What the sound system is started with, taken from the settings map.
struct SoundStart
{
    std::int32_t backEnd = 0;
    std::int32_t startParameter = 0;
    std::int32_t sampleRate = 44100;
};

// Turns the start-up settings into the values the services are started
// with. Reads go through the map's index operation, so every id start-up
// looked at is in the map afterwards, as 0 when it was absent.
class StartupSettings
{
public:
    using Settings = std::map<std::int32_t, std::int32_t>;

    // The codes SoundManager::Start takes.
    static constexpr std::int32_t kOpenAlBackEnd = 0;
    static constexpr std::int32_t kXAudio2BackEnd = 2;
    // The setting's value that chooses OpenAL.
    static constexpr std::int32_t kOpenAlSetting = 1;
    static constexpr std::int32_t kDefaultSampleRate = 44100;

    explicit StartupSettings(Settings& settings) : settings_(settings) {}

    // The device kind to request, or nothing to leave the request as it is.
    // OpenGL when the setting is absent; a Direct3D 11 request becomes
    // OpenGL, which is what this platform has.
    std::optional<std::uint32_t> DeviceKind();
    // The same for a setting's value, or nothing when it is absent; reports
    // nothing.
    static std::optional<std::uint32_t> DeviceKindFor(std::optional<std::int32_t> setting);
    // Size and the renderer's own choices (scene path, HDR, stereo, quality).
    RendererStart ForRenderer();
    // The 2D canvas starts the renderer with its fixed choices: only the size
    // is read.
    RendererStart ForCanvas();
    SoundStart ForSound();

    static std::int32_t ScenePath(std::int32_t value) { return value == 2 || value == 3 ? value : 1; }
    static constexpr std::int32_t HdrKind(std::int32_t value) { return value == 2 || value == 3 ? value : 1; }
    static std::uint32_t StereoMode(std::int32_t value)
    {
        return value >= 1 && value <= 3 ? static_cast<std::uint32_t>(value) : 0;
    }
    static constexpr std::int32_t Quality(std::int32_t value) { return value >= 1 && value <= 4 ? value - 1 : 3; }
    // 1 chooses OpenAL; anything else, and an absent setting (0), XAudio2.
    static std::int32_t SoundBackEnd(std::int32_t value)
    {
        return value == kOpenAlSetting ? kOpenAlBackEnd : kXAudio2BackEnd;
    }
    static std::int32_t SampleRate(std::int32_t value) { return value == 0 ? kDefaultSampleRate : value; }

private:
    Settings& settings_;
};
