/*
 * Runs one loader for each kind of game file against a game folder that holds the files only
 * inside a pack, and expects each load to succeed. Kinds() is the shared table: SetUp copies its
 * set files to a working folder, packs them and registers the pack, and the test then calls each
 * entry's loader with the path as listed and again in upper case with backslashes. TearDown
 * unregisters the packs, because the resource manager is shared beyond this fixture.
 */
#include "support/VelmoraSetTest.h"

#include "ModPack.h"
#include "SpecialFolderSandbox.h"

#include "game/interface/TranslationTable.h"
#include "game/world/ParameterDatabase.h"

#include "core/MemoryStream.h"
#include "core/XmlNode.h"
#include "dal/DAL_FileData.h"
#include "particles/ParticleStreamReader.h"
#include "script/ScriptXml.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundDecoderFactory.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"
#include "vfs/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace
{
    // The game folder holds nothing but one pack, made with the modder's
    // tool from files of the demo set and a state machine file: what a file
    // kind's loader gets, it got from the pack.
    class ModPackFileKindsTest : public VelmoraSetTest
    {
    protected:
        static constexpr const char* kScriptFile = "Scripts/Wingman.smt";

        // The loose files go under "files" and the pack under "game", and only the second becomes
        // the root folder. A loader therefore finds no loose copy there to fall back on when the
        // lookup in the pack fails.
        void SetUp() override
        {
            namespace fs = std::filesystem;
            const fs::path files(sandbox_.PathOf("files"));
            for (const Kind& kind : Kinds())
            {
                // The script entry has nothing to copy; its file is written after the loop.
                if (kind.setFile == nullptr)
                    continue;
                // copy_file does not create missing folders, so the parent has to exist first.
                fs::create_directories((files / kind.setFile).parent_path());
                fs::copy_file(Root() + kind.setFile, files / kind.setFile);
            }
            fs::create_directories(files / "Scripts");
            // The temporary stream is closed at the end of this statement, so the text is complete
            // on disk before the pack is made.
            std::ofstream(files / kScriptFile) << "<?xml version=\"1.0\" encoding=\"ISO-8859-2\" standalone=\"yes\"?>\n"
                                                  "<SCRIPT type=\"StateMachine\"><STATE name=\"Idle\"/></SCRIPT>\n";
            // Ends with a slash because the pack's name is appended to it directly.
            const std::string game = sandbox_.PathOf("game/");
            std::string error;
            ASSERT_TRUE(ModPack::Write(files, game + "kinds.mod", 0, true, error)) << error;
            // The root has to be set before LoadRootPacks, which takes its packs from there.
            GetResourceManager().SetRootFolder(String(game.c_str()));
            GetResourceManager().LoadRootPacks();
            ASSERT_EQ(GetResourceManager().GetPackCount(), 1u);
        }

        void TearDown() override
        {
            ResourceManager& files = GetResourceManager();
            // Taking the first pack each time keeps the index valid while the list shrinks.
            while (files.GetPackCount() > 0)
                files.UnregisterPack(files.GetPack(0));
            VelmoraSetTest::TearDown();
        }

        struct Kind
        {
            const char* name;
            // Copied from the set into the pack; null for the script file.
            const char* setFile;
            // As the game's code spells the path.
            const char* asked;
            // The loader of the kind, as the game runs it.
            std::function<bool(const String&)> load;
        };

        // Both SetUp and the test call this, so a kind added here is packed and loaded without
        // further changes, provided its setFile exists in the demo set.
        static std::vector<Kind> Kinds()
        {
            const auto document = [](const String& path) { return LoadDocument(path, PT_UNKNOWN) != nullptr; };
            // Getting a decoder is not enough: it must also report its file as open.
            const auto decoder = [](const String& path) {
                const std::unique_ptr<SoundDecoder> sound = CreateSoundDecoder(path, false, false);
                return sound && sound->IsOpen();
            };
            // The particle effect is packed from explosion_ship.prt but asked for as
            // Explosion_Ship.prt, so its lookup crosses case even with the path as listed.
            return {
                {"texture", "Textures/Ships/Carrier.dds", "Textures/Ships/Carrier.dds",
                 [](const String& path) { return DAL_FileData().Load(path); }},
                {"model", "Models/Carrier.mod", "Models/Carrier.mod", document},
                {"animation", "Models/Carrier.ani", "Models/Carrier.ani",
                 [](const String& path) { return OpenDataReader(path, PT_UNKNOWN) != nullptr; }},
                {"particle effect", "Particles/explosion_ship.prt", "Particles/Explosion_Ship.prt",
                 [](const String& path) { return ParticleStreamReader().Open(path); }},
                {"sound", "Sounds/Laser.wav", "Sounds/Laser.wav", decoder},
                {"music", "Music/Menu.ogg", "Music/Menu.ogg", decoder},
                {"video", "Videos/Dialogs/D_1.ogv", "Videos/Dialogs/D_1.ogv",
                 [](const String& path) {
                     // Only the opening is tested; the stream is released when the lambda returns.
                     std::unique_ptr<Stream> stream;
                     std::int32_t format = PT_NOTNEEDED;
                     return GetResourceManager().Open(path, OpenMode::kReadAsync, stream, format);
                 }},
                {"font", "Fonts/C4.otf", "Fonts/C4.otf", [](const String& path) { return WholeFile().Load(path); }},
                {"translation", "Localisation/eng/Velmora.lan", "Localisation/eng/Velmora.lan",
                 [](const String& path) { return TranslationTable().LoadLan(path); }},
                {"parameter", "Parameters/Parameters1.bml", "Parameters/Parameters1.bml",
                 [](const String& path) {
                     // Success is judged by the records themselves: a database left without ships
                     // counts as a failed load.
                     ParameterDatabase parameters;
                     parameters.ReadRecords(path.CStr());
                     return !parameters.GetShips().empty();
                 }},
                {"mission logic", "Logic/Logic1.lgc", "Logic/Logic1.lgc",
                 [](const String& path) { return GetResourceManager().ReadWholeFile(path) != nullptr; }},
                {"script", nullptr, kScriptFile,
                 [](const String& path) { return ScriptXml::ReadFile(path.CStr(), PT_TML) != nullptr; }},
                {"interface layout", "Parameters/Interface1.bml", "Parameters/Interface1.bml", document},
            };
        }

        SpecialFolderSandbox sandbox_;
    };
}

TEST_F(ModPackFileKindsTest, EveryKindOfFileTheGameOpensComesFromAPackWhateverTheCaseOfItsPath)
{
    for (const Kind& kind : Kinds())
    {
        const std::string asked = kind.asked;
        // Aliases are kept in lower case; the game and a modder's vfs.ini
        // spell paths in any case, and with either separator.
        std::string shouted = asked;
        // Changes ASCII letters and slashes only: "Sounds/Laser.wav" becomes "SOUNDS\LASER.WAV".
        for (char& c : shouted)
            c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c == '/' ? '\\' : c;
        for (const std::string& path : {asked, shouted})
            EXPECT_TRUE(kind.load(String(path.c_str()))) << kind.name << ": " << path;
    }
}
