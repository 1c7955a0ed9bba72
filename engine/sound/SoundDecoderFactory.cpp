#include "sound/SoundDecoderFactory.h"

#include "sound/Mp3Decoder.h"
#include "sound/OggVorbisDecoder.h"
#include "sound/UserStreamDecoder.h"
#include "sound/WavDecoder.h"

#include "vfs/Path.h"

std::unique_ptr<SoundDecoder> CreateSoundDecoder(const String& path, bool looping, bool keepInMemory)
{
    // Recordings name their extension in capitals as often as not.
    const String extension = Path::Lowered(Path::GetExtension(path));
    std::unique_ptr<SoundDecoder> decoder;
    if (extension == String("wav"))
        decoder = std::make_unique<WavDecoder>(path, keepInMemory);
    else if (extension == String("ogg"))
        decoder = std::make_unique<OggVorbisDecoder>(path, keepInMemory);
    else if (extension == String("mp3"))
        decoder = std::make_unique<Mp3Decoder>(path, looping, keepInMemory);
    if (decoder && !decoder->IsOpen())
        decoder.reset();
    return decoder;
}

std::unique_ptr<SoundDecoder> CreateUserStreamDecoder(std::uint32_t formatCode, std::uint32_t sampleRate,
                                                      std::uint32_t)
{
    return std::make_unique<UserStreamDecoder>(formatCode, sampleRate);
}
