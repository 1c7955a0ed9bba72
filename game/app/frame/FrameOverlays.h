#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

class CarrierDocking;
class Hud;
class SavingNotice;
class Ship;
struct GameParts;
struct HudTexts;

// What the frame draws over the scene and under or over the screens: the
// flight's overlay and cockpit HUD, the strategic map's panel, the saving
// notice, the cursor, the fade and the black covers. Main thread only.
class FrameOverlays
{
public:
    // The font of the frame's own texts.
    static constexpr std::int32_t kTextFont = 1;

    // What the overlays read of the game: the player and the input, the HUD
    // they make on first draw, the HUD's and the console's switches, the
    // nearby carrier and its prompt, the saving notice and its indicator and
    // clock, the aspect, the fade, the cursor, and whether the game pauses.
    struct State
    {
        const GameParts& parts;
        std::unique_ptr<Hud>& hud;
        const bool& hudShown;
        const std::int32_t& hudVariable;
        const bool& consolePaused;
        const bool& inputReady;
        const bool& menuScene;
        Ship* const& nearbyCarrier;
        const CarrierDocking& carrierDocking;
        SavingNotice& savingNotice;
        const std::atomic<std::int32_t>& savingIndicatorOn;
        std::atomic<std::int32_t>& savingIndicatorHold;
        const std::function<double()>& noticeClock;
        const float& aspect;
        const float& fadeTimer;
        const float& cursorX;
        const float& cursorY;
        std::function<bool()> isPaused;
    };

    explicit FrameOverlays(State state) : state_(std::move(state)) {}

    // The player's ship while it is in free flight, which the drawing leans
    // into its turn; null otherwise.
    Ship* GetBankedShip() const;
    // The flight's overlay shows over the flight and the hangar.
    static bool DrawsFlightOverlay(std::int32_t screenId);
    // The transmission, the flight prompt and the HUD's messages.
    void DrawFlightOverlay();
    // Whether this frame shows the pilot radio's text on that screen: over
    // the flight and the hangar, while no transmission shows.
    bool ShowsRadioText(std::int32_t screenId) const;
    // The pilot radio's text where ShowsRadioText says, below the target's
    // readout when the cockpit HUD drew one lower this frame; after the HUD,
    // so that the readout's plate never lies over it.
    void DrawRadioText(std::int32_t screenId);
    // The cockpit HUD of the flight screen and of the HUD options over it,
    // while the HUD is shown and its console switch is on.
    void DrawCockpitHud();
    // The HUD's texts in the language chosen now.
    static HudTexts TranslateHudTexts();
    void DrawSavingNotice();
    // The plain background quad over the whole screen.
    void DrawScreenBackground() const;
    // The mouse cursor's quad: on the map panel with a pad, on every screen
    // but flight with a mouse.
    void DrawCursor(std::int32_t screenId) const;
    // Black over everything, fading out during the last second.
    void DrawFade() const;
    // Black behind every screen while the menu's scene draws hidden under
    // the loading screen.
    void DrawSceneCover() const;
    // Dark, behind every screen, over the mission's view or the menus'
    // fly-by while a menu screen of panels stands over it (the game over,
    // statistics, key list, notices, quest log, upgrades and game menu
    // screens): the scene, the player's fighter or a passing carrier, does
    // not show through the panels. The flight, hangar and map screens and
    // the main menu, whose view is the point, and the picture options,
    // whose changes show on it, get none.
    void DrawMenuBackdrop(std::int32_t screenId) const;
    // A black quad over the whole screen at that depth of the overlay.
    void DrawBlack(float alpha, std::int32_t depth) const;
    void DrawStrategicMap() const;

private:
    State state_;
    // The lower edge of the target's readout the frame's cockpit HUD drew,
    // 0 without one.
    float readoutBottom_ = 0.0f;
};
