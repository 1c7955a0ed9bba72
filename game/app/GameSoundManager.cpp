/*
 * Loads the sound table and plays music, one-shot effects, placed voices, spoken lines and the
 * engine mix from it. LoadSounds fills the entry lists, and a play request looks its ID up there,
 * choosing at random where several entries share it. One-shots are pooled by file, voices sit in
 * numbered slots that callers keep in a LoopSoundHandle, and music is a single sound.
 * UpdateListener drives what needs time: the listener's place, the repeat timer, the music fade,
 * the engine mixer and the release of old one-shots.
 */
#include "game/app/GameSoundManager.h"

#include "core/BinaryDataDocument.h"
#include "core/DataDocument.h"
#include "core/DataElement.h"
#include "core/ElementAttributes.h"
#include "core/HashId.h"
#include "core/RuntimeRandom.h"
#include "sound/SoundClock.h"
#include "sound/SoundManager.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFile.h"
#include "vfs/ResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{
    // Sound groups and mix categories of the sound system.
    constexpr std::uint32_t kGameSoundStreamedGroup = 0;
    constexpr std::uint32_t kGameSoundEffectGroup = 2;
    constexpr std::uint32_t kGameSoundEffectCategory = 0;
    constexpr std::uint32_t kGameSoundMusicCategory = 1;
    // Distances in the table are in tenths of world units.
    constexpr float kGameSoundDistanceScale = 0.1f;
    // A full circle in radians, about 6.28, given for both cone angles of a placed sound.
    constexpr float kGameSoundFullCone = 2.0f * std::numbers::pi_v<float>;

    // The order in which engine parts reach the mixer. A channel names its package and a sample
    // names both, so each pass supplies what the next refers to, whatever their order in the
    // table.
    enum GameSoundEnginePass
    {
        kGameSoundPackages = 1,
        kGameSoundChannels = 2,
        kGameSoundSamples = 3,
    };

    float ClampUnit(float value)
    {
        return std::clamp(value, 0.0f, 1.0f);
    }

    // Turns a null text into an empty String, since a String should not be built from null.
    String TextOf(const char* text)
    {
        return text ? String(text) : String();
    }

    bool IsNamed(const DataElement& element, const char* name)
    {
        return std::strcmp(element.GetName().CStr(), name) == 0;
    }

    // The elements under the document's top element.
    template <typename Visit>
    void ForEachTableElement(const DataDocument& document, Visit visit)
    {
        // A document without a header or a top element is visited as an empty table.
        const DataNode* header = document.GetFirstChildOfType(DataNodeType::kHeader);
        const DataNode* top = header ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
        for (DataNode* node = top ? top->GetFirstChildOfType(DataNodeType::kElement) : nullptr; node;
             node = node->GetNextSiblingOfType(DataNodeType::kElement))
            visit(*node->AsElement());
    }
}

GameSoundManager::GameSoundManager(SoundManager& sounds, ResourceManager& files, const SoundClock& clock,
                                   RuntimeRandom& random)
    : sounds_(sounds), files_(files), clock_(clock), random_(random),
      mixer_(std::make_unique<EngineSoundMixer>(sounds))
{
    sounds_.SetMasterVolume(1.0f);
}

// The sound system must already exist, because its pointer is dereferenced here.
GameSoundManager::GameSoundManager()
    : GameSoundManager(*GetSoundManager(), GetResourceManager(), GetSoundClock(), GetRuntimeRandom())
{
}

GameSoundManager::~GameSoundManager()
{
    Clear();
}

void GameSoundManager::LoadSounds()
{
    // Drops a fade or music ID left over from before, so the first UpdateMusic does not start an
    // old track. ParseSounds appends to the lists, so entries of an earlier load have to be
    // cleared first, or they would be in the table twice.
    placedRequest_ = false;
    musicFade_ = 0.0f;
    currentMusicId_ = 0;
    sounds_.SetMasterVolume(1.0f);
    // The game goes on silent without the table; a table that does not read
    // whole is named.
    const std::unique_ptr<MemoryStream> bytes = DocumentFile::Read(files_, String(kTablePath), kTableKind, PT_BML);
    BinaryDataDocument table;
    // Without a table loaded_ is not set here, and UpdateListener does nothing while it is false.
    if (bytes && table.Load(bytes.get()) != 0)
    {
        ParseSounds(table);
        loaded_ = true;
    }
    if (mixer_)
        mixer_->SelectPackage(0);
}

