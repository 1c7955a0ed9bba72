// velmora-set <folder> <font folder>: writes the game's demo set into the
// folder, which then is the game's root folder. Nothing is downloaded: the
// only outside material is the DejaVu fonts of the font folder. The output is
// the same, byte for byte, on every run.

#include "BootImageWriter.h"
#include "CampaignFileWriter.h"
#include "DemoSetFolder.h"
#include "DialogFilesWriter.h"
#include "EnglishTextsWriter.h"
#include "FontFilesWriter.h"
#include "GermanTextsWriter.h"
#include "HudTexturesWriter.h"
#include "IconFileWriter.h"
#include "InterfaceArtWriter.h"
#include "InterfaceFilesWriter.h"
#include "InterfaceQuadsWriter.h"
#include "LanguageFlagWriter.h"
#include "LocalisationTextsWriter.h"
#include "LogicDefinitionFilesWriter.h"
#include "MissionFilesWriter.h"
#include "MissionLogicWriter.h"
#include "ModelFilesWriter.h"
#include "ModelTexturesWriter.h"
#include "MovieFilesWriter.h"
#include "OnlineDefinitionsWriter.h"
#include "ParameterArtWriter.h"
#include "ParameterRecordsWriter.h"
#include "ParticleEffectsWriter.h"
#include "PortraitVideosWriter.h"
#include "ShapeFileWriter.h"
#include "SoundFilesWriter.h"
#include "SoundTableWriter.h"
#include "SplashBitmapWriter.h"
#include "StartupFilesWriter.h"
#include "StoryTextsWriter.h"
#include "SunFlareTextureWriter.h"
#include "VoiceFilesWriter.h"

#include "core/String.h"
#include "vfs/ResourceManager.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{
    // A step of the run. The name serves only the failure message, where it follows the word
    // "writing", so it is worded to fit there: "writing splash failed". The function is a plain
    // pointer, which a static Write method matches; a new kind of file therefore needs such a
    // method and a row in the table below.
    struct SetWriter
    {
        const char* name;
        bool (*write)(const DemoSetFolder& folder);
    };

    // In writing order; each writer makes one kind of the game's files.
    constexpr SetWriter kWriters[] = {
        {"start-up files", &StartupFilesWriter::Write},
        {"splash", &SplashBitmapWriter::Write},
        {"boot image", &BootImageWriter::Write},
        {"icon", &IconFileWriter::Write},
        {"fonts", &FontFilesWriter::Write},
        {"localisation texts", &LocalisationTextsWriter::Write},
        {"online definitions", &OnlineDefinitionsWriter::Write},
        {"sound table", &SoundTableWriter::Write},
        {"sounds", &SoundFilesWriter::Write},
        {"Parameters/Parameters1.bml", ParameterRecordsWriter::Write},
        {"Parameters/Campaign1.bml", CampaignFileWriter::Write},
        {"Parameters/xpack0.bml and Parameters/xpack1.bml", MissionFilesWriter::Write},
        {"Logic/Logic30.lgc and Logic/Logic1.lgc", MissionLogicWriter::Write},
        {"the logic editor's definitions", LogicDefinitionFilesWriter::Write},
        {"Localisation/Velmora.dat and the subtitle timings", DialogFilesWriter::Write},
        {"Localisation/eng/Velmora3.lan", StoryTextsWriter::Write},
        {"the radio's voices", VoiceFilesWriter::Write},
        {"the transmissions' portrait videos", PortraitVideosWriter::Write},
        {"the intro and cutscene movies", MovieFilesWriter::Write},
        {"models and their animations", ModelFilesWriter::Write},
        {"Models/Carrier.PHR", ShapeFileWriter::Write},
        {"model textures", ModelTexturesWriter::Write},
        {"HUD textures", HudTexturesWriter::Write},
        {"particle effects", ParticleEffectsWriter::Write},
        {"Textures/Sky/DefaultFlare.dds", SunFlareTextureWriter::Write},
        {"interface files", InterfaceFilesWriter::Write},
        {"interface art", InterfaceArtWriter::Write},
        {"the parameter file's menu art", ParameterArtWriter::Write},
        {"interface quads", InterfaceQuadsWriter::Write},
        {"English texts", EnglishTextsWriter::Write},
        {"German texts", GermanTextsWriter::Write},
        {"language flags", LanguageFlagWriter::Write},
    };
}

// Prepares the root folder, then runs the table's writers from top to bottom. The exit code is 0
// when every writer succeeded, 1 when one failed and 2 when the command line is wrong.
int main(int argc, char** argv)
{
    // The count includes the program's own name, so 3 means exactly two arguments. Nothing has
    // been created yet when this check fails.
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: velmora-set <folder> <font folder>\n");
        return 2;
    }
    // The root is made absolute, so that it names the same place whatever the working directory is
    // later; the font folder is passed on as it was given. All writers share this one object and
    // get it as const.
    const DemoSetFolder folder(std::filesystem::absolute(argv[1]), argv[2]);
    std::error_code error;
    // Comes before the writers, which need the folder to exist. Missing parent folders are made
    // too, and a folder that is already there is no error. With the error_code argument a file
    // system failure does not throw.
    std::filesystem::create_directories(folder.Root(), error);
    // The engine's writers name their files relative to the root folder,
    // as the game reads them.
    GetResourceManager().SetRootFolder(String(folder.Root().string().c_str()));
    // The root folder above must be set before this loop: the start-up files are the first row,
    // and their writer ignores the folder it is given and relies on the resource manager alone.
    for (const SetWriter& writer : kWriters)
    {
        if (!writer.write(folder))
        {
            // The first failure ends the run, and the later writers are not called. Files written
            // up to then stay in the folder, so a set is complete only when the exit code is 0.
            std::fprintf(stderr, "velmora-set: writing %s failed\n", writer.name);
            return 1;
        }
    }
    return 0;
}
