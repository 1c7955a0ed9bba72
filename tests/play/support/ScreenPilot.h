#pragma once

#include "MouseStick.h"
#include "ProgramOnScreen.h"
#include "SightOnScreen.h"
#include "TargetBlipOnRadar.h"
#include "TargetFrameOnScreen.h"

#include <chrono>
#include <functional>
#include <optional>

// A pilot who knows the game only by its screen: it finds the picked
// target's frame ahead (or another raider's, when the target's is not in
// view), or else the target's blip on the radars, steers the mouse towards
// it, holds the trigger while the frame stands over the gun sight, and picks
// the next target with T when the target readout is gone.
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
    int TargetsPicked() const { return targetsPicked_; }

private:
    void Look(const GoldenImage::Picture& screen);
    void SteerAtFrame(const ScreenPoint& frame, const ScreenPoint& sight);
    void SteerAtBlip(const TargetBlipOnRadar::Blip& blip);
    void PickATarget();
    void Trigger(bool held);

    ProgramOnScreen& game_;
    MouseStick stick_;
    // Where the sight was last seen: a hit's flash may hide it a moment.
    ScreenPoint sight_{563, 280};
    bool firing_ = false;
    std::chrono::steady_clock::time_point lastPick_{};
    int looks_ = 0;
    int framesSeen_ = 0;
    int targetsPicked_ = 0;
};
