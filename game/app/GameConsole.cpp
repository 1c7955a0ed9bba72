/*
 * Gives the engine's console overlay the game's font and entries, then opens and closes it by key
 * chord. The constructor, HandleKey and IsOpen each look the overlay up afresh by its ID, so none
 * of them relies on a pointer kept from an earlier frame.
 */
#include "game/app/GameConsole.h"

#include "game/app/GameConsoleCommands.h"

#include "app/Console.h"
#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"
#include "input/Keyboard.h"
#include "ui/Text2D.h"

namespace
{
    ConsoleOverlay* FindConsoleOverlay()
    {
        OverlayList* overlays = OverlayList::Existing();
        return overlays ? dynamic_cast<ConsoleOverlay*>(overlays->Find(ConsoleOverlay::kId)) : nullptr;
    }
}

GameConsole::GameConsole(Game& game) : font_(std::make_unique<Text2D>(kFontFile, 0))
{
    ConsoleOverlay* overlay = FindConsoleOverlay();
    if (overlay == nullptr)
        return;
    font_->SetStyle(kFontSize, 0, 0, 0, true);
    overlay->SetFont(font_.get());
    if (Console* console = GetConsole())
        GameConsoleCommands::Register(*console, game);
}

// Defined here, where Text2D is a complete type, because the unique_ptr needs that to delete the
// font.
GameConsole::~GameConsole() = default;

bool GameConsole::HandleKey(const Keyboard* keyboard)
{
    if (keyboard == nullptr || !ConsoleOverlay::IsToggleChord(*keyboard))
        return false;
    ConsoleOverlay* overlay = FindConsoleOverlay();
    if (overlay == nullptr)
        return false;
    if (overlay->IsOpen())
        overlay->Close();
    else
        overlay->Open();
    return true;
}

bool GameConsole::IsOpen()
{
    const ConsoleOverlay* overlay = FindConsoleOverlay();
    return overlay != nullptr && overlay->IsOpen();
}
