#pragma once

#include "game/app/EngineSoundMixer.h"
#include "game/interface/InterfaceSounds.h"
#include "game/world/WorldSoundPlayer.h"

#include "core/RefHolder.h"
#include "core/String.h"
#include "core/Vector4.h"
#include "sound/Sound.h"

#include <cstdint>
#include <memory>
#include <vector>

class DataDocument;
class DataElement;
class ResourceManager;
class RuntimeRandom;
class SoundClock;
class SoundManager;

// One record of the sound table. MUSIC and LECTOR records fill only the ID
// and the file name.
struct SoundEntry
{
    std::int32_t id = 0;
    String filename;
    float minDist = 0.0f;
    // Also the distance beyond which the sound is not played at all.
    float maxDist = 0.0f;
    float volume = 0.0f;
};

// The game's front end to the engine's sounds: the sound table of
// "Parameters/sounds.bml", one-shot effects by sound ID, flat or placed,
// looping 3D voices for moving objects, music with fades, recorded voices,
// the three volumes (effects, music, lector) and the engine-sound mixer.
//
// Bursts stay bounded: a repeat of the last ID within 0.1 s is dropped, a
// finished one-shot is played again in place of a new one, and at most 17
// instances of one file are held. Finished one-shots are let go of 10
// seconds after they finished.
class GameSoundManager final : public WorldSoundPlayer, public InterfaceSounds
{
public:
    static constexpr float kDefaultEffectsVolume = 1.0f;
    static constexpr float kDefaultMusicVolume = 0.8f;
    static constexpr float kDefaultLectorVolume = 0.8f;
    // Music plays at this share of the music volume.
    static constexpr float kMusicScale = 0.3f;
    // Below the first the music pauses; it plays again only above the second.
    static constexpr float kMusicPauseVolume = 0.05f;
    static constexpr float kMusicResumeVolume = 0.1f;
    static constexpr float kRepeatSeconds = 0.1f;
    static constexpr std::uint32_t kOneShotKeepSeconds = 10;
    static constexpr std::uint32_t kMaxCountedInstances = 16;
    static constexpr const char* kTablePath = "Parameters/sounds.bml";
    // What the errors call it.
    static constexpr const char* kTableKind = "Sound table";

    // The clock dates finished one-shots; random picks among the entries of
    // one ID.
    GameSoundManager(SoundManager& sounds, ResourceManager& files, const SoundClock& clock, RuntimeRandom& random);
    // On the engine's sound manager, files, sound clock and random numbers.
    GameSoundManager();
    ~GameSoundManager();
    GameSoundManager(const GameSoundManager&) = delete;
    GameSoundManager& operator=(const GameSoundManager&) = delete;

    // Reads the sound table; whether or not it loads, the mixer then
    // selects engine package 0.
    void LoadSounds();
    // Settings, sounds, music and lector entries first, then the engine
    // packages, their channels and their samples, wherever they stand.
    void ParseSounds(const DataDocument& document);
    // Lets go of every sound, entry and the mixer; for the game's shutdown.
    void Clear();

    // Both clamp to 0..1; running voices take the new effects volume.
    void SetEffectsVolume(float volume);
    void SetMusicVolume(float volume);
    void ResetVolumes();
    // Scales effects and music by factor until RestoreVolumes.
    void DuckVolumes(float factor);
    void RestoreVolumes();
    float GetEffectsVolume() const { return effectsVolume_; }
    float GetMusicVolume() const { return musicVolume_; }
    float GetLectorVolume() const { return lectorVolume_; }
    void SetLectorVolume(float volume);

    // With music playing, fadeTime > 0 and an audible music volume, the old
    // track fades out over fadeTime and the new one follows; otherwise the
    // new track starts at once. An ID without a track changes nothing more.
    void PlayMusic(std::int32_t musicId, float fadeTime);
    // False, letting go of the track and forgetting its ID, once it ended.
    bool IsMusicPlaying();
    std::int32_t GetCurrentMusicId() const { return currentMusicId_; }

    void PlaySound(std::int32_t soundId) override;
    void PlaySoundAt(const Vector4& position, const Vector4& direction, std::int32_t soundId) override;

