/*
 * Swaps the fake screens of the base fixture for the shared InterfaceManager, loaded from a small
 * interface file holding just the main menu, the notice screen and its text field.
 */
#pragma once

#include "game/app/ScreenWork.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"
#include "game/interface/InterfaceTextField.h"

#include "support/GameFrameFixtures.h"
#include "support/ParameterFileWriter.h"
#include "support/WideTextOf.h"

#include <cstdint>
#include <string>

// The game on the interface's main menu and the notice screen that tells
// the player of a damaged file, with the notice's text field.
class GameNoticeTest : public GameFrameTest
{
protected:
    static constexpr std::int32_t kNoticeScreen = 41;
    static constexpr std::int32_t kNoticeField = 1;

    void SetUp() override
    {
        GameFrameTest::SetUp();
        // Comes after the base set-up, which puts a document without elements under this name if
        // there is none, and before Load, which needs these screens.
        PutData("Parameters/Interface1.bml",
                WriteParameterDocument({{"SCREEN", {{"ID", ScreenId::kMainMenu}}},
                                        {"SCREEN", {{"ID", kNoticeScreen}}},
                                        {"TEXTFIELD", {{"ID", kNoticeField}, {"scrID", kNoticeScreen}}}},
                                       false));
        interface.Load(0.5625f, false);
        game.SetScreens(&interface);
        interface.ShowScreen(ScreenId::kMainMenu, true);
    }
    void TearDown() override
    {
        // The game shuts down while its screens are still filled; clearing them afterwards keeps
        // them from later tests, as the manager is shared.
        GameFrameTest::TearDown();
        interface.Clear();
    }

    std::u16string NoticeText() const
    {
        // Neither lookup is checked for null, so this relies on the screen and field written in
        // SetUp.
        return WideTextOf(interface.FindScreen(kNoticeScreen)->FindTextField(kNoticeField)->text);
    }

    InterfaceManager& interface = InterfaceManager::Instance();
};
