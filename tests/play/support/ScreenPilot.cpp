#include "ScreenPilot.h"

#include "DockPromptOnScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{
// The target readout's hull line at the top of the screen, in the readouts'
// dim blue-grey: a target is picked while it shows.
constexpr ScreenRegion kTargetHullLine{520, 64, 240, 26};
constexpr int kReadoutPixels = 150;
// How far the stick goes for a frame so many pixels off the sight: far
// enough to turn briskly, short of overshooting between two slow frames.
constexpr float kFramePixelsForFullStick = 260.0f;
constexpr float kBlipGain = 1.6f;
// T is pressed again only after the game had time to show its choice.
constexpr std::chrono::milliseconds kPickInterval{1500};
// Time enough for the autopilot to turn the fighter round to its target.
constexpr std::chrono::seconds kAutopilotTurn{10};
// The laser's sight goes dark between shots while it recharges; this long
// it means no rounds are left.
constexpr std::chrono::seconds kLaserSpent{6};

bool IsReadoutText(const Colour& pixel)
{
    return pixel.blue > pixel.red + 30.0f && pixel.Brightness() > 80.0f && pixel.Brightness() < 200.0f;
}

bool TargetPicked(const GoldenImage::Picture& screen)
{
    return CountPixels(screen, kTargetHullLine, IsReadoutText) > kReadoutPixels;
}
} // namespace

ScreenPilot::ScreenPilot(ProgramOnScreen& game) : game_(game), stick_(game.Input())
{
}

bool ScreenPilot::FlyUntil(std::chrono::seconds timeout, const std::function<bool(const GoldenImage::Picture&)>& done)
{
    stick_.Centre();
    const bool passed = game_.WaitWhile("pilot", timeout, {}, [&](const GoldenImage::Picture& screen) {
        if (done(screen))
            return true;
        if (std::getenv("TOLV_PLAY_KEEP_SCREENS") != nullptr && looks_ % 25 == 0)
            game_.Keep(screen, "pilot-" + std::to_string(looks_));
        Look(screen);
        return false;
    });
    Trigger(false);
    return passed;
}

void ScreenPilot::Look(const GoldenImage::Picture& screen)
{
    ++looks_;
    if (!TargetPicked(screen))
    {
        // A target that died takes the autopilot with it.
        autopilot_ = false;
        Trigger(false);
        PickATarget();
        return;
    }
    std::optional<ScreenPoint> frame = TargetFrameOnScreen::Find(screen);
    if (!laser_)
    {
        // The missiles find their own way once locked on the target.
        Trigger(frame.has_value());
        if (!frame && !autopilot_)
            EngageAutopilot(screen);
        return;
    }
    if (!frame)
        frame = TargetFrameOnScreen::Find(screen, TargetFrameOnScreen::kRaiderRed);
    const auto now = std::chrono::steady_clock::now();
    if (!frame)
    {
        frameInView_ = false;
        Trigger(false);
        if (autopilot_ && now - lastFrameOrEngage_ > kAutopilotTurn)
            autopilot_ = false;
        if (autopilot_)
            return;
        // A target ahead but out of the frames' cone is steered at by its
        // blip; one behind is the autopilot's to turn to.
        const std::optional<TargetBlipOnRadar::Blip> blip = TargetBlipOnRadar::Find(screen);
        if (blip && blip->ahead)
            SteerAtBlip(*blip);
        else
            EngageAutopilot(screen);
        return;
    }
    ++framesSeen_;
    lastFrameOrEngage_ = now;
    if (!frameInView_)
        sightLit_ = now;
    frameInView_ = true;
    bool locked = false;
    if (const std::optional<SightOnScreen::Sight> sight = SightOnScreen::Find(screen))
    {
        sight_ = sight->at;
        sightLit_ = now;
        locked = sight->locked;
        locksSeen_ += locked ? 1 : 0;
    }
    else if (now - sightLit_ > kLaserSpent)
    {
        Trigger(false);
        game_.Input().Tap(XK_q);
        laser_ = false;
        return;
    }
    const float dx = static_cast<float>(frame->x - sight_.x);
    const float dy = static_cast<float>(frame->y - sight_.y);
    Trigger(locked || std::hypot(dx, dy) < static_cast<float>(kFiringReach));
    if (!autopilot_)
        SteerAtFrame(*frame, sight_);
}

void ScreenPilot::EngageAutopilot(const GoldenImage::Picture& screen)
{
    // Beside the carrier Enter would dock; the fighter flies on out of reach
    // before the pilot asks again.
    if (DockPromptOnScreen::Shows(screen))
    {
        ++dockPromptsHeeded_;
        return;
    }
    game_.Input().Tap(XK_Return);
    autopilot_ = true;
    lastFrameOrEngage_ = std::chrono::steady_clock::now();
    stick_.CentredByGame();
}

void ScreenPilot::SteerAtFrame(const ScreenPoint& frame, const ScreenPoint& sight)
{
    const float dx = static_cast<float>(frame.x - sight.x);
    const float dy = static_cast<float>(frame.y - sight.y);
    stick_.MoveTo(dx / kFramePixelsForFullStick, dy / kFramePixelsForFullStick);
}

void ScreenPilot::SteerAtBlip(const TargetBlipOnRadar::Blip& blip)
{
    const float dx = static_cast<float>(blip.dx) / TargetBlipOnRadar::kBlipReach;
    const float dy = static_cast<float>(blip.dy) / TargetBlipOnRadar::kBlipReach;
    stick_.MoveTo(dx * kBlipGain, dy * kBlipGain);
}

void ScreenPilot::PickATarget()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - lastPick_ < kPickInterval)
        return;
    lastPick_ = now;
    ++targetsPicked_;
    game_.Input().Tap(XK_t);
}

void ScreenPilot::Trigger(bool held)
{
    if (held == firing_)
        return;
    firing_ = held;
    game_.Input().Key(XK_space, held);
}
