/*
 * Turns the command line into options in one left-to-right pass over the struct's defaults, so a
 * repeated option keeps its last value. An option with a value consumes the next argument too, and
 * the first bad one ends the pass with an empty result and a message in error. What one option
 * demands of another is tested after the pass, so their order is free.
 */
#include "SoundDemoOptions.h"

#include "sound/SoundBackend.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
    // The whole text must be a plain number above 0.
    bool ReadSeconds(const char* text, double& seconds)
    {
        if (*text == '\0' || *text == '+' || *text == '-' || *text == ' ')
            return false;
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it, so an older value would reject
        // a good number.
        errno = 0;
        seconds = std::strtod(text, &end);
        // "2.5s" stops at the s and fails, "inf" fails the upper bound, and "nan" fails both
        // comparisons.
        return errno == 0 && *end == '\0' && seconds > 0.0 && seconds <= SoundDemoOptions::kMaxSeconds;
    }
}

std::optional<SoundDemoOptions> SoundDemoOptions::Read(int argc, const char* const* argv, std::string& error)
{
    SoundDemoOptions options;
    for (int index = 1; index < argc; ++index)
    {
        const char* argument = argv[index];
        const bool hasValue = index + 1 < argc;
        if (std::strcmp(argument, "--check") == 0)
        {
            options.check = true;
        }
        else if (std::strcmp(argument, "--ogg") == 0)
        {
            options.ogg = true;
        }
        else if (std::strcmp(argument, "--backend") == 0 && hasValue)
        {
            const char* name = argv[++index];
            if (std::strcmp(name, "openal") == 0)
                options.backend = kSoundBackendOpenAL;
            else if (std::strcmp(name, "xaudio2") == 0)
                options.backend = kSoundBackendXAudio2;
            else
            {
                error = "--backend takes openal or xaudio2";
                return std::nullopt;
            }
        }
        else if (std::strcmp(argument, "--seconds") == 0 && hasValue)
        {
            if (!ReadSeconds(argv[++index], options.seconds))
            {
                error = "--seconds takes a number above 0 and at most 600";
                return std::nullopt;
            }
        }
        else if (std::strcmp(argument, "--wav") == 0 && hasValue && argv[index + 1][0] != '\0')
        {
            options.wavPath = argv[++index];
        }
        else
        {
            // A known option that came last, without its value, ends here too, as does --wav with
            // an empty path.
            error = std::string("unknown or incomplete argument: ") + argument;
            return std::nullopt;
        }
    }
    if (options.check && options.wavPath.empty())
    {
        error = "--check needs --wav";
        return std::nullopt;
    }
    return options;
}
