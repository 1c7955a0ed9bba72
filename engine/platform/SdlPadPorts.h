#pragma once

#include "platform/PadPorts.h"

struct _SDL_GameController;

// SDL game controllers in the four pad slots. A controller that appears
// takes the first free slot; one that goes away frees its slot. Plugging is
// found by polling, so nothing depends on who drains SDL's event queue.
// Main thread only.
class SdlPadPorts final : public PadPorts
{
public:
    // Starts SDL's controller part; without it no pad ever connects.
    SdlPadPorts();
    ~SdlPadPorts() override;
    SdlPadPorts(const SdlPadPorts&) = delete;
    SdlPadPorts& operator=(const SdlPadPorts&) = delete;

    // Once per frame, before the pads are read: takes in the controllers'
    // new state and follows plugging and unplugging.
    void Refresh();

    bool GetState(int slot, PadState& state) override;
    bool SetVibration(int slot, std::uint16_t lowMotor, std::uint16_t highMotor,
                      std::uint32_t durationMs) override;

    bool IsStarted() const { return started_; }
    bool IsSlotTaken(int slot) const;

private:
    _SDL_GameController* ControllerIn(int slot) const;
    void CloseUnplugged();
    void OpenPlugged();
    bool IsOpen(int instanceId) const;

    _SDL_GameController* slots_[kSlotCount] = {};
    bool started_ = false;
};
