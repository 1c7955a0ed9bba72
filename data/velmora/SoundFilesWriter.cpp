/*
 * Runs the recipes of the catalogue's three tables and writes each result under its catalogue
 * name. The first failure ends the run, and files written before it stay in place.
 */
#include "SoundFilesWriter.h"

#include "OggVorbisEncoder.h"
#include "SoundCatalogue.h"
#include "WavFileWriter.h"

#include <cstdint>
#include <vector>

namespace
{
    bool WriteWav(const DemoSetFolder& folder, const char* fileName, SoundCatalogue::Recipe make)
    {
        // The whole file is built in memory first and handed over in a single write.
        const std::vector<std::uint8_t> bytes = WavFileWriter::Bytes(make());
        return folder.WriteBytes(fileName, bytes.data(), bytes.size());
    }
}

bool SoundFilesWriter::Write(const DemoSetFolder& folder)
{
    for (const SoundCatalogue::Effect& effect : SoundCatalogue::kEffects)
    {
        if (!WriteWav(folder, effect.fileName, effect.make))
            return false;
    }
    for (const SoundCatalogue::EngineSample& sample : SoundCatalogue::kEngineSamples)
    {
        if (!WriteWav(folder, sample.fileName, sample.make))
            return false;
    }
    for (const SoundCatalogue::Music& music : SoundCatalogue::kMusic)
    {
        // Music is encoded once per entry, not once per ID of its range.
        const std::vector<std::uint8_t> bytes = OggVorbisEncoder::Encode(music.make(), kMusicQuality);
        // No bytes from the encoder count as a failure, so no empty music file is written.
        if (bytes.empty() || !folder.WriteBytes(music.fileName, bytes.data(), bytes.size()))
            return false;
    }
    return true;
}
