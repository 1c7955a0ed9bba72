/*
 * Checks how the player's options go into a profile stream and come back, along with picture and
 * HUD values that live in other objects. A test makes a profile with WriteProfile, or element by
 * element with WriteProfileDocument, and reads it back through ReadProfile. Picture values pass
 * through the OptionValues and HUD values through the Player whose pointers the options were
 * given. Whether a language is stored or taken up depends on the list in the shared Localisation,
 * so each test installs its languages before it writes or reads.
 */
#include "support/GameDataFolderTest.h"
#include "support/LanFileWriter.h"
#include "support/ProfileDocumentWriter.h"
#include "support/RecordingPlayerHost.h"

#include "game/app/GameOptions.h"
#include "game/app/Localisation.h"
#include "game/app/OptionValues.h"
#include "game/world/Player.h"
#include "game/world/WorldObjects.h"

#include "core/HostNames.h"
#include "core/SystemInfo.h"
#include "vfs/DataFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{
    std::string ProfileText(MemoryStream& stream)
    {
        const auto* data = static_cast<const char*>(stream.GetData());
        return std::string(data, data + stream.Size());
    }

    class GameOptionsTest : public GameDataFolderTest
    {
    protected:
        // Localisation is shared by the whole process, so its list is emptied for the tests that
        // follow. This comes before the base class's TearDown because Languages still writes into
        // the data folder.
        void TearDown() override
        {
            Languages({});
            GameDataFolderTest::TearDown();
        }

        // The named languages installed, in that order.
        void Languages(const std::vector<std::string>& names)
        {
            // One name per line, in the order given; an empty list still writes the file, which is
            // how TearDown clears the languages.
            std::string order;
            for (const std::string& name : names)
            {
                Put("Localisation/" + name + "/Velmora.lan", LanFileWriter::Write({{"translateQuit", u"Quit"}}));
                order += name + "\n";
            }
            Put("Localisation/order.txt", order);
            Localisation::Instance().LoadOrder();
        }

        GameOptions options;
    };
}

TEST_F(GameOptionsTest, WritesTheProfileAndReadsItBack)
{
    Languages({"eng"});
    options.invert = 1;
    options.autoTargetting = 0;
    options.autoUp = false;
    options.sixAxisOn = true;
    options.mouseSensitivity = 0.75f;
    options.languageIndex = 3;
    const std::unique_ptr<MemoryStream> written = options.WriteProfile();
    ASSERT_NE(written, nullptr);
    const std::string text = ProfileText(*written);
    EXPECT_NE(text.find("type=\"CUST\""), std::string::npos);
    EXPECT_NE(text.find("author=\"Velmora\""), std::string::npos);
    EXPECT_NE(text.find("lastmodified=\"" + std::string(GetUserName().CStr()) + "\""), std::string::npos);
    // One language leaves nothing to choose: it is not stored.
    EXPECT_EQ(text.find("lang"), std::string::npos);

    GameOptions read;
    // The stream's owner is a temporary that lives until the end of this statement, so the raw
    // pointer is good for this call and no longer.
    read.ReadProfile(ProfileReadStream(*written).get(), PT_TML);
    EXPECT_EQ(read.invert, 1);
    EXPECT_EQ(read.autoTargetting, 0);
    EXPECT_FALSE(read.autoUp);
    EXPECT_TRUE(read.sixAxisOn);
    EXPECT_FLOAT_EQ(read.mouseSensitivity, 0.75f);
    // The 3 set before writing never reached the profile, and an absent language reads as -1, not
    // as 0 like the other missing options.
    EXPECT_EQ(read.languageIndex, -1);

    // Other formats change nothing.
    GameOptions untouched;
    untouched.ReadProfile(ProfileReadStream(*written).get(), PT_BINARY);
    untouched.ReadProfile(ProfileReadStream(*written).get(), PT_BML);
    // The profile holds invert as 1, so 0 here shows that neither call took it.
    EXPECT_EQ(untouched.invert, 0);
}

TEST_F(GameOptionsTest, TheLanguageIsKeptOnlyWithAChoiceAndTheSameSystemLanguage)
{
    const std::int32_t system = GetSystemInfo().GetLanguage();
    const auto stored = [&](std::int32_t currsyslang) {
        return WriteProfileDocument({[=](DataElement& data) {
            data.AddI32("lang", 1);
            data.AddI32("currsyslang", currsyslang);
        }});
    };
    Languages({"eng"});
    options.ReadProfile(ProfileReadStream(*stored(system)).get(), PT_TML);
    EXPECT_EQ(options.languageIndex, -1);

    Languages({"eng", "pol"});
    options.ReadProfile(ProfileReadStream(*stored(system)).get(), PT_TML);
    EXPECT_EQ(options.languageIndex, 1);
    // The read before left the index at 1, so a profile made under another system language resets
    // the choice instead of leaving it alone.
    options.ReadProfile(ProfileReadStream(*stored(system + 1)).get(), PT_TML);
    EXPECT_EQ(options.languageIndex, -1);

    options.languageIndex = 1;
    const std::string text = ProfileText(*options.WriteProfile());
    EXPECT_NE(text.find("lang=\"I32: 1\""), std::string::npos);
    EXPECT_NE(text.find("currsyslang=\"I32: " + std::to_string(system) + "\""), std::string::npos);
}

