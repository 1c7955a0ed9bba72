/*
 * Paints two short movies in code and hands them to the FFmpeg encoder, so no picture or sound is
 * read from disk. IntroAt and CutsceneAt give the colour of one pixel from the frame number and
 * its position alone, and keep nothing between calls. The two sound functions build their whole
 * track before encoding starts. WriteMovie joins one painter and one track under shared options,
 * and Write runs it once per movie.
 */
#include "MovieFilesWriter.h"

#include "SetEmblem.h"
#include "SignalBuffer.h"

#include "tools/FfmpegVideoEncoder.h"

#include <algorithm>
#include <cmath>

namespace
{
    using FfmpegVideoEncoder::Rgb;
    using Wave = SignalBuffer::Wave;

    // 15 frames a second for 3 seconds give 45 frames, numbered 0 to 44. The painters divide by
    // kFrames - 1 so that the last frame reaches exactly 1.
    constexpr std::uint32_t kFrames = MovieFilesWriter::kFramesPerSecond * MovieFilesWriter::kSeconds;

    // A fixed scatter of stars drifting left by speed pixels a frame.
    Rgb StarAt(std::uint32_t frame, std::uint32_t x, std::uint32_t y, std::uint32_t speed)
    {
        // Adding the frame to x moves the pattern left: with speed 1 the star at x 10 in frame 0
        // stands at x 9 in frame 1. Speed 0 holds the sky still.
        const std::uint32_t column = x + frame * speed;
        // Hashing the column and row stands in for a stored star list. The same pair gives the
        // same star in each frame, and unsigned overflow wraps by definition.
        std::uint32_t hash = column * 73856093u ^ y * 19349663u;
        hash ^= hash >> 13;
        hash *= 0x5BD1E995u;
        hash ^= hash >> 15;
        // About one pixel in 97 is lit, near 200 of the picture's 19200.
        if (hash % 97 != 0)
            return {4, 6, 20};
        // Brightness lies in 120 to 255. Blue is 20 higher, capped at 255 because the cast to a
        // byte would wrap.
        const auto light = static_cast<std::uint8_t>(120 + hash % 136);
        return {light, light, static_cast<std::uint8_t>(std::min(255u, light + 20u))};
    }

    // The emblem grows from a fifth of the picture's height to all of it.
    Rgb IntroAt(std::uint32_t frame, std::uint32_t x, std::uint32_t y)
    {
        // The side grows from 24 pixels in frame 0 to 120 in frame 44, while left falls from 68 to
        // 20 and top from 48 to 0.
        const float progress = static_cast<float>(frame) / static_cast<float>(kFrames - 1);
        const auto side = static_cast<std::int32_t>(MovieFilesWriter::kHeight * (0.2f + 0.8f * progress));
        const std::int32_t left = (static_cast<std::int32_t>(MovieFilesWriter::kWidth) - side) / 2;
        const std::int32_t top = (static_cast<std::int32_t>(MovieFilesWriter::kHeight) - side) / 2;
        const Rgb star = StarAt(frame, x, y, 1);
        // The casts to signed come before the subtraction, since points left of or above the
        // emblem give negative coordinates.
        const SetEmblem::Rgba emblem =
            SetEmblem::PixelAt(static_cast<std::int32_t>(x) - left, static_cast<std::int32_t>(y) - top, side);
        const bool inside = static_cast<std::int32_t>(x) >= left && static_cast<std::int32_t>(x) < left + side &&
                            static_cast<std::int32_t>(y) >= top && static_cast<std::int32_t>(y) < top + side;
        // Alpha is only tested for zero, not blended: a half transparent emblem pixel is drawn in
        // its full colour.
        if (!inside || emblem[3] == 0)
            return star;
        return {emblem[0], emblem[1], emblem[2]};
    }