void GameSoundManager::ParseSounds(const DataDocument& document)
{
    // This first walk takes the settings and the sound entries and passes over engine elements,
    // whose names match nothing there. The three walks after it feed the mixer.
    ForEachTableElement(document, [this](const DataElement& element) { ParseTableElement(element); });
    for (const int pass : {kGameSoundPackages, kGameSoundChannels, kGameSoundSamples})
        ForEachTableElement(document, [this, pass](const DataElement& element) { ParseEnginePart(element, pass); });
}

void GameSoundManager::ParseTableElement(const DataElement& element)
{
    ElementAttributes attributes(&element);
    if (IsNamed(element, "SETTINGS"))
    {
        velocityMultiplier_ = attributes.GetFloat("VelocityMultiplier");
        return;
    }
    SoundEntry entry;
    entry.id = attributes.GetInt("ID");
    entry.filename = TextOf(attributes.GetString("filename"));
    if (IsNamed(element, "MUSIC"))
    {
        musicList_.push_back(std::move(entry));
    }
    else if (IsNamed(element, "LECTOR"))
    {
        lectorList_.push_back(std::move(entry));
    }
    else if (IsNamed(element, "SOUND"))
    {
        // A table distance of 250 is kept as 25 world units, the scale DistanceToListener works
        // in.
        entry.minDist = attributes.GetFloat("minDist") * kGameSoundDistanceScale;
        entry.maxDist = attributes.GetFloat("maxDist") * kGameSoundDistanceScale;
        entry.volume = attributes.GetFloat("volume");
        // Entries with the same ID form one set of variants: three SOUND elements with ID 7 give
        // one set of three. A set is created with its first entry and does not shrink, so
        // entries[0] exists and carries the ID of the whole set.
        const auto set = std::find_if(soundSets_.begin(), soundSets_.end(),
                                      [&](const std::vector<SoundEntry>& entries) { return entries[0].id == entry.id; });
        if (set != soundSets_.end())
            set->push_back(std::move(entry));
        else
            soundSets_.push_back({std::move(entry)});
    }
}

void GameSoundManager::ParseEnginePart(const DataElement& element, int pass)
{
    // LoadSounds does not make a new mixer, so a table loaded after Clear has its engine parts
    // skipped.
    if (!mixer_)
        return;
    ElementAttributes attributes(&element);
    if (pass == kGameSoundPackages && IsNamed(element, "ENGINE_PACKAGE"))
    {
        mixer_->AddPackage(attributes.GetInt("ID"), attributes.GetInt("MAX_RPM"));
    }
    else if (pass == kGameSoundChannels && IsNamed(element, "ENGINE_CHANNELS"))
    {
        mixer_->AddChannel(attributes.GetInt("ID_PACKAGE"), attributes.GetInt("ID"),
                           attributes.GetFloat("FIRST_VOLUME_CTR_POINT"), attributes.GetFloat("SECOND_VOLUME_CTR_POINT"));
    }
    else if (pass == kGameSoundSamples && IsNamed(element, "ENGINE_SAMPLES"))
    {
        // The table holds an off switch and the mixer gets its opposite: a value of 0 passes true.
        mixer_->AddSample(attributes.GetInt("ID_PACKAGE"), attributes.GetInt("ID_CHANNEL"), attributes.GetFloat("vol"),
                          TextOf(attributes.GetString("filename")), attributes.GetInt("START_RPM"),
                          attributes.GetInt("END_RPM"), attributes.GetInt("AUTO_PITCH_REF_OFF") == 0,
                          attributes.GetInt("AUTO_PITCH_REF"), attributes.GetInt("FADE_IN_LEN"),
                          attributes.GetInt("FADE_OUT_LEN"));
    }
}

// Leaves voices_ and the volumes as they are. The fade and the current music ID are reset by the
// next LoadSounds.
void GameSoundManager::Clear()
{
    loaded_ = false;
    if (mixer_)
    {
        mixer_->Clear();
        mixer_.reset();
    }
    oneShots_.clear();
    soundSets_.clear();
    musicList_.clear();
    lectorList_.clear();
    if (music_)
    {
        music_->Stop();
        music_ = RefHolder<Sound>();
    }
}

