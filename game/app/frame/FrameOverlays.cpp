#include "game/app/frame/FrameOverlays.h"

#include "game/app/DialogPlayer.h"
#include "game/app/FlightPrompt.h"
#include "game/app/Game.h"
#include "game/app/HudMessages.h"
#include "game/app/PilotRadio.h"
#include "game/app/QuestManager.h"
#include "game/app/QuestMapMarkers.h"
#include "game/app/ScreenWork.h"
#include "game/interface/InputControls.h"
#include "game/interface/InterfaceManager.h"
#include "game/interface/TranslationTable.h"
#include "game/world/Fleet.h"
#include "game/world/FleetManager.h"
#include "game/world/Hud.h"
#include "game/world/HudQuads.h"
#include "game/world/Player.h"
#include "game/world/Ship.h"
#include "game/world/StrategicMap.h"
#include "game/world/WorldObjects.h"

#include "ui/Gadget.h"
#include "ui/Text2D.h"

#include <algorithm>

namespace
{
    // The same plain quad as the notice's, over the whole screen.
    constexpr std::int32_t kGameBackgroundQuad = 65;
    // HUD quads: the mouse cursor, the background of the saving notice and
    // the full-screen fade.
    constexpr std::int32_t kGameCursorQuad = 48;
    constexpr std::int32_t kGameFadeQuad = 301;
    constexpr std::int32_t kGameHudDistanceFont = 20;
    constexpr std::int32_t kGameNoticeFont = 13;
    constexpr std::int32_t kGameNoticeQuad = 65;
    // Dark enough that a lit hull behind a panel no longer catches the eye.
    constexpr float kGameBackdropAlpha = 0.85f;
} // namespace

Ship* FrameOverlays::GetBankedShip() const
{
    if (!game_.player_ || !game_.player_->IsInFreeFlight())
        return nullptr;
    Ship* ship = game_.player_->GetShip();
    return ship != nullptr && ship->GetEntity() != nullptr ? ship : nullptr;
}

void FrameOverlays::DrawFlightOverlay()
{
    if (!game_.hudShown)
        return;
    DialogPlayer& dialogs = DialogPlayer::Instance();
    dialogs.Draw();
    FlightPromptState state;
    state.paused = game_.IsPaused();
    // Enter skips what the player sees: not a transmission still opening.
    state.dialogActive = dialogs.IsShown();
    state.carrierNearby = game_.nearbyCarrier != nullptr;
    // Turning to the target is the autopilot the prompt names.
    state.autopilot = game_.player_ && game_.player_->GetSteeringMode() == Player::kTurnToTarget;
    // Enter types into the open console, so no prompt names it meanwhile.
    const FlightPrompt prompt = game_.consolePaused ? FlightPrompt::kPauseText : ChooseFlightPrompt(state);
    Text2D* font = InterfaceManager::Instance().FindFont(kTextFont);
    if (!state.dialogActive)
        PilotRadio::Instance().Draw(font, game_.aspect);
    if (prompt != FlightPrompt::kNone && font)
        font->DrawWideTextAt(0.95f, 0.95f * game_.aspect, (Gadget::kAlignRight | Gadget::kAlignBottom),
                             FlightPromptText(prompt, game_.GetCarrierDocking().PromptKeyText()));
    HudMessages::Instance().Draw(game_.aspect);
}

void FrameOverlays::DrawCockpitHud()
{
    if (!game_.hudShown || game_.hudVariable == 0 || !game_.player_)
        return;
    if (!game_.hud_)
        game_.hud_ = std::make_unique<Hud>(*game_.player_, WorldObjects::Instance());
    const InterfaceManager& interface = InterfaceManager::Instance();
    game_.hud_->SetFonts(interface.FindFont(kTextFont), interface.FindFont(kGameHudDistanceFont));
    // Translated every frame, so a language chosen in flight shows at once.
    game_.hud_->SetTexts(TranslateHudTexts());
    // A transmission at the top of the screen keeps the HUD's texts and
    // figures below it.
    const DialogPlayer& dialogs = DialogPlayer::Instance();
    game_.hud_->SetReservedTop(dialogs.GetShownBottom());
    game_.hud_->Update(game_.aspect, dialogs.IsActive());
}

HudTexts FrameOverlays::TranslateHudTexts()
{
    HudTexts texts;
    texts.targetDistance = Translate("translateHUDTargetDistance");
    texts.targetHitPoints = Translate("translateHUDTargetHP");
    texts.targetShield = Translate("translateHUDTargetShield");
    texts.targetArmor = Translate("translateHUDTargetArmor");
    texts.shieldsLow = Translate("translateShieldsLow");
    texts.meters = Translate("translateHUDMeters");
    texts.kilometres = Translate("translateHUDKilometers");
    texts.missileHoming = Translate("translateMissileHoming");
    texts.fireFlare = Translate("translateFireFlare");
    return texts;
}

