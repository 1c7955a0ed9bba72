#pragma once

#include "game/app/Game.h"
#include "game/interface/InterfaceButton.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/InterfaceScreen.h"

#include <gtest/gtest.h>

#include <cstdint>

// A button of the game's current screen clicked as the player does (its
// action and its screen), then one frame of the given length.
inline ::testing::AssertionResult ClickOnCurrentScreen(Game& game, std::int32_t buttonId, float frameSeconds)
{
    InterfaceManager& interface = InterfaceManager::Instance();
    const InterfaceScreen* screen = interface.FindScreen(game.GetCurrentScreenId());
    InterfaceButton* button = screen ? screen->FindButton(buttonId) : nullptr;
    if (button == nullptr)
        return ::testing::AssertionFailure() << "screen " << game.GetCurrentScreenId() << " has no button " << buttonId;
    button->Click(interface, true);
    game.Update(frameSeconds);
    return ::testing::AssertionSuccess();
}
