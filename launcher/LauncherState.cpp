/*
 * Holds the launcher's single state record, its release and its gadget lookup.
 */
#include "launcher/LauncherState.h"

#include "ui/Gadget.h"
#include "ui/Quad2D.h"
#include "ui/Text2D.h"

#include <cstring>

// Defined here, where the types held by unique_ptr are complete, as their deletion requires.
LauncherState::LauncherState() = default;
LauncherState::~LauncherState() = default;

void LauncherState::ReleaseLayout()
{
    gadgets.clear();
    // Owned gadgets go before the fonts, sprites and textures.
    ownedGadgets.clear();
    fonts.clear();
    sprites.clear();
    textures.clear();
    captions.clear();
    currentScreen = nullptr;
    shownWindow = nullptr;
    selectedGadget = nullptr;
    versionGadget = nullptr;
    shownPicture.reset();
    updateCheck.Reset();
    download.Reset();
}

Gadget* LauncherState::FindGadgetByName(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    // Creation order decides between gadgets of the same name, and case counts.
    for (Gadget* gadget : gadgets)
    {
        if (std::strcmp(gadget->GetLabel().GetName(), name) == 0)
            return gadget;
    }
    return nullptr;
}

LauncherState& GetLauncherState()
{
    static LauncherState state;
    return state;
}
