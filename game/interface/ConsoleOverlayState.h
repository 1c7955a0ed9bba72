#pragma once

// Whether the console overlay exists and is open; the game's interface and
// the editor take no input while it is.
bool IsConsoleOverlayOpen();
