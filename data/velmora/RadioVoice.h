#pragma once

#include "PcmSound.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// A line of speech as heard over a pilot's radio, made without recordings:
// one voiced syllable for every group of vowels of the text, each a buzz at
// the speaker's pitch with the two formants of its vowel and a consonant's
// hiss in front, between the clicks of the radio's squelch. The speaker
// sets the pitch, the take varies pitch and pace a little.
class RadioVoice
{
public:
    static constexpr std::uint32_t kSampleRate = 16000;
    // Longer texts are spoken in this many syllables.
    static constexpr std::size_t kMaxSyllables = 14;

    static PcmSound Speak(std::string_view text, std::int32_t speaker, std::int32_t take);
};
