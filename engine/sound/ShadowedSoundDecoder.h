#pragma once

#include "sound/FileSoundDecoder.h"

#include "core/String.h"

#include <functional>
#include <memory>

class ResourceManager;

// A sound file a mod's pack stands in for. The pack's copy is played unless
// its decoder refuses it as it opens it (cut off, of another kind, not
// readable); then the game's own file is played in its place, and the
// refused copy is named once with its pack for the player to be told of.
// Without a file of its own the sound stays silent.
class ShadowedSoundDecoder final : public SoundDecoder
{
public:
    using MakeDecoder = std::function<std::unique_ptr<FileSoundDecoder>(FileSoundDecoder::Copy copy)>;

    // What the line says the game does without the file.
    static constexpr const char* kWithoutIt = "the sound stays silent";

    ShadowedSoundDecoder(ResourceManager& files, const String& path, const String& pack, MakeDecoder make);

    std::int32_t Read(std::uint32_t firstFrame, void* buffer, std::uint32_t frames, bool loop) override;
    bool IsOpen() const override { return decoder_ && decoder_->IsOpen(); }
    bool Prepare() override;

private:
    // The copy read now, ready and refused, gives way: the pack's to the
    // game's own, the game's own to none.
    void GiveWay();
    void TakeFormat();

    ResourceManager& files_;
    String pack_;
    MakeDecoder make_;
    std::unique_ptr<FileSoundDecoder> decoder_;
    bool readingOwn_ = false;
};
