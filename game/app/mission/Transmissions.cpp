#include "game/app/mission/Transmissions.h"

#include "game/app/DialogPlayer.h"
#include "game/app/Game.h"
#include "game/app/PilotRadio.h"
#include "game/app/ScreenWork.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/StrategicMap.h"

void Transmissions::ConnectDialogs(DialogPlayer& dialogs, PilotRadio& radio)
{
    dialogs.SetSoundManager(game_.sounds_.get());
    dialogs.SetScreenSize(game_.width, game_.height);
    dialogs.SetShipAliveTest([this] {
        const Ship* ship = game_.player_ ? game_.player_->GetShip() : nullptr;
        return ship != nullptr && ship->IsAlive();
    });
    radio.Init();
    radio.SetSoundManager(game_.sounds_.get());
    Ship::SetRadio(&radio);
}

void Transmissions::PlayDialog(std::int32_t number)
{
    DialogPlayer& dialogs = DialogPlayer::Instance();
    if (dialogs.IsActive())
        return;
    if (game_.GetCurrentScreenId() == ScreenId::kMapPanel)
    {
        game_.ShowScreen(ScreenId::kFlight, false);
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
    const bool dialogScreen = !game_.consolePaused && (screenId == ScreenId::kFlight || screenId == ScreenId::kDocked ||
                                                       screenId == ScreenId::kCutscene);
    if (dialogScreen && dialogs.IsPaused())
        dialogs.Resume();
    const bool replacedDrawing =
        screenId == ScreenId::kMovie || screenId == ScreenId::kLoading || screenId == ScreenId::kBackground;
    if (!dialogScreen && !replacedDrawing && !dialogs.IsPaused())
        dialogs.Pause();
}