// Scales each voice from its stored baseVolume and not from its present volume, so repeated
// changes do not build up: a base of 0.8 at an effects volume of 0.5 gives 0.4. The caller's
// volume factor is left out until the next UpdateVoice applies it again. One-shots already playing
// keep their volume, and the engine mixer gets the new one in UpdateListener.
void GameSoundManager::SetEffectsVolume(float volume)
{
    effectsVolume_ = ClampUnit(volume);
    for (Voice& voice : voices_)
    {
        if (voice.sound && voice.sound->IsValid())
            voice.sound->SetVolume(voice.baseVolume * effectsVolume_);
    }
}

void GameSoundManager::SetMusicVolume(float volume)
{
    musicVolume_ = ClampUnit(volume);
    if (!music_)
        return;
    music_->SetVolume(musicVolume_ * kMusicScale);
    // Pausing and resuming have thresholds of their own, and the state is tested too, so a
    // finished track is not started again here.
    if (musicVolume_ < kMusicPauseVolume && music_->GetState() == Sound::kPlaying)
        music_->Pause();
    else if (musicVolume_ > kMusicResumeVolume && music_->GetState() == Sound::kPaused)
        music_->Play(false);
}

void GameSoundManager::ResetVolumes()
{
    SetEffectsVolume(kDefaultEffectsVolume);
    SetMusicVolume(kDefaultMusicVolume);
    // No spoken line is tracked, so this volume counts from the next line on.
    lectorVolume_ = ClampUnit(kDefaultLectorVolume);
}

void GameSoundManager::DuckVolumes(float factor)
{
    // Each call overwrites the saved volumes, so it must be paired with RestoreVolumes. Ducking
    // 0.8 by 0.5 gives 0.4; a second call before the restore would save that 0.4 as the volume to
    // return to. Spoken lines are not ducked.
    savedEffectsVolume_ = effectsVolume_;
    savedMusicVolume_ = musicVolume_;
    SetEffectsVolume(savedEffectsVolume_ * factor);
    SetMusicVolume(savedMusicVolume_ * factor);
}

void GameSoundManager::RestoreVolumes()
{
    SetEffectsVolume(savedEffectsVolume_);
    SetMusicVolume(savedMusicVolume_);
}

void GameSoundManager::SetLectorVolume(float volume)
{
    lectorVolume_ = ClampUnit(volume);
}

// Switches in one of two ways. With a track held, a positive fade time and an audible volume it
// only notes the request, and UpdateMusic fades the old track and calls back with no fade time.
// Otherwise the old track stops at once and the new one starts.
void GameSoundManager::PlayMusic(std::int32_t musicId, float fadeTime)
{
    if (music_ && fadeTime > 0.0f && musicVolume_ >= kMusicPauseVolume)
    {
        musicFade_ = fadeTime;
        currentMusicId_ = musicId;
        return;
    }
    if (music_)
    {
        music_->Stop();
        music_ = RefHolder<Sound>();
    }
    // The old track is already gone at this point, so an unknown ID leaves silence.
    const SoundEntry* entry = PickEntry(musicId, musicList_);
    if (!entry)
        return;
    currentMusicId_ = musicId;
    music_ = sounds_.CreateSound(entry->filename, false, false, false, false, kGameSoundStreamedGroup,
                                 kGameSoundMusicCategory, false);
    if (!music_)
        return;
    music_->SetVolume(musicVolume_ * kMusicScale);
    music_->Play(false);
    // A track below the audible volume is started and then paused, because SetMusicVolume resumes
    // only a track it finds in the paused state.
    if (musicVolume_ < kMusicPauseVolume)
        music_->Pause();
}

// More than a query: when no track is left it also lets go of the sound and clears the current ID.
// A paused track counts as playing, since only the finished state is ruled out.
bool GameSoundManager::IsMusicPlaying()
{
    if (music_ && music_->IsValid() && music_->GetState() != Sound::kFinished)
        return true;
    music_ = RefHolder<Sound>();
    currentMusicId_ = 0;
    return false;
}

void GameSoundManager::UpdateMusic(float dt)
{
    if (musicFade_ > 0.0f)
    {
        musicFade_ -= dt;
        if (musicFade_ > 0.0f)
        {
            // The seconds left are themselves the factor: with 0.5 s to go the track plays at half
            // its music volume.
            if (music_)
                music_->SetVolume(musicVolume_ * musicFade_ * kMusicScale);
            return;
        }
        // The fade is over before PlayMusic runs, and a fade time of 0 makes it switch at once
        // instead of starting another fade.
        musicFade_ = 0.0f;
        PlayMusic(currentMusicId_, 0.0f);
        return;
    }
    // A track that ended is let go of; the game asks for the next one.
    if (musicVolume_ >= kMusicPauseVolume && currentMusicId_ != 0 && music_ &&
        (music_->GetState() == Sound::kFinished || !music_->IsValid()))
        music_ = RefHolder<Sound>();
}

