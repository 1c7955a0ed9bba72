/*
 * Checks how GameOptions writes its values to a profile document and takes them back. A test sets
 * fields, or hands over an OptionValues through SetOptionValues, calls WriteProfile, and looks at
 * the text or feeds the bytes to ReadProfile; other tests build a document by hand to leave values
 * out or spoil them. The installed languages come from the shared Localisation instance, so a test
 * calls Languages before it writes or reads.
 */
#include "support/GameDataFolderTest.h"
#include "support/LanFileWriter.h"
#include "support/ProfileDocumentWriter.h"

#include "game/app/GameOptions.h"
#include "game/app/Localisation.h"
#include "game/app/OptionValues.h"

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
        // The length comes from the stream's size, as the data is not taken to end in a zero.
        const auto* data = static_cast<const char*>(stream.GetData());
        return std::string(data, data + stream.Size());
    }

    class GameOptionsTest : public GameDataFolderTest
    {
    protected:
        void TearDown() override
        {
            // Localisation outlives the test, so an empty order is loaded to keep these languages
            // out of the next one. It goes before the base TearDown because it still writes files.
            Languages({});
            GameDataFolderTest::TearDown();
        }

        // The named languages installed, in that order.
        void Languages(const std::vector<std::string>& names)
        {
            std::string order;
            for (const std::string& name : names)
            {
                Put("Localisation/" + name + "/Velmora.lan", LanFileWriter::Write({{"translateQuit", u"Quit"}}));
                order += name + "\n";
            }
            Put("Localisation/order.txt", order);
            // The order file is read here and not when it is put, so without this call
            // Localisation would go on with the list it had.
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
    // An index that differs from the -1 expected after reading, which shows that the language was
    // neither stored nor carried over.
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
    read.ReadProfile(ProfileReadStream(*written).get(), PT_TML);
    EXPECT_EQ(read.invert, 1);
    EXPECT_EQ(read.autoTargetting, 0);
    EXPECT_FALSE(read.autoUp);
    EXPECT_TRUE(read.sixAxisOn);
    EXPECT_FLOAT_EQ(read.mouseSensitivity, 0.75f);
    EXPECT_EQ(read.languageIndex, -1);

    // Other formats change nothing.
    GameOptions untouched;
    // The same bytes as above, so the format argument alone makes ReadProfile leave the options as
    // they were.
    untouched.ReadProfile(ProfileReadStream(*written).get(), PT_BINARY);
    untouched.ReadProfile(ProfileReadStream(*written).get(), PT_BML);
    EXPECT_EQ(untouched.invert, 0);
}

TEST_F(GameOptionsTest, TheLanguageIsKeptOnlyWithAChoiceAndTheSameSystemLanguage)
{
    // The stored language counts only while currsyslang equals this value; system + 1 below plays
    // a machine whose language has changed since.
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

    // With two languages installed the same document now gives index 1, which is "pol" in the
    // order file.
    Languages({"eng", "pol"});
    options.ReadProfile(ProfileReadStream(*stored(system)).get(), PT_TML);
    EXPECT_EQ(options.languageIndex, 1);
    options.ReadProfile(ProfileReadStream(*stored(system + 1)).get(), PT_TML);
    // The index was 1 from the read before, so a mismatch resets it to -1 and does not merely skip
    // the stored value.
    EXPECT_EQ(options.languageIndex, -1);

    options.languageIndex = 1;
    const std::string text = ProfileText(*options.WriteProfile());
    EXPECT_NE(text.find("lang=\"I32: 1\""), std::string::npos);
    EXPECT_NE(text.find("currsyslang=\"I32: " + std::to_string(system) + "\""), std::string::npos);
}

TEST_F(GameOptionsTest, MissingValuesReadAsZeroAndTheLastDataElementWins)
{
    Languages({"eng"});
    options.ReadProfile(ProfileReadStream(*WriteProfileDocument({[](DataElement& data) { data.AddI32("invert", 1); },
                                             [](DataElement& data) { data.AddI32("autoUp", 1); }}))
                            .get(),
                        PT_TML);
    // invert was stored in the first data element alone. The last element replaces it as a whole
    // and has no invert, so the result is 0 and not 1.
    EXPECT_EQ(options.invert, 0);
    EXPECT_TRUE(options.autoUp);
    EXPECT_EQ(options.autoTargetting, 0);
    EXPECT_FLOAT_EQ(options.mouseSensitivity, 0.0f);
}

TEST_F(GameOptionsTest, PictureAndHudValuesAreKeptTheHudOnesAsSliderPositions)
{
    Languages({"eng"});
    OptionValues values;
    values.stereoSeparation = 0.75f;
    values.flare = 0.25f;
    values.cinema = {0.9f, 0.8f, 0.7f, 0.6f};
    // The options keep this pointer: WriteProfile takes the picture and HUD values from the struct
    // and ReadProfile stores into it.
    options.SetOptionValues(&values);
    const std::unique_ptr<MemoryStream> written = options.WriteProfile();
    const std::string text = ProfileText(*written);
    // The HUD fields were left at their defaults and each of them is stored as position 0.5, while
    // stereoSeparation and flare are stored as they are.
    for (const char* stored : {"hudd=\"FLT: 0.500000\"", "huds=\"FLT: 0.500000\"", "huda=\"FLT: 0.500000\"",
                               "stereoseparation=\"FLT: 0.750000\"", "flare=\"FLT: 0.250000\""})
        EXPECT_NE(text.find(stored), std::string::npos) << stored;

    OptionValues read;
    // Values away from the expected ones, so the checks below can pass only if the read has
    // replaced them. Position 0.5 comes back as distance 2.0, scale 1.15 and alpha 0.6.
    read.hudDistance = 3.0f;
    read.hudScale = 0.4f;
    read.hudAlpha = 1.0f;
    options.SetOptionValues(&read);
    options.ReadProfile(ProfileReadStream(*written).get(), PT_TML);
    EXPECT_FLOAT_EQ(read.hudDistance, 2.0f);
    EXPECT_FLOAT_EQ(read.hudScale, 1.15f);
    EXPECT_FLOAT_EQ(read.hudAlpha, 0.6f);
    EXPECT_FLOAT_EQ(read.stereoSeparation, 0.75f);
    EXPECT_FLOAT_EQ(read.flare, 0.25f);
    EXPECT_FLOAT_EQ(read.cinema.x, 0.9f);
    EXPECT_FLOAT_EQ(read.cinema.w, 0.6f);

    options.ResetDefaults();
    EXPECT_FLOAT_EQ(read.hudDistance, 2.0f);
    EXPECT_FLOAT_EQ(read.stereoSeparation, 0.5f);
    EXPECT_FLOAT_EQ(read.flare, 0.25f);
    // The struct is a local and the fixture's options live longer, so the pointer is taken back
    // before it would dangle.
    options.SetOptionValues(nullptr);
}

TEST_F(GameOptionsTest, MissingOrBrokenPictureValuesKeepTheCurrentOnes)
{
    Languages({"eng"});
    OptionValues values;
    values.hudScale = 1.9f;
    values.flare = 0.75f;
    options.SetOptionValues(&values);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    options.ReadProfile(ProfileReadStream(*WriteProfileDocument({[=](DataElement& data) {
                            data.AddFloat("hudd", 1.0f);
                            data.AddFloat("flare", nan);
                            data.AddVector("cinema", Vec4Value{1.0f, nan, 1.0f, 1.0f});
                        }}))
                            .get(),
                        PT_TML);
    // Position 1.0 reads as distance 3.0, where position 0.5 gave 2.0 in the test above.
    EXPECT_FLOAT_EQ(values.hudDistance, 3.0f);
    // huds is not in the document, so the scale set beforehand stays. Missing picture and HUD
    // values differ here from the plain options, which read as 0 when missing.
    EXPECT_FLOAT_EQ(values.hudScale, 1.9f);
    EXPECT_FLOAT_EQ(values.hudAlpha, OptionValues::kDefaultHudAlpha);
    EXPECT_FLOAT_EQ(values.stereoSeparation, OptionValues::kDefaultStereoSeparation);
    // A NaN is refused and 0.75 stays; the vector with a NaN in y leaves the default y in the same
    // way.
    EXPECT_FLOAT_EQ(values.flare, 0.75f);
    EXPECT_FLOAT_EQ(values.cinema.y, OptionValues::kDefaultCinema.y);
    options.SetOptionValues(nullptr);
}
