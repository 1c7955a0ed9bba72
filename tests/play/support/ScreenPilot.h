#pragma once

#include "FlightPromptOnScreen.h"
#include "MouseStick.h"
#include "ProgramOnScreen.h"
#include "SightOnScreen.h"
#include "TargetBlipOnRadar.h"
#include "TargetFrameOnScreen.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

// A pilot who knows the game only by its screen: it picks a target with T
// whenever the target readout is gone and has the autopilot (Enter) fly at
// it, and holds the trigger while a raider's frame stands over the gun
// sight or, a frame in view, while the sight shows the game's lock on the
// target. Whether the autopilot flies it reads off the flight prompt, never
// from what it pressed; beside the carrier, where Enter would dock and the
// dock prompt hides the autopilot's, it steers the mouse towards the frame
// or the blip it sees. When the laser's sight stays dark, its rounds spent,
// Q takes the homing missiles, which fire once the target's frame has
// stayed in view until they lock on.
//
// The game may draw a frame a second or less on a busy machine, and runs
// its clock by its frames: the pilot waits for the game's answer to a key
// in frames drawn (pictures that changed), not in seconds alone.
class ScreenPilot
{
public:
    // How near the sight a frame must come for the trigger.
    static constexpr int kFiringReach = 45;

    explicit ScreenPilot(ProgramOnScreen& game);

    // Flies until the screen passes the test or the time runs out; false on
    // a timeout or when the program ended.
    bool FlyUntil(std::chrono::seconds timeout, const std::function<bool(const GoldenImage::Picture&)>& done);
    int Looks() const { return looks_; }
    int FramesSeen() const { return framesSeen_; }
    int LocksSeen() const { return locksSeen_; }
    int TargetsPicked() const { return targetsPicked_; }
    int AutopilotsAsked() const { return autopilotsAsked_; }
    int DockPromptsHeeded() const { return dockPromptsHeeded_; }
    std::uint64_t FramesDrawn() const { return drawn_; }

private:
    // A key pressed, and when: its answer shows within a few frames drawn.
    struct Press
    {
        std::chrono::steady_clock::time_point at{};
        std::uint64_t drawn = 0;
    };

    void Look(const GoldenImage::Picture& screen);
    void CountDrawnFrame(const GoldenImage::Picture& screen);
    bool Answered(const Press& press, std::chrono::milliseconds least) const;
    void Fire(const GoldenImage::Picture& screen, const std::optional<ScreenPoint>& frame);
    void Steer(const GoldenImage::Picture& screen, const std::optional<ScreenPoint>& frame);
    void SteerAtFrame(const ScreenPoint& frame, const ScreenPoint& sight);
    void SteerAtBlip(const TargetBlipOnRadar::Blip& blip);
    void PickATarget();
    void Trigger(bool held);

    ProgramOnScreen& game_;
    MouseStick stick_;
    FlightPromptOnScreen prompts_;
    // Where the sight was last seen: a hit's flash may hide it a moment.
    ScreenPoint sight_{563, 280};
    bool firing_ = false;
    bool laser_ = true;
    // The autopilot's state as the prompt last showed it.
    bool autopilot_ = false;
    // The sight is looked for only while a frame is in view.
    bool frameInView_ = false;
    Press sightLit_;
    Press lastPick_;
    Press lastEnter_;
    // Frames the game drew while the pilot looked, and the last picture.
    std::uint64_t drawn_ = 0;
    std::size_t lastPicture_ = 0;
    int looks_ = 0;
    int framesSeen_ = 0;
    int locksSeen_ = 0;
    int targetsPicked_ = 0;
    int autopilotsAsked_ = 0;
    int dockPromptsHeeded_ = 0;
};