void GameSoundManager::PlaySound(std::int32_t soundId)
{
    if (effectsVolume_ == 0.0f)
        return;
    // Only the last requested ID is remembered, so A, B, A in quick succession all pass, while A,
    // A drops the second. The timer advances only in UpdateListener, so two equal requests within
    // one frame are 0 seconds apart. A request that fails further down still counts as the last
    // one.
    if (soundId == lastOneShotId_ && sinceLastOneShot_ < kRepeatSeconds)
        return;
    lastOneShotId_ = soundId;
    sinceLastOneShot_ = 0.0f;
    const SoundEntry* entry = FindSound(soundId);
    if (!entry)
        return;
    // Only a placed request has a position to measure from.
    if (placedRequest_ && DistanceToListener(requestPosition_) > entry->maxDist)
        return;

    // Instances are matched by file and not by sound ID, so two IDs that use the same file share
    // them.
    const std::uint64_t pathId = HashIdPath(entry->filename.CStr());
    std::uint32_t instances = 0;
    for (OneShot& shot : oneShots_)
    {
        if (shot.pathId != pathId)
            continue;
        ++instances;
        if (shot.sound->GetState() == Sound::kFinished)
        {
            // Clearing the stamp takes the shot out of the release countdown, which starts afresh
            // when it next finishes.
            shot.finishedAt = 0;
            shot.sound->Stop();
            StartOneShot(*shot.sound, *entry);
            return;
        }
    }
    // The comparison is strict: if the limit were 3, a fourth instance would still be made and a
    // fifth refused.
    if (instances > kMaxCountedInstances)
        return;
    RefHolder<Sound> sound = sounds_.CreateSound(entry->filename, placedRequest_, false, false, false,
                                                 kGameSoundEffectGroup, kGameSoundEffectCategory, false);
    if (!sound)
        return;
    StartOneShot(*sound, *entry);
    oneShots_.push_back({std::move(sound), 0, pathId});
}

// Sets volume, place and distances before Play, for new and reused sounds alike, so a reused one
// does not start with the values of its last request. One-shots are placed with zero velocity.
void GameSoundManager::StartOneShot(Sound& sound, const SoundEntry& entry) const
{
    sound.SetVolume(entry.volume * effectsVolume_);
    if (placedRequest_)
        sound.Set3D(requestPosition_, requestDirection_, Vector4{}, kGameSoundFullCone, kGameSoundFullCone);
    sound.SetDistances(entry.minDist, entry.maxDist);
    sound.Play(false);
}

// Hands the place to PlaySound and StartOneShot through the request fields. The flag must be
// lowered afterwards, or the next plain PlaySound would be placed at this position.
void GameSoundManager::PlaySoundAt(const Vector4& position, const Vector4& direction, std::int32_t soundId)
{
    requestPosition_ = position;
    requestDirection_ = direction;
    placedRequest_ = true;
    PlaySound(soundId);
    placedRequest_ = false;
}

// Returns the voice's slot, or -1 when effects are muted, the ID is unknown, the position is
// beyond the entry's maxDist or no sound could be made. The caller's volume factor is not stored,
// so it has to be passed again with each update.
std::int32_t GameSoundManager::StartVoice(const Vector4& position, const Vector4& direction, const Vector4& velocity,
                                          std::int32_t soundId, bool looping, float volumeFactor)
{
    if (effectsVolume_ == 0.0f)
        return -1;
    const SoundEntry* entry = FindSound(soundId);
    if (!entry || DistanceToListener(position) > entry->maxDist)
        return -1;
    RefHolder<Sound> sound = sounds_.CreateSound(entry->filename, true, looping, false, false, kGameSoundEffectGroup,
                                                 kGameSoundEffectCategory, false);
    if (!sound)
        return -1;
    PlaceVoice(*sound, position, direction, velocity);
    sound->SetVolume(entry->volume * effectsVolume_ * volumeFactor);
    sound->SetDistances(entry->minDist, entry->maxDist);
    sound->Play(false);

    // Takes the lowest free slot and grows the list only when none is free. Slots are emptied but
    // not erased, so the numbers held in handles keep pointing at the same place.
    std::size_t slot = 0;
    while (slot < voices_.size() && !IsVoiceFree(slot))
        ++slot;
    if (slot == voices_.size())
        voices_.emplace_back();
    voices_[slot] = {std::move(sound), entry->volume};
    return static_cast<std::int32_t>(slot);
}

