#pragma once

#include "MouseStick.h"
#include "ProgramOnScreen.h"
#include "TargetBlipOnRadar.h"
#include "TargetFrameOnScreen.h"

#include <chrono>
#include <functional>
#include <optional>

// A pilot who knows the game only by its screen: it finds the picked
// target's frame ahead, or its blip on the radars, steers the mouse towards
// it, holds the trigger while the frame stands over the sight, and picks
// the next target with T when the target readout is gone.
class ScreenPilot
{
public:
    // Where the chase view shows the sight, the point the guns aim at,
    // while the fighter flies straight; and how near a frame must come.
    static constexpr ScreenPoint kSight{563, 280};
    static constexpr int kFiringReach = 45;

    explicit ScreenPilot(ProgramOnScreen& game);

    // Flies until the screen passes the test or the time runs out; false on
    // a timeout or when the program ended.
    bool FlyUntil(std::chrono::seconds timeout, const std::function<bool(const GoldenImage::Picture&)>& done);
    int FramesSeen() const { return framesSeen_; }
    int TargetsPicked() const { return targetsPicked_; }

private:
    void Look(const GoldenImage::Picture& screen);
    void SteerAtFrame(const ScreenPoint& frame);
    void SteerAtBlip(const TargetBlipOnRadar::Blip& blip);
    void PickATarget();
    void Trigger(bool held);

    ProgramOnScreen& game_;
    MouseStick stick_;
    bool firing_ = false;
    std::chrono::steady_clock::time_point lastPick_{};
    int framesSeen_ = 0;
    int targetsPicked_ = 0;
};
