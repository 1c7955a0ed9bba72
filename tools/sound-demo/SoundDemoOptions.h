#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks of the sound demo.
struct SoundDemoOptions
{
    static constexpr double kDefaultSeconds = 2.0;
    static constexpr double kMaxSeconds = 600.0;

    double seconds = kDefaultSeconds;
    // Empty: the tone goes to the sound card.
    std::string wavPath;
    // Reads the written file back and looks for the tone; needs wavPath.
    bool check = false;
    // The tone as an Ogg Vorbis file that the sound manager plays on its
    // thread, instead of a voice the demo feeds itself.
    bool ogg = false;
    // The sound back end: "--backend openal" (the default) or "xaudio2",
    // as GetActiveSoundBackend answers it.
    std::uint32_t backend = 0;

    // Empty when the arguments are not valid; error then says why.
    static std::optional<SoundDemoOptions> Read(int argc, const char* const* argv, std::string& error);
};
