/*
 * Compresses a whole sound to MP3 in memory with LAME, in one pass: configure, split the channels,
 * encode, flush. Each failure returns an empty vector, and the owning pointer closes the encoder
 * on every path.
 */
#include "Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>

namespace
{
    struct LameCloser
    {
        // unique_ptr skips this for a null handle, so a failed lame_init needs no cleanup.
        void operator()(lame_global_flags* lame) const { lame_close(lame); }
    };
    using Lame = std::unique_ptr<lame_global_flags, LameCloser>;

    // LAME's worst case for a buffer of frames, from its documentation.
    std::size_t OutputRoom(std::size_t frames) { return frames + frames / 4 + 7200; }
}

std::vector<std::uint8_t> Mp3Encoder::Encode(const PcmSound& sound, std::int32_t kilobitsPerSecond)
{
    if (sound.channels < 1 || sound.channels > 2 || sound.sampleRate == 0)
        return {};
    const Lame lame(lame_init());
    if (!lame)
        return {};
    lame_set_in_samplerate(lame.get(), static_cast<int>(sound.sampleRate));
    // Equal input and output rates keep LAME from choosing a rate of its own and resampling.
    lame_set_out_samplerate(lame.get(), static_cast<int>(sound.sampleRate));
    lame_set_num_channels(lame.get(), sound.channels);
    lame_set_mode(lame.get(), sound.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame.get(), kilobitsPerSecond);
    lame_set_quality(lame.get(), 5);
    // A plain stream of frames: no "Info" frame, no ID3 tag.
    lame_set_bWriteVbrTag(lame.get(), 0);
    // Applies the settings above, so they must all come before it; an unsupported combination is
    // reported here.
    if (lame_init_params(lame.get()) < 0)
        return {};

    // The encoder takes the channels apart; a mono sound reads only the left.
    const std::size_t frames = sound.samples.size() / sound.channels;
    std::vector<short> left(frames);
    std::vector<short> right(frames);
    for (std::size_t frame = 0; frame < frames; ++frame)
    {
        left[frame] = sound.samples[frame * sound.channels];
        // In stereo, frame 3 reads samples 6 and 7. In mono the offset is 0 and both sides get the
        // same sample.
        right[frame] = sound.samples[frame * sound.channels + sound.channels - 1];
    }
    std::vector<std::uint8_t> file(OutputRoom(frames));
    const int written = lame_encode_buffer(lame.get(), left.data(), right.data(), static_cast<int>(frames), file.data(),
                                           static_cast<int>(file.size()));
    if (written < 0)
        return {};
    // LAME holds back the last samples until flushed; these bytes go directly behind those already
    // written.
    const int flushed = lame_encode_flush(lame.get(), file.data() + written, static_cast<int>(file.size()) - written);
    if (flushed < 0)
        return {};
    file.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(flushed));
    return file;
}
