/*
 * Each recipe sizes a SignalBuffer, mixes tones and noise into it and returns the samples scaled
 * to a set peak. Helpers carry the forms that several recipes share: a held hum, a gliding sweep
 * and a blast. The recipes take no input and their noise seeds are fixed, so each gives the same
 * samples on every call. Loops are scaled to 0.7 of the peak of the one-shot sounds.
 */
#include "SoundEffectRecipes.h"

#include "SignalBuffer.h"

namespace
{
    using Wave = SignalBuffer::Wave;
    using Envelope = SignalBuffer::Envelope;

    constexpr float kEffectPeak = 0.9f;
    // No attack and no decay: the level is the same at both ends, so a loop does not pulse when it
    // repeats.
    constexpr Envelope kHeld{0.0f, 0.0f};

    // A one-second loop of a hum on base and its octave with a breath of noise.
    PcmSound HumLoop(float baseHz, Wave wave, float noise, std::uint32_t seed)
    {
        SignalBuffer buffer(SoundEffectRecipes::kSampleRate, 1.0f);
        // baseHz has to be a whole number for the tone to end where it began: 55 Hz fits 55 cycles
        // into the second, and its octave 110.
        buffer.AddTone(wave, baseHz, baseHz, 0.6f, 0.0f, 1.0f, kHeld);
        buffer.AddTone(Wave::kSine, baseHz * 2.0f, baseHz * 2.0f, 0.3f, 0.0f, 1.0f, kHeld);
        buffer.AddNoise(noise, 0.9f, seed, 0.0f, 1.0f, kHeld);
        return buffer.ToPcm(kEffectPeak * 0.7f);
    }

    PcmSound Sweep(Wave wave, float fromHz, float toHz, float seconds, Envelope envelope)
    {
        SignalBuffer buffer(SoundEffectRecipes::kSampleRate, seconds);
        buffer.AddTone(wave, fromHz, toHz, 0.7f, 0.0f, seconds, envelope);
        // A quieter sine glides along an octave below the main tone, whatever the main wave is.
        buffer.AddTone(Wave::kSine, fromHz * 0.5f, toHz * 0.5f, 0.3f, 0.0f, seconds, envelope);
        return buffer.ToPcm(kEffectPeak);
    }

    PcmSound Explosion(float seconds, float smoothing, float rumbleHz, std::uint32_t seed)
    {
        SignalBuffer buffer(SoundEffectRecipes::kSampleRate, seconds);
        // The noise fades faster than the rumble, which is left to ring out: halfway through,
        // their envelopes stand at 0.25 and about 0.35.
        buffer.AddNoise(1.0f, smoothing, seed, 0.0f, seconds, {0.005f, 2.0f});
        buffer.AddTone(Wave::kSine, rumbleHz, rumbleHz * 0.5f, 0.6f, 0.0f, seconds, {0.01f, 1.5f});
        return buffer.ToPcm(kEffectPeak);
    }
}

PcmSound SoundEffectRecipes::MenuClick()
{
    // The click falls by 100 Hz where MenuMove rises by 100 Hz, which tells the two apart.
    return Sweep(Wave::kSine, 1200.0f, 1100.0f, 0.06f, {0.002f, 2.0f});
}

PcmSound SoundEffectRecipes::MenuMove()
{
    return Sweep(Wave::kSine, 800.0f, 900.0f, 0.05f, {0.002f, 1.5f});
}

PcmSound SoundEffectRecipes::Laser()
{
    return Sweep(Wave::kSquare, 1800.0f, 300.0f, 0.25f, {0.003f, 1.5f});
}

PcmSound SoundEffectRecipes::MissileLaunch()
{
    SignalBuffer buffer(kSampleRate, 0.8f);
    // Noise and tone share one envelope, so they swell and fade as a single sound.
    buffer.AddNoise(0.8f, 0.6f, 202, 0.0f, 0.8f, {0.05f, 1.0f});
    buffer.AddTone(Wave::kSaw, 150.0f, 400.0f, 0.3f, 0.0f, 0.8f, {0.05f, 1.0f});
    return buffer.ToPcm(kEffectPeak);
}

PcmSound SoundEffectRecipes::SmallExplosion()
{
    return Explosion(0.9f, 0.85f, 60.0f, 203);
}

PcmSound SoundEffectRecipes::LargeExplosion()
{
    SignalBuffer buffer(kSampleRate, 2.0f);
    buffer.AddNoise(1.0f, 0.93f, 204, 0.0f, 2.0f, {0.01f, 1.5f});
    // A second burst starts a quarter second in and is over at 1.75 s, inside the buffer. Its own
    // seed keeps it from repeating the first layer's noise.
    buffer.AddNoise(0.6f, 0.8f, 2040, 0.25f, 1.5f, {0.01f, 2.0f});
    buffer.AddTone(Wave::kSine, 45.0f, 25.0f, 0.7f, 0.0f, 2.0f, {0.02f, 1.2f});
    return buffer.ToPcm(kEffectPeak);
}

PcmSound SoundEffectRecipes::EngineLoop()
{
    return HumLoop(55.0f, Wave::kSaw, 0.2f, 205);
}

