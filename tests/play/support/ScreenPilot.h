#pragma once

#include "MouseStick.h"
#include "ProgramOnScreen.h"
#include "SightOnScreen.h"
#include "TargetBlipOnRadar.h"
#include "TargetFrameOnScreen.h"

#include <chrono>
#include <functional>
#include <optional>

// A pilot who knows the game only by its screen: it picks a target with T
// whenever the target readout is gone, and holds the trigger while a
// raider's frame stands over the gun sight or, a frame in view, while the
// sight shows the game's lock on the target. With no raider's frame in view
// it steers the mouse by the target's blip on the front radar, or has the
// autopilot (Enter) turn the fighter to a target behind and keep it ahead
// (but not while Enter would dock at the carrier);
// with the autopilot off it steers the mouse towards the frame it sees (the
// target's, else another raider's). When the laser's sight stays dark, its
// rounds spent, Q takes the homing missiles, which fire once the target's
// frame has stayed in view until they lock on.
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
    int DockPromptsHeeded() const { return dockPromptsHeeded_; }

private:
    void Look(const GoldenImage::Picture& screen);
    void SteerAtFrame(const ScreenPoint& frame, const ScreenPoint& sight);
    void SteerAtBlip(const TargetBlipOnRadar::Blip& blip);
    void EngageAutopilot(const GoldenImage::Picture& screen);
    void PickATarget();
    void Trigger(bool held);

    ProgramOnScreen& game_;
    MouseStick stick_;
    // Where the sight was last seen: a hit's flash may hide it a moment.
    ScreenPoint sight_{563, 280};
    bool firing_ = false;
    bool laser_ = true;
    // The sight is looked for only while a frame is in view.
    bool frameInView_ = false;
    std::chrono::steady_clock::time_point sightLit_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastPick_{};
    // The autopilot flies from Enter until its target is gone; the mouse is
    // left alone meanwhile, as moving it takes the controls back. An Enter
    // the game took for something else (a transmission skipped) shows as no
    // frame coming into view: after a while the pilot presses it again.
    bool autopilot_ = false;
    std::chrono::steady_clock::time_point lastFrameOrEngage_{};
    int looks_ = 0;
    int framesSeen_ = 0;
    int locksSeen_ = 0;
    int targetsPicked_ = 0;
    int dockPromptsHeeded_ = 0;
};
