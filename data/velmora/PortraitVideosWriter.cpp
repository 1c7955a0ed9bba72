/*
 * Turns each timed dialog into one video file, sound first and pictures after. The spoken lines
 * are laid into a single track, the loudness of that track within each frame sets how far the
 * mouth opens, and the encoder then pulls pixels and samples through two callbacks. Track and
 * looks are sized from the same frame count, which keeps lips and voice together. The first dialog
 * that fails to encode or save ends the run, and files written before it stay.
 */
#include "PortraitVideosWriter.h"

#include "DemoDialogList.h"
#include "PortraitPicture.h"
#include "RadioVoice.h"

#include "tools/OgvEncoder.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace
{
    // Integer division: the sample rate has to be a multiple of the frame rate, or the sound would
    // drift from the pictures.
    constexpr std::uint32_t kSamplesPerFrame = RadioVoice::kSampleRate / PortraitVideosWriter::kFramesPerSecond;

    // What a frame shows: who speaks and how loud.
    struct FrameLook
    {
        std::int32_t speaker = 0;
        float mouthOpen = 0.0f;
    };

    std::uint32_t SampleAt(double milliseconds)
    {
        // Worked out in double and cut to a whole sample, so 1500 ms gives one and a half times
        // the sample rate.
        return static_cast<std::uint32_t>(milliseconds * RadioVoice::kSampleRate / 1000.0);
    }

    // Every line spoken from its start and cut at its end.
    std::vector<float> SoundTrack(const DemoDialog& dialog, std::uint32_t samples)
    {
        std::vector<float> track(samples, 0.0f);
        for (const DemoDialogLine& line : dialog.lines)
        {
            const PcmSound voice = RadioVoice::Speak(line.text, line.speaker, 1);
            const std::uint32_t first = std::min(SampleAt(line.start), samples);
            // Both ends are clamped to the track, so a late line cannot write past it. A line must
            // not end before it starts, as the unsigned difference below would wrap.
            const std::uint32_t last = std::min(SampleAt(line.end), samples);
            // A voice shorter than its subtitle leaves silence after it, and a longer one is cut
            // off.
            const std::size_t count = std::min<std::size_t>(voice.samples.size(), last - first);
            for (std::size_t index = 0; index < count; ++index)
                track[first + index] = static_cast<float>(voice.samples[index]) / 32768.0f;
        }
        return track;
    }

    std::vector<FrameLook> FrameLooks(const DemoDialog& dialog, const std::vector<float>& track, std::uint32_t frames)
    {
        std::vector<FrameLook> looks(frames);
        for (std::uint32_t frame = 0; frame < frames; ++frame)
        {
            // The time at which the frame begins; at 10 frames a second, frame 7 is at 700 ms.
            const double milliseconds = 1000.0 * frame / PortraitVideosWriter::kFramesPerSecond;
            for (const DemoDialogLine& line : dialog.lines)
            {
                // The last line in list order that has started wins, so lines are expected in
                // order of start. The speaker stays on screen through the pause after a line, and
                // is 0 before the first one.
                if (line.start <= milliseconds)
                    looks[frame].speaker = line.speaker;
            }
            float loudest = 0.0f;
            const std::size_t first = std::size_t{frame} * kSamplesPerFrame;
            for (std::size_t index = first; index < std::min(track.size(), first + kSamplesPerFrame); ++index)
                loudest = std::max(loudest, std::fabs(track[index]));
            // Peaks of two thirds and above open the mouth fully; a peak of 0.4 gives 0.6.
            looks[frame].mouthOpen = std::min(1.0f, loudest * 1.5f);
        }
        return looks;
    }

    OgvEncoder::Bytes EncodeDialog(const DemoDialog& dialog)
    {
        const double endMs = dialog.lines.empty() ? 0.0 : dialog.lines.back().end;
        // Rounded up so that the last subtitle is covered whole: an end at 2450 ms gives 24.5,
        // hence 25 frames.
        const auto frames = static_cast<std::uint32_t>(
            std::ceil(endMs * PortraitVideosWriter::kFramesPerSecond / 1000.0));
        const std::vector<float> track = SoundTrack(dialog, frames * kSamplesPerFrame);
        const std::vector<FrameLook> looks = FrameLooks(dialog, track, frames);
        const PortraitPicture picture(PortraitVideosWriter::kWidth, PortraitVideosWriter::kHeight);

        OgvEncoder::Options options;
        options.width = PortraitVideosWriter::kWidth;
        options.height = PortraitVideosWriter::kHeight;
        options.fpsNumerator = PortraitVideosWriter::kFramesPerSecond;
        options.frames = frames;
        options.quality = PortraitVideosWriter::kQuality;
        options.audioChannels = 1;
        options.audioRate = RadioVoice::kSampleRate;
        // Both callbacks hold references to locals of this function, so they may be used only
        // until Encode returns.
        options.painter = [&](std::uint32_t frame, std::uint32_t x, std::uint32_t y) {
            const PortraitPicture::Yuv pixel = picture.PixelAt(looks[frame].speaker, looks[frame].mouthOpen, x, y);
            return OgvEncoder::Sample{pixel.y, pixel.u, pixel.v};
        };
        options.sound = [&](std::uint32_t, std::uint32_t sample) {
            return sample < track.size() ? track[sample] : 0.0f;
        };
        return OgvEncoder::Encode(options);
    }
}

bool PortraitVideosWriter::Write(const DemoSetFolder& folder)
{
    for (const DemoDialog& dialog : DemoDialogList::All())
    {
        if (!dialog.timed || dialog.lines.empty())
            continue;
        OgvEncoder::Bytes bytes;
        try
        {
            bytes = EncodeDialog(dialog);
        }
        catch (const std::exception&)
        {
            return false;
        }
        if (!folder.WriteBytes("Videos/Dialogs/" + dialog.name + ".ogv", bytes.data(), bytes.size()))
            return false;
    }
    return true;
}
