/*
 * Connects the dialog player and the radio to the game's sounds, screen and player, starts dialogs
 * and pauses or resumes the running one as screens change. ConnectDialogs hands over the sounds,
 * while PlayDialog and KeepDialogOnScreen act on the shared DialogPlayer instance and do nothing
 * to a dialog that is, or is not, active respectively.
 */
#include "game/app/mission/Transmissions.h"

#include "game/app/DialogPlayer.h"
#include "game/app/GameParts.h"
#include "game/app/PilotRadio.h"
#include "game/app/ScreenWork.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/StrategicMap.h"

void Transmissions::ConnectDialogs(DialogPlayer& dialogs, PilotRadio& radio)
{
    dialogs.SetSoundManager(state_.parts.sounds);
    dialogs.SetScreenSize(state_.width, state_.height);
    // The ship is looked up at each call, so a replaced ship is followed; no player or no ship
    // counts as not alive. The lambda holds this object, which must outlive its use.
    dialogs.SetShipAliveTest([this] {
        const Ship* ship = state_.parts.player ? state_.parts.player->GetShip() : nullptr;
        return ship != nullptr && ship->IsAlive();
    });
    radio.Init();
    radio.SetSoundManager(state_.parts.sounds);
    Ship::SetRadio(&radio);
}

void Transmissions::PlayDialog(std::int32_t number)
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (dialogs.IsActive())
        return;
    if (state_.currentScreenId() == ScreenId::kMapPanel)
    {
        state_.showScreen(ScreenId::kFlight, false);
        StrategicMap::Instance().Close(false);
    }
    dialogs.Start(number, kMissionDialogMode);
}

void Transmissions::KeepDialogOnScreen(std::int32_t screenId) const
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (!dialogs.IsActive())
        return;
    // A transmission waits with the flight while the console is open.
    const bool dialogScreen =
        !state_.consolePaused &&
        (screenId == ScreenId::kFlight || screenId == ScreenId::kDocked || screenId == ScreenId::kCutscene);
    if (dialogScreen && dialogs.IsPaused())
        dialogs.Resume();
    // These screens neither pause nor resume a dialog: it stays as it was.
    const bool replacedDrawing =
        screenId == ScreenId::kMovie || screenId == ScreenId::kLoading || screenId == ScreenId::kBackground;
    if (!dialogScreen && !replacedDrawing && !dialogs.IsPaused())
        dialogs.Pause();
}
