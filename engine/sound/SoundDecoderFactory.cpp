/*
 * Picks a decoder by the path's extension and returns it only if it could open its source. The
 * choice is first wrapped in a function, which is called here for a file no pack manifest is found
 * for, or handed to a ShadowedSoundDecoder together with the pack.
 */
#include "sound/SoundDecoderFactory.h"

#include "sound/Mp3Decoder.h"
#include "sound/OggVorbisDecoder.h"
#include "sound/ShadowedSoundDecoder.h"
#include "sound/UserStreamDecoder.h"
#include "sound/WavDecoder.h"

#include "vfs/Path.h"
#include "vfs/ResourceManager.h"

std::unique_ptr<SoundDecoder> CreateSoundDecoder(const String& path, bool looping, bool keepInMemory)
{
    // Recordings name their extension in capitals as often as not.
    const String extension = Path::Lowered(Path::GetExtension(path));
    // Takes the copy to read as its argument, so the same recipe serves whichever copy is asked
    // for. The lambdas capture by value and stay usable after this call returns.
    ShadowedSoundDecoder::MakeDecoder make;
    if (extension == String("wav"))
        make = [path, keepInMemory](FileSoundDecoder::Copy copy) {
            return std::make_unique<WavDecoder>(path, keepInMemory, copy);
        };
    else if (extension == String("ogg"))
        make = [path, keepInMemory](FileSoundDecoder::Copy copy) {
            return std::make_unique<OggVorbisDecoder>(path, keepInMemory, copy);
        };
    else if (extension == String("mp3"))
        make = [path, looping, keepInMemory](FileSoundDecoder::Copy copy) {
            return std::make_unique<Mp3Decoder>(path, looping, keepInMemory, copy);
        };
    else
        return nullptr;
    ResourceManager& files = GetResourceManager();
    const String pack = files.FindPackManifestOf(Path::Normalized(path));
    std::unique_ptr<SoundDecoder> decoder;
    if (pack.IsEmpty())
        decoder = make(FileSoundDecoder::Copy::kFound);
    else
        decoder = std::make_unique<ShadowedSoundDecoder>(files, path, pack, std::move(make));
    // Callers need to test for null only, not for a decoder without a source.
    if (!decoder->IsOpen())
        decoder.reset();
    return decoder;
}

std::unique_ptr<SoundDecoder> CreateUserStreamDecoder(std::uint32_t formatCode, std::uint32_t sampleRate,
                                                      std::uint32_t)
{
    return std::make_unique<UserStreamDecoder>(formatCode, sampleRate);
}
