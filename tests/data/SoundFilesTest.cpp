#include "support/VelmoraSetTest.h"

#include "game/app/GameSoundManager.h"
#include "game/app/MusicChoice.h"

#include "core/DataDocument.h"
#include "core/DataElement.h"
#include "core/ElementAttributes.h"
#include "core/RuntimeRandom.h"
#include "core/SystemInfo.h"
#include "sound/SoundClock.h"
#include "sound/SoundDecoder.h"
#include "sound/SoundDecoderFactory.h"
#include "sound/SoundFileCache.h"
#include "sound/SoundManager.h"
#include "vfs/DataFormat.h"
#include "vfs/DocumentFactory.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
    class SoundFilesTest : public VelmoraSetTest
    {
    protected:
        void SetUp() override
        {
            VelmoraSetTest::SetUp();
            // As the application's start does: room in the file table for
            // the decoders' reads.
            GetSystemInfo().Detect(0);
            table = LoadDocument(String("Parameters/sounds.bml"), PT_BML);
            ASSERT_NE(table, nullptr);
        }
        void TearDown() override
        {
            ClearSoundFiles();
            VelmoraSetTest::TearDown();
        }

        // The elements under the table's top element, as the game walks them.
        std::vector<const DataElement*> Elements() const
        {
            std::vector<const DataElement*> elements;
            const DataNode* header = table->GetFirstChildOfType(DataNodeType::kHeader);
            const DataNode* top = header ? header->GetFirstChildOfType(DataNodeType::kElement) : nullptr;
            for (DataNode* node = top ? top->GetFirstChildOfType(DataNodeType::kElement) : nullptr; node;
                 node = node->GetNextSiblingOfType(DataNodeType::kElement))
                elements.push_back(node->AsElement());
            return elements;
        }

        std::unique_ptr<DataDocument> table;
    };
}

// The game reads the table: the engine package it selects is there with
// its samples, and the menu's music and both sets of flight tracks the game
// picks from have files.
TEST_F(SoundFilesTest, TheGameFindsTheEngineAndEveryMusicIdItPlays)
{
    RuntimeRandom random;
    GameSoundManager sounds(*GetSoundManager(), GetResourceManager(), GetSoundClock(), random);
    sounds.ParseSounds(*table);
    const EngineSoundMixer::Package* engine = sounds.GetEngineMixer()->FindPackage(0);
    ASSERT_NE(engine, nullptr);
    ASSERT_EQ(engine->channels.size(), 1u);
    EXPECT_EQ(engine->channels[0].samples.size(), 2u);

    std::set<std::int32_t> music;
    for (const DataElement* element : Elements())
    {
        if (std::strcmp(element->GetName().CStr(), "MUSIC") == 0)
            music.insert(ElementAttributes(element).GetInt("ID"));
    }
    std::set<std::int32_t> wanted{kMenuMusicId};
    for (std::int32_t track = 0; track < 8; ++track)
    {
        wanted.insert(1 + track);
        wanted.insert(11 + track);
    }
    EXPECT_EQ(music, wanted);
}

// Every file the table names opens through the engine's decoders: mono
// 16-bit sound of some length.
TEST_F(SoundFilesTest, EverySoundTheTableNamesDecodes)
{
    std::set<std::string> files;
    for (const DataElement* element : Elements())
    {
        if (const char* name = ElementAttributes(element).GetString("filename"))
            files.insert(name);
    }
    ASSERT_FALSE(files.empty());
    for (const std::string& name : files)
    {
        std::unique_ptr<SoundDecoder> decoder = CreateSoundDecoder(String(name.c_str()), false, false);
        while (decoder && !decoder->Prepare())
            GetSoundClock().Pause(0);
        ASSERT_TRUE(decoder && decoder->IsOpen()) << name;
        EXPECT_EQ(decoder->GetChannels(), 1u) << name;
        EXPECT_EQ(decoder->GetBits(), 16u) << name;
        EXPECT_GT(decoder->GetTotalFrames(), decoder->GetSampleRate() / 50) << name;
    }
}