void FrameOverlays::DrawSavingNotice()
{
    if (!game_.savingNotice_.IsShown(game_.savingIndicatorOn.load(std::memory_order_acquire), game_.savingIndicatorHold,
                                     game_.noticeClock_()))
        return;
    Text2D* font = InterfaceManager::Instance().FindFont(kGameNoticeFont);
    if (!font)
        return;
    const WString& text = Translate("translateXBoxSavingContentMessage");
    const float y = 0.85f * game_.aspect;
    float size[2] = {0.0f, 0.0f};
    font->MeasureWide(text, -1, size);
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadDepth(kGameNoticeQuad, 1);
    quads.SetQuadSize(kGameNoticeQuad, size[0] + size[1], 2.0f * size[1]);
    // The notice's background is centred on the text.
    const Vector4 background = quads.GetQuadSize(kGameNoticeQuad);
    quads.DrawQuad(kGameNoticeQuad, {0.5f - background.x * 0.5f, y - background.y * 0.5f, 0.0f, 0.0f}, false);
    font->DrawWideTextAt(0.5f, y, (Gadget::kAlignCentreX | Gadget::kAlignCentreY), text);
}

void FrameOverlays::DrawScreenBackground() const
{
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadDepth(kGameBackgroundQuad, 1);
    quads.SetQuadSize(kGameBackgroundQuad, 1.0f, game_.aspect);
    quads.DrawQuad(kGameBackgroundQuad, {0.0f, 0.0f, 0.0f, 0.0f}, false);
}

void FrameOverlays::DrawCursor(std::int32_t screenId) const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    const bool shown = interface.IsPadConnected()
                           ? screenId == ScreenId::kMapPanel
                           : game_.input_ && game_.input_->GetMouse() && screenId != ScreenId::kFlight;
    if (shown && game_.hudShown && game_.inputReady)
        HudQuads::Instance().DrawQuad(kGameCursorQuad, {game_.cursorX, game_.cursorY, 0.0f, 0.0f}, false);
}

void FrameOverlays::DrawFade() const
{
    if (game_.fadeTimer > 0.0f)
        DrawBlack(std::min(1.0f, game_.fadeTimer), 0);
}

void FrameOverlays::DrawMissionBackdrop(std::int32_t screenId) const
{
    if (game_.menuScene || !game_.player_ || !game_.player_->GetShip())
        return;
    switch (screenId)
    {
    case ScreenId::kNone:
    case ScreenId::kFlight:
    case ScreenId::kMapPanel:
    case ScreenId::kDocked:
    case ScreenId::kCutscene:
    case ScreenId::kMovie:
    case ScreenId::kBackground:
    case ScreenId::kLoading:
    case ScreenId::kHudOptions:
        return;
    default:
        // At the farthest depth, drawn before the screens: behind all of them.
        DrawBlack(kGameBackdropAlpha, -1);
    }
}

void FrameOverlays::DrawSceneCover() const
{
    // At the farthest depth, drawn before the screens: behind all of them.
    DrawBlack(1.0f, -1);
}

void FrameOverlays::DrawBlack(float alpha, std::int32_t depth) const
{
    HudQuads& quads = HudQuads::Instance();
    quads.SetQuadColourVector({0.0f, 0.0f, 0.0f, alpha}, kGameFadeQuad);
    quads.SetQuadDepth(kGameFadeQuad, depth);
    quads.DrawQuad(kGameFadeQuad, {0.5f, 0.5f * game_.aspect, 0.0f, 0.0f}, false);
    quads.SetQuadDepth(kGameFadeQuad, -1);
    quads.SetQuadColour(kGameFadeQuad, HudQuads::kWhite);
}

void FrameOverlays::DrawStrategicMap() const
{
    StrategicMap& map = StrategicMap::Instance();
    if (!map.IsReady())
        return;
    StrategicMap::PlayerMark mark;
    if (game_.player_)
        mark = StrategicMap::MarkPlayer(*game_.player_);
    map.Draw(mark, CollectQuestMapMarkers(QuestManager::Instance(), map));
    // The cursor follows the selected fleet from the next frame on.
    const std::optional<std::int32_t> selected = game_.player_ ? game_.player_->GetSelectedFleetId() : std::nullopt;
    const Fleet* fleet = selected ? FleetManager::Instance().FindFleet(*selected) : nullptr;
    if (fleet != nullptr && fleet->IsActive())
        map.SetCursor({fleet->GetPosition().x, fleet->GetPosition().z});
}