PcmSound SoundEffectRecipes::DamagedEngineLoop()
{
    SignalBuffer buffer(kSampleRate, 1.0f);
    buffer.AddTone(Wave::kSaw, 50.0f, 50.0f, 0.5f, 0.0f, 1.0f, kHeld);
    // At 7 Hz this is less a tone than a jump in level fourteen times a second, a rattle on top of
    // the hum.
    buffer.AddTone(Wave::kSquare, 7.0f, 7.0f, 0.15f, 0.0f, 1.0f, kHeld);
    // The low smoothing makes this noise harsher than the 0.9 used in HumLoop.
    buffer.AddNoise(0.5f, 0.3f, 206, 0.0f, 1.0f, kHeld);
    return buffer.ToPcm(kEffectPeak * 0.7f);
}

PcmSound SoundEffectRecipes::PlayerEngineLoop()
{
    return HumLoop(70.0f, Wave::kSaw, 0.25f, 207);
}

PcmSound SoundEffectRecipes::BoostOn()
{
    return Sweep(Wave::kSaw, 200.0f, 900.0f, 0.6f, {0.05f, 1.0f});
}

PcmSound SoundEffectRecipes::BoostOff()
{
    // BoostOn's glide reversed, with a shorter attack so that it sets in at once.
    return Sweep(Wave::kSaw, 900.0f, 200.0f, 0.6f, {0.01f, 1.0f});
}

PcmSound SoundEffectRecipes::HyperjumpOn()
{
    // The fall runs from the start, under the one-second rise, so the envelope peaks at about 0.58
    // when the rise ends and then drops away.
    return Sweep(Wave::kSaw, 100.0f, 2000.0f, 1.5f, {1.0f, 0.5f});
}

PcmSound SoundEffectRecipes::HyperjumpOff()
{
    SignalBuffer buffer(kSampleRate, 1.2f);
    buffer.AddTone(Wave::kSaw, 2000.0f, 100.0f, 0.5f, 0.0f, 1.2f, {0.01f, 1.0f});
    // The noise decays faster than the tone, so the end of the sound is mostly the falling glide.
    buffer.AddNoise(0.5f, 0.7f, 211, 0.0f, 1.2f, {0.01f, 2.0f});
    return buffer.ToPcm(kEffectPeak);
}

PcmSound SoundEffectRecipes::Flare()
{
    SignalBuffer buffer(kSampleRate, 0.4f);
    // With a decay of 3 only an eighth of the level is left at half the length.
    buffer.AddNoise(0.8f, 0.3f, 212, 0.0f, 0.4f, {0.002f, 3.0f});
    buffer.AddTone(Wave::kSine, 400.0f, 200.0f, 0.4f, 0.0f, 0.4f, {0.002f, 2.0f});
    return buffer.ToPcm(kEffectPeak);
}

PcmSound SoundEffectRecipes::Collect()
{
    SignalBuffer buffer(kSampleRate, 0.35f);
    buffer.AddTone(Wave::kSine, 880.0f, 880.0f, 0.6f, 0.0f, 0.12f, {0.005f, 1.0f});
    // The second note, a fifth higher, starts as the first reaches silence, and 0.12 + 0.23 fills
    // the buffer's 0.35 s exactly.
    buffer.AddTone(Wave::kSine, 1320.0f, 1320.0f, 0.6f, 0.12f, 0.23f, {0.005f, 1.5f});
    return buffer.ToPcm(kEffectPeak);
}

PcmSound SoundEffectRecipes::MissileFlightLoop()
{
    SignalBuffer buffer(kSampleRate, 1.0f);
    buffer.AddNoise(0.7f, 0.5f, 214, 0.0f, 1.0f, kHeld);
    // 300 whole cycles fit the one-second buffer, so the tone joins up with itself.
    buffer.AddTone(Wave::kSine, 300.0f, 300.0f, 0.3f, 0.0f, 1.0f, kHeld);
    return buffer.ToPcm(kEffectPeak * 0.7f);
}

PcmSound SoundEffectRecipes::TurretShot()
{
    // Like Laser this falls to a sixth of its starting pitch, but from an octave lower and over a
    // longer time.
    return Sweep(Wave::kSquare, 900.0f, 150.0f, 0.35f, {0.003f, 1.5f});
}

PcmSound SoundEffectRecipes::Impact()
{
    SignalBuffer buffer(kSampleRate, 0.2f);
    buffer.AddNoise(0.8f, 0.7f, 216, 0.0f, 0.2f, {0.001f, 3.0f});
    buffer.AddTone(Wave::kSine, 120.0f, 60.0f, 0.6f, 0.0f, 0.2f, {0.001f, 2.0f});
    return buffer.ToPcm(kEffectPeak);
}

PcmSound SoundEffectRecipes::EngineLowLoop()
{
    return HumLoop(60.0f, Wave::kSaw, 0.15f, 301);
}

PcmSound SoundEffectRecipes::EngineHighLoop()
{
    // The base is the octave of EngineLowLoop's 60 Hz, so at their own pitch the two bands share a
    // 120 Hz tone.
    return HumLoop(120.0f, Wave::kSaw, 0.3f, 302);
}
