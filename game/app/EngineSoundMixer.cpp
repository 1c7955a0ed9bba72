/*
 * Mixes looping engine recordings by RPM. AddPackage, AddChannel and AddSample build the tree in
 * that order, since each needs its parent to exist; SelectPackage then creates and starts the
 * sounds. Each frame SetThrottle turns the throttle into an RPM, and Update derives the trend from
 * the change in RPM and gives it to MixSample as a channel weight. Both do nothing until the
 * selected ID names a package.
 */
#include "game/app/EngineSoundMixer.h"

#include "sound/SoundManager.h"

#include <cmath>
#include <numbers>

namespace
{
    // Engine loops stay in memory, buffered as the sound system keeps loops.
    constexpr std::uint32_t kEngineLoopGroup = 3;
    constexpr std::uint32_t kEngineLoopCategory = 0;
    constexpr float kEngineHalfPi = std::numbers::pi_v<float> / 2.0f;
}

EngineSoundMixer::EngineSoundMixer(SoundManager& sounds) : sounds_(sounds)
{
}

EngineSoundMixer::~EngineSoundMixer()
{
    Clear();
}

void EngineSoundMixer::AddPackage(std::int32_t id, std::int32_t maxRpm)
{
    if (maxRpm <= 0)
        return;
    Package package;
    package.maxRpm = maxRpm;
    packages_.try_emplace(id, std::move(package));
}

void EngineSoundMixer::AddChannel(std::int32_t packageId, std::int32_t id, float first, float second)
{
    if (Package* package = FindOwnPackage(packageId))
        package->channels.push_back({id, {}, first, second});
}

void EngineSoundMixer::AddSample(std::int32_t packageId, std::int32_t channelId, float volume,
                                 const String& filename, std::int32_t startRpm, std::int32_t endRpm, bool autoPitch,
                                 std::int32_t autoPitchRef, std::int32_t fadeIn, std::int32_t fadeOut)
{
    Package* package = FindOwnPackage(packageId);
    if (!package)
        return;
    for (Channel& channel : package->channels)
    {
        if (channel.id != channelId)
            continue;
        Sample sample;
        sample.filename = filename;
        sample.startRpm = startRpm;
        sample.endRpm = endRpm;
        sample.fadeIn = fadeIn;
        sample.fadeOut = fadeOut;
        sample.autoPitchRef = autoPitchRef;
        // Without a positive reference the pitch stays untouched, which also keeps MixSample from
        // dividing by zero.
        sample.autoPitch = autoPitch && autoPitchRef > 0;
        sample.volume = volume;
        channel.samples.push_back(std::move(sample));
        return;
    }
}

void EngineSoundMixer::SelectPackage(std::int32_t id)
{
    // Because a repeated ID returns here, packages and their samples have to be added before the
    // selection: a sample added to the selected package later gets no sound from selecting the
    // same ID again.
    if (id == packageId_)
        return;
    if (Package* old = FindOwnPackage(packageId_))
    {
        for (Channel& channel : old->channels)
        {
            for (Sample& sample : channel.samples)
            {
                if (sample.sound)
                    sample.sound->Stop();
            }
        }
    }
    packageId_ = id;
    Package* package = FindOwnPackage(id);
    if (!package)
        return;
    for (Channel& channel : package->channels)
    {
        for (Sample& sample : channel.samples)
        {
            // Sounds of a package selected earlier were stopped but kept, so coming back to it
            // reuses them instead of creating them again.
            if (!sample.sound && !sample.filename.IsEmpty())
                sample.sound = sounds_.CreateSound(sample.filename, false, true, false, false, kEngineLoopGroup,
                                                   kEngineLoopCategory, false);
            if (!sample.sound)
                continue;
            // Silenced before it starts, so nothing is heard at full volume ahead of the first
            // Update.
            sample.sound->SetVolume(0.0f);
            sample.sound->Play(false);
        }
    }
}

void EngineSoundMixer::SetThrottle(float fraction)
{
    if (const Package* package = FindOwnPackage(packageId_))
        rpm_ = static_cast<std::int32_t>(static_cast<float>(package->maxRpm) * fraction);
}

void EngineSoundMixer::Update(float dt, float effectsVolume)
{
    Package* package = FindOwnPackage(packageId_);
    if (!package)
        return;
    // The change is a share of the full range: from 1200 to 1800 RPM with a maximum of 6000 gives
    // 0.1. AddPackage refuses a maximum of 0 or less, so the division holds.
    const float change = static_cast<float>(rpm_ - previousRpm_) / static_cast<float>(package->maxRpm);
    previousRpm_ = rpm_;
    UpdateTrend(dt, change);
    for (Channel& channel : package->channels)
    {
        const float weight = ChannelWeight(trend_, channel.first, channel.second);
        for (Sample& sample : channel.samples)
            MixSample(sample, weight, effectsVolume);
    }
}

