#include "sound/ShadowedSoundDecoder.h"

#include "vfs/ShadowedFile.h"

#include <utility>

namespace
{
constexpr const char* kFileKind = "Sound";

// The checks the sound makes before it plays: a decoder that opened the file
// but found no channels or rate has refused it as well.
bool Playable(const SoundDecoder& decoder)
{
    return decoder.IsOpen() && decoder.GetChannels() != 0 && decoder.GetSampleRate() != 0;
}

std::string RefusalOf(const FileSoundDecoder& decoder)
{
    if (!decoder.GetRefusal().empty())
        return decoder.GetRefusal();
    return decoder.IsOpen() ? "it names no channels or no sample rate" : ShadowedFile::kUnreadable;
}
} // namespace

ShadowedSoundDecoder::ShadowedSoundDecoder(ResourceManager& files, const String& path, const String& pack,
                                           MakeDecoder make)
    : files_(files), pack_(pack), make_(std::move(make))
{
    name_ = path;
    decoder_ = make_(FileSoundDecoder::Copy::kFound);
    // A decoder that is not open has settled: its file did not open, or its
    // header was read at once and refused.
    while (decoder_ && !decoder_->IsOpen())
        GiveWay();
}

void ShadowedSoundDecoder::GiveWay()
{
    const std::string why = RefusalOf(*decoder_);
    decoder_.reset();
    if (readingOwn_)
        return ShadowedFile::ReportRefusedOwn(files_, name_, kFileKind, why, kWithoutIt);
    readingOwn_ = true;
    if (ShadowedFile::ReportRefusedCopy(files_, name_, pack_, kFileKind, why, kWithoutIt))
        decoder_ = make_(FileSoundDecoder::Copy::kGamesOwn);
}

bool ShadowedSoundDecoder::Prepare()
{
    while (decoder_)
    {
        if (!decoder_->Prepare())
            return false;
        if (Playable(*decoder_))
        {
            TakeFormat();
            return true;
        }
        GiveWay();
    }
    return true;
}

void ShadowedSoundDecoder::TakeFormat()
{
    channels_ = decoder_->GetChannels();
    sampleRate_ = decoder_->GetSampleRate();
    bits_ = decoder_->GetBits();
    totalFrames_ = decoder_->GetTotalFrames();
}

std::int32_t ShadowedSoundDecoder::Read(std::uint32_t firstFrame, void* buffer, std::uint32_t frames, bool loop)
{
    return decoder_ ? decoder_->Read(firstFrame, buffer, frames, loop) : -1;
}
