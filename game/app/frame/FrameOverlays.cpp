#include "game/app/frame/FrameOverlays.h"

#include "game/app/DialogPlayer.h"
#include "game/app/FlightPrompt.h"
#include "game/app/GameParts.h"
#include "game/app/HudMessages.h"
#include "game/app/PilotRadio.h"
#include "game/app/QuestManager.h"
#include "game/app/QuestMapMarkers.h"
#include "game/app/SavingNotice.h"
#include "game/app/ScreenWork.h"
#include "game/app/mission/CarrierDocking.h"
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
    // Between the target's readout and the radio's text under it, in 2D
    // units: a line apart, so the report does not read as the readout's.
    constexpr float kRadioTextGap = 0.01f;
} // namespace

Ship* FrameOverlays::GetBankedShip() const
{
    if (!state_.parts.player || !state_.parts.player->IsInFreeFlight())
        return nullptr;
    Ship* ship = state_.parts.player->GetShip();
    return ship != nullptr && ship->GetEntity() != nullptr ? ship : nullptr;
}

bool FrameOverlays::DrawsFlightOverlay(std::int32_t screenId)
{
    return screenId == ScreenId::kFlight || screenId == ScreenId::kDocked;
}

bool FrameOverlays::ShowsRadioText(std::int32_t screenId) const
{
    return state_.hudShown && DrawsFlightOverlay(screenId) && !DialogPlayer::Instance().IsShown();
}

void FrameOverlays::DrawRadioText(std::int32_t screenId)
{
    const float readoutBottom = readoutBottom_;
    readoutBottom_ = 0.0f;
    if (!ShowsRadioText(screenId))
        return;
    float top = PilotRadio::kTextTopShare * state_.aspect;
    if (readoutBottom > 0.0f)
        top = std::max(top, readoutBottom + kRadioTextGap);
    PilotRadio::Instance().Draw(InterfaceManager::Instance().FindFont(kTextFont), top);
}

void FrameOverlays::DrawFlightOverlay()
{
    if (!state_.hudShown)
        return;
    DialogPlayer& dialogs = DialogPlayer::Instance();
    dialogs.Draw();
    FlightPromptState state;
    state.paused = state_.isPaused();
    // Enter skips what the player sees: not a transmission still opening.
    state.dialogActive = dialogs.IsShown();
    state.carrierNearby = state_.nearbyCarrier != nullptr;
    // Turning to the target is the autopilot the prompt names.
    state.autopilot = state_.parts.player && state_.parts.player->GetSteeringMode() == Player::kTurnToTarget;
    // Enter types into the open console, so no prompt names it meanwhile.
    const FlightPrompt prompt = state_.consolePaused ? FlightPrompt::kPauseText : ChooseFlightPrompt(state);
    Text2D* font = InterfaceManager::Instance().FindFont(kTextFont);
    if (prompt != FlightPrompt::kNone && font)
        font->DrawWideTextAt(0.95f, 0.95f * state_.aspect, (Gadget::kAlignRight | Gadget::kAlignBottom),
                             FlightPromptText(prompt, state_.carrierDocking.PromptKeyText()));
    HudMessages::Instance().Draw(state_.aspect);
}

void FrameOverlays::DrawCockpitHud()
{
    readoutBottom_ = 0.0f;
    if (!state_.hudShown || state_.hudVariable == 0 || !state_.parts.player)
        return;
    if (!state_.hud)
        state_.hud = std::make_unique<Hud>(*state_.parts.player, WorldObjects::Instance());
    const InterfaceManager& interface = InterfaceManager::Instance();
    state_.hud->SetFonts(interface.FindFont(kTextFont), interface.FindFont(kGameHudDistanceFont));
    // Translated every frame, so a language chosen in flight shows at once.
    state_.hud->SetTexts(TranslateHudTexts());
    // A transmission at the top of the screen keeps the HUD's texts and
    // figures below it.
    const DialogPlayer& dialogs = DialogPlayer::Instance();
    state_.hud->SetReservedTop(dialogs.GetShownBottom());
    state_.hud->Update(state_.aspect, dialogs.IsActive());
    readoutBottom_ = state_.hud->GetReadoutBottom();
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
    if (!state_.savingNotice.IsShown(state_.savingIndicatorOn.load(std::memory_order_acquire),
                                     state_.savingIndicatorHold, state_.noticeClock()))
        return;
    Text2D* font = InterfaceManager::Instance().FindFont(kGameNoticeFont);
    if (!font)
        return;
    const WString& text = Translate("translateXBoxSavingContentMessage");
    const float y = 0.85f * state_.aspect;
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
    quads.SetQuadSize(kGameBackgroundQuad, 1.0f, state_.aspect);
    quads.DrawQuad(kGameBackgroundQuad, {0.0f, 0.0f, 0.0f, 0.0f}, false);
}

void FrameOverlays::DrawCursor(std::int32_t screenId) const
{
    const InterfaceManager& interface = InterfaceManager::Instance();
    const bool shown = interface.IsPadConnected()
                           ? screenId == ScreenId::kMapPanel
                           : state_.parts.input && state_.parts.input->GetMouse() && screenId != ScreenId::kFlight;
    if (shown && state_.hudShown && state_.inputReady)
        HudQuads::Instance().DrawQuad(kGameCursorQuad, {state_.cursorX, state_.cursorY, 0.0f, 0.0f}, false);
}

void FrameOverlays::DrawFade() const
{
    if (state_.fadeTimer > 0.0f)
        DrawBlack(std::min(1.0f, state_.fadeTimer), 0);
}

void FrameOverlays::DrawMenuBackdrop(std::int32_t screenId) const
{
    if (!state_.menuScene && (!state_.parts.player || !state_.parts.player->GetShip()))
        return;
    switch (screenId)
    {
    case ScreenId::kNone:
    case ScreenId::kMainMenu:
    case ScreenId::kPadMainMenu:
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
    quads.DrawQuad(kGameFadeQuad, {0.5f, 0.5f * state_.aspect, 0.0f, 0.0f}, false);
    quads.SetQuadDepth(kGameFadeQuad, -1);
    quads.SetQuadColour(kGameFadeQuad, HudQuads::kWhite);
}

void FrameOverlays::DrawStrategicMap() const
{
    StrategicMap& map = StrategicMap::Instance();
    if (!map.IsReady())
        return;
    StrategicMap::PlayerMark mark;
    if (state_.parts.player)
        mark = StrategicMap::MarkPlayer(*state_.parts.player);
    map.Draw(mark, CollectQuestMapMarkers(QuestManager::Instance(), map));
    // The cursor follows the selected fleet from the next frame on.
    const std::optional<std::int32_t> selected =
        state_.parts.player ? state_.parts.player->GetSelectedFleetId() : std::nullopt;
    const Fleet* fleet = selected ? FleetManager::Instance().FindFleet(*selected) : nullptr;
    if (fleet != nullptr && fleet->IsActive())
        map.SetCursor({fleet->GetPosition().x, fleet->GetPosition().z});
}
