#include "launcher/LauncherState.h"

#include "ui/Gadget.h"
#include "ui/Quad2D.h"
#include "ui/Text2D.h"

LauncherState::LauncherState() = default;
LauncherState::~LauncherState() = default;

void LauncherState::ReleaseLayout()
{
    gadgets.clear();
    ownedGadgets.clear();
    fonts.clear();
    sprites.clear();
    textures.clear();
    captions.clear();
    currentScreen = nullptr;
    shownWindow = nullptr;
    selectedGadget = nullptr;
}

LauncherState& GetLauncherState()
{
    static LauncherState state;
    return state;
}
