#pragma once

#include "core/RefHolder.h"
#include "core/String.h"
#include "sound/Sound.h"

#include <cstdint>
#include <map>
#include <vector>

class SoundManager;

// The player's engine sound, mixed from looping recordings. A package is one
// engine; its channels are layers weighted by whether the RPM falls or
// rises; a channel's samples each cover a band of RPM, faded in at its bottom
// and out at its top, and may follow the RPM with their pitch. Every sample
// of the selected package loops from selection on; Update sets their
// volumes, pan and pitch for the RPM of the throttle.
class EngineSoundMixer
{
public:
    struct Sample
    {
        RefHolder<Sound> sound;
        String filename;
        std::int32_t startRpm = 0;
        std::int32_t endRpm = 0;
        std::int32_t fadeIn = 0;
        std::int32_t fadeOut = 0;
        std::int32_t autoPitchRef = 0;
        bool autoPitch = false;
        float volume = 0.0f;
    };

    struct Channel
    {
        std::int32_t id = 0;
        std::vector<Sample> samples;
        // The weight while the RPM falls, and while it rises.
        float first = 0.0f;
        float second = 0.0f;
    };

    struct Package
    {
        std::vector<Channel> channels;
        std::int32_t maxRpm = 0;
    };

    // The trend falls back toward 0 by this much a second at a steady RPM.
    static constexpr float kTrendDecayPerSecond = 0.3f;
    // Beyond this trend a channel takes its falling or rising weight whole.
    static constexpr float kTrendBand = 0.1f;
    // No package is selected before the first selection.
    static constexpr std::int32_t kNoPackage = -1;

    explicit EngineSoundMixer(SoundManager& sounds);
    ~EngineSoundMixer();
    EngineSoundMixer(const EngineSoundMixer&) = delete;
    EngineSoundMixer& operator=(const EngineSoundMixer&) = delete;

    // The first package of an ID wins. A package without a positive
    // MAX_RPM is no package: its RPM could not be measured against it.
    void AddPackage(std::int32_t id, std::int32_t maxRpm);
    // Ignored without the package; two channels may share an ID.
    void AddChannel(std::int32_t packageId, std::int32_t id, float first, float second);
    // Goes to the package's first channel of the ID; ignored without it. An
    // autoPitchRef of 0 or less plays the sample at its own pitch.
    void AddSample(std::int32_t packageId, std::int32_t channelId, float volume, const String& filename,
                   std::int32_t startRpm, std::int32_t endRpm, bool autoPitch, std::int32_t autoPitchRef,
                   std::int32_t fadeIn, std::int32_t fadeOut);
    // Stops the old package's samples and starts every sample of the new one
    // looping, silent until the next Update. The same package again changes
    // nothing.
    void SelectPackage(std::int32_t id);
    // RPM = MAX_RPM x fraction, toward zero; nothing without a package.
    void SetThrottle(float fraction);
    void SetPan(float pan) { pan_ = pan; }
    // The mix of this frame; effectsVolume scales every sample.
    void Update(float dt, float effectsVolume);
    // Stops and lets go of every sound and forgets the packages.
    void Clear();

    std::int32_t GetRpm() const { return rpm_; }
    float GetTrend() const { return trend_; }
    std::int32_t GetPackageId() const { return packageId_; }
    // Null when there is no such package.
    const Package* FindPackage(std::int32_t id) const;

    // The sample's share of its volume at the RPM: 0 outside
    // [startRpm, endRpm), rising by a quarter sine over fadeIn and falling
    // over fadeOut; a fade of 0 or less is no fade.
    static float BandFade(std::int32_t rpm, std::int32_t startRpm, std::int32_t endRpm, std::int32_t fadeIn,
                          std::int32_t fadeOut);
    // From first (falling) to second (rising) through a sine within the
    // trend band; the mean of both at a trend of 0.
    static float ChannelWeight(float trend, float first, float second);

private:
    Package* FindOwnPackage(std::int32_t id);
    void UpdateTrend(float dt, float change);
    void MixSample(Sample& sample, float weight, float effectsVolume) const;

    SoundManager& sounds_;
    std::map<std::int32_t, Package> packages_;
    std::int32_t rpm_ = 0;
    std::int32_t previousRpm_ = 0;
    std::int32_t packageId_ = kNoPackage;
    float trend_ = 0.0f;
    float pan_ = 0.0f;
};
