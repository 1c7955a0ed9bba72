/*
 * Makes speech-like radio chatter from text: a burst of noise, one voiced sound for each group of
 * vowels, and a closing burst. Consonants only separate the groups; each syllable gets the same
 * short noise in their place. Speaker and take set pitch, pace and noise seed, so no state is kept
 * between calls. The total length is worked out before the buffer is made, so it must agree with
 * the steps of the syllable loop.
 */
#include "RadioVoice.h"

#include "SignalBuffer.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace
{
    using Wave = SignalBuffer::Wave;

    constexpr float kSquelchSeconds = 0.08f;
    constexpr float kSyllableSeconds = 0.17f;
    constexpr float kGapSeconds = 0.03f;
    constexpr float kConsonantSeconds = 0.035f;

    struct Formants
    {
        float first;
        float second;
    };

    Formants FormantsOf(char vowel)
    {
        switch (vowel)
        {
        case 'a': return {700.0f, 1200.0f};
        case 'e': return {500.0f, 1900.0f};
        case 'i': return {300.0f, 2300.0f};
        case 'o': return {500.0f, 900.0f};
        case 'u': return {350.0f, 800.0f};
        default: return {320.0f, 2100.0f};
        }
    }

    bool IsVowel(char letter) { return std::string_view("aeiouy").find(letter) != std::string_view::npos; }

    // The first vowel of every group of vowels, at most kMaxSyllables; a text
    // without vowels is still one syllable.
    std::vector<char> Syllables(std::string_view text)
    {
        std::vector<char> vowels;
        bool inGroup = false;
        for (const char character : text)
        {
            // The cast to unsigned char is needed because std::tolower is undefined for negative
            // values, which bytes outside ASCII can be.
            const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
            const bool vowel = IsVowel(letter);
            // Only a group's first vowel counts: "beacon" gives 'e' and 'o'.
            if (vowel && !inGroup && vowels.size() < RadioVoice::kMaxSyllables)
                vowels.push_back(letter);
            inGroup = vowel;
        }
        if (vowels.empty())
            vowels.push_back('a');
        return vowels;
    }

    // Takes speak up to a tenth faster or slower, in a fixed round.
    float PaceOf(std::int32_t take) { return 1.0f + 0.05f * static_cast<float>(take % 5 - 2); }

    float PitchOf(std::int32_t speaker, std::int32_t take)
    {
        // From speaker 0 up the base lies between 135 and 174.5; speaker 1 gets 95 + (37 + 80) *
        // 0.5 = 153.5.
        const float base = 95.0f + static_cast<float>((speaker * 37) % 80 + 80) * 0.5f;
        return base * (1.0f + 0.02f * static_cast<float>(take % 3));
    }
}

PcmSound RadioVoice::Speak(std::string_view text, std::int32_t speaker, std::int32_t take)
{
    const std::vector<char> syllables = Syllables(text);
    const float pace = PaceOf(take);
    // Three syllables at pace 1 take 0.16 + 3 * 0.2 = 0.76 seconds. Pace stretches the syllables
    // but not the bursts, so a larger pace is slower speech.
    const float seconds =
        2.0f * kSquelchSeconds + static_cast<float>(syllables.size()) * (kSyllableSeconds + kGapSeconds) * pace;
    const float pitch = PitchOf(speaker, take);
    const auto seed = static_cast<std::uint32_t>(speaker * 1000 + take);

    SignalBuffer buffer(kSampleRate, seconds);
    buffer.AddNoise(0.5f, 0.2f, seed, 0.0f, kSquelchSeconds, {0.002f, 1.0f});
    float start = kSquelchSeconds;
    for (std::size_t index = 0; index < syllables.size(); ++index)
    {
        const float length = kSyllableSeconds * pace;
        const Formants formants = FormantsOf(syllables[index]);
        // The pitch wanders per syllable and falls at the end of the line.
        const bool last = index + 1 == syllables.size();
        // The factor cycles through 0.94, 1 and 1.06. The remainder becomes an int before 1 is
        // taken off, as an unsigned 0 - 1 would wrap.
        const float from = pitch * (1.0f + 0.06f * static_cast<float>(static_cast<int>(index % 3) - 1));
        const float to = last ? pitch * 0.8f : from * 0.97f;
        buffer.AddNoise(0.25f, 0.3f, seed + static_cast<std::uint32_t>(index), start, kConsonantSeconds,
                        {0.003f, 1.0f});
        // The vowel sets in halfway through the consonant noise, so the two overlap instead of
        // sounding as separate events.
        const float vowelStart = start + kConsonantSeconds * 0.5f;
        const SignalBuffer::Envelope voiced{0.02f, 0.6f};
        buffer.AddTone(Wave::kSaw, from, to, 0.35f, vowelStart, length, voiced);
        buffer.AddTone(Wave::kSine, formants.first, formants.first * 0.95f, 0.3f, vowelStart, length, voiced);
        buffer.AddTone(Wave::kSine, formants.second, formants.second * 1.02f, 0.15f, vowelStart, length, voiced);
        start += (kSyllableSeconds + kGapSeconds) * pace;
    }
    // Starts where the loop's last step ended, 0.68 seconds in the example of three syllables.
    buffer.AddNoise(0.5f, 0.2f, seed + 500, seconds - kSquelchSeconds, kSquelchSeconds, {0.002f, 1.0f});
    return buffer.ToPcm(0.8f);
}