TEST_F(GameOptionsTest, MissingValuesReadAsZeroAndTheLastDataElementWins)
{
    Languages({"eng"});
    // Two data elements are written and they are not merged: the second has no invert, so the 1 in
    // the first is lost and invert reads as 0.
    options.ReadProfile(ProfileReadStream(*WriteProfileDocument({[](DataElement& data) { data.AddI32("invert", 1); },
                                             [](DataElement& data) { data.AddI32("autoUp", 1); }}))
                            .get(),
                        PT_TML);
    EXPECT_EQ(options.invert, 0);
    EXPECT_TRUE(options.autoUp);
    EXPECT_EQ(options.autoTargetting, 0);
    EXPECT_FLOAT_EQ(options.mouseSensitivity, 0.0f);
}

TEST_F(GameOptionsTest, PictureAndHudValuesAreKeptTheHudOnesAsSliderPositions)
{
    Languages({"eng"});
    OptionValues values;
    values.flare = 0.25f;
    values.cinema = {0.9f, 0.8f, 0.7f, 0.6f};
    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
    player.SetStereoSeparation(0.75f);
    options.SetOptionValues(&values);
    options.SetPlayer(&player);
    const std::unique_ptr<MemoryStream> written = options.WriteProfile();
    const std::string text = ProfileText(*written);
    // The player still has its starting HUD values, and each is stored as 0.5, the position that
    // the read below turns into distance 2.0, scale 1.15 and alpha 0.6. Stereo separation and
    // flare are stored as they are.
    for (const char* stored : {"hudd=\"FLT: 0.500000\"", "huds=\"FLT: 0.500000\"", "huda=\"FLT: 0.500000\"",
                               "stereoseparation=\"FLT: 0.750000\"", "flare=\"FLT: 0.250000\""})
        EXPECT_NE(text.find(stored), std::string::npos) << stored;

    OptionValues read;
    Player reader{host, world};
    reader.SetHudDistance(3.0f);
    reader.SetHudScale(0.4f);
    reader.SetHudAlpha(1.0f);
    options.SetOptionValues(&read);
    options.SetPlayer(&reader);
    options.ReadProfile(ProfileReadStream(*written).get(), PT_TML);
    EXPECT_FLOAT_EQ(reader.GetHudDistance(), 2.0f);
    EXPECT_FLOAT_EQ(reader.GetHudScale(), 1.15f);
    EXPECT_FLOAT_EQ(reader.GetHudAlpha(), 0.6f);
    EXPECT_FLOAT_EQ(reader.GetStereoSeparation(), 0.75f);
    EXPECT_FLOAT_EQ(read.flare, 0.25f);
    EXPECT_FLOAT_EQ(read.cinema.x, 0.9f);
    EXPECT_FLOAT_EQ(read.cinema.w, 0.6f);

    // The defaults bring the HUD values back and leave the picture ones.
    reader.SetHudDistance(3.0f);
    options.ResetDefaults();
    EXPECT_FLOAT_EQ(reader.GetHudDistance(), 2.0f);
    EXPECT_FLOAT_EQ(reader.GetStereoSeparation(), 0.5f);
    EXPECT_FLOAT_EQ(read.flare, 0.25f);
    EXPECT_FLOAT_EQ(read.cinema.w, 0.6f);
    // The fixture's options outlive the local values and player, so both pointers are taken back
    // before those objects go.
    options.SetOptionValues(nullptr);
    options.SetPlayer(nullptr);
}

TEST_F(GameOptionsTest, MissingOrBrokenPictureValuesKeepTheCurrentOnes)
{
    Languages({"eng"});
    OptionValues values;
    values.flare = 0.75f;
    RecordingPlayerHost host;
    WorldObjects world;
    Player player{host, world};
    // Set away from the 1.15 of slider position 0.5, so finding 1.9 after the read shows that the
    // missing huds left the scale alone.
    player.SetHudScale(1.9f);
    options.SetOptionValues(&values);
    options.SetPlayer(&player);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    options.ReadProfile(ProfileReadStream(*WriteProfileDocument({[=](DataElement& data) {
                            data.AddFloat("hudd", 1.0f);
                            data.AddFloat("huda", nan);
                            data.AddFloat("flare", nan);
                            data.AddVector("cinema", Vec4Value{1.0f, nan, 1.0f, 1.0f});
                        }}))
                            .get(),
                        PT_TML);
    // Entries are judged one by one: hudd is read, with slider position 1.0 giving distance 3.0,
    // although its neighbours are NaN or missing. Those keep the current value, unlike options
    // such as invert, which read as 0 when missing.
    EXPECT_FLOAT_EQ(player.GetHudDistance(), 3.0f);
    EXPECT_FLOAT_EQ(player.GetHudScale(), 1.9f);
    EXPECT_FLOAT_EQ(player.GetHudAlpha(), Player::kDefaultHudAlpha);
    EXPECT_FLOAT_EQ(player.GetStereoSeparation(), Player::kDefaultStereoSeparation);
    EXPECT_FLOAT_EQ(values.flare, 0.75f);
    EXPECT_FLOAT_EQ(values.cinema.y, OptionValues::kDefaultCinema.y);
    options.SetOptionValues(nullptr);
    options.SetPlayer(nullptr);
}
