/*
 * Looks the console up in the existing overlay list; a missing list or console counts as closed.
 */
#include "game/interface/ConsoleOverlayState.h"

#include "app/ConsoleOverlay.h"
#include "app/OverlayList.h"

bool IsConsoleOverlayOpen()
{
    const OverlayList* overlays = OverlayList::Existing();
    const Overlay* console = overlays ? overlays->Find(ConsoleOverlay::kId) : nullptr;
    return console && console->IsOpen();
}