// Returns the slot while the voice lives and -1 once it is gone; the caller stores that result in
// its handle.
std::int32_t GameSoundManager::UpdateVoice(const Vector4& position, const Vector4& direction, const Vector4& velocity,
                                           std::int32_t slot, std::int32_t soundId, float volumeFactor)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= voices_.size())
        return -1;
    const SoundEntry* entry = FindSound(soundId);
    if (!entry)
        return -1;
    // Out of range the voice is stopped for good. With a maxDist of 25 and a distance of 30 the
    // handle goes to -1, and UpdateLoopSound can start a new voice when the source is near again.
    if (DistanceToListener(position) > entry->maxDist)
    {
        StopVoiceSlot(slot);
        return -1;
    }
    Sound* sound = voices_[static_cast<std::size_t>(slot)].sound.Get();
    if (!sound || !sound->IsValid())
        return -1;
    PlaceVoice(*sound, position, direction, velocity);
    sound->SetVolume(effectsVolume_ * volumeFactor * entry->volume);
    return slot;
}

void GameSoundManager::PlaceVoice(Sound& sound, const Vector4& position, const Vector4& direction,
                                  const Vector4& velocity) const
{
    // Adds up to the scaled velocity relative to the listener, because UpdateListener stores its
    // term negated. With a multiplier of 0.5, a source at 20 and a listener at 12 give 10 - 6 = 4;
    // at equal velocities the result is 0.
    const Vector4 heard{velocityMultiplier_ * velocity.x + listenerVelocityTerm_.x,
                        velocityMultiplier_ * velocity.y + listenerVelocityTerm_.y,
                        velocityMultiplier_ * velocity.z + listenerVelocityTerm_.z, 0.0f};
    sound.Set3D(position, direction, heard, kGameSoundFullCone, kGameSoundFullCone);
}

void GameSoundManager::UpdateLoopSound(LoopSoundHandle& handle, const Vector4& position, const Vector4& direction,
                                       const Vector4& velocity, std::int32_t soundId, bool looping,
                                       float volumeFactor)
{
    // An ID of 0 or less leaves the handle as it is, so a voice already running is neither updated
    // nor stopped.
    if (soundId <= 0)
        return;
    if (handle.slot >= 0)
    {
        // A running voice goes by the ID it was started with, so a different soundId takes effect
        // only after the slot is lost. The frame that loses the voice does not restart it; the
        // next call may.
        handle.slot = UpdateVoice(position, direction, velocity, handle.slot, handle.soundId, volumeFactor);
        return;
    }
    handle.slot = StartVoice(position, direction, velocity, soundId, looping, volumeFactor);
    if (handle.slot >= 0)
        handle.soundId = soundId;
}

// Only follows a running voice and does not start one, so a sound that has ended stays ended.
void GameSoundManager::UpdateLoopHandle(LoopSoundHandle& handle, const Vector4& position, const Vector4& direction,
                                        const Vector4& velocity, float volumeFactor)
{
    if (handle.slot >= 0)
        handle.slot = UpdateVoice(position, direction, velocity, handle.slot, handle.soundId, volumeFactor);
}

void GameSoundManager::StopVoice(LoopSoundHandle& handle)
{
    if (handle.slot >= 0)
        StopVoiceSlot(handle.slot);
    // The slot may be given to another sound next, so a handle that kept its number would move or
    // stop a voice that is not its own.
    handle.slot = -1;
}

void GameSoundManager::StopVoiceSlot(std::int32_t slot)
{
    if (slot < 0 || static_cast<std::size_t>(slot) >= voices_.size())
        return;
    Voice& voice = voices_[static_cast<std::size_t>(slot)];
    if (!voice.sound)
        return;
    // Letting go of the sound is what marks the slot as free for StartVoice.
    voice.sound->Stop();
    voice.sound = RefHolder<Sound>();
}

bool GameSoundManager::IsVoiceFree(std::size_t slot) const
{
    const RefHolder<Sound>& sound = voices_[slot].sound;
    return !sound || !sound->IsValid();
}

// The slot keeps ownership, so the pointer is good only until the voice is stopped or replaced.
Sound* GameSoundManager::GetVoice(std::int32_t slot) const
{
    return slot >= 0 && static_cast<std::size_t>(slot) < voices_.size() ? voices_[static_cast<std::size_t>(slot)].sound.Get()
                                                                         : nullptr;
}

