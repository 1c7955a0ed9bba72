/*
 * Answers questions about a sample format from one table, whose rows must stay in the order of the
 * enum's codes because the code is the index. The check for voice formats is a separate list, so a
 * table row alone does not let voices use a format.
 */
#include "sound/SAL_Format.h"

#include <AL/al.h>

namespace
{
    struct FormatRow
    {
        const char* name;
        std::uint32_t channels;
        std::uint32_t bitsPerSample;
        std::int32_t alFormat;
    };

    // Indexed by code; row 0 answers for every unknown code.
    constexpr FormatRow kFormats[] = {
        {"SAL_FORMAT_UNKNOWN", 0, 0, 0},
        {"SAL_FORMAT_UNSIGNED_MONO8", 1, 8, AL_FORMAT_MONO8},
        {"SAL_FORMAT_SIGNED_MONO8", 1, 8, AL_FORMAT_MONO8},
        {"SAL_FORMAT_UNSIGNED_MONO16", 1, 16, AL_FORMAT_MONO16},
        {"SAL_FORMAT_SIGNED_MONO16", 1, 16, AL_FORMAT_MONO16},
        {"SAL_FORMAT_UNSIGNED_STEREO8", 2, 8, AL_FORMAT_STEREO8},
        {"SAL_FORMAT_SIGNED_STEREO8", 2, 8, AL_FORMAT_STEREO8},
        {"SAL_FORMAT_UNSIGNED_STEREO16", 2, 16, AL_FORMAT_STEREO16},
        {"SAL_FORMAT_SIGNED_STEREO16", 2, 16, AL_FORMAT_STEREO16},
        {"SAL_FORMAT_MONO_FLOAT16", 1, 16, -1},
        {"SAL_FORMAT_MONO_FLOAT32", 1, 32, -1},
        {"SAL_FORMAT_STEREO_FLOAT16", 2, 16, -1},
        {"SAL_FORMAT_STEREO_FLOAT32", 2, 32, -1},
        {"SAL_FORMAT_MP3", 0, 0, 0},
        {"SAL_FORMAT_VORBIS", 0, 0, 0},
    };

    const FormatRow& RowOf(SAL_Format format)
    {
        // A negative code turns into a large index, so one comparison covers both ends: -1 becomes
        // 4294967295 and reads row 0.
        const auto index = static_cast<std::uint32_t>(format);
        return index < sizeof(kFormats) / sizeof(kFormats[0]) ? kFormats[index] : kFormats[0];
    }
}

const char* SAL_GetFormatName(SAL_Format format)
{
    return RowOf(format).name;
}

std::uint32_t SAL_GetFormatChannels(SAL_Format format)
{
    return RowOf(format).channels;
}

std::uint32_t SAL_GetFormatBitsPerSample(SAL_Format format)
{
    return RowOf(format).bitsPerSample;
}

std::uint32_t SAL_GetFormatBytesPerFrame(SAL_Format format)
{
    const FormatRow& row = RowOf(format);
    // 16-bit stereo gives 2 * 16 / 8 = 4 bytes.
    return row.channels * row.bitsPerSample / 8;
}

std::int32_t SAL_GetFormatALFormat(SAL_Format format)
{
    return RowOf(format).alFormat;
}

bool SAL_IsVoiceFormat(SAL_Format format)
{
    // Having an OpenAL format is not enough: the unsigned rows share theirs with the signed ones
    // and are still turned down here.
    return format == SAL_FORMAT_SIGNED_MONO8 || format == SAL_FORMAT_SIGNED_MONO16 ||
           format == SAL_FORMAT_SIGNED_STEREO8 || format == SAL_FORMAT_SIGNED_STEREO16;
}
