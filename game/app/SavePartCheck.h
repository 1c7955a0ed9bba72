#pragma once

#include "game/app/SavePart.h"

#include <string>

// Whether a part read from a save slot reads whole, before anything of the
// game is changed for it: the logic stream to its last byte, the game state
// and the profile as whole data documents. A part of a kind no save holds,
// or in a form its kind is never written in, is refused too.
namespace SavePartCheck
{
// Why the part is refused ("the game state is cut off at byte ..."), empty
// when it reads whole. The part's stream is left at its start.
std::string FindFault(SavePart& part);
} // namespace SavePartCheck
