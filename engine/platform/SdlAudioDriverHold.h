#pragma once

// Keeps SDL's audio subsystem running while it lives, started on the driver
// given when it was not running yet, so that a library that opens SDL's
// audio meanwhile (FAudio) plays to that driver. A subsystem that runs
// already keeps its driver and is only held. Made and dropped on the same
// thread, one of ours.
class SdlAudioDriverHold
{
public:
    explicit SdlAudioDriverHold(const char* driver);
    ~SdlAudioDriverHold();
    SdlAudioDriverHold(const SdlAudioDriverHold&) = delete;
    SdlAudioDriverHold& operator=(const SdlAudioDriverHold&) = delete;

    // The subsystem runs the driver that was asked for.
    bool IsOnDriver() const { return onDriver_; }

private:
    bool held_ = false;
    bool onDriver_ = false;
};