void EngineSoundMixer::UpdateTrend(float dt, float change)
{
    if (change == 0.0f)
    {
        // At 60 frames a second the step is 0.005, so a trend of 0.1 fades out in about a third of
        // a second. The fmax and fmin stop it at 0 instead of letting it swing to the other sign.
        const float step = kTrendDecayPerSecond * dt;
        trend_ = trend_ > 0.0f ? std::fmax(trend_ - step, 0.0f) : std::fmin(trend_ + step, 0.0f);
        return;
    }
    // A turn of the RPM starts the trend afresh.
    if ((trend_ > 0.0f && change < 0.0f) || (trend_ < 0.0f && change > 0.0f))
        trend_ = 0.0f;
    trend_ += change;
}

void EngineSoundMixer::MixSample(Sample& sample, float weight, float effectsVolume) const
{
    if (!sample.sound || !sample.sound->IsValid())
        return;
    Sound& sound = *sample.sound;
    // Outside its band a sample is only silenced, not stopped, so it is already running when the
    // RPM comes back into the band.
    if (rpm_ < sample.startRpm || rpm_ >= sample.endRpm)
    {
        sound.SetVolume(0.0f);
        return;
    }
    const float fade = BandFade(rpm_, sample.startRpm, sample.endRpm, sample.fadeIn, sample.fadeOut);
    sound.SetVolume(sample.volume * fade * effectsVolume * weight);
    sound.SetPan(pan_);
    // At 3000 RPM with a reference of 2000 the recording plays at 1.5 times its pitch.
    if (sample.autoPitch)
        sound.SetPitch(static_cast<float>(rpm_) / static_cast<float>(sample.autoPitchRef));
    // A loop that ran out starts again from its beginning.
    if (sound.GetState() == Sound::kFinished)
    {
        sound.Stop();
        sound.SetPlayPosition(0);
        sound.Play(false);
    }
}

void EngineSoundMixer::Clear()
{
    for (auto& [id, package] : packages_)
    {
        for (Channel& channel : package.channels)
        {
            for (Sample& sample : channel.samples)
            {
                if (sample.sound && sample.sound->IsValid())
                    sample.sound->Stop();
                sample.sound = RefHolder<Sound>();
            }
        }
    }
    packages_.clear();
}

float EngineSoundMixer::BandFade(std::int32_t rpm, std::int32_t startRpm, std::int32_t endRpm, std::int32_t fadeIn,
                                 std::int32_t fadeOut)
{
    if (rpm < startRpm || rpm >= endRpm)
        return 0.0f;
    // In 64 bits: a band from the data may span the whole 32-bit range.
    const std::int64_t r = rpm;
    // With a band from 1000 and a fadeIn of 200, 1100 RPM is halfway and gives sin(45 degrees),
    // about 0.71. A fadeIn of 0 never gets here, as r is at least startRpm. Where both fades
    // overlap, this one wins.
    if (r < std::int64_t{startRpm} + fadeIn)
        return std::sin(static_cast<float>(r - startRpm) / static_cast<float>(fadeIn) * kEngineHalfPi);
    // With a band up to 3000 and a fadeOut of 500, 2750 RPM gives cos(45 degrees), about 0.71. As
    // r stays below endRpm, a fadeOut of 0 or less never divides.
    if (r > std::int64_t{endRpm} - fadeOut)
        return std::cos((1.0f - static_cast<float>(endRpm - r) / static_cast<float>(fadeOut)) * kEngineHalfPi);
    return 1.0f;
}

float EngineSoundMixer::ChannelWeight(float trend, float first, float second)
{
    if (trend < -kTrendBand)
        return first;
    if (trend > kTrendBand)
        return second;
    // The factor 10 is one over kTrendBand, so the sine reaches -1 and 1 exactly at the band's
    // edges and meets the whole weights without a jump. A trend of 0.05 lies about 85 percent of
    // the way from first to second. Changing kTrendBand means changing the factor too.
    return first + (second - first) * (1.0f + std::sin(trend * 10.0f * kEngineHalfPi)) / 2.0f;
}

const EngineSoundMixer::Package* EngineSoundMixer::FindPackage(std::int32_t id) const
{
    const auto found = packages_.find(id);
    return found != packages_.end() ? &found->second : nullptr;
}

EngineSoundMixer::Package* EngineSoundMixer::FindOwnPackage(std::int32_t id)
{
    const auto found = packages_.find(id);
    return found != packages_.end() ? &found->second : nullptr;
}
