#include "ScreenPilot.h"

#include "DockPromptOnScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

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
// The game answers a key in the frame that reads it, drawn at the latest
// the frame after: a key is pressed again only after this many frames drawn
// and this long.
constexpr std::uint64_t kFramesToAnswer = 3;
constexpr std::chrono::milliseconds kPickAnswer{1500};
constexpr std::chrono::milliseconds kEnterAnswer{1000};
// The laser's sight goes dark between shots while it recharges; this long
// and this many frames it means no rounds are left.
constexpr std::chrono::milliseconds kLaserSpent{6000};
constexpr std::uint64_t kLaserSpentFrames = 24;
// The prompts' font in the game's set.
const std::string kPromptFont = std::string(TOLV_VELMORA_SET_FOLDER) + "/Fonts/arial.ttf";

bool IsReadoutText(const Colour& pixel)
{
    return pixel.blue > pixel.red + 30.0f && pixel.Brightness() > 80.0f && pixel.Brightness() < 200.0f;
}

bool TargetPicked(const GoldenImage::Picture& screen)
{
    return CountPixels(screen, kTargetHullLine, IsReadoutText) > kReadoutPixels;
}
} // namespace

ScreenPilot::ScreenPilot(ProgramOnScreen& game) : game_(game), stick_(game.Input()), prompts_(kPromptFont)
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

void ScreenPilot::CountDrawnFrame(const GoldenImage::Picture& screen)
{
    const std::size_t picture = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(screen.rgba.data()), screen.rgba.size()));
    drawn_ += picture != lastPicture_ ? 1 : 0;
    lastPicture_ = picture;
}

bool ScreenPilot::Answered(const Press& press, std::chrono::milliseconds least) const
{
    return drawn_ - press.drawn >= kFramesToAnswer && std::chrono::steady_clock::now() - press.at >= least;
}

void ScreenPilot::Look(const GoldenImage::Picture& screen)
{
    ++looks_;
    CountDrawnFrame(screen);
    if (!TargetPicked(screen))
    {
        // A target that died took the autopilot with it.
        autopilot_ = false;
        Trigger(false);
        PickATarget();
        return;
    }
    const FlightPromptOnScreen::Prompt prompt = prompts_.Read(screen);
    if (prompt == FlightPromptOnScreen::Prompt::kAutopilot)
        autopilot_ = true;
    else if (prompt == FlightPromptOnScreen::Prompt::kNone)
        autopilot_ = false;
    std::optional<ScreenPoint> frame = TargetFrameOnScreen::Find(screen);
    if (laser_ && !frame)
        frame = TargetFrameOnScreen::Find(screen, TargetFrameOnScreen::kRaiderRed);
    Fire(screen, frame);
    if (autopilot_)
        return;
    if (prompt == FlightPromptOnScreen::Prompt::kNone)
    {
        // Enter again only once the game had frames to show its answer:
        // "Autopilot engaged" in the prompt, or a message why not.
        if (!Answered(lastEnter_, kEnterAnswer))
            return;
        game_.Input().Tap(XK_Return);
        lastEnter_ = {std::chrono::steady_clock::now(), drawn_};
        ++autopilotsAsked_;
        stick_.CentredByGame();
        return;
    }
    if (prompt == FlightPromptOnScreen::Prompt::kDock)
    {
        // Beside the carrier Enter would dock.
        ++dockPromptsHeeded_;
        Steer(screen, frame);
    }
}

void ScreenPilot::Fire(const GoldenImage::Picture& screen, const std::optional<ScreenPoint>& frame)
{
    if (!laser_)
    {
        // The missiles find their own way once locked on the target.
        Trigger(frame.has_value());
        return;
    }
    if (!frame)
    {
        frameInView_ = false;
        Trigger(false);
        return;
    }
    ++framesSeen_;
    const Press now{std::chrono::steady_clock::now(), drawn_};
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
    else if (drawn_ - sightLit_.drawn >= kLaserSpentFrames && now.at - sightLit_.at >= kLaserSpent)
    {
        Trigger(false);
        game_.Input().Tap(XK_q);
        laser_ = false;
        return;
    }
    const float dx = static_cast<float>(frame->x - sight_.x);
    const float dy = static_cast<float>(frame->y - sight_.y);
    Trigger(locked || std::hypot(dx, dy) < static_cast<float>(kFiringReach));
}

void ScreenPilot::Steer(const GoldenImage::Picture& screen, const std::optional<ScreenPoint>& frame)
{
    if (frame)
    {
        SteerAtFrame(*frame, sight_);
        return;
    }
    // A target ahead but out of the frames' cone is steered at by its blip.
    const std::optional<TargetBlipOnRadar::Blip> blip = TargetBlipOnRadar::Find(screen);
    if (blip && blip->ahead)
        SteerAtBlip(*blip);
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
    if (!Answered(lastPick_, kPickAnswer))
        return;
    lastPick_ = {std::chrono::steady_clock::now(), drawn_};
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
