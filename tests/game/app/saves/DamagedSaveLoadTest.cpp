// DamagedSaveLoadTest.cpp, saved games damaged on the disk and loaded
// through the game's frames as the played chapter's "Load saved game" loads
// them: each damaged one is refused before anything of it reaches the game,
// named with why on stderr (and so in the log), shown to the player as the
// save that could not be loaded, and kept byte for byte. A whole save loads,
// also one written before saves carried a digest.

#include "game/app/Game.h"
#include "game/app/SavePart.h"
#include "game/world/PartyRelations.h"

#include "support/GameNoticeTest.h"
#include "support/PlayerFileDamage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

namespace
{
struct DamagedSave
{
    const char* name;
    std::function<std::string(const std::string& save)> damage;
    // What the line says is wrong with it.
    const char* said;
};

class DamagedSaveLoadTest : public GameNoticeTest
{
protected:
    void TearDown() override
    {
        GameNoticeTest::TearDown();
        PartyRelations::Instance() = PartyRelations();
    }

    // The first campaign's autosave, slot 1000, as the game writes it,
    // with party 5 hostile to the player's; the game's relations are
    // all neutral again after it.
    std::string MakeSave()
    {
        PartyRelations::Instance().SetRelation(0, 5, PartyRelations::kHostile);
        game.savePending = game.GetStateSaves().SaveGame(1, 0, true);
        RunFramesWhile(game, game.savePending);
        PartyRelations::Instance() = PartyRelations();
        return ReadFile(SaveFile());
    }

    // The played chapter's saved game, asked for and answered through
    // the frames; what the game wrote on stderr meanwhile.
    std::string LoadTheSavedGame()
    {
        AskForChapterStart(true, 0.0f);
        testing::internal::CaptureStderr();
        game.Update(0.0f);
        RunFramesWhile(game, game.saveLoadPending);
        return testing::internal::GetCapturedStderr();
    }

    std::string SaveFile() const { return SavePath("slot1000.sav"); }
};
} // namespace

TEST_F(DamagedSaveLoadTest, EachDamagedSaveIsRefusedByNameShownAsNotLoadedAndKept)
{
    using namespace PlayerFileDamage;
    const std::string save = MakeSave();
    ASSERT_FALSE(save.empty());
    const PartPlace logic = PartOf(save, SavePart::kLogic);
    const PartPlace state = PartOf(save, SavePart::kGameState);
    ASSERT_GT(state.size, 100u);
    const char* const digest = "its bytes do not match the digest they were saved with: it is damaged or cut off";
    const char* const stateCut = "the game state does not read whole: it is cut off at byte ";
    const auto cutState = [](std::size_t keep) {
        return [keep](const std::string& whole) { return CutPartInside(whole, SavePart::kGameState, keep); };
    };
    const auto flip = [](std::size_t offset, int bit) {
        return [offset, bit](const std::string& whole) { return FlipBit(whole, offset, bit); };
    };
    const DamagedSave cases[] = {
        {"the game state cut at a quarter", cutState(state.size / 4), stateCut},
        {"the game state cut at half", cutState(state.size / 2), stateCut},
        {"the game state cut at nine tenths", cutState(state.size * 9 / 10), stateCut},
        {"the game state one byte short", cutState(state.size - 1), stateCut},
        {"the logic stream cut at half",
         [&](const std::string& whole) { return CutPartInside(whole, SavePart::kLogic, logic.size / 2); },
         "the logic stream does not read whole"},
        {"a bit of the magic", flip(0, 3), "it does not begin as a saved game does (\"VLMS\")"},
        // 3001 becomes 3000, the version without a digest.
        {"the lowest bit of the version", flip(4, 0), "it holds 8 bytes after its last part"},
        {"a bit of the part count", flip(8, 1), digest},
        {"a bit of the logic stream's size", flip(logic.header + 8, 2), digest},
        {"a bit inside the logic stream", flip(logic.offset + logic.size / 2, 5), digest},
        {"a bit of the game state's kind", flip(state.header, 0), digest},
        {"a bit of the game state's form", flip(state.header + 4, 1), digest},
        {"a bit inside the game state", flip(state.offset + state.size / 2, 6), digest},
        {"a wrong digest", flip(DigestOffset(save) + 7, 7), digest},
        {"the file cut at half", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }, digest},
        {"the file cut inside its header", [](const std::string& whole) { return whole.substr(0, 10); },
         "it holds 10 bytes, fewer than the 12 of its header"},
        {"an empty file", [](const std::string&) { return std::string(); }, "it is empty or cannot be read"},
        {"a save without a digest, its game state cut at half",
         [&](const std::string& whole) {
             return WithoutDigest(CutPartInside(whole, SavePart::kGameState, state.size / 2));
         },
         stateCut},
        {"a save without a digest and a byte after its parts",
         [](const std::string& whole) { return WithoutDigest(whole) + "x"; }, "it holds 1 byte after its last part"},
    };
    for (const DamagedSave& damaged : cases)
    {
        SCOPED_TRACE(damaged.name);
        const std::string bytes = damaged.damage(save);
        WriteFile(SaveFile(), bytes);
        const std::string said = LoadTheSavedGame();
        const std::string line = "Saved game [" + SaveFile() + "] not loaded: " + damaged.said;
        const std::size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << said;
        EXPECT_NE(said.find("; the file is kept as it is\n", at), std::string::npos) << said;
        EXPECT_EQ(said.find("not loaded", at + line.size()), std::string::npos) << "twice: " << said;
        EXPECT_TRUE(game.damagedContentNotice.shown);
        EXPECT_EQ(interface.GetCurrentScreenId(), kNoticeScreen);
        EXPECT_EQ(NoticeText(), u"translateTxtSavedGameNotLoaded");
        // Nothing of it reached the game, and the file is as it was.
        EXPECT_EQ(PartyRelations::Instance().GetRelation(5, 0), PartyRelations::kNeutral);
        EXPECT_FALSE(game.inChapter);
        EXPECT_EQ(ReadFile(SaveFile()), bytes);
        game.damagedContentNotice.Clear();
        interface.ShowScreen(ScreenId::kMainMenu, true);
    }
}

TEST_F(DamagedSaveLoadTest, AWholeSaveLoadsAlsoOneWrittenBeforeSavesCarriedADigest)
{
    const std::string save = MakeSave();
    ASSERT_FALSE(save.empty());
    for (const bool withoutDigest : {false, true})
    {
        SCOPED_TRACE(withoutDigest);
        WriteFile(SaveFile(), withoutDigest ? PlayerFileDamage::WithoutDigest(save) : save);
        const std::string said = LoadTheSavedGame();
        EXPECT_EQ(said.find("not loaded"), std::string::npos) << said;
        EXPECT_FALSE(game.damagedContentNotice.shown);
        EXPECT_TRUE(game.inChapter);
        EXPECT_EQ(PartyRelations::Instance().GetRelation(5, 0), PartyRelations::kHostile);
        game.GetMissionSetup().Reset();
        PartyRelations::Instance() = PartyRelations();
    }

    // A save that is not there is named as missing, and no file is kept.
    std::remove(SaveFile().c_str());
    const std::string said = LoadTheSavedGame();
    EXPECT_NE(said.find("Saved game [" + SaveFile() + "] not loaded: there is no such file\n"), std::string::npos)
        << said;
    EXPECT_TRUE(game.damagedContentNotice.shown);
}
