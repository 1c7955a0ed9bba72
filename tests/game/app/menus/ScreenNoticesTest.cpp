// ScreenNoticesTest.cpp, the game's frame through the notices the game raises:
// the storage's room, damaged packs and the removed storage.

#include "game/app/Game.h"
#include "game/app/Localisation.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"

#include "support/GameFrameFixtures.h"
#include "support/LanFileWriter.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include <gtest/gtest.h>

// Raises the space notice while a device notice is still marked as open. Both use screen 39, so
// showing one has to clear the other's state, and the way back must lead to the screen that was
// current, 1, and not to the device notice's stored 5.
TEST_F(GameFrameTest, SpaceNoticeShowsTheRequiredRoomAndReturnsToItsScreen)
{
    constexpr std::int32_t kNoticeScreen = 39;
    PutData("Parameters/Interface1.bml", WriteParameterDocument({{"SCREEN", {{"ID", 1}}},
                                                                 {"SCREEN", {{"ID", kNoticeScreen}}},
                                                                 {"TEXTFIELD", {{"ID", 1}, {"scrID", kNoticeScreen}}}},
                                                                false));
    // The {0} takes the required room in KB. The table has to hold this text before the notice is
    // raised, because raising it is what writes the words into the text field.
    PutData("Localisation/eng/Velmora.lan",
            LanFileWriter::Write({{"translatePS3NotEnoughFreeSpaceForSaveMessageRequiredKB", u"Free {0} KB"}}));
    ASSERT_TRUE(GetTranslationTable().LoadLan(String("Localisation/eng/Velmora.lan")));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    game.SetScreens(&interface);
    interface.ShowScreen(1, true);
    game.deviceNotice.shown = true;
    game.deviceNotice.returnScreen = 5;
    // Four digits on purpose of the check below: the number is written with its thousands set
    // apart, so {0} becomes 2 048.
    game.platformNotice1RequiredKB = 2048;

    game.GetNotices().ShowSpaceNotice();
    EXPECT_EQ(interface.GetCurrentScreenId(), kNoticeScreen);
    EXPECT_EQ(WideTextOf(interface.FindScreen(kNoticeScreen)->FindTextField(1)->text), u"Free 2 048 KB");
    EXPECT_FALSE(game.deviceNotice.shown);
    // Clearing the shown flag alone would leave the old 5 behind for a later close; -1 is the
    // value of a cleared return screen.
    EXPECT_EQ(game.deviceNotice.returnScreen, -1);
    EXPECT_TRUE(game.spaceNotice.shown);

    // Closing goes back to the screen that was current when the notice was raised.
    game.GetNotices().CloseSpaceNotice();
    EXPECT_FALSE(game.spaceNotice.shown);
    EXPECT_EQ(interface.GetCurrentScreenId(), 1);
    // The manager comes from Instance() and outlives the test, so the screens read here are
    // cleared rather than left to the next one.
    interface.Clear();
}

