/*
 * Wraps a user-stream sound of the sound manager in the VideoSound interface: the create function
 * asks the manager for the sound, and the wrapper then keeps a reference to it, sending its writes
 * through the manager and its other calls straight to the sound.
 */
#include "VideoRenderer/VideoSound.h"

#include "sound/SoundManager.h"

namespace
{
// A user stream queues two buffers ahead.
constexpr std::uint32_t kQueueDepth = 2;

class UserStreamVideoSound final : public VideoSound
{
public:
    explicit UserStreamVideoSound(RefHolder<Sound> sound) : sound_(std::move(sound)) {}

    bool Write(const void* data, std::uint32_t bytes) override
    {
        return GetSoundManager()->WriteUserStream(sound_, data, bytes);
    }
    void Play() override { sound_->Play(false); }
    void Pause() override { sound_->Pause(); }
    std::int32_t GetState() override { return sound_->GetState(); }
    bool NeedsData() override { return sound_->NeedsData(); }
    void SetVolume(float volume) override { sound_->SetVolume(volume); }

private:
    RefHolder<Sound> sound_;
};
} // namespace

std::unique_ptr<VideoSound> CreateUserStreamVideoSound(std::uint32_t sampleRate, std::uint32_t formatCode)
{
    RefHolder<Sound> sound =
        GetSoundManager()->CreateUserStreamSound(sampleRate, kQueueDepth, formatCode, false, false, 0, 0);
    // Tested before wrapping, since the wrapper's methods use sound_ with no null check of their
    // own.
    if (!sound)
        return nullptr;
    return std::make_unique<UserStreamVideoSound>(std::move(sound));
}
