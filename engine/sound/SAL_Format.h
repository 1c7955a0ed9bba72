#pragma once

#include <cstdint>

// Sample formats of a voice. Voices accept only the signed integer PCM
// formats; the others exist so that decoders can name what they found.
enum SAL_Format : std::int32_t
{
    SAL_FORMAT_UNKNOWN = 0,
    SAL_FORMAT_UNSIGNED_MONO8 = 1,
    SAL_FORMAT_SIGNED_MONO8 = 2,
    SAL_FORMAT_UNSIGNED_MONO16 = 3,
    SAL_FORMAT_SIGNED_MONO16 = 4,
    SAL_FORMAT_UNSIGNED_STEREO8 = 5,
    SAL_FORMAT_SIGNED_STEREO8 = 6,
    SAL_FORMAT_UNSIGNED_STEREO16 = 7,
    SAL_FORMAT_SIGNED_STEREO16 = 8,
    SAL_FORMAT_MONO_FLOAT16 = 9,
    SAL_FORMAT_MONO_FLOAT32 = 10,
    SAL_FORMAT_STEREO_FLOAT16 = 11,
    SAL_FORMAT_STEREO_FLOAT32 = 12,
    SAL_FORMAT_MP3 = 13,
    SAL_FORMAT_VORBIS = 14,
};

// "SAL_FORMAT_UNKNOWN" for any code outside 1-14.
const char* SAL_GetFormatName(SAL_Format format);
// The lookups below answer 0 for the compressed formats and any unknown code.
std::uint32_t SAL_GetFormatChannels(SAL_Format format);
std::uint32_t SAL_GetFormatBitsPerSample(SAL_Format format);
std::uint32_t SAL_GetFormatBytesPerFrame(SAL_Format format);
// The OpenAL buffer format; -1 for the float formats, which OpenAL cannot
// take.
std::int32_t SAL_GetFormatALFormat(SAL_Format format);
// True for the formats voices can be created with: 8- and 16-bit signed PCM.
bool SAL_IsVoiceFormat(SAL_Format format);
