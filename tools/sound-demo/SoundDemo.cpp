// Plays a 440 Hz tone through a sound device, OpenAL's unless --backend
// chooses XAudio2: to the sound card for a few seconds, or with --wav into a
// WAV file, as fast as it renders and without any audio device; --check
// then reads the file back and looks for the tone. With --ogg the tone is an
// Ogg Vorbis file made for the run, which the sound manager plays on its own
// thread.
//
//   sound-demo [--backend openal|xaudio2] [--seconds S] [--ogg] [--wav PATH [--check]]
//
// Exit codes: 0 done, 1 no sound device, 2 bad arguments, 3 the file does
// not hold the tone, 4 the sound manager could not play the Ogg file.

#include "SoundDemoOptions.h"
#include "ToneCheck.h"

#include "SoundFixtures.h"
#include "TempFolder.h"

#include "core/Platform.h"
#include "core/Stopwatch.h"
#include "core/SystemInfo.h"
#include "sound/BackendOpenAL/SoundOutput.h"
#include "sound/SAL_Effect.h"
#include "sound/SAL_Voice.h"
#include "sound/SoundBackend.h"
#include "sound/SoundManager.h"
#include "vfs/ResourceManager.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace
{
    constexpr std::uint32_t kSampleRate = 44100;
    constexpr double kFrequency = 440.0;
    // One second of a whole number of periods loops without a seam.
    constexpr std::uint32_t kLoopFrames = kSampleRate;
    constexpr double kAmplitude = 0.5;
    constexpr std::uint32_t kUpdateMilliseconds = 5;

    constexpr float kOggQuality = 0.6f;
    constexpr const char* kOggName = "tone.ogg";
    constexpr std::uint32_t kPollMilliseconds = 5;

    enum ExitCode
    {
        kDone = 0,
        kNoDevice = 1,
        kBadArguments = 2,
        kToneMissing = 3,
        kOggFailed = 4,
    };

    std::vector<std::int16_t> MakeToneLoop()
    {
        std::vector<std::int16_t> samples(kLoopFrames);
        for (std::uint32_t i = 0; i < kLoopFrames; ++i)
        {
            const double phase = 2.0 * std::numbers::pi * kFrequency * i / kSampleRate;
            samples[i] = static_cast<std::int16_t>(std::lround(kAmplitude * 32767.0 * std::sin(phase)));
        }
        return samples;
    }

    SoundOutputChoice OutputFor(const SoundDemoOptions& options)
    {
        SoundOutputChoice output;
        if (!options.wavPath.empty())
        {
            output.kind = SoundOutputKind::WavFile;
            output.wavPath.AssignCString(options.wavPath.c_str());
        }
        return output;
    }

    // The sound card plays in real time; a file takes about a fixed number
    // of frames of the device's rate per update, so it is written as fast
    // as the device renders.
    void Play(SAL_Device& device, const SoundDemoOptions& options)
    {
        if (!options.wavPath.empty())
        {
            const auto frames = static_cast<std::uint64_t>(std::ceil(options.seconds * device.GetSampleRate()));
            const std::uint64_t updates =
                (frames + SoundOutputChoice::kDefaultFramesPerStep - 1) / SoundOutputChoice::kDefaultFramesPerStep;
            for (std::uint64_t i = 0; i < updates; ++i)
                device.Update();
            return;
        }
        const Stopwatch stopwatch;
        while (stopwatch.GetSeconds() < options.seconds)
        {
            device.Update();
            Platform::Sleep(kUpdateMilliseconds);
        }
    }

    // The sound thread renders into the file as fast as it steps, and to the
    // sound card in real time; either way the demo waits for the end.
    int PlayOggThroughSoundManager(const SoundDemoOptions& options, std::uint32_t& outputRate)
    {
        const auto frames = static_cast<std::uint32_t>(std::ceil(options.seconds * kSampleRate));
        const TempFolder folder;
        folder.Write(kOggName, SoundFixtures::EncodeOgg(SoundFixtures::Tone(frames, 1, kSampleRate), 1, kSampleRate,
                                                        kOggQuality));
        GetSystemInfo().Detect(0);
        GetResourceManager().SetRootFolder(String(folder.PathOf("").c_str()));
        SoundManager* manager = GetSoundManager();
        if (!manager->Start(options.backend, -1, SAL_SPEAKERS_STEREO, kSampleRate, 16, 4))
        {
            std::fprintf(stderr, "sound-demo: the sound manager could not start its device\n");
            DestroySoundManager();
            return kNoDevice;
        }
        outputRate = manager->GetDevice()->GetSampleRate();
        int result = kDone;
        {
            RefHolder<Sound> sound = manager->CreateSound(String(kOggName), false, false, false, true, 0, 0, false);
            if (sound)
            {
                sound->Play(false);
                while (sound->GetState() != Sound::kFinished)
                    Platform::Sleep(kPollMilliseconds);
            }
            else
            {
                std::fprintf(stderr, "sound-demo: the sound manager could not play the Ogg file\n");
                result = kOggFailed;
            }
        }
        // Stopping the thread releases the device, which completes the file.
        DestroySoundManager();
        GetResourceManager().SetRootFolder(String());
        return result;
    }
}

int main(int argc, char** argv)
{
    std::string error;
    const std::optional<SoundDemoOptions> options = SoundDemoOptions::Read(argc, argv, error);
    if (!options)
    {
        std::fprintf(stderr, "sound-demo: %s\nusage: sound-demo [--backend openal|xaudio2] [--seconds S] [--ogg] [--wav PATH [--check]]\n",
                     error.c_str());
        return kBadArguments;
    }

    SetChosenSoundBackend(options->backend);
    SetSoundOutput(OutputFor(*options));
    // The XAudio2 device mixes at its output's rate, OpenAL's at the tone's.
    std::uint32_t outputRate = kSampleRate;
    if (options->ogg)
    {
        const int result = PlayOggThroughSoundManager(*options, outputRate);
        if (result != kDone)
            return result;
    }
    else
    {
        RefHolder<SAL_Device> device = CreateSoundDevice(-1, SAL_SPEAKERS_STEREO, kSampleRate, 16, 4);
        if (!device)
        {
            std::fprintf(stderr, "sound-demo: the sound device could not be created\n");
            return kNoDevice;
        }
        outputRate = device->GetSampleRate();
        const std::vector<std::int16_t> tone = MakeToneLoop();
        RefHolder<SAL_Voice> voice = device->CreateVoice(0, 0, SAL_VOICE_PLAIN, SAL_FORMAT_SIGNED_MONO16, kSampleRate,
                                                         1, kLoopFrames, tone.data());
        if (!voice)
        {
            std::fprintf(stderr, "sound-demo: the tone's voice could not be created\n");
            return kNoDevice;
        }
        voice->SetLooping(true);
        voice->Play();
        Play(*device, *options);
        voice->Stop();
    }
    // The device is gone, so the file output has completed its header.
    if (options->check && !ToneCheck::CheckWav(options->wavPath.c_str(), outputRate, kFrequency, options->seconds))
        return kToneMissing;
    return kDone;
}