// Queues three entries, two of them under one name in different case, and steps the game frame by
// frame to see when each notice appears. Two notices are expected: pack1.pak with its title, then
// pack2.pak without one.
TEST_F(GameFrameTest, DamagedPacksAreReportedOncePerNameOnePerFrame)
{
    constexpr std::int32_t kDamagedScreen = 41;
    PutData("Parameters/Interface1.bml", WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kMainMenu}}},
                                                                 {"SCREEN", {{"ID", 5}}},
                                                                 {"SCREEN", {{"ID", kDamagedScreen}}},
                                                                 {"TEXTFIELD", {{"ID", 1}, {"scrID", kDamagedScreen}}}},
                                                                false));
    // The first format names the pack by its title; the second serves entries whose title is empty
    // and so has no placeholder.
    PutData("Localisation/eng/Velmora.lan",
            LanFileWriter::Write({{"translateXBoxDownloadableContentDamagedInfoFormat", u"Damaged: {0}"},
                                  {"translateXBoxUnknownDownloadableContentDamagedInfoFormat", u"Damaged pack"}}));
    ASSERT_TRUE(GetTranslationTable().LoadLan(String("Localisation/eng/Velmora.lan")));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    game.SetScreens(&interface);
    interface.ShowScreen(5, true);
    WString title;
    title.AssignUtf8String(String("Moons"));
    game.GetNotices().QueueDamagedContent({String("pack1.pak"), title});
    // The same name as pack1.pak apart from case, so it adds no notice, and the title of the first
    // entry stands.
    game.GetNotices().QueueDamagedContent({String("PACK1.PAK"), WString()});
    game.GetNotices().QueueDamagedContent({String("pack2.pak"), WString()});
    // Taken after Load, which creates the field, and read again after each frame, since both
    // notices write their words into this one field.
    const InterfaceTextField& text = *interface.FindScreen(kDamagedScreen)->FindTextField(1);

    // Only over the main menu or the flight screen.
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), 5);
    interface.ShowScreen(ScreenId::kMainMenu, true);
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), kDamagedScreen);
    EXPECT_EQ(WideTextOf(text.text), u"Damaged: Moons");
    EXPECT_EQ(game.damagedContentNotice.returnScreen, ScreenId::kMainMenu);
    // Closing the first goes back to the main menu, where the next shows.
    interface.pendingAction = 119;
    // One Update carries out the close and raises the next notice, so the current screen
    // afterwards is the notice's again and not the menu's.
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), kDamagedScreen);
    // An untitled PACK1.PAK would show these same words, so this line cannot tell a kept duplicate
    // from pack2.pak. The checks after the next close can: a third notice would then still be
    // showing.
    EXPECT_EQ(WideTextOf(text.text), u"Damaged pack");
    interface.pendingAction = 119;
    game.Update(0.0f);
    EXPECT_FALSE(game.damagedContentNotice.shown);
    EXPECT_EQ(game.damagedContentPending.load(), 0);
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), ScreenId::kMainMenu);
    interface.Clear();
}

// Sends the same signal in both situations: outside a chapter it leads from the chapter list to
// the main menu without a notice, inside one it opens the device notice over the flight screen.
TEST_F(GameFrameTest, RemovedStorageRaisesTheDeviceNoticeOnlyDuringAChapter)
{
    constexpr std::int32_t kNoticeScreen = 39;
    PutData("Parameters/Interface1.bml", WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kMainMenu}}},
                                                                 {"SCREEN", {{"ID", ScreenId::kFlight}}},
                                                                 {"SCREEN", {{"ID", 13}}},
                                                                 {"SCREEN", {{"ID", kNoticeScreen}}},
                                                                 {"TEXTFIELD", {{"ID", 1}, {"scrID", kNoticeScreen}}}},
                                                                false));
    PutData("Localisation/eng/Velmora.lan",
            LanFileWriter::Write({{"translateXBoxDeviceUnpluggedInfo", u"Storage removed"}}));
    ASSERT_TRUE(GetTranslationTable().LoadLan(String("Localisation/eng/Velmora.lan")));
    InterfaceManager& interface = InterfaceManager::Instance();
    interface.Load(0.5625f, false);
    game.SetScreens(&interface);
    GameServiceListeners& listeners = game.GetListeners();

    // Out of a chapter the chapter list goes back to the main menu.
    interface.ShowScreen(13, true);
    // Update takes the flag back to 0, so one signal is acted on once; the second half of the test
    // has to set it again.
    listeners.platformNotice3 = 1;
    game.Update(0.0f);
    EXPECT_EQ(listeners.platformNotice3.load(), 0);
    EXPECT_EQ(interface.GetCurrentScreenId(), ScreenId::kMainMenu);
    EXPECT_FALSE(game.deviceNotice.shown);

    game.inChapter = true;
    interface.ShowScreen(ScreenId::kFlight, true);
    // The first test the other way round: an open space notice must give way to the device notice,
    // as both fill text field 1 of screen 39.
    game.spaceNotice.shown = true;
    listeners.platformNotice3 = 1;
    game.Update(0.0f);
    EXPECT_EQ(interface.GetCurrentScreenId(), kNoticeScreen);
    EXPECT_EQ(WideTextOf(interface.FindScreen(kNoticeScreen)->FindTextField(1)->text), u"Storage removed");
    EXPECT_TRUE(game.deviceNotice.shown);
    EXPECT_FALSE(game.spaceNotice.shown);

    // Action 118 closes the device notice, where 119 closes the one for damaged packs; the flight
    // screen it was raised over comes back.
    interface.pendingAction = 118;
    game.Update(0.0f);
    EXPECT_FALSE(game.deviceNotice.shown);
    EXPECT_EQ(interface.GetCurrentScreenId(), ScreenId::kFlight);
    interface.Clear();
}
