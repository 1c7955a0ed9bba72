// DamagedProfileTest.cpp, the player's profile damaged on the disk and read
// as the game reads it at its start: it is moved aside whole, beside
// itself, before a new one can be written, named with why and where it is
// kept on stderr (and so in the log); the player plays on with the defaults
// and is told so, with the kept file's name, once the main menu shows.

#include "game/app/Game.h"
#include "game/app/GameOptions.h"
#include "game/app/SavePart.h"
#include "game/interface/TranslationTable.h"

#include "support/GameNoticeTest.h"
#include "support/LanFileWriter.h"
#include "support/PlayerFileDamage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
class DamagedProfileTest : public GameNoticeTest
{
protected:
    void SetUp() override
    {
        GameNoticeTest::SetUp();
        const std::vector<std::uint8_t> lan =
            LanFileWriter::Write({{"translateTxtProfileNotRead", u"Settings not read: {0} kept in {1}."}});
        ASSERT_TRUE(GetTranslationTable().ReadLan(lan.data(), lan.size()));
    }
    void TearDown() override
    {
        GameNoticeTest::TearDown();
        GetTranslationTable() = TranslationTable();
    }

    // The profile as the game writes it, the mouse inverted; the option
    // is back to its default after it.
    std::string MakeProfile()
    {
        GameOptions& options = GameOptions::Instance();
        options.invert = 1;
        game.profileSavePending = options.SaveProfile();
        FinishProfileSave(game);
        options.invert = 0;
        return ReadFile(ProfileFile());
    }

    // The profile read as the game reads it when it starts, and the
    // frames until the answer is taken; what the game wrote on stderr.
    std::string ReadTheProfile()
    {
        testing::internal::CaptureStderr();
        game.profileLoadPending = GameOptions::Instance().LoadProfile();
        RunFramesWhile(game, game.profileLoadPending);
        return testing::internal::GetCapturedStderr();
    }

    // An option changed, and the frames until its profile is saved.
    void ChangeAnOption()
    {
        GameOptions::Instance().changed = 1;
        game.Update(0.0f);
        FinishProfileSave(game);
    }

    std::string ProfileFile() const { return SavePath("slot0.sav"); }
    // The save folder as the notice names it.
    std::string Folder() const
    {
        const std::string folder = SavePath("");
        return folder.substr(0, folder.size() - 1);
    }
};

std::u16string Utf16Of(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}
} // namespace

TEST_F(DamagedProfileTest, EachDamagedProfileIsKeptAsideNamedAndToldAndANewOneIsWritten)
{
    using namespace PlayerFileDamage;
    const std::string profile = MakeProfile();
    ASSERT_FALSE(profile.empty());
    const PartPlace part = PartOf(profile, SavePart::kProfile);
    struct Damaged
    {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const Damaged cases[] = {
        {"noise", Noise(700, 7), "it does not begin as a saved game does (\"VLMS\")"},
        {"cut at half", profile.substr(0, profile.size() / 2),
         "its bytes do not match the digest they were saved with"},
        {"the profile cut inside", CutPartInside(profile, SavePart::kProfile, part.size / 2),
         "the profile does not read whole: "},
        {"a bit flipped inside", FlipBit(profile, part.offset + part.size / 2, 1),
         "its bytes do not match the digest they were saved with"},
        {"an empty file", "", "it is empty or cannot be read"},
    };
    int kept = 0;
    for (const Damaged& damaged : cases)
    {
        SCOPED_TRACE(damaged.name);
        WriteFile(ProfileFile(), damaged.bytes);
        const std::string said = ReadTheProfile();
        // Beside the profile, under the first name no earlier one took.
        const std::string name = "slot0.sav.damaged" + (kept++ > 0 ? "-" + std::to_string(kept) : std::string());
        const std::size_t at = said.find("Profile [" + ProfileFile() + "] refused: " + damaged.said);
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_NE(said.find("; the game's defaults are used, and the file is kept as [" + SavePath(name) + "]\n", at),
                  std::string::npos)
            << said;
        EXPECT_EQ(ReadFile(SavePath(name)), damaged.bytes);
        EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
        EXPECT_EQ(GameOptions::Instance().invert, 0);

        game.Update(0.0f);
        EXPECT_TRUE(game.damagedContentNotice.shown);
        EXPECT_EQ(interface.GetCurrentScreenId(), kNoticeScreen);
        EXPECT_EQ(NoticeText(), Utf16Of("Settings not read: " + name + " kept in " + Folder() + "."));
        game.damagedContentNotice.Clear();
        interface.ShowScreen(ScreenId::kMainMenu, true);
        game.Update(0.0f);
        EXPECT_FALSE(game.damagedContentNotice.shown) << "told once";

        // The next change of an option is saved as a new profile beside the
        // kept one.
        ChangeAnOption();
        EXPECT_EQ(PartOf(ReadFile(ProfileFile()), SavePart::kProfile).kind, SavePart::kProfile);
        EXPECT_EQ(ReadFile(SavePath(name)), damaged.bytes);
        std::remove(ProfileFile().c_str());
    }

    // A first start has no profile: nothing is refused and nothing told.
    const std::string said = ReadTheProfile();
    EXPECT_EQ(said.find("Profile ["), std::string::npos) << said;
    game.Update(0.0f);
    EXPECT_FALSE(game.damagedContentNotice.shown);
}

TEST_F(DamagedProfileTest, AProfileThatCannotBeMovedAsideIsNeverWrittenOver)
{
    const std::string noise = PlayerFileDamage::Noise(300, 11);
    WriteFile(ProfileFile(), noise);
    WriteFile(SavePath("slot0.sav.damaged"), "taken");
    for (int taken = 2; taken <= 100; ++taken)
        WriteFile(SavePath("slot0.sav.damaged-" + std::to_string(taken)), "taken");
    const std::string said = ReadTheProfile();
    EXPECT_NE(said.find("Profile [" + ProfileFile() +
                        "] refused: it does not begin as a saved game does (\"VLMS\"); the game's defaults are used, "
                        "and the file could not be moved aside (the names "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("are all taken): it is kept as it is, and no profile is saved while the game runs\n"),
              std::string::npos)
        << said;
    game.Update(0.0f);
    EXPECT_EQ(NoticeText(), Utf16Of("Settings not read: slot0.sav kept in " + Folder() + "."));

    GameOptions::Instance().changed = 1;
    for (int frame = 0; frame < 5; ++frame)
        game.Update(0.0f);
    EXPECT_FALSE(game.profileSavePending);
    EXPECT_EQ(ReadFile(ProfileFile()), noise);
    GameOptions::Instance().changed = 0;
}