    // Starts the handle's voice, or moves it; a voice that went out of range
    // is stopped and started again by a later update back in range.
    void UpdateLoopSound(LoopSoundHandle& handle, const Vector4& position, const Vector4& direction,
                         const Vector4& velocity, std::int32_t soundId, bool looping, float volumeFactor) override;
    // Moves the handle's voice, when it has one.
    void UpdateLoopHandle(LoopSoundHandle& handle, const Vector4& position, const Vector4& direction,
                          const Vector4& velocity, float volumeFactor);
    void StopVoice(LoopSoundHandle& handle) override;
    // The slot of the new voice, or -1 when none started.
    std::int32_t StartVoice(const Vector4& position, const Vector4& direction, const Vector4& velocity,
                            std::int32_t soundId, bool looping, float volumeFactor);
    // The slot, or -1 when the voice is gone or was stopped for its range.
    std::int32_t UpdateVoice(const Vector4& position, const Vector4& direction, const Vector4& velocity,
                             std::int32_t slot, std::int32_t soundId, float volumeFactor);
    void StopVoiceSlot(std::int32_t slot);

    // Plays a file once at the lector volume; it lives until it ends.
    void PlayVoiceFile(const String& path);
    void PlayLector(std::int32_t lectorId);
    // The base volume of one entry of the ID.
    void SetSoundVolume(std::int32_t soundId, float volume);

    // Once a frame: the listener, the music's fade, the engine mix and the
    // release of long-finished one-shots. Nothing before the table loaded.
    void UpdateListener(float dt, const Vector4& position, const Vector4& forward, const Vector4& up,
                        const Vector4& velocity);

    // The entry to play for a sound ID (one of its set at random), or null.
    const SoundEntry* FindSound(std::int32_t soundId);
    // Null after Clear.
    EngineSoundMixer* GetEngineMixer() { return mixer_.get(); }
    bool IsLoaded() const { return loaded_; }
    float GetVelocityMultiplier() const { return velocityMultiplier_; }
    const RefHolder<Sound>& GetMusic() const { return music_; }
    // The slot's sound, or null.
    Sound* GetVoice(std::int32_t slot) const;
    std::size_t GetOneShotCount() const { return oneShots_.size(); }
    // The held one-shot, or null.
    const Sound* GetOneShot(std::size_t index) const
    {
        return index < oneShots_.size() ? oneShots_[index].sound.Get() : nullptr;
    }

private:
    struct OneShot
    {
        RefHolder<Sound> sound;
        // Clock value when it was first seen finished; 0 before.
        std::uint64_t finishedAt = 0;
        std::uint64_t pathId = 0;
    };

    struct Voice
    {
        RefHolder<Sound> sound;
        float baseVolume = 0.0f;
    };

    SoundEntry* ChooseSound(std::int32_t soundId);
    const SoundEntry* PickEntry(std::int32_t id, const std::vector<SoundEntry>& list);
    void ParseTableElement(const DataElement& element);
    void ParseEnginePart(const DataElement& element, int pass);
    // Volume, placement and distances of a one-shot of the entry, then play.
    void StartOneShot(Sound& sound, const SoundEntry& entry) const;
    void PlaceVoice(Sound& sound, const Vector4& position, const Vector4& direction, const Vector4& velocity) const;
    void UpdateMusic(float dt);
    void ReleaseFinishedOneShots();
    bool IsVoiceFree(std::size_t slot) const;
    float DistanceToListener(const Vector4& position) const;

    SoundManager& sounds_;
    ResourceManager& files_;
    const SoundClock& clock_;
    RuntimeRandom& random_;

    std::vector<OneShot> oneShots_;
    // Entries sharing one ID, in the order their IDs first appeared.
    std::vector<std::vector<SoundEntry>> soundSets_;
    std::vector<SoundEntry> musicList_;
    std::vector<SoundEntry> lectorList_;
    Vector4 listenerPosition_;
    Vector4 listenerVelocityTerm_;
    float effectsVolume_ = kDefaultEffectsVolume;
    float musicVolume_ = kDefaultMusicVolume;
    float lectorVolume_ = kDefaultLectorVolume;
    // Without a SETTINGS element, as without its attribute: no Doppler.
    float velocityMultiplier_ = 0.0f;
    float musicFade_ = 0.0f;
    std::int32_t currentMusicId_ = 0;
    bool loaded_ = false;
    bool placedRequest_ = false;
    Vector4 requestPosition_;
    Vector4 requestDirection_;
    RefHolder<Sound> music_;
    std::unique_ptr<EngineSoundMixer> mixer_;
    std::vector<Voice> voices_;
    float savedEffectsVolume_ = kDefaultEffectsVolume;
    float savedMusicVolume_ = kDefaultMusicVolume;
    // The last accepted one-shot ID and the seconds since.
    std::int32_t lastOneShotId_ = 0;
    float sinceLastOneShot_ = kRepeatSeconds;
};
