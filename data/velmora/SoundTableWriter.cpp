/*
 * Writes the sound table as one nested document: a root element with the settings, the effects,
 * the music and the engine's mixer inside. IDs and file names come from SoundCatalogue, which
 * SoundFilesWriter also reads, so an entry added there reaches both. WriteElement wraps a callback
 * in the opening and closing of an element, so the nesting of the calls is the nesting of the
 * document.
 */
#include "SoundTableWriter.h"

#include "DocumentFileWriter.h"
#include "SoundCatalogue.h"

#include "core/DataWriter.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <cstdint>
#include <memory>

namespace
{
    // Documents carry a non-zero maker certificate; the set has none of its own.

    // An element of the table with the attributes the body writes.
    template <typename Body>
    void WriteElement(DataWriter& writer, const char* name, Body body)
    {
        writer.BeginElement(name);
        writer.PushDepth();
        // The body runs here, before the element is closed, so its attributes and child elements
        // land inside. It is not kept, which lets the callers capture locals by reference.
        body();
        writer.EndElement();
    }

    void WriteEngine(DataWriter& writer)
    {
        // Package, channel and samples are written side by side, not nested; the ID fields tie
        // them together.
        WriteElement(writer, "ENGINE_PACKAGE", [&] {
            writer.WriteI32("ID", SoundCatalogue::kEnginePackage);
            writer.WriteI32("MAX_RPM", SoundCatalogue::kEngineMaxRpm);
        });
        // The one channel sounds the same whether the RPM falls or rises.
        WriteElement(writer, "ENGINE_CHANNELS", [&] {
            writer.WriteI32("ID_PACKAGE", SoundCatalogue::kEnginePackage);
            writer.WriteI32("ID", SoundCatalogue::kEngineChannel);
            writer.WriteFloat("FIRST_VOLUME_CTR_POINT", 1.0f);
            writer.WriteFloat("SECOND_VOLUME_CTR_POINT", 1.0f);
        });
        // Sample IDs follow the order of the table, the low band 1 and the high band 2, so
        // reordering the table renumbers them.
        std::int32_t id = 1;
        for (const SoundCatalogue::EngineSample& sample : SoundCatalogue::kEngineSamples)
        {
            WriteElement(writer, "ENGINE_SAMPLES", [&] {
                writer.WriteI32("ID_PACKAGE", SoundCatalogue::kEnginePackage);
                writer.WriteI32("ID_CHANNEL", SoundCatalogue::kEngineChannel);
                writer.WriteI32("ID", id++);
                writer.WriteString("filename", sample.fileName);
                writer.WriteFloat("vol", sample.volume);
                writer.WriteI32("START_RPM", sample.startRpm);
                writer.WriteI32("END_RPM", sample.endRpm);
                // Fade lengths are in RPM: the low band ends at 3500 with a fade of 1000, so it
                // starts to fade at 2500, just where the high band starts to fade in.
                writer.WriteI32("FADE_IN_LEN", sample.fadeIn);
                writer.WriteI32("FADE_OUT_LEN", sample.fadeOut);
                writer.WriteI32("AUTO_PITCH_REF", sample.pitchRpm);
                writer.WriteI32("AUTO_PITCH_REF_OFF", 0);
            });
        }
    }
}

// The folder goes unused, as the engine's writer opens the file by its own name.
bool SoundTableWriter::Write(const DemoSetFolder&)
{
    const std::unique_ptr<DataWriter> writer = OpenDataWriter(String(kFileName), PT_BML);
    // The null test comes first, so BeginDocument is called only on a writer that was opened.
    if (!writer || writer->BeginDocument("PARA", DocumentHeader::kSetCertificate, "Velmora", "Velmora", 1, 1, 42) == 0)
        return false;
    WriteElement(*writer, "SOUNDS", [&] {
        WriteElement(*writer, "SETTINGS", [&] { writer->WriteFloat("VelocityMultiplier", kVelocityMultiplier); });
        for (const SoundCatalogue::Effect& effect : SoundCatalogue::kEffects)
        {
            WriteElement(*writer, "SOUND", [&] {
                writer->WriteI32("ID", effect.id);
                writer->WriteString("filename", effect.fileName);
                // Distances go out as the catalogue keeps them, in tenths: the laser's 300 stands
                // for 30 world units.
                writer->WriteFloat("minDist", effect.minDist);
                writer->WriteFloat("maxDist", effect.maxDist);
                writer->WriteFloat("volume", effect.volume);
            });
        }
        for (const SoundCatalogue::Music& music : SoundCatalogue::kMusic)
        {
            // The range includes its last ID, so 1..8 gives eight elements that name the same
            // file.
            for (std::int32_t id = music.firstId; id <= music.lastId; ++id)
            {
                WriteElement(*writer, "MUSIC", [&] {
                    writer->WriteI32("ID", id);
                    writer->WriteString("filename", music.fileName);
                });
            }
        }
        WriteEngine(*writer);
    });
    // A failed close fails the whole write, even if every element went through.
    return writer->Close(true) != 0;
}