void GameSoundManager::PlayVoiceFile(const String& path)
{
    if (lectorVolume_ == 0.0f || path.IsEmpty())
        return;
    RefHolder<Sound> sound = sounds_.CreateSound(path, false, false, false, false, kGameSoundStreamedGroup,
                                                 kGameSoundEffectCategory, false);
    if (!sound)
        return;
    // No reference is kept after this method, so the volume is final once the line starts.
    sound->SetVolume(lectorVolume_);
    // The sound holds itself until it ends.
    sound->Play(true);
}

void GameSoundManager::PlayLector(std::int32_t lectorId)
{
    if (const SoundEntry* entry = PickEntry(lectorId, lectorList_))
        PlayVoiceFile(entry->filename);
}

void GameSoundManager::SetSoundVolume(std::int32_t soundId, float volume)
{
    if (SoundEntry* entry = ChooseSound(soundId))
        entry->volume = volume;
}

void GameSoundManager::UpdateListener(float dt, const Vector4& position, const Vector4& forward, const Vector4& up,
                                      const Vector4& velocity)
{
    if (!loaded_)
        return;
    // Negated and scaled here once per frame, so PlaceVoice only has to add it.
    listenerVelocityTerm_ = {-velocityMultiplier_ * velocity.x, -velocityMultiplier_ * velocity.y,
                             -velocityMultiplier_ * velocity.z, -velocityMultiplier_ * velocity.w};
    // The listener is reported without velocity of its own, as PlaceVoice already works its motion
    // into each voice.
    sounds_.SetListener(position, forward, up, Vector4{}, 1.0f);
    listenerPosition_ = position;
    sinceLastOneShot_ += dt;
    UpdateMusic(dt);
    if (mixer_)
        mixer_->Update(dt, effectsVolume_);
    ReleaseFinishedOneShots();
}

// Releases one-shots in two steps: the first call that finds a shot finished stamps the time, and
// a later one erases it when the keep time has passed. Until then PlaySound can restart it without
// making a new sound.
void GameSoundManager::ReleaseFinishedOneShots()
{
    const std::uint64_t now = clock_.Now();
    // Widened to 64 bits before the multiplication, so the tick count does not overflow 32 bits.
    // At 1000 ticks a second and a keep time of 10 s, a shot stamped at 4000 goes once the clock
    // passes 14000.
    const std::uint64_t keep = std::uint64_t{kOneShotKeepSeconds} * clock_.TicksPerSecond();
    std::erase_if(oneShots_, [&](OneShot& shot) {
        if (shot.sound->GetState() != Sound::kFinished)
            return false;
        // 0 stands for not yet seen finished, the value PlaySound gives to new and restarted
        // shots.
        if (shot.finishedAt == 0)
        {
            shot.finishedAt = now;
            return false;
        }
        return now - shot.finishedAt > keep;
    });
}

const SoundEntry* GameSoundManager::FindSound(std::int32_t soundId)
{
    return ChooseSound(soundId);
}

SoundEntry* GameSoundManager::ChooseSound(std::int32_t soundId)
{
    for (std::vector<SoundEntry>& set : soundSets_)
    {
        if (set[0].id != soundId)
            continue;
        // A set of three and a random value of 7 give index 1, the second variant; a single entry
        // uses up no random number. The pointer leads into soundSets_ and must not be kept past a
        // load or Clear.
        return set.size() == 1 ? &set[0] : &set[random_.Next() % set.size()];
    }
    return nullptr;
}

const SoundEntry* GameSoundManager::PickEntry(std::int32_t id, const std::vector<SoundEntry>& list)
{
    // These lists are flat, so entries that share an ID are gathered first and one is then drawn.
    // The result points into the list passed in and not into this local vector.
    std::vector<const SoundEntry*> found;
    for (const SoundEntry& entry : list)
    {
        if (entry.id == id)
            found.push_back(&entry);
    }
    if (found.empty())
        return nullptr;
    return found.size() == 1 ? found[0] : found[random_.Next() % found.size()];
}

// Measures to the position of the last UpdateListener call and ignores w.
float GameSoundManager::DistanceToListener(const Vector4& position) const
{
    const float dx = position.x - listenerPosition_.x;
    const float dy = position.y - listenerPosition_.y;
    const float dz = position.z - listenerPosition_.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}