    // A planet on the right, a fighter's wedge crossing from left to right.
    Rgb CutsceneAt(std::uint32_t frame, std::uint32_t x, std::uint32_t y)
    {
        const float fx = static_cast<float>(x);
        const float fy = static_cast<float>(y);
        // The nose runs from x -20 to 180. At the end the tail is at 162, so the wedge starts and
        // finishes outside the 160 pixel picture.
        const float shipX = -20.0f + 200.0f * static_cast<float>(frame) / static_cast<float>(kFrames - 1);
        const float shipY = 70.0f - 0.15f * shipX;
        // Distance behind the nose. The wedge is 18 long and widens to 5.4 above and below its
        // axis; testing it before the planet draws it in front.
        const float along = shipX - fx;
        if (along >= 0.0f && along < 18.0f && std::fabs(fy - shipY) < along * 0.3f)
            return {200, 200, 210};
        const float dx = fx - 120.0f;
        const float dy = fy - 60.0f;
        const float radius = 45.0f;
        if (dx * dx + dy * dy <= radius * radius)
        {
            // Lit from the left, with bands that turn slowly.
            const float light = std::clamp(0.6f - dx / radius * 0.5f, 0.1f, 1.0f);
            // The light falls from 1 at the left rim to 0.1 at the right and the band stays within
            // 0.6 to 1, so no product passes 180 and the casts to a byte hold.
            const float band = 0.8f + 0.2f * std::sin(fy * 0.4f + static_cast<float>(frame) * 0.05f);
            return {static_cast<std::uint8_t>(180.0f * light * band), static_cast<std::uint8_t>(120.0f * light * band),
                    static_cast<std::uint8_t>(80.0f * light)};
        }
        return StarAt(frame, x, y, 0);
    }

    // A chord swelling over the whole intro.
    PcmSound IntroSound()
    {
        const auto seconds = static_cast<float>(MovieFilesWriter::kSeconds);
        SignalBuffer buffer(MovieFilesWriter::kAudioRate, seconds);
        for (const float hz : {110.0f, 165.0f, 220.0f, 277.0f})
            buffer.AddTone(Wave::kSine, hz, hz, 0.25f, 0.0f, seconds, {seconds * 0.8f, 0.3f});
        return buffer.ToPcm(0.7f);
    }

    // The fighter's engine passing by, its pitch falling, over a low hum.
    PcmSound CutsceneSound()
    {
        const auto seconds = static_cast<float>(MovieFilesWriter::kSeconds);
        SignalBuffer buffer(MovieFilesWriter::kAudioRate, seconds);
        buffer.AddTone(Wave::kSine, 55.0f, 55.0f, 0.3f, 0.0f, seconds, {0.5f, 0.5f});
        // Saw and noise share start, length and last pair of values, so they come and go together
        // from 0.5 to 2.5 seconds; the hum lasts all 3.
        buffer.AddTone(Wave::kSaw, 320.0f, 180.0f, 0.3f, 0.5f, 2.0f, {1.0f, 1.5f});
        buffer.AddNoise(0.2f, 0.8f, 7, 0.5f, 2.0f, {1.0f, 1.5f});
        return buffer.ToPcm(0.7f);
    }

    bool WriteMovie(const DemoSetFolder& folder, const char* fileName, const FfmpegVideoEncoder::Painter& painter,
                    const PcmSound& sound)
    {
        FfmpegVideoEncoder::Options options;
        options.container = "asf";
        options.video = FfmpegVideoEncoder::VideoCodec::Wmv2;
        options.width = MovieFilesWriter::kWidth;
        options.height = MovieFilesWriter::kHeight;
        options.frames = kFrames;
        options.framesPerSecond = MovieFilesWriter::kFramesPerSecond;
        options.videoBitRate = 200000;
        options.audio = FfmpegVideoEncoder::AudioCodec::Wma2;
        options.audioChannels = 1;
        options.audioRate = MovieFilesWriter::kAudioRate;
        options.painter = painter;
        // Captured by reference: the sound must live until EncodeToFile returns, as the
        // temporaries in Write do. The index is used unscaled, which fits one channel, and past
        // the end it yields silence.
        options.sound = [&sound](std::uint64_t sample) {
            return sample < sound.samples.size() ? static_cast<float>(sound.samples[sample]) / 32768.0f : 0.0f;
        };
        return FfmpegVideoEncoder::EncodeToFile(options, folder.PathOf(fileName).string());
    }
}

bool MovieFilesWriter::Write(const DemoSetFolder& folder)
{
    return WriteMovie(folder, kIntroFile, &IntroAt, IntroSound()) &&
           WriteMovie(folder, kCutsceneFile, &CutsceneAt, CutsceneSound());
}
